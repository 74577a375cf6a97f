#include "platform/ui/windows.h"

#include "platform/ui/host.h"

#include <QApplication>
#include <QMdiSubWindow>

namespace vui {

WindowKind kindOfName(const QString &name)
{
    if (name == QLatin1String("mdiMenu"))
        return WindowKind::Main;
    static const struct {
        const char *prefix;
        WindowKind kind;
    } kPrefixes[] = {
        { "kar", WindowKind::List },
        { "daj", WindowKind::Picker },
        { "slo", WindowKind::Dictionary },
        { "dok", WindowKind::Editor },
        { "dlg", WindowKind::Dialog },
        { "kre", WindowKind::Wizard },
        { "rap", WindowKind::Report },
        { "frm", WindowKind::Other },
    };
    for (const auto &p : kPrefixes) {
        if (name.startsWith(QLatin1String(p.prefix)))
            return p.kind;
    }
    return WindowKind::Unknown;
}

QString windowTag(const QObject *window)
{
    return window ? window->property("Tag").toString() : QString();
}

void setWindowTag(QObject *window, const QString &tag)
{
    if (window)
        window->setProperty("Tag", tag);
}

WindowRegistry::WindowRegistry() = default;

WindowRegistry &WindowRegistry::instance()
{
    static WindowRegistry *registry = new WindowRegistry;
    return *registry;
}

bool WindowRegistry::add(QWidget *window)
{
    if (!window)
        return false;
    if (contains(window))
        return true;
    const QString name = window->objectName();
    if (!name.isEmpty() && find(name))
        return false;
    m_windows << QPointer<QWidget>(window);
    connect(window, &QObject::destroyed, this, [this, name](QObject *gone) {
        for (qsizetype i = m_windows.size() - 1; i >= 0; --i) {
            if (m_windows.at(i).isNull() || m_windows.at(i).data() == gone)
                m_windows.removeAt(i);
        }
        emit windowUnloaded(name);
    });
    emit windowLoaded(window);
    return true;
}

void WindowRegistry::remove(QWidget *window)
{
    for (qsizetype i = m_windows.size() - 1; i >= 0; --i) {
        if (m_windows.at(i).data() == window) {
            m_windows.removeAt(i);
            disconnect(window, &QObject::destroyed, this, nullptr);
            emit windowUnloaded(window->objectName());
        }
    }
}

bool WindowRegistry::contains(const QWidget *window) const
{
    for (const QPointer<QWidget> &w : m_windows) {
        if (w.data() == window)
            return true;
    }
    return false;
}

QList<QPointer<QWidget>> WindowRegistry::liveSnapshot() const
{
    return m_windows;
}

QList<QWidget *> WindowRegistry::windows() const
{
    QList<QWidget *> out;
    for (const QPointer<QWidget> &w : m_windows) {
        if (w)
            out << w.data();
    }
    return out;
}

QWidget *WindowRegistry::find(const QString &name) const
{
    for (const QPointer<QWidget> &w : m_windows) {
        if (w && w->objectName() == name)
            return w.data();
    }
    return nullptr;
}

QList<QWidget *> WindowRegistry::byTag(const QString &tag) const
{
    QList<QWidget *> out;
    for (QWidget *w : windows()) {
        if (windowTag(w) == tag)
            out << w;
    }
    return out;
}

QList<QWidget *> WindowRegistry::byPrefix(const QString &prefix) const
{
    QList<QWidget *> out;
    for (QWidget *w : windows()) {
        if (w->objectName().startsWith(prefix))
            out << w;
    }
    return out;
}

QList<QWidget *> WindowRegistry::byKind(WindowKind kind) const
{
    QList<QWidget *> out;
    for (QWidget *w : windows()) {
        if (kindOfName(w->objectName()) == kind)
            out << w;
    }
    return out;
}

QWidget *WindowRegistry::activeWindow() const
{
    QWidget *active = QApplication::activeWindow();
    MainWindowHost *h = host();
    if (active && h && active == h->window()) {
        if (QWidget *child = h->activeChild())
            return child;
        return contains(active) ? active : nullptr;
    }
    for (QWidget *w = active; w; w = w->parentWidget()) {
        if (contains(w))
            return w;
    }
    if (!active && h)
        return h->activeChild();
    return nullptr;
}

bool FormFind(const QString &name, QWidget *&found)
{
    found = windows().find(name);
    return found != nullptr;
}

std::function<bool(QWidget *)> namePrefixIn(const QStringList &prefixes)
{
    return [prefixes](QWidget *w) {
        const QString name = w->objectName();
        for (const QString &p : prefixes) {
            if (name.startsWith(p))
                return true;
        }
        return false;
    };
}

std::function<bool(QWidget *)> nameIn(const QStringList &names)
{
    return [names](QWidget *w) { return names.contains(w->objectName()); };
}

std::function<bool(QWidget *)> tagIs(const QString &tag)
{
    return [tag](QWidget *w) { return windowTag(w) == tag; };
}

std::function<bool(QWidget *)> anyOf(
    std::function<bool(QWidget *)> a, std::function<bool(QWidget *)> b)
{
    return [a = std::move(a), b = std::move(b)](QWidget *w) { return a(w) || b(w); };
}

bool unloadWindow(QWidget *window)
{
    if (!window)
        return true;
    QPointer<QWidget> guard(window);
    auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    const bool closed = frame ? frame->close() : window->close();
    if (!closed)
        return false;
    if (!guard)
        return true;
    windows().remove(window);
    window->hide();
    if (frame)
        frame->deleteLater();
    else
        window->deleteLater();
    return true;
}

} // namespace vui
