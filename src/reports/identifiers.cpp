/*
 * Builds the identifiers dialog, with one editable row for each template in the print dialog's
 * list, showing the text stored in dbpar under that template's design name. RepIdentShow fills the
 * rows through OdczytIdent, which also keeps each value as it was read. OK runs ZapiszIdent, which
 * compares the grid with those kept values and writes only the rows that differ. The dialog closes
 * only when that writing was allowed.
 */
#include "reports/identifiers.h"

#include "core/basepar.h"
#include "core/connection.h"
#include "core/user.h"
#include "platform/ui/buttonrow.h"
#include "platform/ui/cursor.h"
#include "platform/ui/kellist.h"
#include "platform/ui/kelparam.h"
#include "platform/ui/modal.h"
#include "platform/ui/protocols.h"
#include "platform/ui/twips.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

rapIdent::rapIdent(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("rapIdent"));
    setWindowTitle(QStringLiteral("Identyfikatory raportów"));
    setWindowFlags(
        (windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);

    gridIdent = new vui::KelParam(this);
    gridIdent->setObjectName(QStringLiteral("gridIdent"));
    gridIdent->setColumnTitles(QStringLiteral("Nazwa raportu"), QStringLiteral("Identyfikator"));
    gridIdent->setLabelWidthTwips(4000);
    gridIdent->setDatabase(BaseDatabase);
    cmdZapisz = vui::button(this, "cmdZapisz", QStringLiteral("OK"));
    cmdZapisz->setDefault(true);
    cmdAnuluj = vui::button(this, "cmdAnuluj", QStringLiteral("Anuluj"));

    auto *buttons = vui::buttonRow({ cmdZapisz, cmdAnuluj });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gridIdent);
    layout->addLayout(buttons);
    resize(vui::twipsToPixels(this, 7500), vui::twipsToPixels(this, 4500));

    connect(cmdZapisz, &QPushButton::clicked, this, [this] {
        if (ZapiszIdent())
            accept();
    });
    connect(cmdAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

void rapIdent::OdczytIdent(const QString &title, const QString &design)
{
    const QString ident = BaseParRead(BaseDatabase, design, QString());
    m_read << ident;
    // The eleven values follow the slot order RepParamFill uses (label, clause, editor, value,
    // type, size, field, list, empty text, min, max); here the design name takes the clause slot.
    gridIdent->addRow({ title, design, QStringLiteral("TEXT"), ident, QString(), 20, QString(),
        QString(), QString(), 0, 0 });
}

bool rapIdent::ZapiszIdent()
{
    // Without the right to write nothing is stored, and false keeps the dialog open.
    if (!UserWriteCheck())
        return false;
    // Row 0 is not a data row: data row n matches m_read[n-1]. With m_read {"A","B"} and row 2
    // edited to "C", only row 2 is written.
    for (int row = 1; row < gridIdent->rows(); ++row) {
        gridIdent->setRow(row);
        if (row <= m_read.size() && gridIdent->text() == m_read.at(row - 1))
            continue;
        BaseParSave(BaseDatabase, gridIdent->key(), gridIdent->text());
        if (row <= m_read.size())
            m_read[row - 1] = gridIdent->text();
    }
    return true;
}

void RepIdentShow(QWidget *printDialog)
{
    auto *dlg = dynamic_cast<vui::ReportPrintDialog *>(printDialog);
    vui::KelList *list = dlg ? dlg->lstSzablon() : nullptr;
    // Anything other than a print dialog with a template list opens nothing.
    if (!list)
        return;
    rapIdent ident(printDialog);
    {
        vui::BusyCursor busy;
        const int selected = list->listIndex();
        for (int i = 0; i < list->entryCount(); ++i) {
            const vui::KelEntry e = list->entry(i);
            // The entry's text after its first tab is the shown title; its value is the design
            // name used as the dbpar key.
            ident.OdczytIdent(e.text.section(QLatin1Char('\t'), 1), e.value.toString());
        }
        // The selection noted before reading is set again, so the print dialog keeps its chosen
        // template.
        list->setListIndex(selected);
    }
    // The busy cursor's scope has already closed, so the normal pointer shows while the user
    // edits.
    vui::showModal(&ident, printDialog);
}
