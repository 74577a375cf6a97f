#include "forms_common/formwindows.h"

#include "core/trap.h"
#include "platform/ui/cursor.h"
#include "platform/ui/host.h"
#include "platform/ui/modal.h"
#include "platform/ui/protocols.h"
#include "platform/ui/windows.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

const QString kMainName = QStringLiteral("mdiMenu");

bool isMdiMain(const QWidget *w)
{
    vui::MainWindowHost *h = vui::host();
    return (h && w == h->window()) || vui::windowTag(w) == vui::kTagMdi;
}

QMdiSubWindow *mdiFrame(QWidget *w)
{
    return qobject_cast<QMdiSubWindow *>(w->parentWidget());
}

// The loaded windows, guarded: closing one may unload others.
QList<QPointer<QWidget>> loadedWindows()
{
    QList<QPointer<QWidget>> out;
    for (QWidget *w : vui::windows().windows())
        out << QPointer<QWidget>(w);
    return out;
}

bool stillLoaded(const QPointer<QWidget> &w)
{
    return w && vui::windows().contains(w.data());
}

// A step of a best-effort sequence: a failure skips it.
template <class F> void step(F &&f)
{
    try {
        f();
    } catch (const std::exception &) {
    }
}

} // namespace

bool FormFind(const QString &name, QWidget *&found)
{
    QWidget *w = vui::windows().find(name);
    if (!w)
        return false;
    found = w;
    return true;
}

bool FormCloseAll(QWidget *keep)
{
    bool refused = false;
    const QString keepName = keep ? keep->objectName() : QString();
    const bool ran = Trapped(QStringLiteral("FormCloseAll"), [&] {
        for (const QPointer<QWidget> &w : loadedWindows()) {
            if (!stillLoaded(w) || isMdiMain(w))
                continue;
            const QString name = w->objectName();
            if (keep ? name == keepName : name == kMainName)
                continue;
            if (!vui::unloadWindow(w))
                refused = true;
        }
    });
    return ran && !refused;
}

void FormsVisibleByName(const QString &part, bool visible)
{
    for (const QPointer<QWidget> &w : loadedWindows()) {
        step([&] {
            if (!stillLoaded(w) || isMdiMain(w) || !w->objectName().contains(part))
                return;
            if (QMdiSubWindow *frame = mdiFrame(w))
                frame->setVisible(visible);
            w->setVisible(visible);
        });
    }
}

void FormsMinimizeOther()
{
    step([] {
        if (QWidget *find = vui::windows().find(QStringLiteral("dlgZnajdz")))
            vui::unloadWindow(find);
    });
    for (const QPointer<QWidget> &w : loadedWindows()) {
        step([&] {
            if (!stillLoaded(w) || isMdiMain(w) || mdiFrame(w))
                return;
            if (w->objectName().startsWith(QLatin1String("dlgPar"))) {
                vui::unloadWindow(w);
                return;
            }
            // An owned window is transient for its owner: the window manager iconifies the
            // owner with it, and the whole program would vanish from the screen. It stays as it
            // is; the new list comes up in the main window behind it.
            if (w->isWindow() && !w->parentWidget()
                && !w->windowFlags().testFlag(Qt::FramelessWindowHint))
                w->setWindowState(w->windowState() | Qt::WindowMinimized);
        });
    }
}

void KartotekaShow(const std::function<QWidget *()> &factory, const QString &name)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QWidget *loaded = vui::windows().find(name);
    // A list loaded without being shown (or hidden since) opens as a new one would: shown whole,
    // frame and list, never a raised frame around nothing.
    const auto showWhole = [](QWidget *w) {
        w->setWindowState(Qt::WindowMaximized);
        QApplication::processEvents();
        if (QMdiSubWindow *frame = vui::showChild(w))
            frame->showMaximized();
        else
            w->showMaximized();
        QApplication::processEvents();
    };
    if (loaded && (loaded->isHidden() || !mdiFrame(loaded) || mdiFrame(loaded)->isHidden())) {
        step([&] { showWhole(loaded); });
    } else if (!loaded) {
        step([&] {
            if (QWidget *w = vui::windows().load<QWidget>(name, factory))
                showWhole(w);
        });
    } else {
        step([&] {
            // Frozen while it comes to the front, so that it does not flicker.
            QWidget *top = mdiFrame(loaded) ? static_cast<QWidget *>(mdiFrame(loaded)) : loaded;
            const vui::UpdatesHeld held(top);
            if (QMdiSubWindow *frame = mdiFrame(loaded))
                frame->mdiArea()->setActiveSubWindow(frame);
            top->raise();
            QApplication::processEvents();
        });
    }
    FormsMinimizeOther();
    step([] {
        if (vui::MainWindowHost *h = vui::host(); h && h->window()) {
            h->window()->raise();
            h->window()->activateWindow();
        }
    });
    QApplication::restoreOverrideCursor();
}

void SlownikShow(const std::function<QDialog *()> &factory, const QString &name, QWidget *owner,
    const QString &programCode)
{
    step([&] {
        if (QWidget *open = vui::windows().find(name))
            vui::unloadWindow(open);
    });
    if (vui::windows().find(name))
        return; // it kept itself open (its own save question)
    QPointer<QDialog> dlg;
    step([&] { dlg = vui::windows().load<QDialog>(name, factory); });
    if (!dlg)
        return;
    if (name == QLatin1String("sloSWWKS")) {
        step([&] {
            if (auto *d = dynamic_cast<vui::DictionaryWindow *>(dlg.data()))
                d->UstawProgram(programCode, QStringLiteral("Wyróżniki księgowe"));
        });
    }
    step([&] {
        dlg->setWindowState(dlg->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        vui::showModal(dlg, owner);
    });
    // The window unloads itself when it closes; a window that only hid is let go here.
    if (dlg && vui::windows().contains(dlg)) {
        vui::windows().remove(dlg);
        dlg->deleteLater();
    }
}
