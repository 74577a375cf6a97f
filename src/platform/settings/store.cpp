#include "platform/settings/store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace vsettings {

namespace {

// load treats a file whose top-level "format" is not this text as damaged; save writes it together
// with kFormatVersion, and load does not check the version.
const char *const kFormatName = "velonis-registry";
constexpr int kFormatVersion = 1;
// How long a change waits for another process to release the lock before it fails.
constexpr auto kLockTimeout = std::chrono::seconds(10);

// Node's maps are keyed by the folded name, so "Foo" and "FOO" find one entry, while the entry
// keeps the name in the case it was created with.
QString fold(const QString &name)
{
    return name.toCaseFolded();
}

// Empty segments are dropped, so "\A\\B\" gives ["A", "B"], and "" gives an empty list, which
// findKey resolves to the root.
QStringList splitPath(const QString &keyPath)
{
    return keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

// Only ASCII 0-9 start a numeric run; other Unicode digits compare as ordinary characters.
bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Case-insensitive order in which runs of digits compare by value, so numbered keys ("1", "2",
// ..., "10") list in the order they were numbered. Arguments are folded names.
int naturalCompare(const QString &a, const QString &b)
{
    // Example "item02" against "item10": the letters match, then the runs "02" and "10" are found.
    // After skipping leading zeros they read "2" (length 1) and "10" (length 2), so the shorter
    // run is the smaller number and the result is -1. Runs are never converted to integers, so
    // runs of any length cannot overflow.
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isAsciiDigit(a[i]) && isAsciiDigit(b[j])) {
            const qsizetype si = i, sj = j;
            while (i < a.size() && isAsciiDigit(a[i]))
                ++i;
            while (j < b.size() && isAsciiDigit(b[j]))
                ++j;
            // Skipping stops one before the run's end, so an all-zero run such as "000" keeps its
            // last "0" and still has length 1.
            qsizetype za = si, zb = sj;
            while (za < i - 1 && a[za] == QLatin1Char('0'))
                ++za;
            while (zb < j - 1 && b[zb] == QLatin1Char('0'))
                ++zb;
            const qsizetype la = i - za, lb = j - zb;
            if (la != lb)
                return la < lb ? -1 : 1;
            // Runs of equal length with no leading zeros order digit by digit exactly as their
            // values do.
            const int c = QStringView(a).mid(za, la).compare(QStringView(b).mid(zb, lb));
            if (c != 0)
                return c < 0 ? -1 : 1;
            // i and j are already past both runs; equal runs such as "02" and "2" compare as equal
            // here and the scan goes on.
            continue;
        }
        // Outside digit runs, the folded texts compare by UTF-16 code unit.
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // When one name is a prefix of the other, the shorter comes first: "a" before "a1".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

void sortNatural(QStringList &names)
{
    // Each comparison folds both names. When naturalCompare finds them equal ("a2" and "a02"),
    // plain folded order decides, giving "a02" before "a2" whatever order the input had.
    std::sort(names.begin(), names.end(), [](const QString &x, const QString &y) {
        const QString fx = fold(x), fy = fold(y);
        const int c = naturalCompare(fx, fy);
        return c != 0 ? c < 0 : fx < fy;
    });
}

// The system's reason in Polish for the failures a settings file meets; the system's own text
// (which follows the locale and may be English) only for the rare rest.
QString reasonText(int err)
{
    switch (err) {
    case ENOENT:
        return QStringLiteral("nie ma takiego pliku ani folderu");
    case EACCES:
    case EPERM:
        return QStringLiteral("brak dostępu");
    case EROFS:
        return QStringLiteral("system plików tylko do odczytu");
    case ENOSPC:
        return QStringLiteral("brak miejsca na dysku");
    case EDQUOT:
        return QStringLiteral("przekroczony przydział miejsca na dysku");
    case EISDIR:
        return QStringLiteral("w miejscu pliku jest folder");
    case ENOTDIR:
        return QStringLiteral("część ścieżki nie jest folderem");
    case ENAMETOOLONG:
        return QStringLiteral("za długa nazwa");
    case EIO:
        return QStringLiteral("błąd wejścia/wyjścia");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("za dużo otwartych plików");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("plik jest zajęty");
    default:
        return QStringLiteral("błąd systemu %1: %2")
            .arg(err)
            .arg(QString::fromLocal8Bit(std::strerror(err)));
    }
}

// What was being done when a failure came, as the description names it.
enum class Step { OpenLock, Lock, Check, Open, Read, Rename, CreateTemporary, Write };

// Gives the words between the parentheses of errnoError's description. The empty text after the
// switch is reached only for a value outside the enum.
QString stepText(Step step)
{
    switch (step) {
    case Step::OpenLock:
        return QStringLiteral("otwarcie pliku blokady");
    case Step::Lock:
        return QStringLiteral("zablokowanie pliku");
    case Step::Check:
        return QStringLiteral("sprawdzenie pliku");
    case Step::Open:
        return QStringLiteral("otwarcie pliku");
    case Step::Read:
        return QStringLiteral("odczyt pliku");
    case Step::Rename:
        return QStringLiteral("zmiana nazwy pliku");
    case Step::CreateTemporary:
        return QStringLiteral("utworzenie pliku tymczasowego w folderze");
    case Step::Write:
        return QStringLiteral("zapis pliku");
    }
    return QString();
}

// Sorts errno into one of three numbers: ENOSPC/EDQUOT give DiskFull, EACCES/EPERM/EROFS give
// PermissionDenied, anything else gives PathFileAccess. Example: ENOSPC at Step::Write gives "Brak
// miejsca na dysku na plik ustawień (zapis pliku <path>: brak miejsca na dysku)."
Error errnoError(int err, Step step, const QString &path)
{
    qint32 number = Error::PathFileAccess;
    QString text = QStringLiteral("Błąd dostępu do pliku ustawień");
    if (err == ENOSPC || err == EDQUOT) {
        number = Error::DiskFull;
        text = QStringLiteral("Brak miejsca na dysku na plik ustawień");
    } else if (err == EACCES || err == EPERM || err == EROFS) {
        number = Error::PermissionDenied;
        text = QStringLiteral("Brak uprawnień do pliku ustawień");
    }
    return Error(
        number, QStringLiteral("%1 (%2 %3: %4).").arg(text, stepText(step), path, reasonText(err)));
}

// Converts a path to the local 8-bit file-name encoding that the POSIX calls below expect.
QByteArray encodeName(const QString &path)
{
    return QFile::encodeName(path);
}

// Holds the store's lock file locked for one change; other processes wait for it.
class FileLock {
public:
    // The lock file is created 0600 when missing and is never removed. The flock belongs to this
    // open file description, so closing it or the process ending releases it.
    explicit FileLock(const QString &path)
    {
        const QByteArray name = encodeName(path);
        m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            throw errnoError(errno, Step::OpenLock, path);
        // Polls with LOCK_NB rather than blocking so that the wait is bounded. The pauses run 200,
        // 400, 800, 1600, 3200, 6400 and 12800 µs, and every later pause is 20 ms, until
        // kLockTimeout passes.
        const auto deadline = std::chrono::steady_clock::now() + kLockTimeout;
        auto pause = std::chrono::microseconds(200);
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            // EINTR is retried like a held lock. The descriptor is closed by hand before throwing,
            // because a constructor that throws never gets its destructor run.
            if (err != EWOULDBLOCK && err != EINTR) {
                ::close(m_fd);
                throw errnoError(err, Step::Lock, path);
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                ::close(m_fd);
                // A lock still held at the deadline is reported as PermissionDenied, with its own
                // text rather than an errno reason.
                throw Error(Error::PermissionDenied,
                    QStringLiteral("Plik ustawień jest zablokowany przez inny program (%1).")
                        .arg(path));
            }
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::microseconds(20000));
        }
    }
    // Runs when mutate leaves by return or by throw, so the lock spans exactly load, change and
    // save.
    ~FileLock()
    {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

private:
    int m_fd = -1;
};

} // namespace

// ---- Error, Value ------------------------------------------------------------------------------

Error::Error(qint32 number, QString description)
    : std::runtime_error(description.toStdString())
    , m_number(number)
    , m_source(QStringLiteral("Velonis"))
    , m_description(std::move(description))
{
}

// Each factory sets only its own kind's field and leaves the others at their defaults. This keeps
// the defaulted operator== (which compares every field) true for two values of the same kind and
// content.
Value Value::fromString(const QString &text)
{
    Value v;
    v.kind = ValueKind::String;
    v.string = text;
    return v;
}

Value Value::fromDWord(quint32 number)
{
    Value v;
    v.kind = ValueKind::DWord;
    v.dword = number;
    return v;
}

Value Value::fromBinary(const QByteArray &data)
{
    Value v;
    v.kind = ValueKind::Binary;
    v.bytes = data;
    return v;
}

std::optional<QString> Value::text() const
{
    switch (kind) {
    case ValueKind::String:
        return string;
    case ValueKind::DWord:
        return QString::number(static_cast<qint32>(dword));
    default:
        return std::nullopt;
    }
}

// ---- the tree ----------------------------------------------------------------------------------

struct NamedValue {
    // The name as first written; Node's key for this entry is its folded form.
    QString name;
    Value value;
};

// std::map orders entries by folded name, and that order is the one nodeToJson writes. Children
// are owned through unique_ptr, so erasing a key frees its whole subtree.
struct Node {
    QString name;
    std::map<QString, NamedValue> values; // by folded name
    std::map<QString, std::unique_ptr<Node>> keys; // by folded name
};

namespace {

// An empty parts list returns the node passed in, so the empty path always resolves to the root. A
// missing segment gives nullptr.
Node *findKey(Node *node, const QStringList &parts)
{
    for (const QString &part : parts) {
        const auto it = node->keys.find(fold(part));
        if (it == node->keys.end())
            return nullptr;
        node = it->second.get();
    }
    return node;
}

// Maps a JSON value to a Value kind. A string becomes String. An object whose single member is
// "dword", with an integral number, becomes DWord. An object whose single member "binary" is a
// string becomes Binary. Anything else (bare numbers, booleans, arrays, wider objects) is kept as
// Other.
Value parseValue(const QJsonValue &json)
{
    if (json.isString())
        return Value::fromString(json.toString());
    if (json.isObject()) {
        const QJsonObject o = json.toObject();
        if (o.size() == 1 && o.contains(QLatin1String("dword"))) {
            // A "dword" that is not a number reads as 0.5, which fails the integral test below and
            // so falls through to Other.
            const double d = o.value(QLatin1String("dword")).toDouble(0.5);
            // Both signed and unsigned 32-bit readings are accepted: -1 is stored as 4294967295,
            // while 4294967296 or 1.5 stay Other.
            if (d == static_cast<double>(static_cast<qint64>(d)) && d >= -2147483648.0
                && d <= 4294967295.0)
                return Value::fromDWord(static_cast<quint32>(static_cast<qint64>(d)));
        }
        if (o.size() == 1 && o.value(QLatin1String("binary")).isString())
            return Value::fromBinary(
                QByteArray::fromBase64(o.value(QLatin1String("binary")).toString().toLatin1()));
    }
    Value v;
    v.kind = ValueKind::Other;
    // A bare scalar cannot be a QJsonDocument, so the value is stored as the compact text of a
    // one-element array and unwrapped again by valueToJson.
    v.bytes = QJsonDocument(QJsonArray { json }).toJson(QJsonDocument::Compact);
    return v;
}

// A DWord is written through qint64 as 0..4294967295, never negative, and parseValue reads that
// back to the same 32 bits.
QJsonValue valueToJson(const Value &v)
{
    switch (v.kind) {
    case ValueKind::String:
        return v.string;
    case ValueKind::DWord:
        return QJsonObject { { QStringLiteral("dword"), static_cast<qint64>(v.dword) } };
    case ValueKind::Binary:
        return QJsonObject { { QStringLiteral("binary"),
            QString::fromLatin1(v.bytes.toBase64()) } };
    case ValueKind::Other:
        // Writes the value parseValue wrapped, unchanged.
        return QJsonDocument::fromJson(v.bytes).array().at(0);
    }
    return QJsonValue();
}

void parseNode(const QJsonObject &json, Node &node)
{
    // A missing or non-object "values" or "keys" member reads as an empty object, so such a node
    // loads as an empty key rather than failing.
    const QJsonObject values = json.value(QLatin1String("values")).toObject();
    for (auto it = values.begin(); it != values.end(); ++it)
        node.values[fold(it.key())] = NamedValue { it.key(), parseValue(it.value()) };
    const QJsonObject keys = json.value(QLatin1String("keys")).toObject();
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        auto child = std::make_unique<Node>();
        child->name = it.key();
        parseNode(it.value().toObject(), *child);
        node.keys[fold(it.key())] = std::move(child);
    }
}

// Empty maps are left out, so an empty key is written as {} and parseNode reads it back as an
// empty key.
QJsonObject nodeToJson(const Node &node)
{
    QJsonObject json;
    if (!node.values.empty()) {
        QJsonObject values;
        for (const auto &[folded, named] : node.values)
            values.insert(named.name, valueToJson(named.value));
        json.insert(QStringLiteral("values"), values);
    }
    if (!node.keys.empty()) {
        QJsonObject keys;
        for (const auto &[folded, child] : node.keys)
            keys.insert(child->name, nodeToJson(*child));
        json.insert(QStringLiteral("keys"), keys);
    }
    return json;
}

} // namespace

// ---- Store -------------------------------------------------------------------------------------

// Identity and state of the store file as last read; a change of any field means another
// process (or another Store on the same file) has written it.
struct Store::Stamp {
    // False when the file was missing at the last read. The other fields then stay zero, so this
    // default Stamp equals the one refresh builds on ENOENT, and a still-missing file counts as
    // unchanged.
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime {};
    // ctime is set by the system on every change, so it catches a write that restores mtime.
    timespec ctime {};

    static Stamp of(const struct stat &st)
    {
        Stamp s;
        s.exists = true;
        s.dev = st.st_dev;
        s.ino = st.st_ino;
        s.size = st.st_size;
        s.mtime = st.st_mtim;
        s.ctime = st.st_ctim;
        return s;
    }
    bool operator==(const Stamp &o) const
    {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size
            && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec
            && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

// Nothing is read here. m_stamp starts empty, so the first refresh always loads, and m_root is an
// empty tree until then.
Store::Store(const QString &filePath)
    : m_filePath(filePath)
    , m_root(std::make_unique<Node>())
{
}

Store::~Store() = default;

QString Store::defaultFilePath()
{
    // Unset, empty or relative values fall back to ~/.config; cleanPath removes the doubled "/" a
    // trailing slash in the variable would leave.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base + QStringLiteral("/velonis/registry.json"));
}

// Callers hold m_mutex. Only a stat failure other than ENOENT throws. A missing file yields a
// default Stamp, which load then matches.
void Store::refresh()
{
    struct stat st;
    Stamp now;
    if (::stat(encodeName(m_filePath).constData(), &st) == 0)
        now = Stamp::of(st);
    else if (errno != ENOENT)
        throw errnoError(errno, Step::Check, m_filePath);
    // m_stamp is empty before the first read and after a failed change, so both cases load.
    if (m_stamp && *m_stamp == now)
        return;
    load(false);
}

void Store::load(bool aside)
{
    // The new tree is built aside and m_root and m_stamp are replaced only at the end, so a throw
    // leaves the previous tree and stamp in place.
    auto root = std::make_unique<Node>();
    const QByteArray name = encodeName(m_filePath);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            throw errnoError(errno, Step::Open, m_filePath);
        // A missing file is an empty tree whose Stamp says "missing", so refresh will not reload
        // until the file appears.
        m_root = std::move(root);
        m_stamp = std::make_unique<Stamp>();
        return;
    }
    struct stat st;
    QByteArray data;
    int err = 0;
    // The stamp comes from fstat on the descriptor that is read, so it describes the very file
    // parsed, even if another process renames a new one over the name meanwhile.
    if (::fstat(fd, &st) != 0) {
        err = errno;
    } else if (!S_ISREG(st.st_mode)) {
        // Anything that is not a regular file is reported with EISDIR's text.
        err = EISDIR;
    } else {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                data.append(buffer, n);
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                err = errno;
                break;
            }
        }
    }
    ::close(fd);
    if (err != 0)
        throw errnoError(err, Step::Read, m_filePath);

    Stamp stamp = Stamp::of(st);
    // An empty or whitespace-only file is an empty tree, not a damaged one.
    if (!data.trimmed().isEmpty()) {
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(data, &parseError);
        const QJsonObject top = doc.object();
        if (parseError.error != QJsonParseError::NoError || !doc.isObject()
            || top.value(QLatin1String("format")).toString() != QLatin1String(kFormatName)
            || !top.value(QLatin1String("root")).isObject()) {
            // Never write over a file we cannot read: when a change is due, the damaged file is
            // kept beside the new one for the user to recover by hand.
            if (aside) {
                // The suffix has the time down to milliseconds, so files set aside by successive
                // changes get different names.
                const QString keep = m_filePath + QStringLiteral(".damaged-")
                    + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
                if (::rename(name.constData(), encodeName(keep).constData()) != 0)
                    throw errnoError(errno, Step::Rename, m_filePath);
                qWarning("Settings file %s could not be read; kept as %s and started anew",
                    qPrintable(m_filePath), qPrintable(keep));
                m_setAside = keep;
                // The name now leads to nothing, so the stamp is that of a missing file, and the
                // save that follows creates the store anew.
                stamp = Stamp();
            } else {
                // A read alone moves nothing. The stamp is that of the damaged file, so it is not
                // parsed again until it changes.
                qWarning("Settings file %s could not be read; using no settings",
                    qPrintable(m_filePath));
            }
        } else {
            parseNode(top.value(QLatin1String("root")).toObject(), *root);
        }
    }
    m_root = std::move(root);
    m_stamp = std::make_unique<Stamp>(stamp);
}

QString Store::takeSetAside()
{
    std::lock_guard guard(m_mutex);
    // Answers the path at most once: the member is emptied as it is read.
    return std::exchange(m_setAside, QString());
}

// Called only from mutate, under the file lock.
void Store::save()
{
    QJsonObject top;
    top.insert(QStringLiteral("format"), QLatin1String(kFormatName));
    top.insert(QStringLiteral("version"), kFormatVersion);
    top.insert(QStringLiteral("root"), nodeToJson(*m_root));
    const QByteArray data = QJsonDocument(top).toJson(QJsonDocument::Indented);

    const QFileInfo info(m_filePath);
    // The temporary file sits in the store's folder so that the rename stays within one file
    // system. mkstemp creates it with mode 0600, and the store file keeps that mode after the
    // rename.
    QByteArray tmp = encodeName(
        info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        throw errnoError(errno, Step::CreateTemporary, info.absolutePath());
    // Closes and unlinks the temporary file, then hands back the Error for the caller to throw, so
    // a failed write leaves no temporary behind.
    auto fail = [&](Step step, int err) {
        ::close(fd);
        ::unlink(tmp.constData());
        return errnoError(err, step, m_filePath);
    };
    qsizetype written = 0;
    // write may write only part of the buffer; the loop resumes from the first byte not yet
    // written.
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw fail(Step::Write, errno);
        }
        written += n;
    }
    // The data must reach the disk before the rename makes this file the store, or a crash could
    // leave the store name on an empty file.
    if (::fsync(fd) != 0)
        throw fail(Step::Write, errno);
    // close can report a write error deferred until then, so its failure is treated like a failed
    // write.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.constData());
        throw errnoError(err, Step::Write, m_filePath);
    }
    // rename replaces the store file in one step: a reader opens either the old file or the new
    // one.
    if (::rename(tmp.constData(), encodeName(m_filePath).constData()) != 0) {
        const int err = errno;
        ::unlink(tmp.constData());
        throw errnoError(err, Step::Rename, m_filePath);
    }
    // Make the rename itself durable; the data already is, so a failure here is not fatal.
    const int dirFd
        = ::open(encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    // Recording the new stamp stops this Store's next refresh from re-reading its own write. When
    // stat fails, the empty stamp forces a reload instead.
    struct stat st;
    if (::stat(encodeName(m_filePath).constData(), &st) == 0)
        m_stamp = std::make_unique<Stamp>(Stamp::of(st));
    else
        m_stamp.reset();
}

// The operand of decltype is not evaluated, so *node on a null pointer is never run. The
// missing-key answer is read's result type default-constructed: std::nullopt for the lambdas
// below.
template <typename Fn> auto Store::inspect(const QString &keyPath, Fn &&read)
{
    std::lock_guard guard(m_mutex);
    refresh();
    const Node *node = findKey(m_root.get(), splitPath(keyPath));
    return node ? read(*node) : decltype(read(*node))();
}

// mkpath makes the folder so that the lock file and the temporary file can be created. The change
// sets changed only when the tree really differs, so a change that alters nothing never rewrites
// the file.
template <typename Fn> bool Store::mutate(Fn &&change)
{
    std::lock_guard guard(m_mutex);
    const QString dir = QFileInfo(m_filePath).absolutePath();
    if (!QDir().mkpath(dir))
        throw Error(Error::PathFileAccess,
            QStringLiteral("Nie można utworzyć folderu ustawień %1.").arg(dir));
    FileLock lock(m_filePath + QStringLiteral(".lock"));
    try {
        // Always read again under the lock: the file's times alone cannot tell apart two
        // writes that fall into one clock tick.
        load(true);
        bool changed = false;
        const bool result = change(*m_root, changed);
        if (changed)
            save();
        return result;
    } catch (...) {
        m_stamp.reset(); // the tree may hold a change that was not written
        throw;
    }
}

// The empty path names the root, so the answer is then true.
bool Store::keyExists(const QString &keyPath)
{
    std::lock_guard guard(m_mutex);
    refresh();
    return findKey(m_root.get(), splitPath(keyPath)) != nullptr;
}

// An empty path changes nothing and writes nothing, although mutate still creates the folder,
// locks and re-reads.
void Store::createKey(const QString &keyPath)
{
    const QStringList parts = splitPath(keyPath);
    mutate([&](Node &root, bool &changed) {
        Node *node = &root;
        for (const QString &part : parts) {
            // operator[] leaves an empty slot for a missing name. The new key takes the case given
            // here, and an existing key keeps its own case.
            auto &slot = node->keys[fold(part)];
            if (!slot) {
                slot = std::make_unique<Node>();
                slot->name = part;
                changed = true;
            }
            node = slot.get();
        }
        return true;
    });
}

bool Store::deleteKey(const QString &keyPath)
{
    return removeKey(keyPath, false);
}

bool Store::deleteTree(const QString &keyPath)
{
    return removeKey(keyPath, true);
}

// An empty path is the root, refused before any lock is taken. The last segment is folded once,
// outside the change.
bool Store::removeKey(const QString &keyPath, bool withSubkeys)
{
    QStringList parts = splitPath(keyPath);
    if (parts.isEmpty())
        return false;
    const QString last = fold(parts.takeLast());
    return mutate([&](Node &root, bool &changed) {
        Node *parent = findKey(&root, parts);
        if (!parent)
            return false;
        const auto it = parent->keys.find(last);
        // deleteKey keeps a key that has subkeys, while a key holding only values is deleted with
        // them.
        if (it == parent->keys.end() || (!withSubkeys && !it->second->keys.empty()))
            return false;
        parent->keys.erase(it);
        changed = true;
        return true;
    });
}

bool Store::renameKey(const QString &keyPath, const QString &newName)
{
    QStringList parts = splitPath(keyPath);
    if (parts.isEmpty() || newName.isEmpty() || newName.contains(QLatin1Char('\\')))
        return false;
    const QString last = fold(parts.takeLast());
    const QString target = fold(newName);
    return mutate([&](Node &root, bool &changed) {
        Node *parent = findKey(&root, parts);
        if (!parent)
            return false;
        const auto it = parent->keys.find(last);
        if (it == parent->keys.end())
            return false;
        // Only the letter case changes: the key keeps its map slot, and the file is rewritten only
        // when the name text really differs.
        if (target == last) {
            if (it->second->name != newName) {
                it->second->name = newName;
                changed = true;
            }
            return true;
        }
        // Another key already folds to the new name.
        if (parent->keys.count(target) != 0)
            return false;
        // The node is moved out before erase, which would otherwise destroy it. Its whole subtree
        // goes with it under the new folded key.
        std::unique_ptr<Node> node = std::move(it->second);
        parent->keys.erase(it);
        node->name = newName;
        parent->keys[target] = std::move(node);
        changed = true;
        return true;
    });
}

std::optional<QStringList> Store::subkeys(const QString &keyPath)
{
    return inspect(keyPath, [](const Node &node) -> std::optional<QStringList> {
        QStringList names;
        for (const auto &[folded, child] : node.keys)
            names.append(child->name);
        // The map's folded-name order is replaced by natural order, so "Item2" comes before
        // "item10".
        sortNatural(names);
        return names;
    });
}

std::optional<QStringList> Store::valueNames(const QString &keyPath)
{
    return inspect(keyPath, [](const Node &node) -> std::optional<QStringList> {
        QStringList names;
        for (const auto &[folded, named] : node.values)
            names.append(named.name);
        sortNatural(names);
        return names;
    });
}

std::optional<Value> Store::value(const QString &keyPath, const QString &valueName)
{
    return inspect(keyPath, [&](const Node &node) -> std::optional<Value> {
        const auto it = node.values.find(fold(valueName));
        if (it == node.values.end())
            return std::nullopt;
        // Returns a copy, which stays unaffected by later changes to the tree.
        return it->second.value;
    });
}

bool Store::setValue(const QString &keyPath, const QString &valueName, const Value &value)
{
    const QStringList parts = splitPath(keyPath);
    const QString folded = fold(valueName);
    return mutate([&](Node &root, bool &changed) {
        Node *node = findKey(&root, parts);
        if (!node)
            return false;
        const auto it = node->values.find(folded);
        if (it == node->values.end()) {
            node->values[folded] = NamedValue { valueName, value };
            changed = true;
        } else if (!(it->second.value == value)) {
            it->second.value = value; // the name keeps the letter case it was created with
            changed = true;
        }
        return true;
    });
}

bool Store::deleteValue(const QString &keyPath, const QString &valueName)
{
    const QStringList parts = splitPath(keyPath);
    const QString folded = fold(valueName);
    return mutate([&](Node &root, bool &changed) {
        Node *node = findKey(&root, parts);
        // erase answers how many entries it removed, 0 when the value was missing.
        if (!node || node->values.erase(folded) == 0)
            return false;
        changed = true;
        return true;
    });
}

// Example: "a\b\" and "\A\B" split to ["a", "b"] and ["A", "B"], which fold alike, so the answer
// is true.
bool sameKeyPath(const QString &a, const QString &b)
{
    const QStringList pa = splitPath(a), pb = splitPath(b);
    if (pa.size() != pb.size())
        return false;
    for (qsizetype i = 0; i < pa.size(); ++i) {
        if (fold(pa[i]) != fold(pb[i]))
            return false;
    }
    return true;
}

Store &store()
{
    // The path is compared at each call. When it differs, a new Store replaces the old one, which
    // is destroyed.
    static std::unique_ptr<Store> current;
    const QString path = Store::defaultFilePath();
    if (!current || current->filePath() != path)
        current = std::make_unique<Store>(path);
    return *current;
}

} // namespace vsettings
