/*
 * Records the payment of one sales invoice in a modal dialog: the user picks the document by kind
 * and number within register parIndrsp, enters the amount paid and its date, and OK writes both
 * into the fadok row. DokFazapPokaz is the entry point: it loads the dialog, sets parIndrsp, fills
 * and sets the kind box, types the number, calls DokumentOdczyt, shows the dialog modally and
 * unloads it afterwards. DokumentOdczyt fills the boxes from the row and keeps a version snapshot
 * in m_wersja. cmdZapisz_Click writes only while the stored version still equals that snapshot.
 * The paid amount, the checkbox, the amount due and the delay are kept in step by handlers that
 * call one another; QSignalBlocker and the m_odczyt flag stop these calls from looping.
 */
#include "sales_document/dokfazap.h"

#include "core/connection.h"
#include "core/trap.h"
#include "core/user.h"
#include "forms_common/controls.h"
#include "main_window/documentkinds.h"
#include "platform/db/sortkey.h"
#include "platform/text/vb.h"
#include "platform/ui/host.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/keldate.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/modal.h"
#include "platform/ui/prompts.h"
#include "platform/ui/protocols.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"
#include "sales_document/documentversion.h"
#include "sales_document/editorkeys.h"
#include "sales_document/sourcerows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using vtext::Currency;

namespace {

const QString kCaption = QStringLiteral("Zapłata za fakturę");

// Runs f and swallows any std::exception, so a failing step in a sequence neither stops the steps
// after it nor reports anything; other exception types still propagate.
template <class F> void step(F &&f)
{
    try {
        f();
    } catch (const std::exception &) {
    }
}

// The document with its payment, as the dialog shows it and writes over it.
QByteArray wersja(qint32 indrsp, const QString &numer)
{
    // cmdZapisz_Click compares this byte array with m_wersja, so any stored change to the document
    // or to its payment since the read blocks the write.
    return salesdoc::WersjaDokumentu(BaseDatabase, indrsp, numer, salesdoc::Zaplata::Uwzglednij);
}

// Sets the object name and returns the same pointer, so a control can be created and named in one
// expression.
template <class T> T *named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// An amount box's value as it shows it: to the grosz, halves away from zero ("#,##0.00" shows
// 12,305 as 12,31). What is compared, subtracted and stored is what the user sees: a paid amount
// with a fraction of a grosz would leave 0,01 due on an invoice shown as paid.
std::optional<Currency> amount(const vui::KelNumber *box)
{
    if (box->isNull())
        return std::nullopt;
    return Currency::fromDouble(box->number()).roundHalfAwayFromZero(2);
}

} // namespace

DokFazap::DokFazap(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dokFAZAP"));
    setWindowTitle(kCaption);
    vui::setWindowTag(this, QStringLiteral("Rozlicz"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_cmbDokum = named(new vui::KelCombo(this), "cmbDokum");
    m_cmbDokum->setEmptyText(QString());
    m_cmbNumer = named(new QComboBox(this), "cmbNumer");
    // The box is editable so that a number missing from the list can be typed in; the list offers
    // only unpaid documents, while DokFazapPokaz can open any document.
    m_cmbNumer->setEditable(true);
    m_txtDatawyst = named(new QLineEdit(this), "txtDatawyst");
    m_txtSposob = named(new QLineEdit(this), "txtSposob");
    m_txtTerplat = named(new QLineEdit(this), "txtTerplat");
    // Every amount box shows two decimals, which is the precision amount() rounds to before
    // comparing or storing.
    auto money = [this](const char *name) {
        auto *n = named(new vui::KelNumber(this), name);
        n->setFormat(QStringLiteral("#,##0.00"));
        return n;
    };
    m_txtWartBrutto = money("txtWartBrutto");
    m_txtZaplacono = money("txtZaplacono");
    m_txtDatazaplaty = named(new vui::KelDate(this), "txtDatazaplaty");
    m_txtDatazaplaty->setFormat(QStringLiteral("dd.MM.yyyy"));
    m_cbZaplacono = new QCheckBox(QStringLiteral("&Zapłacono"), this);
    m_cbZaplacono->setObjectName(QStringLiteral("cbZapłacono"));
    m_txtDoZaplaty = money("txtDoZaplaty");
    m_txtZwloka = named(new vui::KelNumber(this), "txtZwloka");
    m_txtZwloka->setFormat(QStringLiteral("#,##0"));
    m_cmdZapisz = vui::button(this, "cmdZapisz", QStringLiteral("OK"));
    m_cmdZapisz->setDefault(true);
    m_cmdAnuluj = vui::button(this, "cmdAnuluj", QStringLiteral("Anuluj"));

    auto *grid = new QGridLayout;
    // Each field takes two grid rows, with its label above it: field row 3 lands in grid rows 6
    // and 7. A null label name adds no label, because the checkbox carries its own caption.
    auto cell = [&](int row, int col, const char *labName, const QString &caption, QWidget *w) {
        if (labName)
            grid->addWidget(vui::label(this, labName, caption, w), row * 2, col);
        grid->addWidget(w, row * 2 + 1, col);
    };
    cell(0, 0, "labDokum", QStringLiteral("Dokument"), m_cmbDokum);
    cell(0, 1, "labNumer", QStringLiteral("Numer"), m_cmbNumer);
    cell(0, 2, "labDatawyst", QStringLiteral("Data wystawienia"), m_txtDatawyst);
    cell(1, 0, "labSposob", QStringLiteral("Sposób zapłaty"), m_txtSposob);
    cell(1, 1, "labTerplat", QStringLiteral("Termin płatności"), m_txtTerplat);
    cell(2, 0, "labWartBrutto", QStringLiteral("Wartość faktury"), m_txtWartBrutto);
    cell(2, 1, "labZaplacono", QStringLiteral("&Kwota zapłacona"), m_txtZaplacono);
    cell(2, 2, "labDatazaplaty", QStringLiteral("Data zapłaty"), m_txtDatazaplaty);
    cell(3, 0, nullptr, QString(), m_cbZaplacono);
    cell(3, 1, "labDoZaplaty", QStringLiteral("Pozostało do zapłaty"), m_txtDoZaplaty);
    cell(3, 2, "labZwloka", QStringLiteral("Zwłoka [dni]"), m_txtZwloka);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdZapisz);
    buttons->addWidget(m_cmdAnuluj);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(line);
    layout->addLayout(buttons);

    // These boxes show stored or derived values and are not edited here.
    for (QWidget *w : std::initializer_list<QWidget *> {
             m_txtDatawyst, m_txtSposob, m_txtTerplat, m_txtWartBrutto, m_txtZwloka })
        ControlEnable(w, false);

    // Ctrl+Enter saves from any box.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    // The number box rereads the document both while its text is typed and when a list entry is
    // chosen.
    connect(m_cmbDokum, &vui::KelCombo::valueChanged, this, [this] { cmbDokum_Change(); });
    connect(m_cmbNumer, &QComboBox::editTextChanged, this, [this] { DokumentOdczyt(); });
    connect(m_cmbNumer, &QComboBox::activated, this, [this] { DokumentOdczyt(); });
    connect(m_txtZaplacono, &vui::KelNumber::valueChanged, this, [this] { doZaplatyOblicz(); });
    connect(m_txtZaplacono, &vui::KelNumber::focusLost, this, [this] { txtZaplacono_LostFocus(); });
    // A new invoice value (each read sets one) turns an empty paid box into 0 and sets the
    // checkbox again from the two amounts.
    connect(m_txtWartBrutto, &vui::KelNumber::valueChanged, this, [this] {
        txtZaplacono_LostFocus();
        zaznaczWgKwot();
    });
    connect(m_txtDatazaplaty, &vui::KelDate::valueChanged, this, [this] { zwlokaOblicz(); });
    connect(m_cbZaplacono, &QCheckBox::clicked, this, [this] { cbZaplacono_Click(); });
    connect(m_cmdZapisz, &QPushButton::clicked, this, [this] { cmdZapisz_Click(); });
    connect(m_cmdAnuluj, &QPushButton::clicked, this, [this] { cmdAnuluj_Click(); });
}

// Each child passes through this filter: the save key is consumed wherever it is pressed, and a
// double-click in the paid box is consumed after it fills in the full value.
bool DokFazap::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (salesdoc::IsSaveKey(key)) {
            cmdZapisz_Click();
            return true;
        }
    }
    // The reread happens only when focus leaves the number combo as a whole. Focus moving between
    // the combo and its own line edit does not count, because hasFocus is still true then.
    if (event->type() == QEvent::FocusOut
        && (watched == m_cmbNumer || watched == m_cmbNumer->lineEdit())
        && !m_cmbNumer->hasFocus()) {
        m_cmbNumer->setEditText(m_cmbNumer->currentText());
        DokumentOdczyt();
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == m_txtZaplacono) {
        txtZaplacono_Akcja();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Handles keys that reach the dialog itself. Escape goes through cmdAnuluj_Click, so it closes the
// dialog the same way as the Anuluj button.
void DokFazap::keyPressEvent(QKeyEvent *event)
{
    if (salesdoc::IsSaveKey(event)) {
        cmdZapisz_Click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        cmdAnuluj_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Fills the kind list from the register's swrsp.Dokumenty and selects the first entry that has a
// non-null value. If every entry is null, Value() stays null. The combo's block-click flag is held
// on during the fill and then restored to what it was.
void DokFazap::rodzajeWczytaj()
{
    const QString dokumenty = vtext::cstr(BaseDatabase.scalar(
        QStringLiteral("SELECT Dokumenty FROM swrsp WHERE indrsp = ?"), { parIndrsp }));
    const bool block = m_cmbDokum->blockClick();
    m_cmbDokum->setBlockClick(true);
    DokumentyComboWczytaj(dokumenty, *m_cmbDokum, QString(), false);
    // The first kind, past the empty entry.
    for (int i = 0; i < m_cmbDokum->entryCount() && m_cmbDokum->Value().isNull(); ++i)
        m_cmbDokum->setValue(m_cmbDokum->entry(i).value);
    m_cmbDokum->setBlockClick(block);
}

// setValue calls on the boxes fire handlers, and editTextChanged comes back here; m_odczyt ignores
// these nested calls. Each part runs inside step, so m_odczyt is always reset at the end even when
// a read fails.
void DokFazap::DokumentOdczyt()
{
    if (m_odczyt)
        return;
    m_odczyt = true;
    step([&] {
        // Without a chosen kind the query below would match no row, so the register's first kind
        // is picked.
        if (m_cmbDokum->Value().isNull())
            rodzajeWczytaj();
    });
    step([&] {
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT fadok.Datawyst, fadok.Wartbrutto, fadok.Zaplacono, "
                           "fadok.Datazaplaty, fadok.Terplat, fadok.Terdni, swfpl.Nazwa "
                           "FROM fadok LEFT JOIN swfpl ON fadok.indfpl = swfpl.indfpl "
                           "WHERE fadok.indrsp = ? AND fadok.inddok = ? AND fadok.numer = ?"),
            { parIndrsp, m_cmbDokum->Value(), m_cmbNumer->currentText() });
        // The payment typed in is about the document as read now.
        m_wersja = rs.eof() ? QByteArray() : wersja(parIndrsp, m_cmbNumer->currentText());
        // With no matching row every box is cleared and m_wersja is empty; saving then reports the
        // document as missing.
        if (rs.eof()) {
            m_txtDatawyst->clear();
            m_txtTerplat->clear();
            m_txtSposob->clear();
            m_txtWartBrutto->setValue(QVariant());
            m_txtZaplacono->setValue(QVariant());
            m_txtDatazaplaty->setValue(QVariant());
        } else {
            m_txtDatawyst->setText(vtext::formatShortDate(rs.value(0).toDate()));
            m_txtWartBrutto->setValue(rs.value(1));
            m_txtZaplacono->setValue(rs.value(2));
            m_txtDatazaplaty->setValue(rs.value(3));
            m_txtTerplat->setText(salesdoc::ZapTerminTekst(rs.value(4), rs.value(5)));
            m_txtSposob->setText(salesdoc::TextOf(rs.value(6)));
        }
        rs.close();
    });
    // Trace for an empty stored payment: this sets paid to 0 and clears the date, and the next
    // step proposes today's date. The delay is then computed against that date.
    step([&] { txtZaplacono_LostFocus(); });
    step([&] {
        // Zero, negative and empty amounts all fail "> 0", so each of them gets today's date as
        // the proposed payment date.
        if (!(m_txtZaplacono->number() > 0))
            m_txtDatazaplaty->setValue(QDate::currentDate());
    });
    step([&] { zwlokaOblicz(); });
    step([&] { zaznaczWgKwot(); });
    m_odczyt = false;
}

void DokFazap::cmbDokum_Change()
{
    // Lists only the numbers of this kind that still have something due (Zaplacono is null or
    // below the value), newest year and month first. Signals are blocked during the fill, so the
    // document is read just once, at the end, for the first number.
    step([&] {
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral(
                "SELECT numer FROM fadok WHERE indrsp = ? AND inddok = ? AND "
                "(Zaplacono IS NULL OR WartBrutto - Zaplacono > 0) "
                "ORDER BY rok DESC, miesiac DESC, %1 DESC")
                .arg(dao::numberValueSql(QStringLiteral("numer"))),
            { parIndrsp, m_cmbDokum->Value() });
        QStringList numbers;
        for (; !rs.eof(); rs.moveNext())
            numbers << salesdoc::TextOf(rs.value(0));
        rs.close();
        const QSignalBlocker quiet(m_cmbNumer);
        m_cmbNumer->clear();
        m_cmbNumer->addItems(numbers);
        if (!numbers.isEmpty())
            m_cmbNumer->setCurrentIndex(0);
    });
    DokumentOdczyt();
}

// Checked when the rounded value is at most the rounded paid amount, with an empty box counting as
// 0. For example, a value of 100,00 and a paid amount of 100,004 both round to 100,00, so the box
// is checked. Two empty boxes also leave it checked.
void DokFazap::zaznaczWgKwot()
{
    const QSignalBlocker quiet(m_cbZaplacono);
    m_cbZaplacono->setChecked(amount(m_txtWartBrutto).value_or(Currency())
        <= amount(m_txtZaplacono).value_or(Currency()));
}

// Both arguments are already rounded to the grosz; an empty box is passed as nullopt.
void DokFazap::doZaplatyOblicz()
{
    m_txtDoZaplaty->setValue(
        QVariant::fromValue(salesdoc::DoZaplaty(amount(m_txtWartBrutto), amount(m_txtZaplacono))));
}

// Only the two named kinds change the box; any other kind ZapZwloka returns leaves the delay as it
// was.
void DokFazap::zwlokaOblicz()
{
    const salesdoc::Zwloka z = salesdoc::ZapZwloka(m_txtTerplat->text(), m_txtDatazaplaty->date());
    if (z.rodzaj == salesdoc::Zwloka::Rodzaj::Pusta)
        m_txtZwloka->setValue(QVariant());
    else if (z.rodzaj == salesdoc::Zwloka::Rodzaj::Dni)
        m_txtZwloka->setValue(double(z.dni));
}

// An empty paid box becomes 0 and the checkbox is cleared, and cbZaplacono_Click then clears the
// payment date. Its call back into this method returns at once, because the box is no longer
// empty.
void DokFazap::txtZaplacono_LostFocus()
{
    if (!m_txtZaplacono->text().trimmed().isEmpty())
        return;
    m_txtZaplacono->setValue(0);
    {
        const QSignalBlocker quiet(m_cbZaplacono);
        m_cbZaplacono->setChecked(false);
    }
    cbZaplacono_Click();
}

// Checked means paid in full today; unchecked means nothing paid and no date. The final call
// covers an empty invoice value: paid becomes 0, the checkbox is cleared and the date is removed.
void DokFazap::cbZaplacono_Click()
{
    if (m_cbZaplacono->isChecked()) {
        m_txtZaplacono->setValue(m_txtWartBrutto->Value());
        m_txtDatazaplaty->setValue(QDate::currentDate());
    } else {
        m_txtZaplacono->setValue(0);
        m_txtDatazaplaty->setValue(QVariant());
    }
    txtZaplacono_LostFocus();
}

// Copies the invoice value into the paid box on a double-click; unlike the checkbox, it leaves the
// payment date as it was.
void DokFazap::txtZaplacono_Akcja()
{
    m_txtZaplacono->setValue(m_txtWartBrutto->Value());
    txtZaplacono_LostFocus();
}

void DokFazap::cmdZapisz_Click()
{
    // Any date box holding an invalid entry stops the save.
    if (!vui::KelDate::checkAll(this))
        return;
    // Rights are checked where the write happens: a view-only user reaches the dialog too.
    if (!UserWriteCheck(QStringLiteral("swrsp"), parIndrsp))
        return;
    // The number is read once and used for the lookup, the version check, the messages and the
    // list refresh.
    const QString numer = m_cmbNumer->currentText();
    bool found = false;
    bool changed = false;
    dao::Recordset rs;
    try {
        // The row lookup, the version check and the write all happen inside a single transaction.
        dao::Transaction t(BaseDatabase);
        rs = BaseDatabase.openTable(QStringLiteral("fadok"),
            QStringLiteral("indrsp = ? AND inddok = ? AND numer = ?"),
            { parIndrsp, m_cmbDokum->Value(), numer });
        found = !rs.eof();
        // Another station changed the document or its payment since it was shown: the amount
        // typed in was decided on what is no longer stored.
        changed = found && wersja(parIndrsp, numer) != m_wersja;
        if (found && !changed) {
            rs.edit();
            const std::optional<Currency> zaplacono = amount(m_txtZaplacono);
            // An empty paid box is stored as Null; otherwise the amount is stored rounded, exactly
            // as it is shown.
            rs.setValue(QStringLiteral("Zaplacono"),
                zaplacono ? QVariant::fromValue(*zaplacono) : QVariant());
            rs.setValue(QStringLiteral("Datazaplaty"), m_txtDatazaplaty->Value());
            // Datazap stamps the moment of this write with this station's clock.
            rs.setValue(QStringLiteral("Datazap"), QDateTime::currentDateTime());
            rs.update();
        }
        rs.close();
        // The transaction is committed even when nothing was written because the row was missing
        // or had changed.
        t.commit();
    } catch (const std::exception &e) {
        // Cleanup runs in separate steps, so a failure while cancelling or closing cannot hide the
        // original error, which is then reported; the dialog stays open.
        step([&] {
            if (rs.isOpen() && rs.editMode() != dao::EditMode::None)
                rs.cancelUpdate();
        });
        step([&] { rs.close(); });
        ErrorSetFrom(e);
        ErrorReport(kCaption + QStringLiteral(":Zapisz"));
        return;
    }
    // The dialog stays open and rereads the document, so the user sees the stored values and a new
    // snapshot before saving again.
    if (changed) {
        vui::msgBox(DokFazapZmienionyTekst(numer), vui::Buttons::Ok, vui::Icon::Information,
            vui::Answer::NoAnswer, QString(), this);
        DokumentOdczyt();
        return;
    }
    if (!found) {
        vui::msgBox(QStringLiteral("Brak dokumentu nr ") + numer
                + QStringLiteral(" w kartotece dokumentów. Sprawdź numer dokumentu i spróbuj "
                                 "ponownie."),
            vui::Buttons::Ok, vui::Icon::Information, vui::Answer::NoAnswer, QString(), this);
        return;
    }
    // Refreshes the document's row in the open karFADOK list, if there is one. A failure here is
    // ignored because the payment is already committed.
    step([&] {
        QWidget *kar = nullptr;
        if (vui::FormFind(QStringLiteral("karFADOK"), kar)) {
            if (auto *list = dynamic_cast<vui::ListWindow *>(kar))
                list->KarRefreshRow(QStringLiteral("popraw"), numer,
                    QDate::fromString(m_txtDatawyst->text(), QStringLiteral("dd.MM.yyyy")));
        }
    });
    accept();
}

void DokFazap::cmdAnuluj_Click()
{
    reject();
}

// Builds the message shown when the document or its payment was changed on another station between
// the read and the save.
QString DokFazapZmienionyTekst(const QString &numer)
{
    return QStringLiteral("Dokument nr ") + numer
        + QStringLiteral(" lub jego zapłata zostały zmienione na innym stanowisku. Zapłata nie "
                         "została zapisana. Sprawdź dane i zapisz ponownie.");
}

void DokFazapPokaz(qint32 indrsp, const QString &kind, const QString &number)
{
    // The owner is the host's top-level window, or no owner when there is no host.
    QWidget *owner = vui::host() ? vui::host()->window() : nullptr;
    auto *dlg = vui::windows().load<DokFazap>(
        QStringLiteral("dokFAZAP"), [owner] { return new DokFazap(owner); });
    // If the window cannot be loaded, nothing is shown.
    if (!dlg)
        return;
    dlg->parIndrsp = indrsp;
    // The kind box shows the document's kind and offers the register's kinds for a change:
    // its list is filled first, with its change handling held off.
    step([&] {
        // Blocking the combo stops cmbDokum_Change, which would replace the requested number with
        // the first unpaid one.
        const QSignalBlocker quiet(dlg->cmbDokum());
        DokumentyComboWczytaj(
            vtext::cstr(BaseDatabase.scalar(
                QStringLiteral("SELECT Dokumenty FROM swrsp WHERE indrsp = ?"), { indrsp })),
            *dlg->cmbDokum(), QString(), false);
        // A kind that is not among the register's kinds is added under its own name, so the
        // document's kind can still be shown.
        if (!dlg->cmbDokum()->Exists(kind))
            dlg->cmbDokum()->AddEntry(kind, DokumentNazwa(kind));
        dlg->cmbDokum()->setValue(kind);
    });
    // The number is set as free text, so a document that is already paid, and absent from the
    // unpaid list, can be opened.
    dlg->cmbNumer()->setEditText(number);
    dlg->DokumentOdczyt();
    vui::showModal(dlg, owner);
    // The window is unloaded after the modal run, whether it ended with OK or Anuluj.
    vui::unloadWindow(dlg);
}
