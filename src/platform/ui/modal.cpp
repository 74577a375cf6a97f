#include "platform/ui/modal.h"

#include "platform/ui/host.h"
#include "platform/ui/windows.h"

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace vui {

namespace {

ModalDriver &driverSlot()
{
    static ModalDriver d;
    return d;
}

} // namespace

QMdiSubWindow *showChild(QWidget *window, MainWindowHost *h)
{
    if (!h)
        h = host();
    if (!window || !h || !h->mdiArea())
        return nullptr;
    QMdiArea *area = h->mdiArea();
    auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    if (!frame) {
        frame = area->addSubWindow(window);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->setObjectName(window->objectName() + QStringLiteral("_frame"));
        frame->setWindowTitle(window->windowTitle());
    }
    windows().add(window);
    window->show();
    frame->show();
    area->setActiveSubWindow(frame);
    return frame;
}

void showOwned(QWidget *window, QWidget *owner)
{
    if (!window)
        return;
    const Qt::WindowFlags keep = window->windowFlags()
        & (Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
            | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    if (window->parentWidget() != owner || !window->isWindow())
        window->setParent(owner, Qt::Window | keep);
    windows().add(window);
    window->show();
    window->raise();
    window->activateWindow();
}

int showModal(QDialog *dialog, QWidget *owner)
{
    if (!dialog)
        return QDialog::Rejected;
    if (owner && dialog->parentWidget() != owner)
        dialog->setParent(owner, dialog->windowFlags() | Qt::Dialog);
    windows().add(dialog);
    if (ModalDriver driver = driverSlot()) {
        dialog->setResult(QDialog::Rejected);
        dialog->show();
        driver(*dialog);
        if (dialog->isVisible()) {
            dialog->hide();
            return QDialog::Rejected;
        }
        return dialog->result();
    }
    return dialog->exec();
}

ModalDriver setModalDriver(ModalDriver driver)
{
    ModalDriver previous = std::move(driverSlot());
    driverSlot() = std::move(driver);
    return previous;
}

} // namespace vui
