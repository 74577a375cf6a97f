/*
 * Edits one contractor (table swkon) on four tabs; its contact persons (lstSWPKO and the person
 * panel) are on the second tab. The free functions hold the rules the saving uses: the payment
 * term's range and rounding, the cut short name and term text, and the questions asked. KarOdczyt
 * fills the boxes and keeps a snapshot of the stored row in storedRow. KarZapisz checks the group,
 * the term and, for a new contractor, duplicates. Then, in one transaction, it refuses when the
 * stored row no longer matches that snapshot, writes the row, takes a new snapshot and commits.
 * Only after that does it save the person shown on the panel.
 */
#include "master_data/dokswkon.h"

#include "core/connection.h"
#include "core/mailmodes.h"
#include "core/trap.h"
#include "core/user.h"
#include "forms_common/controls.h"
#include "forms_common/records.h"
#include "platform/shell/shell.h"
#include "platform/text/codepage.h"
#include "platform/text/vb.h"
#include "platform/ui/cursor.h"
#include "platform/ui/kelclick.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kellist.h"
#include "platform/ui/prompts.h"
#include "platform/ui/windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("Kontrahent");
// The payment terms in days come from swdni and fill the Termin box (refillTerDni).
const QString kTerDniSql = QStringLiteral("SELECT inddni FROM swdni ORDER BY inddni");

// An e-mail box shows a usual address whole, however long its row's label is.
void roomForAddress(vui::KelClick *box)
{
    // The width is measured in the box's own font, so it follows whatever font is in use.
    box->lineEdit()->setMinimumWidth(
        box->fontMetrics().horizontalAdvance(QStringLiteral("jan.kowalski@przyklad-firma.com.pl")));
}

// A maxLength of 0 (the default) sets no limit, leaving QLineEdit's own default maximum of 32767.
QLineEdit *lineBox(QWidget *parent, const char *name, int maxLength = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QVariant textOrNull(const QString &text)
{
    return EmptyToNull(text);
}


} // namespace

// ---- rules
// ---------------------------------------------------------------------------------------

qint32 SwkonTerDni(const QString &text)
{
    // The text is read by vtext::val. Any value outside qint32's range stores 0, and so does a
    // value that is not a number, since both comparisons then fail. Within range the value rounds
    // half to even: 14.5 gives 14 and 15.5 gives 16. KarZapisz calls this only after
    // SwkonTerDniFits has accepted the text, so there the result is already within -32768 to
    // 32767.
    const double v = vtext::val(text);
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return 0;
    return qint32(vtext::roundHalfEven(v, 0));
}

bool SwkonTerDniFits(const QString &text)
{
    // This uses the same reading and rounding as SwkonTerDni, so the check and the stored number
    // agree. 32767.4 gives 32767 and fits; 32767.5 rounds to the even 32768 and is refused. A
    // value that is not a number is refused too.
    const double days = vtext::roundHalfEven(vtext::val(text), 0);
    return days >= -32768.0 && days <= 32767.0;
}

QString SwkonTerDniRefusal()
{
    return QStringLiteral("Pole Termin przyjmuje liczbę dni od -32768 do 32767. Nic nie zostało zapisane.");
}

QString SwkonTerPlat(const QString &text)
{
    // The text is cut to 30 characters by vtext::leftWhole, the same limit the Sposób box's editor
    // sets.
    return vtext::leftWhole(text, 30);
}

QString SwkonSkrot(const QString &nazwa)
{
    // The short name takes at most 60 characters of the name, which may hold 255; 60 is also the
    // txtSkrot box's limit.
    return vtext::leftWhole(nazwa, 60);
}

// KarZapisz asks this when no group is chosen. A Yes only opens the groups dictionary; the save
// stops either way.
QString SwkonGroupQuestion()
{
    return QStringLiteral("Brak danych w polu Grupa kontrahenta. Dane te pochodzą ze słownika. "
                          "Chcesz teraz edytować słownik?");
}

// Both duplicate questions are asked only for a new contractor, with No as the default answer;
// anything but Yes stops the save.
QString SwkonDuplicateNumberQuestion(const QString &numIde)
{
    return QStringLiteral("Kontrahent o podanym numerze identyfikacyjnym: ") + numIde
        + QStringLiteral(" istnieje w bazie danych. Zapisać kontrahenta?");
}

QString SwkonDuplicateNameQuestion(const QString &nazwa)
{
    return QStringLiteral("Kontrahent o podanej nazwie: ") + nazwa
        + QStringLiteral(" istnieje w bazie danych. Zapisać kontrahenta?");
}

// ---- the window
// ----------------------------------------------------------------------------------

DokSwkon::DokSwkon(QWidget *parent)
    : RecordEditorWindow(parent)
{
    setWindowTitle(kCaption);
    buildWindow();

    // Start-up: every step is best effort.
    try {
        // The identifier kinds form a fixed list for the combo. A first entry has an empty value
        // labelled "(brak)", followed by value;label pairs joined by '|', each kind being its own
        // label. Kinds A and B give "LIST ;(brak)|A;A|B;B".
        QString kinds = QStringLiteral("LIST ;(brak)");
        for (const QString &kind : IdentyfikatorRodzaje())
            kinds += QLatin1Char('|') + kind + QLatin1Char(';') + kind;
        cmbSymIde->setSql(kinds);
        cmbSymIde->Refresh();
    } catch (const std::exception &) {
    }
    try {
        cmbGrupa->setDatabase(BaseDatabase);
        cmbGrupa->Refresh();
    } catch (const std::exception &) {
    }
    // The price levels 0 to 3 are fixed entries; a new contractor starts at 0 (KarOdczyt).
    cmbPoziom->AddEntry(0, QStringLiteral("Bazowy"));
    cmbPoziom->AddEntry(1, QStringLiteral("Rabat poziom 1"));
    cmbPoziom->AddEntry(2, QStringLiteral("Rabat poziom 2"));
    cmbPoziom->AddEntry(3, QStringLiteral("Rabat poziom 3"));
    try {
        cmbForma->setDatabase(BaseDatabase);
        cmbForma->Refresh();
    } catch (const std::exception &) {
    }
    // The person list gets the database but is not filled here. It is filled when a contractor is
    // read (refreshPersonList in KarOdczyt).
    lstSWPKO->setDatabase(BaseDatabase);
    // A failure while reading the Termin list is caught inside refillTerDni.
    refillTerDni();
    protocolStart(txtIndkon, cmdZapisz, cmdAnuluj);
}

void DokSwkon::buildWindow()
{
    tabSWKON = new QTabWidget(this);
    tabSWKON->setObjectName(QStringLiteral("tabSWKON"));

    // "Naz&wa"
    auto *pageNazwa = new QWidget;
    auto *fNazwa = new QFormLayout(pageNazwa);
    txtIndkon = lineBox(pageNazwa, "txtIndkon");
    fNazwa->addRow(QStringLiteral("Numer"), txtIndkon);
    txtSymbol = lineBox(pageNazwa, "txtSymbol", 20);
    fNazwa->addRow(QStringLiteral("Sy&mbol"), txtSymbol);
    cmbGrupa = new vui::KelCombo(pageNazwa);
    cmbGrupa->setObjectName(QStringLiteral("cmbGrupa"));
    cmbGrupa->setSql(
        QStringLiteral("SELECT Indgko, Nazwa FROM swgko ORDER BY Nazwa COLLATE POLISH"));
    cmbGrupa->setSlownik(QStringLiteral("SWGKO"));
    cmbGrupa->setEmptyText(QString());
    fNazwa->addRow(QStringLiteral("Grupa"), cmbGrupa);
    txtNazwa = new QPlainTextEdit(pageNazwa);
    txtNazwa->setObjectName(QStringLiteral("txtNazwa"));
    txtNazwa->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtNazwa->setTabChangesFocus(true);
    txtNazwa->setFixedHeight(60);
    PlainTextLimit(txtNazwa, 255);
    fNazwa->addRow(QStringLiteral("Nazwa"), txtNazwa);
    txtSkrot = lineBox(pageNazwa, "txtSkrot", 60);
    fNazwa->addRow(QStringLiteral("Skrót nazwy (przelew bankowy)"), txtSkrot);
    cmbSymIde = new vui::KelCombo(pageNazwa);
    cmbSymIde->setObjectName(QStringLiteral("cmbSymIde"));
    fNazwa->addRow(QStringLiteral("Identyfikator"), cmbSymIde);
    txtNumIde = lineBox(pageNazwa, "txtNumIde", 20);
    fNazwa->addRow(QStringLiteral("Nr identyfikacyjny"), txtNumIde);
    txtKod = lineBox(pageNazwa, "txtKod", 10);
    fNazwa->addRow(QStringLiteral("Kod pocztowy"), txtKod);
    txtMiejscowosc = lineBox(pageNazwa, "txtMiejscowosc", 40);
    fNazwa->addRow(QStringLiteral("Miejscowość"), txtMiejscowosc);
    txtUlica = lineBox(pageNazwa, "txtUlica", 40);
    fNazwa->addRow(QStringLiteral("Ulica"), txtUlica);
    txtNrdomu = lineBox(pageNazwa, "txtNrdomu", 15);
    fNazwa->addRow(QStringLiteral("Nr domu, lokalu"), txtNrdomu);
    tabSWKON->addTab(pageNazwa, QStringLiteral("Naz&wa"));

    // "&Kontakt"
    auto *pageKontakt = new QWidget;
    auto *vKontakt = new QVBoxLayout(pageKontakt);
    auto *fKontakt = new QFormLayout;
    txtTelefon = lineBox(pageKontakt, "txtTelefon", 150);
    fKontakt->addRow(QStringLiteral("T&elefon"), txtTelefon);
    txtFaks = lineBox(pageKontakt, "txtFaks", 50);
    fKontakt->addRow(QStringLiteral("Faks"), txtFaks);
    // The web and e-mail boxes are KelClick boxes. Their button's browseClicked is connected at
    // the end of buildWindow to the handlers that open the address.
    txtWww = new vui::KelClick(pageKontakt);
    txtWww->setObjectName(QStringLiteral("txtWww"));
    txtWww->setButtonText(QStringLiteral("Otwórz stronę..."));
    txtWww->setMaxLength(255);
    txtWww->lineEdit()->setPlaceholderText(QStringLiteral("http://"));
    fKontakt->addRow(QStringLiteral("Adres internetowy"), txtWww);
    txtEmail = new vui::KelClick(pageKontakt);
    txtEmail->setObjectName(QStringLiteral("txtEmail"));
    txtEmail->setButtonText(QStringLiteral("Wyślij..."));
    txtEmail->setMaxLength(255);
    roomForAddress(txtEmail);
    fKontakt->addRow(QStringLiteral("Adres poczty elektronicznej firmy"), txtEmail);
    vKontakt->addLayout(fKontakt);

    auto *hPersons = new QHBoxLayout;
    auto *vList = new QVBoxLayout;
    auto *lblList = new QLabel(QStringLiteral("&Przedstawiciele"), pageKontakt);
    lstSWPKO = new vui::KelList(pageKontakt);
    lstSWPKO->setObjectName(QStringLiteral("lstSWPKO"));
    lblList->setBuddy(lstSWPKO);
    vList->addWidget(lblList);
    vList->addWidget(lstSWPKO, 1);
    auto *hButtons = new QHBoxLayout;
    cmdPNowy = new QPushButton(QStringLiteral("&Nowy"), pageKontakt);
    cmdPNowy->setObjectName(QStringLiteral("cmdPNowy"));
    cmdPUsun = new QPushButton(QStringLiteral("&Usuń"), pageKontakt);
    cmdPUsun->setObjectName(QStringLiteral("cmdPUsun"));
    hButtons->addWidget(cmdPNowy);
    hButtons->addWidget(cmdPUsun);
    vList->addLayout(hButtons);
    hPersons->addLayout(vList, 1);
    fraPrzed = new QGroupBox(QStringLiteral("Dane przedstawiciela"), pageKontakt);
    fraPrzed->setObjectName(QStringLiteral("fraPrzed"));
    auto *fPrzed = new QFormLayout(fraPrzed);
    // A box that has no room beside its long label goes under it (the e-mail address).
    fPrzed->setRowWrapPolicy(QFormLayout::WrapLongRows);
    txtPImie = lineBox(fraPrzed, "txtPImie", 20);
    fPrzed->addRow(QStringLiteral("&Imię"), txtPImie);
    txtPNazwisko = lineBox(fraPrzed, "txtPNazwisko", 30);
    fPrzed->addRow(QStringLiteral("Nazwisko"), txtPNazwisko);
    txtPStanowisko = lineBox(fraPrzed, "txtPStanowisko", 50);
    fPrzed->addRow(QStringLiteral("Tytuł/Stanowisko"), txtPStanowisko);
    txtPTelefon = lineBox(fraPrzed, "txtPTelefon", 50);
    fPrzed->addRow(QStringLiteral("Telefon"), txtPTelefon);
    txtPEmail = new vui::KelClick(fraPrzed);
    txtPEmail->setObjectName(QStringLiteral("txtPEmail"));
    txtPEmail->setButtonText(QStringLiteral("Wyślij..."));
    txtPEmail->setMaxLength(50);
    roomForAddress(txtPEmail);
    fPrzed->addRow(QStringLiteral("Adres poczty elektronicznej (E-Mail)"), txtPEmail);
    hPersons->addWidget(fraPrzed, 2);
    vKontakt->addLayout(hPersons, 1);
    tabSWKON->addTab(pageKontakt, QStringLiteral("&Kontakt"));

    // " &Bank - Sprzedaż"
    auto *pageBank = new QWidget;
    auto *fBank = new QFormLayout(pageBank);
    txtBank = lineBox(pageBank, "txtBank", 60);
    fBank->addRow(QStringLiteral("Nazwa &banku"), txtBank);
    auto *hKonto = new QHBoxLayout;
    // The account number is split over three boxes of 2, 8 and up to 60 characters, stored as
    // RachLk, RachBank and Rachunek.
    txtRachLk = lineBox(pageBank, "txtRachLk", 2);
    txtRachLk->setMaximumWidth(40);
    txtRachBank = lineBox(pageBank, "txtRachBank", 8);
    txtRachBank->setMaximumWidth(90);
    txtRachunek = lineBox(pageBank, "txtRachunek", 60);
    hKonto->addWidget(txtRachLk);
    hKonto->addWidget(txtRachBank);
    hKonto->addWidget(txtRachunek, 1);
    fBank->addRow(QStringLiteral("Numer rachunku bankowego"), hKonto);
    cmbForma = new vui::KelCombo(pageBank);
    cmbForma->setObjectName(QStringLiteral("cmbForma"));
    cmbForma->setSql(
        QStringLiteral("SELECT Indfpl, Nazwa FROM swfpl ORDER BY Nazwa COLLATE POLISH"));
    cmbForma->setSlownik(QStringLiteral("SWFPL"));
    fBank->addRow(QStringLiteral("Forma płatności"), cmbForma);
    cmbTerDni = new QComboBox(pageBank);
    cmbTerDni->setObjectName(QStringLiteral("cmbTerDni"));
    // Termin is an editable combo whose typed days are never added to its list (NoInsert); the
    // list itself comes from swdni.
    cmbTerDni->setEditable(true);
    cmbTerDni->setInsertPolicy(QComboBox::NoInsert);
    fBank->addRow(QStringLiteral("Termin"), cmbTerDni);
    cmbTerPlat = new QComboBox(pageBank);
    cmbTerPlat->setObjectName(QStringLiteral("cmbTerPlat"));
    cmbTerPlat->setEditable(true);
    cmbTerPlat->setInsertPolicy(QComboBox::NoInsert);
    // Sposób offers four usual texts but takes any text up to 30 characters. It starts empty; a
    // new contractor read into a hidden window gets "[data]" (KarOdczyt).
    cmbTerPlat->addItems({ QStringLiteral("[data]"), QStringLiteral("od daty otrzymania faktury"),
        QStringLiteral("od daty dostarczenia towaru"),
        QStringLiteral("od daty wykonania usługi") });
    cmbTerPlat->lineEdit()->setMaxLength(30);
    cmbTerPlat->setEditText(QString());
    fBank->addRow(QStringLiteral("Sposób określania terminu"), cmbTerPlat);
    cmbPoziom = new vui::KelCombo(pageBank);
    cmbPoziom->setObjectName(QStringLiteral("cmbPoziom"));
    fBank->addRow(QStringLiteral("Poziom cen sprzedaży"), cmbPoziom);
    txtNumZew = lineBox(pageBank, "txtNumZew", 20);
    fBank->addRow(QStringLiteral("Numer (oznaczenie) firmy u kontrahenta"), txtNumZew);
    tabSWKON->addTab(pageBank, QStringLiteral(" &Bank - Sprzedaż"));

    // "N&otatki"
    auto *pageUwagi = new QWidget;
    auto *vUwagi = new QVBoxLayout(pageUwagi);
    auto *lblUwagi = new QLabel(QStringLiteral("No&tatki"), pageUwagi);
    txtUwagi = new QPlainTextEdit(pageUwagi);
    txtUwagi->setObjectName(QStringLiteral("txtUwagi"));
    txtUwagi->setTabChangesFocus(true);
    PlainTextLimit(txtUwagi, 255);
    lblUwagi->setBuddy(txtUwagi);
    vUwagi->addWidget(lblUwagi);
    vUwagi->addWidget(txtUwagi, 1);
    tabSWKON->addTab(pageUwagi, QStringLiteral("N&otatki"));

    cbAktywny = new QCheckBox(QStringLiteral("&Aktywny"), this);
    cbAktywny->setObjectName(QStringLiteral("cbAktywny"));
    cmdZapisz = new QPushButton(QStringLiteral("&Zapisz"), this);
    cmdZapisz->setObjectName(QStringLiteral("cmdZapisz"));
    cmdAnuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    cmdAnuluj->setObjectName(QStringLiteral("cmdAnuluj"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(cbAktywny);
    bottom->addStretch(1);
    bottom->addWidget(cmdZapisz);
    bottom->addWidget(cmdAnuluj);
    auto *v = new QVBoxLayout(this);
    v->addWidget(tabSWKON, 1);
    v->addLayout(bottom);
    setFixedSize(660, 500); // a fixed border, as a dialog

    connect(cmdPNowy, &QPushButton::clicked, this, [this] { cmdPNowy_Click(); });
    connect(cmdPUsun, &QPushButton::clicked, this, [this] { cmdPUsun_Click(); });
    connect(lstSWPKO, &vui::KelList::valueChanged, this, [this] { lstSWPKO_Click(); });
    connect(txtEmail, &vui::KelClick::browseClicked, this, [this] { txtEmail_Click(); });
    connect(txtPEmail, &vui::KelClick::browseClicked, this, [this] { txtPEmail_Click(); });
    connect(txtWww, &vui::KelClick::browseClicked, this, [this] { txtWww_Click(); });
    // Insert in the group and payment-form combos reaches insertKey through their keyDown signal.
    // Termin is a plain QComboBox without that signal, so its Insert key is caught in eventFilter
    // instead.
    for (vui::KelCombo *combo : { cmbGrupa, cmbForma }) {
        connect(
            combo, &vui::KelCombo::keyDown, this, [this, combo](int key, Qt::KeyboardModifiers) {
                if (key == Qt::Key_Insert)
                    insertKey(combo);
            });
    }
}

QList<QWidget *> DokSwkon::writeButtons() const
{
    // These are the person list's Nowy and Usuń, answered to the base window as writing buttons
    // alongside Zapisz.
    return { cmdPNowy, cmdPUsun };
}

void DokSwkon::beforeChangedCheck()
{
    // A selection in the person list alone is no change of data.
    lstSWPKO->setDataChanged(false);
}

void DokSwkon::beforeSave()
{
    // A name saved while still being typed gets the short name leaving the box would give it.
    if (focusWidget() == txtNazwa)
        txtNazwa_LostFocus();
}

bool DokSwkon::eventFilter(QObject *watched, QEvent *event)
{
    // Insert in Termin, whether the combo or its line edit receives it, opens the days dictionary.
    // Returning true keeps the key from reaching the box.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Insert
            && (watched == cmbTerDni || watched == cmbTerDni->lineEdit())) {
            insertKey(cmbTerDni);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == txtNazwa) {
        txtNazwa_LostFocus();
    }
    return RecordEditorWindow::eventFilter(watched, event);
}

void DokSwkon::insertKey(QWidget *control)
{
    // Only the three dictionary combos open a dictionary; any other control does nothing.
    if (control == cmbGrupa) {
        SlownikShowByName(QStringLiteral("sloSWGKO"), this);
    } else if (control == cmbForma) {
        SlownikShowByName(QStringLiteral("sloSWFPL"), this);
    } else if (control == cmbTerDni) {
        SlownikShowByName(QStringLiteral("sloSWDNI"), this);
        // Only Termin is refilled here, once the dictionary call returns. The refill also empties
        // its typed text (refillTerDni).
        refillTerDni();
    }
}

void DokSwkon::refillTerDni()
{
    try {
        ComboPopulate(cmbTerDni, kTerDniSql, QString());
    } catch (const std::exception &) {
        // Best effort: the box keeps what it had.
    }
    // The edit text is emptied after every fill, even a failed one, so a typed term is lost;
    // KarOdczyt sets the stored term after its own fill.
    cmbTerDni->setEditText(QString());
}

QString DokSwkon::captionFromSymbol(const QString &symbol) const
{
    return QStringLiteral("Dane kontrahenta: ") + symbol;
}

void DokSwkon::txtNazwa_LostFocus()
{
    // An existing short name is never overwritten. Only an empty one gets the first 60 characters
    // of the name (SwkonSkrot).
    if (txtSkrot->text().isEmpty())
        txtSkrot->setText(SwkonSkrot(txtNazwa->toPlainText()));
}

void DokSwkon::txtEmail_Click()
{
    // An empty address sends nothing. Otherwise a message carrying only the recipient goes out in
    // the current mail mode.
    if (txtEmail->Text().isEmpty())
        return;
    MailModeSend(MailModeCurrent(), PreparedMail { txtEmail->Text(), QString(), QString() });
}

void DokSwkon::txtPEmail_Click()
{
    // Works as txtEmail_Click does, for the shown person's address.
    if (txtPEmail->Text().isEmpty())
        return;
    MailModeSend(MailModeCurrent(), PreparedMail { txtPEmail->Text(), QString(), QString() });
}

void DokSwkon::txtWww_Click()
{
    if (txtWww->Text().isEmpty())
        return;
    // An address nothing opened is said so.
    vshell::openUrlShown(txtWww->Text(), this);
}

// ---- reading
// -------------------------------------------------------------------------------------

void DokSwkon::KarOdczyt(const QString &opcja)
{
    const QString procedure = windowTitle() + QStringLiteral(":KarOdczyt");
    Trapped(procedure, [&] {
        vui::BusyCursor busy;
        // storedRow empties because a new contractor has no stored row; KarZapisz compares the
        // snapshot only when editing.
        if (opcja == vui::kTagNowy) {
            setWindowTitle(QStringLiteral("Nowy kontrahent"));
            storedRow.clear();
            // Only a hidden window is cleared. The person list is emptied with its clicks blocked,
            // so emptying it is not handled as a selection, and lstSWPKO_Change then runs for the
            // empty list.
            if (!isVisible()) {
                FormClear(this);
                lstSWPKO->setBlockClick(true);
                lstSWPKO->Clear();
                lstSWPKO->setBlockClick(false);
                cmbTerPlat->setEditText(QStringLiteral("[data]"));
                lstSWPKO_Change();
            }
            // These defaults are set even in a shown window: the first tab, price level 0 and
            // active.
            tabSWKON->setCurrentIndex(0);
            cmbPoziom->setValue(0);
            cbAktywny->setChecked(true);
        } else if (!txtIndkon->text().isEmpty()) {
            const qint32 key = RecordEditorKey(txtIndkon->text());
            dao::Recordset rs = BaseDatabase.openRecordset(
                QStringLiteral("SELECT * FROM swkon WHERE indkon = ?"), { key });
            // The snapshot is taken even when no row is found. KarZapisz compares a fresh read
            // with it to spot a change made elsewhere after this read.
            storedRow = StoredRow(rs);
            if (!rs.eof()) {
                setWindowTitle(captionFromSymbol(RecordEditorText(RstToText(rs, QStringLiteral("symbol")))));
                const auto text = [&](const char *field) {
                    return RecordEditorText(RstToText(rs, QString::fromLatin1(field)));
                };
                txtIndkon->setText(text("Indkon"));
                txtSymbol->setText(text("symbol"));
                // Aktywny is checked for any nonzero stored value.
                cbAktywny->setChecked(RstToText(rs, QStringLiteral("Aktywny")).toInt() != 0);
                cmbGrupa->setValue(rs.value(QStringLiteral("Indgko")));
                cmbPoziom->setValue(rs.value(QStringLiteral("Poziom")));
                cmbForma->setValue(rs.value(QStringLiteral("Indfpl")));
                cmbSymIde->setValue(rs.value(QStringLiteral("SymIde")));
                txtNumIde->setText(text("NumIde"));
                txtNazwa->setPlainText(text("nazwa"));
                txtSkrot->setText(text("Skrot"));
                txtKod->setText(text("Kod"));
                txtMiejscowosc->setText(text("Miejscowosc"));
                txtUlica->setText(text("Ulica"));
                txtNrdomu->setText(text("Nrdomu"));
                txtBank->setText(text("Bank"));
                txtRachLk->setText(text("RachLk"));
                txtRachBank->setText(text("RachBank"));
                txtRachunek->setText(text("Rachunek"));
                cmbTerDni->setEditText(text("TerDni"));
                cmbTerPlat->setEditText(text("TerPlat"));
                txtNumZew->setText(text("NumZew"));
                txtTelefon->setText(text("Telefon"));
                txtFaks->setText(text("Faks"));
                txtWww->setText(text("Www"));
                txtEmail->setText(text("Email"));
                txtUwagi->setPlainText(text("Uwagi"));
            }
            rs.close();
            // The person list and panel are refreshed for this key whether or not the contractor's
            // row was found.
            refreshPersonList();
            lstSWPKO_Change();
        }
    });
    // As in DokSwkla::KarOdczyt, pending events run without user input before the change flags are
    // cleared.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FormDataChangedSet(this, false);
}

// ---- saving
// --------------------------------------------------------------------------------------

bool DokSwkon::KarZapisz(const QString &opcjaIn)
{
    if (!UserWriteCheck())
        return false;
    QString opcja = opcjaIn;
    // A key box that gives no positive key is saved as a new contractor, whatever opcja says. This
    // covers an empty box, and also the "0" left by an earlier new save that stopped.
    if (RecordEditorKey(txtIndkon->text()) <= 0)
        opcja = vui::kTagNowy;

    // A group is required: an invalid or NULL value stops the save before anything is read or
    // asked about duplicates.
    if (!cmbGrupa->Value().isValid() || cmbGrupa->Value().isNull()) {
        if (vui::msgBox(SwkonGroupQuestion(), vui::Buttons::YesNo, vui::Icon::Question,
                vui::Answer::Yes, QString(), this)
            == vui::Answer::Yes)
            SlownikShowByName(QStringLiteral("sloSWGKO"), this);
        return false;
    }

    // The term is checked with the rounding it will be stored with. A refusal shows the Bank tab,
    // which is the Termin box's page, and puts the focus in the box.
    if (!SwkonTerDniFits(cmbTerDni->currentText())) {
        vui::msgBox(SwkonTerDniRefusal(), vui::Buttons::Ok, vui::Icon::Exclamation,
            vui::Answer::NoAnswer, QString(), this);
        tabSWKON->setCurrentWidget(cmbTerDni->parentWidget());
        cmbTerDni->setFocus();
        return false;
    }

    const QString procedure = windowTitle() + QStringLiteral(":KarZapisz");
    if (opcja == vui::kTagNowy) {
        // The key box shows "0" before the duplicate checks, and it stays so when they stop the
        // save.
        writeKeyBoxWithoutReading(QStringLiteral("0"));
        // The duplicate checks run, and their questions are asked, before the write lock.
        bool go = true;
        // checked is false when Trapped caught an error; the save then stops, just as after a No.
        const bool checked = Trapped(procedure, [&] {
            const QString numIde = txtNumIde->text();
            // An empty identification number is not checked. Any other number already in swkon
            // needs a Yes to go on; the name question comes only after that.
            if (!numIde.isEmpty()
                && BaseDatabase
                        .scalar(QStringLiteral("SELECT Count(*) FROM swkon WHERE NumIde = ?"),
                            { numIde })
                        .toLongLong()
                    > 0
                && vui::msgBox(SwkonDuplicateNumberQuestion(numIde), vui::Buttons::YesNo,
                       vui::Icon::Question, vui::Answer::No, QString(), this)
                    != vui::Answer::Yes) {
                go = false;
                return;
            }
            const QString nazwa = txtNazwa->toPlainText();
            if (!nazwa.isEmpty()
                && BaseDatabase
                        .scalar(
                            QStringLiteral("SELECT Count(*) FROM swkon WHERE nazwa = ?"), { nazwa })
                        .toLongLong()
                    > 0
                && vui::msgBox(SwkonDuplicateNameQuestion(nazwa), vui::Buttons::YesNo,
                       vui::Icon::Question, vui::Answer::No, QString(), this)
                    != vui::Answer::Yes)
                go = false;
        });
        if (!checked || !go)
            return false;
    }

    DeferredNotices notices;
    bool written = false;
    bool changed = false;
    bool gone = false;
    bool personChanged = false;
    std::optional<DictionaryEntry> deleted;
    QString newKey;
    QVariantList newRow;
    Trapped(procedure, [&] {
        vui::BusyCursor busy;
        // One transaction covers the contractor, the checks for changes made elsewhere and the
        // re-read of the written row. Every early return leaves it uncommitted.
        dao::Transaction t(BaseDatabase);
        const qint32 key = RecordEditorKey(txtIndkon->text());
        dao::Recordset rs = BaseDatabase.openTable(
            QStringLiteral("swkon"), QStringLiteral("Indkon = ?"), { key });
        if (opcja == vui::kTagNowy) {
            rs.addNew();
        } else {
            // For an edit, the stored row is read again and compared whole with the snapshot from
            // KarOdczyt. A missing row means it was deleted elsewhere, a different one means it
            // was changed elsewhere, and either stops the save.
            const QVariantList stored
                = StoredRow(BaseDatabase, QStringLiteral("swkon"), QStringLiteral("Indkon"), key);
            if (stored.isEmpty()) { // deleted by another workstation meanwhile
                gone = true;
                return;
            }
            if (stored != storedRow) {
                changed = true;
                return;
            }
            rs.edit();
        }
        // The person saved after the contractor is looked at under the same lock: changed or
        // deleted elsewhere, nothing at all is written.
        if (writesShownPerson() && !shownPersonUnchanged()) {
            rs.cancelUpdate();
            personChanged = true;
            return;
        }
        // The group and the payment form must still exist in their dictionaries; when one is
        // missing, it is reported and the row is cancelled.
        deleted = MissingDictionaryEntry(BaseDatabase,
            { { QStringLiteral("swgko"), QStringLiteral("Indgko"), cmbGrupa->Value(),
                  QStringLiteral("Grupa kontrahenta"), cmbGrupa->Text() },
                { QStringLiteral("swfpl"), QStringLiteral("Indfpl"), cmbForma->Value(),
                    QStringLiteral("Forma płatności"), cmbForma->Text() } });
        if (deleted) {
            rs.cancelUpdate();
            return;
        }
        const QVariant grupa = cmbGrupa->Value();
        rs.setValue(QStringLiteral("symbol"), textOrNull(txtSymbol->text()));
        rs.setValue(QStringLiteral("Aktywny"), cbAktywny->isChecked());
        rs.setValue(QStringLiteral("Indgko"), grupa);
        rs.setValue(QStringLiteral("Poziom"), cmbPoziom->Value());
        rs.setValue(QStringLiteral("Indfpl"), cmbForma->Value());
        rs.setValue(QStringLiteral("SymIde"), EmptyToNull(cmbSymIde->Value()));
        rs.setValue(QStringLiteral("NumIde"), textOrNull(txtNumIde->text()));
        rs.setValue(QStringLiteral("nazwa"), textOrNull(txtNazwa->toPlainText()));
        rs.setValue(QStringLiteral("Skrot"), textOrNull(txtSkrot->text()));
        rs.setValue(QStringLiteral("Kod"), textOrNull(txtKod->text()));
        rs.setValue(QStringLiteral("Miejscowosc"), textOrNull(txtMiejscowosc->text()));
        rs.setValue(QStringLiteral("Ulica"), textOrNull(txtUlica->text()));
        rs.setValue(QStringLiteral("Nrdomu"), textOrNull(txtNrdomu->text()));
        rs.setValue(QStringLiteral("Bank"), textOrNull(txtBank->text()));
        rs.setValue(QStringLiteral("RachLk"), textOrNull(txtRachLk->text()));
        rs.setValue(QStringLiteral("RachBank"), textOrNull(txtRachBank->text()));
        rs.setValue(QStringLiteral("Rachunek"), textOrNull(txtRachunek->text()));
        // The term goes in as a number (SwkonTerDni) and the Sposób text cut to 30 characters
        // (SwkonTerPlat). The other texts become NULL when empty.
        rs.setValue(QStringLiteral("TerDni"), SwkonTerDni(cmbTerDni->currentText()));
        rs.setValue(QStringLiteral("TerPlat"), SwkonTerPlat(cmbTerPlat->currentText()));
        rs.setValue(QStringLiteral("NumZew"), textOrNull(txtNumZew->text()));
        rs.setValue(QStringLiteral("Telefon"), textOrNull(txtTelefon->text()));
        rs.setValue(QStringLiteral("Faks"), textOrNull(txtFaks->text()));
        rs.setValue(QStringLiteral("Www"), textOrNull(txtWww->Text()));
        rs.setValue(QStringLiteral("Email"), textOrNull(txtEmail->Text()));
        rs.setValue(QStringLiteral("Uwagi"), textOrNull(txtUwagi->toPlainText()));
        rs.setValue(QStringLiteral("Indoso"), UserCode);
        rs.setValue(QStringLiteral("Datazap"), QDateTime::currentDateTime());
        // RecordEditorWrite stores the row and gives a new contractor's key in newKey; its
        // messages go to notices, shown after the transaction.
        if (!RecordEditorWrite(BaseDatabase, rs, QStringLiteral("SWKON"), QStringLiteral("Indkon"),
                opcja == vui::kTagNowy, notices, newKey))
            return;
        rs.close();
        // The row is read back before the commit, under the new key for a new contractor. It
        // becomes the next snapshot only once the commit has run and written is set.
        newRow = StoredRow(BaseDatabase, QStringLiteral("swkon"), QStringLiteral("Indkon"),
            opcja == vui::kTagNowy ? QVariant(newKey.toLongLong()) : QVariant(key));
        t.commit();
        written = true;
    });
    // The refusal's message waits until the transaction is over.
    notices.show(this);
    // The outcomes are reported in order: deleted, changed, person changed, dictionary entry
    // missing, then a write not done.
    if (gone)
        return deletedElsewhere(QStringLiteral("Dane kontrahenta"));
    if (changed)
        return changedElsewhere(QStringLiteral("Dane kontrahenta"));
    if (personChanged)
        return changedElsewhere(QStringLiteral("Dane osoby kontaktowej"));
    if (deleted)
        return entryDeleted(*deleted);
    if (!written)
        return false;
    // The next save compares against what was just written, not against the row first read.
    storedRow = newRow;
    if (opcja == vui::kTagNowy)
        writeKeyBoxWithoutReading(newKey);

    // The person on the panel, with the contractor's key now in the key box.
    const bool personSaved = ZapiszPrzed();
    QList<QWidget *> personTyped;
    // When the person is not saved, the person boxes whose data had changed are noted before
    // RecordEditorSaved runs, and they are marked as changed again after it.
    if (!personSaved) {
        for (QWidget *w : personBoxes()) {
            if (ControlDataChanged(w))
                personTyped << w;
        }
    }

    // A failure while setting the title does not stop the remaining steps of the save.
    try {
        setWindowTitle(captionFromSymbol(txtSymbol->text()));
    } catch (const std::exception &) {
    }
    RecordEditorSaved(opcja);
    // What was typed for a person that could not be stored still counts as a change.
    for (QWidget *w : personTyped)
        ControlSetDataChanged(w, true);
    // The answer is the person's outcome: the contractor may already be written and committed
    // while the save still answers false.
    return personSaved;
}
