#include "sales_document/fadokattachments.h"

#include "core/pointer.h"
#include "forms_common/attachments.h"
#include "main_window/windowcatalog.h"
#include "master_data/dlgscaner.h"
#include "platform/ui/host.h"
#include "platform/ui/modal.h"
#include "platform/ui/windows.h"

#include <QAction>
#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>

#include <exception>

namespace fadok {

namespace {

const QString kTablica = QStringLiteral("FADOK");
const QString kScanDialog = QStringLiteral("dlgScaner");

// A picture button of the panel: an icon of the desktop's style, its purpose in the tool tip.
QPushButton *panelButton(
    QWidget *parent, const char *name, QStyle::StandardPixmap icon, const QString &toolTip)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(toolTip);
    b->setProperty("Tag", QStringLiteral("dokument"));
    return b;
}

} // namespace

QString NazwaSkanu(qint32 indrsp, const QString &numer, int attachments)
{
    return skan::proposedName(indrsp, numer, attachments);
}

FadokAttachments::FadokAttachments(AttachmentsHost &host, QWidget *panel)
    : QObject(panel)
    , m_host(host)
{
    m_lstZrodlo = new AttachmentList(panel);
    m_lstZrodlo->setObjectName(QStringLiteral("lstZrodlo"));
    m_cmdZrodloDodaj
        = panelButton(panel, "cmdZrodloDodaj", QStyle::SP_FileIcon, QStringLiteral("Dodaj..."));
    m_cmdSkanerDodaj
        = panelButton(panel, "cmdSkanerDodaj", QStyle::SP_DesktopIcon, QStringLiteral("Skanuj"));
    m_cmdZrodloPodglad = panelButton(
        panel, "cmdZrodloPodglad", QStyle::SP_DialogOpenButton, QStringLiteral("Otwórz"));

    auto *layout = new QGridLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_lstZrodlo, 0, 0, 4, 1);
    layout->addWidget(m_cmdZrodloDodaj, 0, 1);
    layout->addWidget(m_cmdSkanerDodaj, 1, 1);
    layout->addWidget(m_cmdZrodloPodglad, 2, 1);
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(0, 1);

    connect(m_cmdZrodloDodaj, &QPushButton::clicked, this, [this] { cmdZrodloDodaj_Click(); });
    connect(m_cmdSkanerDodaj, &QPushButton::clicked, this, [this] { cmdSkanerDodaj_Click(); });
    connect(m_cmdZrodloPodglad, &QPushButton::clicked, this, [this] { cmdZrodloPodglad_Click(); });
    connect(m_lstZrodlo, &QTreeWidget::itemDoubleClicked, this,
        [this](QTreeWidgetItem *, int) { cmdZrodloPodglad_Click(); });
    // A name edited in place is a change of the document; the program's own writes are not. An
    // edit still open when the window closes is committed while the window goes away, when the
    // host may be gone already: it counts no more than the closing it is part of.
    connect(m_lstZrodlo, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *, int column) {
        if (!m_programWrite && column == 0 && m_lstZrodlo->window()->isVisible())
            m_host.setZmieniony(true);
    });
    m_lstZrodlo->viewport()->installEventFilter(this);
}

FadokAttachments::~FadokAttachments() = default;

bool FadokAttachments::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lstZrodlo->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            // The entry under the mouse becomes the selected one, as a left click would.
            if (QTreeWidgetItem *item = m_lstZrodlo->itemAt(mouse->position().toPoint()))
                m_lstZrodlo->setCurrentItem(item);
            lstZrodlo_RightClick(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QString FadokAttachments::nazwaSkanu() const
{
    return NazwaSkanu(m_host.rejestrIndrsp(), m_host.numer(), m_lstZrodlo->topLevelItemCount());
}

void FadokAttachments::ZrodloNowy()
{
    m_programWrite = true;
    const bool added = ZrodloDodaj(true, m_lstZrodlo, kTablica, m_host.rejestrIndrsp(),
        m_host.numer(), 0, m_host.rejestrNazwa());
    m_programWrite = false;
    if (added)
        m_host.setZmieniony(true);
}

void FadokAttachments::ZrodloUsun()
{
    if (QTreeWidgetItem *item = m_lstZrodlo->currentItem())
        delete item;
    m_host.setZmieniony(true);
}

void FadokAttachments::ZrodloPlik()
{
    m_programWrite = true;
    const bool changed = ZrodloDodaj(false, m_lstZrodlo, kTablica, m_host.rejestrIndrsp(),
        m_host.numer(), 0, m_host.rejestrNazwa());
    m_programWrite = false;
    if (changed)
        m_host.setZmieniony(true);
}

void FadokAttachments::cmdSkanerDodaj_Click()
{
    const WindowFactory factory = WindowCatalogFactory(kScanDialog);
    if (!factory)
        return;
    PointerHourglass();
    QString path;
    try {
        auto *dlg = vui::windows().load<QDialog>(kScanDialog, [&]() -> QDialog * {
            QWidget *w = factory();
            auto *d = qobject_cast<QDialog *>(w);
            if (!d)
                delete w;
            return d;
        });
        if (!dlg) {
            PointerDefault();
            return;
        }
        if (auto *box = dlg->findChild<QLineEdit *>(QStringLiteral("txtNazwaPlik")))
            box->setText(nazwaSkanu());
        PointerDefault();
        vui::showModal(dlg, m_host.editorWindow());
        path = dlg->property("plik_skan").toString();
        vui::unloadWindow(dlg);
    } catch (const std::exception &) {
        // A dialog that fails to open or to answer attaches nothing.
        PointerDefault();
        return;
    }
    if (path.isEmpty())
        return;
    m_programWrite = true;
    const bool added = ZrodloFileCopy(path, m_lstZrodlo, kTablica, m_host.rejestrIndrsp(),
        m_host.numer(), 0, m_host.rejestrNazwa());
    m_programWrite = false;
    if (added)
        m_host.setZmieniony(true);
}

void FadokAttachments::cmdZrodloPodglad_Click()
{
    ZrodloOtworz(m_lstZrodlo);
}

void FadokAttachments::lstZrodlo_RightClick(const QPoint &globalPos)
{
    vui::MainWindowHost *h = vui::host();
    if (!h)
        return;
    if (QAction *usun = h->action(QStringLiteral("mnuZrodloUsun")))
        usun->setEnabled(m_lstZrodlo->topLevelItemCount() > 0);
    h->popupMenu(QStringLiteral("mnuZrodlo"), globalPos);
}

void FadokAttachments::Odczyt(qint32 indrsp, const QString &numer)
{
    m_programWrite = true;
    try {
        ZrodloOdczyt(m_lstZrodlo, kTablica, indrsp, numer, 0);
    } catch (...) {
        m_programWrite = false;
        throw;
    }
    m_programWrite = false;
}

void FadokAttachments::Wyczysc()
{
    m_programWrite = true;
    m_lstZrodlo->clear();
    m_programWrite = false;
}

} // namespace fadok
