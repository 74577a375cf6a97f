#include "dictionaries/sloswsds.h"

#include "core/connection.h"
#include "core/user.h"
#include "dictionaries/richbox.h"
#include "forms_common/controls.h"
#include "forms_common/records.h"
#include "main_window/workingstate.h"
#include "platform/text/rtf.h"
#include "platform/ui/cursor.h"
#include "platform/ui/kellist.h"
#include "platform/ui/modal.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

namespace slo {

namespace {

Description footers()
{
    Description d;
    d.windowName = QStringLiteral("sloSWSDS");
    d.caption = QStringLiteral("Stopki dokumentów sprzedaży");
    d.table = QStringLiteral("swsds");
    d.slownik = QStringLiteral("SWSDS"); // the frame's list is lstSWSDS
    d.keyKind = KeyKind::Counter;
    d.keyFields = { QStringLiteral("Indsds") };
    // By name in Polish order; rows of one name in the order they were added.
    d.listSql = QStringLiteral("SELECT indsds, nazwa FROM swsds ORDER BY nazwa COLLATE POLISH, "
                               "indsds");
    d.inUseSql = { QStringLiteral("SELECT 1 FROM fadok WHERE Indsds = ? LIMIT 1") };
    return d;
}

} // namespace

SloSWSDS::SloSWSDS(QWidget *parent)
    : DictionaryFrame(footers(), parent)
{
    addTextBox("labIndszu", QStringLiteral("Numer stopki"), "txtIndsds", 180, 480, 900, 10, true);
    addTextBox("labNazwa", QStringLiteral("Nazwa stopki"), "txtNazwa", 180, 1110, 3255, 30);
    vui::placeTwips(new QLabel(QStringLiteral("Treść"), frame()), "labTresc", 180, 1530, 3000, 210);
    txtTresc = vui::placeTwips(new QTextEdit(frame()), "txtTresc", 180, 1740, 3015, 1080);
    txtTresc->setReadOnly(true);
    txtTresc->viewport()->installEventFilter(this);
    cmdEdytTresc = vui::placeTwips(new QToolButton(frame()), "cmdEdytTresc", 3255, 1740, 390, 390);
    cmdEdytTresc->setToolTip(QStringLiteral("Edytuj szablon"));
    cmdEdytTresc->setIcon(QIcon::fromTheme(QStringLiteral("document-edit")));
    cmdEdytTresc->setText(QStringLiteral("…"));
    connect(cmdEdytTresc, &QToolButton::clicked, this, [this] { EdytujTresc(); });
    load();
}

bool SloSWSDS::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtTresc->viewport() && event->type() == QEvent::MouseButtonDblClick
        && cmdEdytTresc->isEnabled()) {
        EdytujTresc();
        return true;
    }
    return DictionaryFrame::eventFilter(watched, event);
}

void SloSWSDS::showTresc()
{
    if (m_tresc.isEmpty())
        txtTresc->clear();
    else
        vtext::readRtf(m_tresc, txtTresc->document());
}

void SloSWSDS::showRow(const dao::Recordset &rs)
{
    DictionaryFrame::showRow(rs);
    const QVariant v = RstToText(rs, QStringLiteral("Tresc"));
    m_tresc = v.isValid() ? v.toString() : QString();
    showTresc();
}

void SloSWSDS::writeRow(dao::Recordset &rs, bool isNew)
{
    DictionaryFrame::writeRow(rs, isNew);
    // The stored text itself; an empty box is saved as the RTF of an empty document.
    QString rtf = m_tresc;
    if (rtf.isEmpty()) {
        QTextDocument empty;
        rtf = vtext::writeRtf(empty);
    }
    rs.setValue(QStringLiteral("Tresc"), EmptyToNull(rtf));
}

void SloSWSDS::afterOdczyt(bool hasRow)
{
    if (!hasRow) {
        m_tresc.clear();
        showTresc();
    }
    cmdEdytTresc->setEnabled(hasRow);
    if (registerReadOnly()) {
        cmdNowy()->setEnabled(false);
        cmdUsun()->setEnabled(false);
    }
}

void SloSWSDS::afterNowy()
{
    // The text shown before stays and is stored with the new footer unless it is edited.
    showTresc();
    cmdEdytTresc->setEnabled(true);
}

bool SloSWSDS::registerReadOnly()
{
    return UserReadOnly(QStringLiteral("swrsp"), SpRejestrBiezacy.Indrsp);
}

bool SloSWSDS::writeCheck(bool deleting)
{
    // New footers and deletions belong to the current register's rights as well.
    if (deleting || newEntry())
        return UserWriteCheck(QStringLiteral("swrsp"), SpRejestrBiezacy.Indrsp);
    return UserWriteCheck();
}

void SloSWSDS::EdytujTresc()
{
    // What the editor cannot hold would be gone once the edited text is saved.
    if (!RichTextLossAccepted(m_tresc, QStringLiteral("Treść stopki"),
            QStringLiteral("Po zapisaniu zmian w edytorze zostaną one utracone. Czy mimo to "
                           "edytować treść?"),
            this))
        return;
    FrmRichBox *box = nullptr;
    {
        vui::BusyCursor busy;
        box = vui::windows().load<FrmRichBox>(
            QStringLiteral("frmRichBox"), [this] { return new FrmRichBox(this); });
        if (!box)
            return;
        box->setText(m_tresc);
    }
    vui::showModal(box, this);
    if (box->Zapisz()) {
        m_tresc = box->Text();
        showTresc();
        markChanged();
    }
    vui::unloadWindow(box);
    activateWindow();
}

} // namespace slo
