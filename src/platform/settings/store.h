#pragma once
// The per-user settings store: a tree of keys holding named values, kept in one human-readable
// file under $XDG_CONFIG_HOME (default ~/.config) as velonis/registry.json.
//
// Key paths are split on "\" (empty segments are ignored, so "A\\B" and "A\B\" name one key);
// a single key name may hold any other character ("/", "<->", ...), a value name any character
// at all ("\" included). Key and value names compare case-insensitively (Unicode case folding);
// a name keeps the letter case it was first created with. The root key (the empty path) always
// exists.
//
// Several processes may use one store file at once. Every change takes an exclusive lock on
// "<file>.lock", re-reads the file, applies the change, writes a temporary file in the same
// folder, flushes it to disk and renames it over the store file, so a reader always sees a whole
// file, a crash never leaves a truncated one and two processes changing different values lose
// neither. Every read first checks the file's identity, size and times and re-reads it when they
// changed.
//
// Failures to read or write the file throw vsettings::Error; a missing key or value is not a
// failure (see the results of each operation).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace vsettings {

// A failure of the store file (I/O, lock, permissions), carried as number, source and
// description like every failure of the platform. The description is Polish, for the error
// dialog: what failed, the file and the reason.
class Error : public std::runtime_error {
public:
    Error(qint32 number, QString description);
    qint32 number() const { return m_number; }
    QString source() const { return m_source; }
    QString description() const { return m_description; }

    // Numbers used, as the program's run time numbers them.
    static constexpr qint32 DiskFull = 61;
    static constexpr qint32 PermissionDenied = 70;
    static constexpr qint32 PathFileAccess = 75;

private:
    qint32 m_number;
    QString m_source;
    QString m_description;
};

enum class ValueKind {
    String, // text; the empty text is a value like any other
    DWord, // 32-bit number
    Binary, // bytes (never written by the program; kept for values written by other tools)
    Other, // a form this version does not know; kept unchanged when the file is rewritten
};

// One stored value.
struct Value {
    ValueKind kind = ValueKind::String;
    QString string; // String
    quint32 dword = 0; // DWord
    QByteArray bytes; // Binary: the bytes; Other: the stored form, kept verbatim

    static Value fromString(const QString &text);
    static Value fromDWord(quint32 number);
    static Value fromBinary(const QByteArray &data);

    // String: the text. DWord: the decimal text of the number read as a signed 32-bit integer
    // (0xFFFFFFFF reads "-1"), the way the program holds 32-bit numbers. Other kinds: no text.
    std::optional<QString> text() const;

    bool operator==(const Value &other) const = default;
};

struct Node;

// One store file. Cheap to construct; the file is read on first use.
class Store {
public:
    explicit Store(const QString &filePath);
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // $XDG_CONFIG_HOME/velonis/registry.json, with ~/.config when the variable is unset, empty
    // or not an absolute path. Read from the environment at every call.
    static QString defaultFilePath();

    QString filePath() const { return m_filePath; }

    bool keyExists(const QString &keyPath);
    // Creates the key with every missing level; an existing key is left as it is.
    void createKey(const QString &keyPath);
    // Deletes a key that has no subkeys. False when the key is missing, has subkeys or is the
    // root.
    bool deleteKey(const QString &keyPath);
    // Deletes a key with everything below it, at any depth. False when the key is missing or
    // is the root.
    bool deleteTree(const QString &keyPath);
    // Gives the key a new last name (a new letter case of the same name included). False when
    // the key is missing or is the root, when the new name is empty or holds "\", or when a
    // different key of the new name already exists; nothing changes then.
    bool renameKey(const QString &keyPath, const QString &newName);
    // Names of the direct subkeys, in natural order: case-insensitive, runs of digits compared
    // by their value ("2" before "10"). Nothing when the key is missing.
    std::optional<QStringList> subkeys(const QString &keyPath);
    // Names of the key's values, ordered like subkeys. Nothing when the key is missing.
    std::optional<QStringList> valueNames(const QString &keyPath);

    // Nothing when the key or the value is missing.
    std::optional<Value> value(const QString &keyPath, const QString &valueName);
    // Writes into an existing key (never creates it); false, writing nothing, when it is missing.
    bool setValue(const QString &keyPath, const QString &valueName, const Value &value);
    // False when the key or the value is missing.
    bool deleteValue(const QString &keyPath, const QString &valueName);

    // The path a damaged store file was moved to when a change found it unreadable (the store
    // then started anew), once; empty when that has not happened since the last call.
    QString takeSetAside();

private:
    struct Stamp;
    void refresh(); // re-reads the file when it changed since the last read
    template <typename Fn>
    bool mutate(Fn &&change); // lock, re-read, change, write when changed, unlock
    // Lock, re-read when changed, find the key: what read answers for it, nothing when missing.
    template <typename Fn> auto inspect(const QString &keyPath, Fn &&read);
    // deleteKey (a key without subkeys only) and deleteTree (with everything below it).
    bool removeKey(const QString &keyPath, bool withSubkeys);
    void load(bool aside); // reads the file into m_root; with aside a damaged file is moved away
    void save();

    QString m_filePath;
    std::unique_ptr<Node> m_root;
    std::unique_ptr<Stamp> m_stamp; // of the file m_root was read from; none = not read yet
    QString m_setAside;
    std::mutex m_mutex;
};

// True when the two key paths name one key (same names, letter case ignored, "\" runs and
// edge separators as the store splits them).
bool sameKeyPath(const QString &a, const QString &b);

// The current user's store at defaultFilePath(). The environment is read at every call, so a
// test that points XDG_CONFIG_HOME elsewhere gets a store on the new file; the reference stays
// valid until a call finds a different path.
Store &store();

} // namespace vsettings
