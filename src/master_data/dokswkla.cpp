/*
 * Edits one row of swkla in a fixed-size window: the key box txtLp, a kind picked from swksp, the
 * symbol, a name and remarks. KarOdczyt fills the boxes from the row whose lp is in the key box,
 * or sets the window up for a new entry. KarZapisz writes the boxes back inside one transaction
 * and only afterwards reports why nothing was written. Both work through the key box: while a new
 * row is written it holds "0", and it then receives the key that RecordEditorWrite answers.
 */
#include "master_data/dokswkla.h"

#include "core/connection.h"
#include "core/trap.h"
#include "core/user.h"
#include "forms_common/controls.h"
#include "forms_common/records.h"
#include "platform/text/vb.h"
#include "platform/ui/cursor.h"
#include "platform/ui/kelcombo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Klasyfikacja statystyczna");

} // namespace

// Kind "A" and symbol "12.3" give "Symbol klasyfikacji A: 12.3". It is used for a row just read
// and again after a save, where it takes the kind's shown text from the box.
QString SwklaCaption(const QString &kind, const QString &symbol)
{
    return QStringLiteral("Symbol klasyfikacji ") + kind + QStringLiteral(": ") + symbol;
}

DokSwkla::DokSwkla(QWidget *parent)
    : RecordEditorWindow(parent)
{
    setWindowTitle(kCaption);
    auto *form = new QFormLayout;
    txtLp = new QLineEdit(this);
    txtLp->setObjectName(QStringLiteral("txtLp"));
    form->addRow(QStringLiteral("L.p."), txtLp);
    cmbIndksp = new vui::KelCombo(this);
    cmbIndksp->setObjectName(QStringLiteral("cmbIndksp"));
    // Both columns are indksp, so the list shows the key itself as its label.
    cmbIndksp->setSql(
        QStringLiteral("SELECT indksp, indksp FROM swksp ORDER BY indksp COLLATE POLISH"));
    cmbIndksp->setSlownik(QStringLiteral("SWKSP"));
    form->addRow(QStringLiteral("&Klasyfikacja"), cmbIndksp);
    txtSymksp = new QLineEdit(this);
    txtSymksp->setObjectName(QStringLiteral("txtSymksp"));
    txtSymksp->setMaxLength(kSymkspLength);
    form->addRow(QStringLiteral("&Symbol"), txtSymksp);
    txtNazwa = new QPlainTextEdit(this);
    txtNazwa->setObjectName(QStringLiteral("txtNazwa"));
    txtNazwa->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtNazwa->setTabChangesFocus(true);
    // Name and remarks take at most 255 characters each. PlainTextLimit enforces this because a
    // plain text box has no maximum length of its own.
    PlainTextLimit(txtNazwa, 255);
    form->addRow(QStringLiteral("&Nazwa"), txtNazwa);
    txtUwagi = new QPlainTextEdit(this);
    txtUwagi->setObjectName(QStringLiteral("txtUwagi"));
    txtUwagi->setTabChangesFocus(true);
    PlainTextLimit(txtUwagi, 255);
    form->addRow(QStringLiteral("&Uwagi"), txtUwagi);
    cmdZapisz = new QPushButton(QStringLiteral("&Zapisz"), this);
    cmdZapisz->setObjectName(QStringLiteral("cmdZapisz"));
    cmdAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    cmdAnuluj->setObjectName(QStringLiteral("cmdAnuluj"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdZapisz);
    buttons->addWidget(cmdAnuluj);
    auto *v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(buttons);
    setFixedSize(460, 300); // a fixed border, as a dialog

    // Insert pressed in the kind box opens the kinds dictionary window sloSWKSP; any other key is
    // left alone.
    connect(cmbIndksp, &vui::KelCombo::keyDown, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Insert)
            SlownikShowByName(QStringLiteral("sloSWKSP"), this);
    });

    try {
        cmbIndksp->setDatabase(BaseDatabase);
        cmbIndksp->Refresh();
    } catch (const std::exception &) {
        // Best effort: the kinds are read again by the dictionary's refresh.
    }
    protocolStart(txtLp, cmdZapisz, cmdAnuluj);
}

void DokSwkla::KarOdczyt(const QString &opcja)
{
    Trapped(windowTitle() + QStringLiteral(":KarOdczyt"), [&] {
        vui::BusyCursor busy;
        // For a new entry the boxes are cleared only while the window is hidden. A shown window
        // keeps what it holds, and only the title changes.
        if (opcja == vui::kTagNowy) {
            setWindowTitle(QStringLiteral("Nowy symbol klasyfikacji"));
            if (!isVisible())
                FormClear(this);
        } else if (!txtLp->text().isEmpty()) {
            dao::Recordset rs
                = BaseDatabase.openRecordset(QStringLiteral("SELECT * FROM swkla WHERE lp = ?"),
                    { RecordEditorKey(txtLp->text()) });
            if (!rs.eof()) {
                const QString kind = RecordEditorText(RstToText(rs, QStringLiteral("Indksp")));
                const QString symbol = RecordEditorText(RstToText(rs, QStringLiteral("Symksp")));
                setWindowTitle(SwklaCaption(kind, symbol));
                txtLp->setText(RecordEditorText(RstToText(rs, QStringLiteral("lp"))));
                cmbIndksp->setValue(rs.value(QStringLiteral("Indksp")));
                txtSymksp->setText(symbol);
                txtNazwa->setPlainText(RecordEditorText(RstToText(rs, QStringLiteral("nazwa"))));
                txtUwagi->setPlainText(RecordEditorText(RstToText(rs, QStringLiteral("Uwagi"))));
            }
            rs.close();
        }
    });
    // Pending events run, without user input, before the change flags are cleared, so the values
    // just filled in do not count as the user's changes.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FormDataChangedSet(this, false);
}

bool DokSwkla::KarZapisz(const QString &opcja)
{
    // When UserWriteCheck refuses, nothing is tried and the save answers false.
    if (!UserWriteCheck())
        return false;
    // A new row has no key yet, so the key box shows "0" until the write answers one; the row
    // under that text is not read.
    if (opcja == vui::kTagNowy)
        writeKeyBoxWithoutReading(QStringLiteral("0"));
    DeferredNotices notices;
    bool written = false;
    bool gone = false;
    std::optional<DictionaryEntry> deleted;
    QString newKey;
    Trapped(windowTitle() + QStringLiteral(":KarZapisz"), [&] {
        vui::BusyCursor busy;
        // Everything below runs in one transaction that is committed only at the end; each early
        // return leaves it uncommitted.
        dao::Transaction t(BaseDatabase);
        dao::Recordset rs = BaseDatabase.openTable(
            QStringLiteral("swkla"), QStringLiteral("lp = ?"), { RecordEditorKey(txtLp->text()) });
        if (opcja == vui::kTagNowy) {
            rs.addNew();
        } else {
            if (rs.eof()) { // deleted by another workstation meanwhile
                gone = true;
                return;
            }
            rs.edit();
        }
        // The chosen kind is checked against swksp under the same transaction. If it is missing
        // there, the row being added or edited is cancelled, and the window reports that entry.
        deleted = MissingDictionaryEntry(BaseDatabase,
            { { QStringLiteral("swksp"), QStringLiteral("Indksp"), cmbIndksp->Value(),
                QStringLiteral("Klasyfikacja"), cmbIndksp->Text() } });
        if (deleted) {
            rs.cancelUpdate();
            return;
        }
        rs.setValue(QStringLiteral("Symksp"), EmptyToNull(txtSymksp->text()));
        rs.setValue(QStringLiteral("Indksp"), EmptyToNull(cmbIndksp->Value()));
        rs.setValue(QStringLiteral("nazwa"), EmptyToNull(txtNazwa->toPlainText()));
        rs.setValue(QStringLiteral("Uwagi"), EmptyToNull(txtUwagi->toPlainText()));
        rs.setValue(QStringLiteral("Indoso"), UserCode);
        rs.setValue(QStringLiteral("Datazap"), QDateTime::currentDateTime());
        // RecordEditorWrite stores the row and, for a new one, gives its key in newKey. Its
        // messages go to notices; when it fails, nothing is committed.
        if (!RecordEditorWrite(BaseDatabase, rs, QStringLiteral("SWKLA"), QStringLiteral("lp"),
                opcja == vui::kTagNowy, notices, newKey))
            return;
        t.commit();
        rs.close();
        written = true;
    });
    notices.show(this);
    // The outcomes are checked in this order: row gone, kind gone, write not done. Only a written
    // row goes on.
    if (gone)
        return deletedElsewhere(QStringLiteral("Dane symbolu klasyfikacji"));
    if (deleted)
        return entryDeleted(*deleted);
    if (!written)
        return false;
    // The new key goes into the key box without reading the row again.
    if (opcja == vui::kTagNowy)
        writeKeyBoxWithoutReading(newKey);
    // The title is rebuilt from the boxes, not from a fresh read of the row.
    setWindowTitle(SwklaCaption(cmbIndksp->Text(), txtSymksp->text()));
    RecordEditorSaved(opcja);
    return true;
}
