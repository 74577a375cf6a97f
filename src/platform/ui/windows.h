#pragma once
// The window registry: every window of the program registers itself when it is loaded, with its
// name (objectName, the window's role name such as "karFADOK"), its Tag and its kind (by the
// name's prefix), and leaves the registry when it is unloaded. The registry knows the windows in
// load order, finds them by name (FormFind), Tag or prefix, keeps one instance of each window,
// and sends the protocol calls (broadcasts) to the windows that implement them.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>

namespace vui {

// The kind of a window, by the first letters of its name (compared exactly, lower case).
enum class WindowKind {
    Main, // "mdiMenu"
    List, // "kar": list windows, children of the main window
    Picker, // "daj"
    Dictionary, // "slo"
    Editor, // "dok"
    Dialog, // "dlg"
    Wizard, // "kre"
    Report, // "rap"
    Other, // "frm"
    Unknown,
};
WindowKind kindOfName(const QString &name);

// Tags the program gives its windows.
inline const QString kTagKartoteka = QStringLiteral("kartoteka");
inline const QString kTagMdi = QStringLiteral("mdi");
inline const QString kTagDokument = QStringLiteral("dokument");
inline const QString kTagNowy = QStringLiteral("Nowy");
inline const QString kTagPopraw = QStringLiteral("Popraw");

// A window's Tag (the dynamic property "Tag" of the window widget).
QString windowTag(const QObject *window);
void setWindowTag(QObject *window, const QString &tag);

class WindowRegistry : public QObject {
    Q_OBJECT

public:
    static WindowRegistry &instance();

    // Registers a loaded window (its objectName is its name). A window that is already
    // registered keeps its place; a second window of a name already loaded is refused (false):
    // every window exists once. The window leaves the registry when it is destroyed or unloaded.
    bool add(QWidget *window);
    void remove(QWidget *window);
    bool contains(const QWidget *window) const;

    // Live windows in load order.
    QList<QWidget *> windows() const;
    // FormFind: the loaded window of that name (exact), nullptr when none.
    QWidget *find(const QString &name) const;
    template <class T> T *find(const QString &name) const { return dynamic_cast<T *>(find(name)); }
    QList<QWidget *> byTag(const QString &tag) const;
    // Windows whose name begins with the prefix (exact comparison).
    QList<QWidget *> byPrefix(const QString &prefix) const;
    QList<QWidget *> byKind(WindowKind kind) const;

    // One instance of each window: the loaded window of that name, or a new one from factory
    // (its objectName set to name and registered). The factory runs the window's loading.
    template <class T, class Factory> T *load(const QString &name, Factory &&factory)
    {
        if (QWidget *w = find(name))
            return dynamic_cast<T *>(w);
        T *w = factory();
        if (!w)
            return nullptr;
        w->setObjectName(name);
        add(w);
        return w;
    }

    // Sends call to every window that implements the protocol P, in load order, among those that
    // pass filter (no filter: all). Windows that lack P are skipped; a window that fails (throws)
    // is skipped as a best-effort step and the broadcast goes on. Windows unloaded during the
    // broadcast are skipped. Answers how many windows were called.
    template <class P>
    int broadcast(const std::function<void(P &)> &call,
        const std::function<bool(QWidget *)> &filter = nullptr) const
    {
        int called = 0;
        const QList<QPointer<QWidget>> snapshot = liveSnapshot();
        for (const QPointer<QWidget> &w : snapshot) {
            if (!w || !contains(w.data()))
                continue;
            if (filter && !filter(w.data()))
                continue;
            P *target = dynamic_cast<P *>(w.data());
            if (!target)
                continue;
            ++called;
            try {
                call(*target);
            } catch (const std::exception &) {
                // A broadcast is best effort: the failing window is skipped.
            }
        }
        return called;
    }

    // The window the user works in: the active top-level window when it is registered, else the
    // registered window that contains it, else the active child of the main window.
    QWidget *activeWindow() const;

signals:
    void windowLoaded(QWidget *window);
    void windowUnloaded(const QString &name);

private:
    WindowRegistry();
    QList<QPointer<QWidget>> liveSnapshot() const;
    QList<QPointer<QWidget>> m_windows;
};

inline WindowRegistry &windows()
{
    return WindowRegistry::instance();
}

// The loaded window of that name (exact), as callers that test and take it in one step want
// it: true with found set, or false with found null.
bool FormFind(const QString &name, QWidget *&found);

// Filters for broadcasts.
std::function<bool(QWidget *)> namePrefixIn(const QStringList &prefixes);
std::function<bool(QWidget *)> nameIn(const QStringList &names);
std::function<bool(QWidget *)> tagIs(const QString &tag);
std::function<bool(QWidget *)> anyOf(
    std::function<bool(QWidget *)> a, std::function<bool(QWidget *)> b);

// Unloads a window: it is asked to close (its close handler may refuse: false), leaves the
// registry at once and is deleted when control returns to the event loop. An MDI child closes
// with its frame.
bool unloadWindow(QWidget *window);

} // namespace vui
