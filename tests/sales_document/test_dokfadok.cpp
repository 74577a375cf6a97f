// The sales document editor window: the corrected-kind list across kind changes, the automatic
// cash box after the load and after a register change, the payment-form rule, the rate change
// replaying the lines (a changed rate and a first rate), the closing question (after a line,
// after a header edit, never without lines) and the save seam behind it, a level price of four
// decimals handed back, shown again and stored unchanged, the buyer dropped by
// the emptying, and the register and database changes ending the editing of a saved document.
// Also the header's small rules: the buyer's identifier and today's rate from the settings.

#include "core/connection.h"
#include "core/regstore.h"
#include "core/usersfixture.h"
#include "forms_common/captiongrid.h"
#include "main_window/windowcatalog.h"
#include "main_window/workingstate.h"
#include "platform/errors/errors.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/keldate.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/windows.h"
#include "sales_document/dokfadok.h"
#include "sales_document/dokfapoz.h"
#include "sales_document/fadoklines.h"
#include "sales_document/savefadok.h"
#include "support/uiharness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <stdexcept>

using uitest::UiHarness;

namespace {

// One register as the tests write it into swrsp and make current. The defaults are register 1 with
// the kinds FVAT and KFVAT, starting on FVAT. The QVariant fields stay null unless a test sets
// them, so they are written as NULL columns.
struct Register {
    qint32 id = 1;
    // Each kind ends with a semicolon, also the last one; euroLine builds a one-kind list the same
    // way, as kind plus ';'.
    QString kinds = QStringLiteral("FVAT;KFVAT;");
    QString startKind = QStringLiteral("FVAT");
    QString basis = QStringLiteral("NETTO");
    QString method = QStringLiteral("POZYCJA");
    // makeCurrent copies this with toInt, so the default null becomes 0 in the current register.
    QVariant cash; // KasaIndrka
    QVariant startForm;
    // makeCurrent copies this with toString, so a null currency becomes an empty one in the
    // current register.
    QVariant currency; // Indwal: the register's fixed currency
    QVariant startCurrency; // Startwal
    QVariant startDays;
    QVariant startTerm;
    QVariant startAccount; // Startrch
};

// The harness's file as the program's database, with the rows the editor reads.
struct World {
    // The harness owns the database file that every exec below writes to, and the windows that the
    // destructor closes.
    UiHarness h;
    World()
    {
        // The file is opened as the editor user before any insert, so every row below goes into
        // the database the editor reads.
        usersfixture::openAsEditor(h.databasePath());
        // ProgramKasa is process-wide, so it is reset here and again in the destructor; a test
        // that sets it cannot leak into the next one.
        ProgramKasa = false;
        exec("INSERT INTO swwal (Indwal, nazwa) VALUES ('PLN', 'złoty')");
        exec("INSERT INTO swwal (Indwal, nazwa) VALUES ('EUR', 'euro')");
        // There are two VAT rates, 23 and 0. The euro tests put their line at 0, so the gross
        // values equal the net ones (90,00 both).
        exec("INSERT INTO swvat (Indvat, nazwa, wartosc, Wymksp) VALUES ('23', '23%', 23, 0)");
        exec("INSERT INTO swvat (Indvat, nazwa, wartosc, Wymksp) VALUES ('0', '0%', 0, 0)");
        exec("INSERT INTO swjed (Indjed, nazwa) VALUES ('szt', 'sztuka')");
        exec("INSERT INTO swgpr (Indgpr, nazwa) VALUES (1, 'Usługi')");
        // Product 1 has the price 40 net and 40 gross at the 0 rate. putLine writes its symbol and
        // name by hand.
        exec("INSERT INTO swpro (Indpro, symbol, nazwa, Indgpr, Indjed, Indvat, Cenanet, Cenabr) "
             "VALUES (1, 'USL', 'Usługa', 1, 'szt', '0', 40, 40)");
        // Form 1 and form 2 differ in both flags. The tests use form 2 as the form that clears the
        // days and the term and, with the cash program, ticks the cash box; form 1 undoes both.
        exec("INSERT INTO swfpl (Indfpl, nazwa, BezTerminu, AutoRozlicz) VALUES (1, 'przelew', 0, "
             "0)");
        exec("INSERT INTO swfpl (Indfpl, nazwa, BezTerminu, AutoRozlicz) VALUES (2, 'gotówka', -1, "
             "-1)");
        // This is the only days entry, which is why insertKeyAndPicker counts one item before its
        // dictionary adds a second.
        exec("INSERT INTO swdni (Inddni, nazwa) VALUES (14, '14 dni')");
    }
    // The harness's expectations are checked before the windows close. Then every global the tests
    // touch is put back: the save seam, the window catalogue, the current register and the
    // cash-program flag.
    ~World()
    {
        h.verify();
        UiHarness::closeWindows();
        // Several tests install a lambda that captures their locals by reference, so the seam must
        // be emptied before those locals go away.
        SalesDocumentSaveInstall({});
        WindowCatalogClear();
        SpRejestrBiezacy = SpRejestr();
        ProgramKasa = false;
    }
    // The parameters bind positionally to the statement's ? marks.
    static void exec(const char *sql, const QVariantList &params = {})
    {
        BaseDatabase.execute(QString::fromUtf8(sql), params);
    }
    // Writes the register and makes it the current one.
    void useRegister(const Register &r)
    {
        // The numbering and VAT-month columns are the same for every register. The 13 ? marks bind
        // in column order to the list below, and the name is "Rejestr " plus the id, as
        // makeCurrent repeats it.
        exec("INSERT INTO swrsp (Indrsp, nazwa, Dokumenty, PodstawaVAT, SposobVAT, MiesiacVAT, "
             "NumAuto, NumEdycja, NumSzablon, NumMiesieczna, StartDok, Startfpl, Startdni, "
             "Startter, Startblok, KasaIndrka, Indwal, Startwal, Startrch) VALUES (?, ?, ?, ?, ?, "
             "0, -1, 0, 'Numer/Rok[4]', 0, ?, ?, ?, ?, 0, ?, ?, ?, ?)",
            { r.id, QStringLiteral("Rejestr %1").arg(r.id), r.kinds, r.basis, r.method, r.startKind,
                r.startForm, r.startDays, r.startTerm, r.cash, r.currency, r.startCurrency,
                r.startAccount });
        // The tests call this before open, so the editor's load finds the register already
        // current.
        makeCurrent(r);
    }
    // Makes a written register the current one, as the register selector does.
    static void makeCurrent(const Register &r)
    {
        SpRejestr s;
        s.Indrsp = r.id;
        s.Nazwa = QStringLiteral("Rejestr %1").arg(r.id);
        s.Dokumenty = r.kinds;
        s.PodstawaVAT = r.basis;
        s.SposobVAT = r.method;
        s.NumAuto = true;
        // A null cash value gives 0 here.
        s.KasaIndrka = r.cash.toInt();
        s.Indwal = r.currency.toString();
        // Automatic numbering is set both on the register and on its Numeracja, with the same
        // template as the written row.
        s.Numeracja.NumAuto = true;
        s.Numeracja.NumSzablon = QStringLiteral("Numer/Rok[4]");
        SpRejestrBiezacy = s;
    }
    // The window is looked up under the name "dokFADOK" and built with the factory. It is shown
    // before being returned, so close, visibility and key events work on it.
    DokFadok *open()
    {
        auto *w = vui::windows().load<DokFadok>(
            QStringLiteral("dokFADOK"), [] { return new DokFadok; });
        w->show();
        return w;
    }
};

// This finds a named child of the window; the name must match the widget's object name and T its
// type.
template <class T> T *ctl(QWidget *w, const char *name)
{
    return UiHarness::find<T>(w, QString::fromLatin1(name));
}

// One line written into gridPoz's row 1 as the line editor would hand it back.
void putLine(DokFadok *w, const QString &netto, const QString &euro, const QString &ilosc,
    const QString &rate = QStringLiteral("23"))
{
    // Row 0 holds no line, so one line written into row 1 makes rows() equal 2, as the replay
    // tests check.
    vui::FlexGrid *g = w->gridPoz();
    // Only the identifying and price cells are written. The value cells are left for the replay or
    // the totals to fill, or are set by the test itself as in issueDateAndCurrencyRule.
    fadok::GridCellAtSet(g, 1, fadok::kLp, QStringLiteral("1"));
    fadok::GridCellAtSet(g, 1, fadok::kIndpro, QStringLiteral("1"));
    fadok::GridCellAtSet(g, 1, fadok::kSymbol, QStringLiteral("USL"));
    fadok::GridCellAtSet(g, 1, fadok::kNazwa, QStringLiteral("Usługa"));
    fadok::GridCellAtSet(g, 1, fadok::kIlosc, ilosc);
    fadok::GridCellAtSet(g, 1, fadok::kJm, QStringLiteral("szt"));
    // The net price is in PLN and the euro price is the foreign one. An empty euro price, as in
    // firstRateKeepsPlnPrices, leaves the replay to derive it from the PLN price.
    fadok::GridCellAtSet(g, 1, fadok::kCenaNetto, netto);
    fadok::GridCellAtSet(g, 1, fadok::kCenaEuro, euro);
    fadok::GridCellAtSet(g, 1, fadok::kStVat, rate);
}

void focusIn(QWidget *w)
{
    // The event is sent straight to the widget, so the editor's enter action runs without the
    // window holding real focus.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &in);
}

void focusOut(QWidget *w)
{
    // A sent focus-out runs the widget's leave action, which is where the rate change replays the
    // lines.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

// The rate typed as the user does: into the box, then the focus taken away (Null: emptied).
void typeRate(DokFadok *w, const QVariant &rate)
{
    // The focus-in comes first, so the leave action sees a rate typed since entry; a focus-in and
    // focus-out with no typing in between replays nothing.
    focusIn(w->txtKurs());
    w->txtKurs()->setValue(rate);
    focusOut(w->txtKurs());
}

// An editor of a euro document of the kind (its register's only kind) at the rate 4,0 with one
// line: 2 × 10,00 EUR, 40,00 PLN, at 0 %.
DokFadok *euroLine(World &world, const QString &kind)
{
    Register r;
    r.kinds = kind + QLatin1Char(';');
    r.startKind = kind;
    world.useRegister(r);
    // The register has only this kind, so the editor opens on it.
    DokFadok *w = world.open();
    w->cmbIndwal()->setValue(QStringLiteral("EUR"));
    // The rate is set without focus events, so nothing replays here. The PLN price 40,00 written
    // below is 10,00 EUR × 4,0.
    w->txtKurs()->setValue(4.0);
    // This is two pieces at the 0 rate. The test that uses this line types 4,5 and expects 45,00
    // and 90,00.
    putLine(w, QStringLiteral("40,00"), QStringLiteral("10,00"), QStringLiteral("2"),
        QStringLiteral("0"));
    return w;
}

// The register of the start tests: its currency fixed to the euro, a payment form that settles
// at once, 14 days, a bank account and a cash register.
Register startRegister()
{
    Register r;
    r.cash = 1;
    // Form 3 exists only in everyStartIsTheRegisters, which inserts it as the form that settles at
    // once.
    r.startForm = 3;
    // The currency is fixed on the register, which the start tests expect to show as the disabled
    // currency box.
    r.currency = QStringLiteral("EUR");
    r.startCurrency = QStringLiteral("EUR");
    r.startDays = 14;
    r.startTerm = QStringLiteral("[data]");
    r.startAccount = 1;
    return r;
}

// What the register's set-up gives a new document.
QStringList startState(DokFadok *w)
{
    // The state is gathered as strings so that one QCOMPARE shows which item differs. Booleans
    // become "0" or "1" through QString::number. It covers the caption, kind, currency, form,
    // days, term, account, cash box, number, rate, corrections tab and kind, lines and the change
    // flag.
    return { w->windowTitle(), w->cmbDok()->Value().toString(), w->cmbDok()->Text(),
        w->cmbIndwal()->Value().toString(), QString::number(w->cmbIndwal()->isEnabled()),
        w->cmbIndfpl()->Value().toString(), w->cmbDni()->currentText(),
        w->cmbTerplat()->currentText(), w->cmbIndrch()->Value().toString(),
        QString::number(w->cbAutoKP()->isEnabled()), QString::number(w->cbAutoKP()->isChecked()),
        w->txtNumer()->text(), QString::number(w->txtKurs()->isHidden()),
        QString::number(w->tabPoz()->isTabVisible(1)), QString::number(w->cmbDokKor()->isEnabled()),
        QString::number(fadok::GridHasLines(w->gridPoz())), QString::number(w->Zmieniony()) };
}

// What an emptied document holds besides: no buyer, texts, recipients or files.
QStringList emptyState(DokFadok *w)
{
    // This gives the buyer's id, the name box, the notes, the basis, the number of recipients and
    // the number of attached files.
    return { QString::number(w->stan().KonIndkon), w->txtNazkon()->toPlainText(),
        w->txtUwagi()->toPlainText(), w->txtPodstawa()->text(),
        QString::number(w->cmbUprawniony()->count()),
        QString::number(w->lstZrodlo()->topLevelItemCount()) };
}

} // namespace

// Each slot builds its own World, so the database rows and globals start anew for every test
// function.
class TestDokFadok : public QObject {
    Q_OBJECT

private slots:
    void identifierAndAddress_data();
    void identifierAndAddress();
    void rateFromSettings_data();
    void rateFromSettings();
    void correctedKindsStayTwo();
    void autoKPAfterLoadAndRegisterChange();
    void paymentFormWithoutTerm();
    void rateChangeReplaysLines();
    void levelPriceKeepsItsDecimals();
    void firstRateKeepsPlnPrices();
    void correctionReplayKeepsRows();
    void closingQuestion();
    void saveSeamAndCtrlEnter();
    void emptyingDropsBuyer();
    void registerChangeEndsEditMode();
    void baseChangeDropsLinks();
    void insertKeyAndPicker();
    void issueDateAndCurrencyRule();
    void todaysRateOnWdt();
    void everyStartIsTheRegisters_data();
    void everyStartIsTheRegisters();
    void ctrlEnterReplaysTypedRate();
    void totalsFailureReported();
    void unitColumnShowsTheUnitsWhole();
};

void TestDokFadok::identifierAndAddress_data()
{
    QTest::addColumn<QString>("symIde");
    QTest::addColumn<QString>("numIde");
    QTest::addColumn<QString>("expected");
    // Both parts empty gives an empty identifier, with no colon at all.
    QTest::newRow("both empty: no identifier") << QString() << QString() << QString();
    // A number without a kind still gets ": " before it.
    QTest::newRow("only the number: colon first") << QString() << "123"
                                                  << ": 123";
    // A kind without a number keeps its colon but no trailing space.
    QTest::newRow("only the kind: kind and colon") << "NIP" << QString() << "NIP:";
    QTest::newRow("both") << "NIP"
                          << "521-000-00-00"
                          << "NIP: 521-000-00-00";
}

void TestDokFadok::identifierAndAddress()
{
    QFETCH(QString, symIde);
    QFETCH(QString, numIde);
    QFETCH(QString, expected);
    QCOMPARE(FadokKonIdentyfikator(symIde, numIde), expected);
    // The four address parts are joined by single spaces. An empty first part leaves no leading
    // space, but the empty third part still leaves its separator, hence the two spaces before 5;
    // emptyingDropsBuyer shows the full form "30-001 Kraków Długa 5".
    QCOMPARE(FadokKonAdres(QString(), QStringLiteral("Kraków"), QString(), QStringLiteral("5")),
        QStringLiteral("Kraków  5"));
}

void TestDokFadok::rateFromSettings_data()
{
    // The date is unused here; the test function passes 7 March 2024 to the function itself.
    const QDate today(2024, 3, 7);
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QVariant>("expected");
    // The stored form is the day as dd.MM.yyyy, a bar, then the rate with either a comma or a
    // point.
    QTest::newRow("today with a decimal comma") << "07.03.2024|4,2512" << QVariant(4.2512);
    QTest::newRow("today with a point") << "07.03.2024|4.3215" << QVariant(4.3215);
    // 4,32155 keeps four decimals and rounds the fifth up, giving 4,3216.
    QTest::newRow("a fifth decimal rounds half up to four")
        << "07.03.2024|4,32155" << QVariant(4.3216);
    // A rate stored under any other day gives an invalid QVariant, not a stale rate.
    QTest::newRow("yesterday: ignored") << "06.03.2024|4,2512" << QVariant();
    // A zero rate and a missing rate after the bar are both treated as no rate.
    QTest::newRow("zero: ignored") << "07.03.2024|0" << QVariant();
    QTest::newRow("no rate: ignored") << "07.03.2024|" << QVariant();
    QTest::newRow("empty") << QString() << QVariant();
    Q_UNUSED(today);
}

void TestDokFadok::rateFromSettings()
{
    QFETCH(QString, stored);
    QFETCH(QVariant, expected);
    const QVariant got = FadokKursZUstawien(stored, QDate(2024, 3, 7));
    QCOMPARE(got.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(got.toDouble(), expected.toDouble());
    // The writer produces the same form the reader takes, keeping the rate text as given, comma
    // included.
    QCOMPARE(FadokKursDoUstawien(QDate(2024, 3, 7), QStringLiteral("4,3215")),
        QStringLiteral("07.03.2024|4,3215"));
}

void TestDokFadok::correctedKindsStayTwo()
{
    World world;
    world.useRegister(Register());
    DokFadok *w = world.open();
    auto *dokKor = ctl<vui::KelCombo>(w, "cmbDokKor");
    // KFVAT is a correction kind, so choosing it fills the list of kinds that can be corrected
    // from the register's kinds.
    w->cmbDok()->setValue(QStringLiteral("KFVAT"));
    QCOMPARE(dokKor->entryCount(), 2);
    w->cmbDok()->setValue(QStringLiteral("FVAT"));
    QVERIFY(dokKor->isHidden());
    // Choosing the correction kind again must rebuild the list and not append to it: still two
    // entries, in the register's order.
    w->cmbDok()->setValue(QStringLiteral("KFVAT"));
    QCOMPARE(dokKor->entryCount(), 2);
    QCOMPARE(dokKor->entry(0).value.toString(), QStringLiteral("FVAT"));
    QCOMPARE(dokKor->entry(1).value.toString(), QStringLiteral("KFVAT"));
    QVERIFY(!dokKor->isHidden());
    // Tab 1 of the lines is the corrections tab, shown only for a correction kind.
    QVERIFY(w->tabPoz()->isTabVisible(1));
    // The correction kind starts the notes with this text, yet the check below shows such writes
    // leave the document unchanged.
    QCOMPARE(w->txtUwagi()->toPlainText(), QStringLiteral("Powód korekty:"));
    QVERIFY2(!w->Zmieniony(), "the program's own writes are no change of the document");
}

void TestDokFadok::autoKPAfterLoadAndRegisterChange()
{
    World world;
    Register r;
    // The register has a cash register (1), which RejestrChange below looks at.
    r.cash = 1;
    world.useRegister(r);
    ProgramKasa = false;
    DokFadok *w = world.open();
    QVERIFY2(w->cbAutoKP()->isHidden(), "without a cash program the box stays hidden at load");
    // The register change shows the box from the cash register alone, but leaves it disabled until
    // a form and the cash program allow it.
    w->RejestrChange();
    QVERIFY2(!w->cbAutoKP()->isHidden(), "the register change tests the cash register only");
    QVERIFY(!w->cbAutoKP()->isEnabled());

    // With the cash program a form that settles at once enables and ticks it.
    ProgramKasa = true;
    // Form 2 enables and ticks the box; form 1 disables and unticks it.
    w->cmbIndfpl()->setValue(2);
    QVERIFY(w->cbAutoKP()->isEnabled());
    QVERIFY(w->cbAutoKP()->isChecked());
    w->cmbIndfpl()->setValue(1);
    QVERIFY(!w->cbAutoKP()->isEnabled());
    QVERIFY(!w->cbAutoKP()->isChecked());
}

void TestDokFadok::paymentFormWithoutTerm()
{
    World world;
    world.useRegister(Register());
    DokFadok *w = world.open();
    w->txtDatawyst()->setValue(QDate(2024, 3, 1));
    // 01.03.2024 plus 14 days gives 15.03.2024, shown as dd.MM.yyyy and kept in the state's due
    // date.
    w->cmbDni()->setEditText(QStringLiteral("14"));
    QCOMPARE(w->cmbTerplat()->currentText(), QStringLiteral("15.03.2024"));
    QCOMPARE(w->stan().TerminData, QDate(2024, 3, 15));

    // Form 2 empties and disables the days and the term, and the due date falls back to the issue
    // date, 01.03.2024.
    w->cmbIndfpl()->setValue(2);
    QVERIFY(!w->cmbDni()->isEnabled());
    QVERIFY(!w->cmbTerplat()->isEnabled());
    QCOMPARE(w->cmbDni()->currentText(), QString());
    QCOMPARE(w->cmbTerplat()->currentText(), QString());
    QCOMPARE(w->stan().TerminData, QDate(2024, 3, 1));

    // Back on form 1 the days are empty, i.e. zero, so the term shows the issue date itself.
    w->cmbIndfpl()->setValue(1);
    QVERIFY(w->cmbDni()->isEnabled());
    QCOMPARE(w->cmbTerplat()->currentText(), QStringLiteral("01.03.2024"));

    // A phrase keeps the term and the due date whatever the days say.
    w->cmbTerplat()->setEditText(QStringLiteral("od daty dostarczenia towaru"));
    w->cmbDni()->setEditText(QStringLiteral("30"));
    QCOMPARE(w->cmbTerplat()->currentText(), QStringLiteral("od daty dostarczenia towaru"));
    QCOMPARE(w->stan().TerminData, QDate(2024, 3, 1));
}

void TestDokFadok::rateChangeReplaysLines()
{
    World world;
    // FWDT is a kind that shows the rate box for a foreign currency even though the line carries
    // no VAT.
    DokFadok *w = euroLine(world, QStringLiteral("FWDT"));
    QVERIFY(!w->txtKurs()->isHidden());
    w->setZmieniony(false);

    // 10,00 EUR × 4,5 = 45,00 PLN; × 2 pieces = 90,00 net; at 0 % the gross is also 90,00. The
    // totals become 90 PLN and 20 EUR.
    typeRate(w, 4.5);

    vui::FlexGrid *g = w->gridPoz();
    QCOMPARE(fadok::GridCellAt(g, 1, fadok::kCenaNetto), QStringLiteral("45,00"));
    QCOMPARE(fadok::GridCellAt(g, 1, fadok::kCenaEuro), QStringLiteral("10,00"));
    QCOMPARE(fadok::GridCellAt(g, 1, fadok::kWartNetto), QStringLiteral("90,00"));
    QCOMPARE(fadok::GridCellAt(g, 1, fadok::kWartBrutto), QStringLiteral("90,00"));
    // The replay rewrites the line in place, adding no row.
    QCOMPARE(g->rows(), 2);
    QCOMPARE(w->txtRazNetto()->number(), 90.0);
    QCOMPARE(w->txtRazNettoWal()->number(), 20.0);
    QVERIFY2(
        !vui::windows().find(QStringLiteral("dokFAPOZ")), "the replay unloads the line editor");

    // The same rate again replays nothing; an empty rate brings the previous one back.
    fadok::GridCellAtSet(g, 1, fadok::kCenaNetto, QStringLiteral("1,00"));
    focusIn(w->txtKurs());
    focusOut(w->txtKurs());
    QCOMPARE(fadok::GridCellAt(g, 1, fadok::kCenaNetto), QStringLiteral("1,00"));
    // Emptying the rate restores 4,5; being equal to the last rate, it replays nothing and the
    // marker stays.
    typeRate(w, QVariant());
    QCOMPARE(w->txtKurs()->number(), 4.5);
    QCOMPARE(fadok::GridCellAt(g, 1, fadok::kCenaNetto), QStringLiteral("1,00"));
}

void TestDokFadok::levelPriceKeepsItsDecimals()
{
    World world;
    world.useRegister(Register());
    // Product 2 has three level prices: 9,5, 8,7413 and 8. Level 2 picks the one with four
    // decimals.
    World::exec("INSERT INTO swpro (Indpro, symbol, nazwa, Indgpr, Indjed, Indvat, Cenanet, "
                "Cenabr, Cenanet1, Cenanet2, Cenanet3) VALUES (2, 'SR', 'Śruba', 1, 'szt', "
                "'23', 10, 12.3, 9.5, 8.7413, 8)");
    DokFadok *w = world.open();
    // The new-line button opens the line editor under the name "dokFAPOZ", which find then
    // returns.
    QVERIFY(UiHarness::click(w, QStringLiteral("cmdPozNowa")));
    auto *le = qobject_cast<DokFapoz *>(vui::windows().find(QStringLiteral("dokFAPOZ")));
    QVERIFY(le);
    dao::Recordset rs
        = BaseDatabase.openRecordset(QStringLiteral("SELECT * FROM swpro WHERE Indpro = 2"));
    // The line editor is filled from the product's record; the record is closed once it has been
    // read.
    le->WpiszSWPRO(rs);
    rs.close();
    le->cmbPoziom->setValue(2);
    le->txtIlosc->setValue(100);
    // At level 2 the net price shows all four decimals, not two.
    QCOMPARE(le->txtCenanet->Text(), QStringLiteral("8,7413"));
    // Handing the line back writes it into gridPoz row 1.
    le->WpiszPozycje();

    vui::FlexGrid *g = w->gridPoz();
    const auto cells = [g] {
        return QStringList { fadok::GridCellAt(g, 1, fadok::kCenaNetto),
            fadok::GridCellAt(g, 1, fadok::kCenaBrutto), fadok::GridCellAt(g, 1, fadok::kWartNetto),
            fadok::GridCellAt(g, 1, fadok::kKwotaVat),
            fadok::GridCellAt(g, 1, fadok::kWartBrutto) };
    };
    // 8,7413 × 100 = 874,13; 874,13 × 23 % = 201,0499 → 201,05; the gross price 10,7518 (at four
    // decimals) is shown as it is.
    const QStringList handedBack { QStringLiteral("8,7413"), QStringLiteral("10,7518"),
        QStringLiteral("874,13"), QStringLiteral("201,05"),
        QStringLiteral("1") + QChar(0x00A0) + QStringLiteral("075,18") };
    QCOMPARE(cells(), handedBack);

    // Shown again in the line editor, the row keeps its level and its values; handed back
    // again, the grid is as it was (twice, as a user clicks a row twice).
    for (int round = 0; round < 2; ++round) {
        // The correct button shows row 1 again in the same line editor, so le stays valid across
        // both rounds.
        QVERIFY(UiHarness::click(w, QStringLiteral("cmdPozPopraw")));
        QCOMPARE(le->cmbPoziom->Value().toInt(), 2);
        QCOMPARE(le->txtWartNetto->Value().toDouble(), 874.13);
        le->WpiszPozycje();
        QCOMPARE(cells(), handedBack);
    }

    // The save stores the price the value was computed from.
    const salesdoc::SaveRequest req = SalesDocumentSaveRequest(*w);
    const auto records = salesdoc::fapozRecords(req.doc, req.poz, req.kor);
    QCOMPARE(records.size(), 1);
    for (const auto &f : records.first())
        if (f.name == QLatin1String("Cenanet"))
            QCOMPARE(f.value.value<vtext::Currency>(), vtext::Currency::fromRaw(87413));
}

void TestDokFadok::firstRateKeepsPlnPrices()
{
    World world;
    Register r;
    r.kinds = QStringLiteral("FWDT;");
    r.startKind = QStringLiteral("FWDT");
    world.useRegister(r);
    DokFadok *w = world.open();
    w->cmbIndwal()->setValue(QStringLiteral("EUR"));
    // The document starts without a rate, so typing one below is the first rate.
    w->txtKurs()->setValue(QVariant());
    // The line carries only its PLN price, 45,00, for two pieces.
    putLine(w, QStringLiteral("45,00"), QString(), QStringLiteral("2"), QStringLiteral("0"));

    // For a first rate the PLN price is kept and the euro price is derived from it: 45,00 / 4,5 =
    // 10,00, and the value is 2 × 45,00 = 90,00.
    typeRate(w, 4.5);

    vui::FlexGrid *g = w->gridPoz();
    QCOMPARE(fadok::GridCellAt(g, 1, fadok::kCenaNetto), QStringLiteral("45,00"));
    QCOMPARE(fadok::GridCellAt(g, 1, fadok::kCenaEuro), QStringLiteral("10,00"));
    QCOMPARE(fadok::GridCellAt(g, 1, fadok::kWartNetto), QStringLiteral("90,00"));
}

void TestDokFadok::correctionReplayKeepsRows()
{
    World world;
    DokFadok *w = euroLine(world, QStringLiteral("KFWDT"));
    vui::FlexGrid *kor = w->gridKor();
    // One correction row with its own prices: 20,00 PLN and 5,00 EUR.
    fadok::GridCellAtSet(kor, 1, fadok::kLp, QStringLiteral("1"));
    fadok::GridCellAtSet(kor, 1, fadok::kCenaNetto, QStringLiteral("20,00"));
    fadok::GridCellAtSet(kor, 1, fadok::kCenaEuro, QStringLiteral("5,00"));
    // The corrections tab is current when the rate changes.
    w->tabPoz()->setCurrentIndex(1);

    typeRate(w, 4.5);

    // The replay reprices the lines (10,00 EUR × 4,5 = 45,00) but leaves the correction row at
    // 20,00. No row is added to either grid, and the current tab stays the corrections tab.
    QCOMPARE(fadok::GridCellAt(w->gridPoz(), 1, fadok::kCenaNetto), QStringLiteral("45,00"));
    QCOMPARE(fadok::GridCellAt(kor, 1, fadok::kCenaNetto), QStringLiteral("20,00"));
    QCOMPARE(w->gridPoz()->rows(), 2);
    QCOMPARE(kor->rows(), 2);
    QCOMPARE(w->tabPoz()->currentIndex(), 1);
}

void TestDokFadok::closingQuestion()
{
    // The question carries the kind's name and the number, so each case below sets the number to
    // 1/2024 before it is asked.
    const QString question
        = QStringLiteral("Dokument: Faktura VAT Nr 1/2024 został zmieniony. Zapisać zmiany?");
    {
        // Without lines nothing is asked, whatever changed.
        World world;
        world.useRegister(Register());
        DokFadok *w = world.open();
        // Typing into the basis marks the document changed, yet close asks nothing because there
        // are no lines.
        QTest::keyClicks(ctl<QLineEdit>(w, "txtPodstawa"), QStringLiteral("zam. 5"));
        QVERIFY(w->Zmieniony());
        QVERIFY(w->close());
    }
    {
        // A line: Cancel keeps the window, No closes it unsaved.
        World world;
        world.useRegister(Register());
        QPointer<DokFadok> w = world.open();
        w->txtNumer()->setText(QStringLiteral("1/2024"));
        qint32 row = 0;
        // WstawWiersz adds a row and hands back the next free row through its out parameter: 2
        // after the first line, whose Lp then goes into row 1.
        w->WstawWiersz(w->gridPoz(), QString(), row);
        QCOMPARE(row, 2);
        fadok::GridCellAtSet(w->gridPoz(), row - 1, fadok::kLp, QStringLiteral("1"));
        QVERIFY(w->Zmieniony());
        // Answers are queued before close. Cancel makes close return false and keeps the window
        // open.
        world.h.prompts().answer(vui::Answer::Cancel, question);
        QVERIFY(!w->close());
        world.h.prompts().answer(vui::Answer::No, question);
        QVERIFY(w->close());
    }
    {
        // A header edit after the lines were taken as they are asks too; Yes without a save
        // installed keeps the document.
        World world;
        world.useRegister(Register());
        QPointer<DokFadok> w = world.open();
        w->txtNumer()->setText(QStringLiteral("1/2024"));
        putLine(w, QStringLiteral("10,00"), QString(), QStringLiteral("1"));
        w->setZmieniony(false);
        // With lines but marked unchanged, close asks nothing; the window is then shown again for
        // the header case.
        QVERIFY(w->close());
        w->show();
        // The flag is reset once more, so only the typed header text marks the document changed.
        w->setZmieniony(false);
        QTest::keyClicks(ctl<QLineEdit>(w, "txtWydane"), QStringLiteral("WZ 1"));
        // Yes tries to save. With no seam installed the save fails, so close returns false and the
        // line stays.
        world.h.prompts().answer(vui::Answer::Yes, question);
        QVERIFY(!w->close());
        QCOMPARE(fadok::GridCellAt(w->gridPoz(), 1, fadok::kLp), QStringLiteral("1"));
    }
}

void TestDokFadok::saveSeamAndCtrlEnter()
{
    World world;
    world.useRegister(Register());
    QPointer<DokFadok> w = world.open();
    int calls = 0;
    bool answer = false;
    // The seam stands in for the save: it counts calls, and on success it starts a new document as
    // the save's tail does, then returns whether it saved.
    SalesDocumentSaveInstall([&](DokFadok &editor) {
        ++calls;
        if (answer)
            editor.NowyDokument();
        return answer;
    });
    // Ctrl+Return in a header box runs the save. Returning false leaves the window open.
    QTest::keyClick(ctl<QLineEdit>(w, "txtPodstawa"), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(calls, 1);
    QVERIFY(w && w->isVisible());
    answer = true;
    // A successful save closes the window; the QPointer may be null if the window was deleted.
    QVERIFY(UiHarness::click(w, QStringLiteral("cmdZapisz")));
    QCOMPARE(calls, 2);
    QVERIFY2(!w || !w->isVisible(), "a successful save closes the window");
}

void TestDokFadok::emptyingDropsBuyer()
{
    World world;
    world.useRegister(Register());
    // Buyer 5 has every address part, the identifier NIP 123, level 2, form 1 and 14 days; swpko
    // gives it one person.
    World::exec(
        "INSERT INTO swkon (Indkon, symbol, nazwa, Indgko, Kod, Miejscowosc, Ulica, Nrdomu, "
        "SymIde, NumIde, Poziom, indfpl, TerPlat, TerDni) VALUES (5, 'ABC', 'Abc sp. z o.o.', "
        "1, '30-001', 'Kraków', 'Długa', '5', 'NIP', '123', 2, 1, NULL, 14)");
    World::exec("INSERT INTO swpko (Indpko, Indkon, nazwisko, Imie) VALUES (1, 5, 'Nowak', 'Jan')");
    DokFadok *w = world.open();
    dao::Recordset rs
        = BaseDatabase.openRecordset(QStringLiteral("SELECT * FROM swkon WHERE Indkon = ?"), { 5 });
    w->WpiszSWKON(rs);
    rs.close();
    QCOMPARE(w->stan().KonIndkon, 5);
    // The address joins the code, town, street and house number; the name box is the name, a space
    // and the identifier, then the address on the next line.
    QCOMPARE(w->stan().KonAdres, QStringLiteral("30-001 Kraków Długa 5"));
    QCOMPARE(w->stan().KonIdentyfikator, QStringLiteral("NIP: 123"));
    QCOMPARE(int(w->stan().KonPoziom), 2);
    QCOMPARE(w->txtNazkon()->toPlainText(),
        QStringLiteral("Abc sp. z o.o. NIP: 123\n30-001 Kraków Długa 5"));
    QCOMPARE(w->cmbUprawniony()->count(), 1);
    // The recipient list shows the first name before the surname.
    QCOMPARE(w->cmbUprawniony()->itemText(0), QStringLiteral("Jan Nowak"));
    QCOMPARE(w->cmbDni()->currentText(), QStringLiteral("14"));
    QVERIFY(w->Zmieniony());

    // With the register's Startblok the buyer's terms do not replace the register's.
    w->stan().StartBlok = true;
    w->cmbIndfpl()->setValue(2);
    dao::Recordset again
        = BaseDatabase.openRecordset(QStringLiteral("SELECT * FROM swkon WHERE Indkon = ?"), { 5 });
    w->WpiszSWKON(again);
    again.close();
    QCOMPARE(w->cmbIndfpl()->Value().toInt(), 2);
    QCOMPARE(w->cmbDni()->currentText(), QString());

    // An order link is set so the check below shows NowyDokument clears links as well as the
    // buyer.
    w->stan().ZamIndrzm = 3;
    w->NowyDokument();
    QCOMPARE(w->stan().KonIndkon, 0);
    QCOMPARE(w->stan().KonNazwa, QString());
    QCOMPARE(w->stan().KonAdres, QString());
    QCOMPARE(w->stan().KonIdentyfikator, QString());
    QCOMPARE(int(w->stan().KonPoziom), 0);
    QCOMPARE(w->stan().ZamIndrzm, 0);
    QCOMPARE(w->txtNazkon()->toPlainText(), QString());
    QVERIFY(!w->Zmieniony());
}

void TestDokFadok::registerChangeEndsEditMode()
{
    World world;
    world.useRegister(Register());
    DokFadok *w = world.open();
    // The number proposed at load is kept, since the register change must bring it back.
    const QString proposed = w->txtNumer()->text();
    QVERIFY(!proposed.isEmpty());
    // The caption, the tag and the Pop fields make the editor look as if it were correcting a
    // saved document 7/2023.
    w->setWindowTitle(DokFadokCaptionPoprawa);
    vui::setWindowTag(w, vui::kTagPopraw);
    w->txtNumer()->setText(QStringLiteral("7/2023"));
    w->stan().PopNumer = QStringLiteral("7/2023");
    w->stan().PopZaplacono = vtext::Currency::fromDouble(10);
    w->stan().PopKorIndrsp = 2;
    w->stan().KonIndkon = 5;
    putLine(w, QStringLiteral("10,00"), QString(), QStringLiteral("1"));
    w->setZmieniony(true);

    // The register change ends that editing: a new caption and tag, the Pop fields cleared, the
    // proposed number back, the lines dropped and the change flag off. The buyer (5) stays.
    w->RejestrChange();
    QCOMPARE(w->windowTitle(), QStringLiteral("Dokument sprzedaży [Nowy]"));
    QCOMPARE(vui::windowTag(w), QStringLiteral("Nowy"));
    QCOMPARE(w->stan().PopNumer, QString());
    QCOMPARE(w->stan().PopZaplacono, vtext::Currency());
    QCOMPARE(w->stan().PopKorIndrsp, 0);
    QCOMPARE(w->txtNumer()->text(), proposed);
    QVERIFY(!fadok::GridHasLines(w->gridPoz()));
    QVERIFY(!w->Zmieniony());
    QCOMPARE(w->stan().KonIndkon, 5);
    // With no lines left, close asks nothing.
    QVERIFY(w->close());
}

void TestDokFadok::baseChangeDropsLinks()
{
    World world;
    world.useRegister(Register());
    DokFadok *w = world.open();
    w->setWindowTitle(DokFadokCaptionPoprawa);
    w->stan().PopNumer = QStringLiteral("7/2023");
    w->stan().KonIndkon = 5;
    w->stan().ZamIndrzm = 2;
    w->stan().TraIndrtr = 3;
    w->stan().ZrodloIndrsp = 4;
    // The database change clears the buyer and every link. The source document's id becomes the
    // text "0", not an empty string, and the list of files is emptied.
    w->BaseChange();
    QCOMPARE(w->windowTitle(), DokFadokCaptionNowy);
    QCOMPARE(w->stan().PopNumer, QString());
    QCOMPARE(w->stan().KonIndkon, 0);
    QCOMPARE(w->stan().ZamIndrzm, 0);
    QCOMPARE(w->stan().TraIndrtr, 0);
    QCOMPARE(w->stan().ZrodloIndrsp, 0);
    QCOMPARE(w->stan().ZrodloInddok, QStringLiteral("0"));
    QCOMPARE(w->lstZrodlo()->topLevelItemCount(), 0);
}

void TestDokFadok::insertKeyAndPicker()
{
    World world;
    world.useRegister(Register());
    QPointer<DokFadok> w = world.open();
    // Unregistered: nothing opens.
    QTest::keyClick(w->cmbIndfpl(), Qt::Key_Insert);
    for (const char *name : { "sloSWFPL", "sloSWDNI", "sloSWRCH", "sloSWSDS" })
        WindowCatalogAdd(QString::fromLatin1(name), [] { return new QDialog; });
    // Each dictionary is a plain QDialog; the handlers reject it as soon as it is shown modal.
    world.h.onModal(QStringLiteral("sloSWRCH"), [](QDialog &d) { d.reject(); });
    QTest::keyClick(w->cmbIndrch(), Qt::Key_Insert);
    world.h.onModal(QStringLiteral("sloSWSDS"), [](QDialog &d) { d.reject(); });
    QTest::keyClick(w->cmbIndsds(), Qt::Key_Insert);
    // The days are read again when their dictionary closes.
    world.h.onModal(QStringLiteral("sloSWDNI"), [](QDialog &d) {
        // A day row is added while the dictionary is open, so the reload on closing has something
        // new to show.
        BaseDatabase.execute(QStringLiteral("INSERT INTO swdni (Inddni, nazwa) VALUES (30, '30')"));
        d.reject();
    });
    // One entry before, two after the dictionary closes, and the current text stays empty.
    QCOMPARE(w->cmbDni()->count(), 1);
    QTest::keyClick(w->cmbDni()->lineEdit(), Qt::Key_Insert);
    QCOMPARE(w->cmbDni()->count(), 2);
    QCOMPARE(w->cmbDni()->currentText(), QString());

    // The contractor picker opens by name and closes with the editor.
    WindowCatalogAdd(QStringLiteral("dajSWKON"), [] { return new QWidget; });
    w->setZmieniony(false);
    QVERIFY(UiHarness::click(w, QStringLiteral("cmdWpiszKon")));
    QPointer<QWidget> picker = vui::windows().find(QStringLiteral("dajSWKON"));
    QVERIFY(picker);
    QVERIFY(w->Zmieniony());
    // Closing the editor also closes the picker, so find no longer sees it.
    QVERIFY(w->close());
    QVERIFY(!vui::windows().find(QStringLiteral("dajSWKON")));
}

void TestDokFadok::issueDateAndCurrencyRule()
{
    World world;
    world.useRegister(Register());
    DokFadok *w = world.open();
    w->txtDatawyst()->setValue(QDate(2024, 2, 12));
    // Leaving the issue date copies it to the sale date and proposes a number in that date's year.
    focusOut(w->txtDatawyst());
    QCOMPARE(w->txtDatasprz()->date(), QDate(2024, 2, 12));
    QVERIFY(w->txtNumer()->text().endsWith(QStringLiteral("/2024")));

    // A day that does not exist proposes no number, and the save names the date box, not the
    // number, before anything else is checked.
    const QString number = w->txtNumer()->text();
    int saves = 0;
    // The seam only counts: the date check below must stop the save before it is reached.
    SalesDocumentSaveInstall([&](DokFadok &) {
        ++saves;
        return false;
    });
    // The text is selected first, so the typed characters replace the date instead of adding to
    // it.
    w->txtDatawyst()->selectAll();
    QTest::keyClicks(w->txtDatawyst(), QStringLiteral("31.02.2026"));
    focusOut(w->txtDatawyst());
    // An impossible day proposes no new number; the old one stays.
    QCOMPARE(w->txtNumer()->text(), number);
    world.h.prompts().answer(vui::Answer::Ok,
        QStringLiteral("Pole „Data wystawienia”: 31.02.2026 nie jest poprawną datą."));
    // The save names the date box in an exclamation prompt and returns false without calling the
    // seam.
    QVERIFY(!w->ZapiszDokument());
    QCOMPARE(saves, 0);
    QCOMPARE(world.h.prompts().asked().last().icon, vui::Icon::Exclamation);
    QCOMPARE(w->txtNumer()->text(), number);
    w->txtDatawyst()->setValue(QDate(2024, 2, 12));

    // A foreign currency on "FVAT" shows the rate only while the document has VAT.
    w->cmbIndwal()->setValue(QStringLiteral("EUR"));
    // EUR on FVAT with no VAT in the lines keeps the rate hidden.
    QVERIFY(w->txtKurs()->isHidden());
    putLine(w, QStringLiteral("10,00"), QString(), QStringLiteral("1"));
    // The value cells are written by hand, so SumujWartosc has a VAT amount to total: 2,30.
    fadok::GridCellAtSet(w->gridPoz(), 1, fadok::kWartNetto, QStringLiteral("10,00"));
    fadok::GridCellAtSet(w->gridPoz(), 1, fadok::kKwotaVat, QStringLiteral("2,30"));
    fadok::GridCellAtSet(w->gridPoz(), 1, fadok::kWartBrutto, QStringLiteral("12,30"));
    w->SumujWartosc();
    QCOMPARE(w->txtRazVAT()->number(), 2.3);
    // Once the total VAT is not zero, the rate box shows; switching back to PLN hides it.
    QVERIFY(!w->txtKurs()->isHidden());
    w->cmbIndwal()->setValue(QStringLiteral("PLN"));
    QVERIFY(w->txtKurs()->isHidden());
}

void TestDokFadok::todaysRateOnWdt()
{
    World world;
    Register r;
    r.kinds = QStringLiteral("FVAT;FWDT;");
    world.useRegister(r);
    // The saved rate is stored under "Kurs EUR" for today, so the editor's read accepts it.
    RegSave(RegSettings().ProgramKey, QStringLiteral("Kurs EUR"),
        FadokKursDoUstawien(QDate::currentDate(), QStringLiteral("4,32155")));
    DokFadok *w = world.open();
    w->cmbIndwal()->setValue(QStringLiteral("EUR"));
    QVERIFY(w->txtKurs()->isHidden());
    // FWDT shows the rate for a foreign currency, filled from the settings: 4,32155 rounded to
    // 4,3216.
    w->cmbDok()->setValue(QStringLiteral("FWDT"));
    QVERIFY(!w->txtKurs()->isHidden());
    QCOMPARE(w->Kurs().toDouble(), 4.3216);
    QCOMPARE(w->txtKurs()->number(), 4.3216);
    // Back on "FVAT" without VAT the rate is dropped and hidden.
    w->cmbDok()->setValue(QStringLiteral("FVAT"));
    QVERIFY(w->txtKurs()->isHidden());
    // FVAT without VAT hides the rate and also empties it, so a stale rate is not kept.
    QVERIFY(w->txtKurs()->isNull());
}

using StartWay = std::function<void(World &, DokFadok *)>;
// The declaration lets a std::function be a QTest data column.
Q_DECLARE_METATYPE(StartWay)

void TestDokFadok::everyStartIsTheRegisters_data()
{
    // Each row is a way to reach a new document; emptied says whether emptyState must match the
    // load's as well.
    QTest::addColumn<StartWay>("way");
    QTest::addColumn<bool>("emptied");
    // The save's tail starts the next document so.
    QTest::newRow("after a save") << StartWay([](World &, DokFadok *w) { w->NowyDokument(); })
                                  << true;
    QTest::newRow("reopened after closing without saving") << StartWay(
        [](World &world, DokFadok *w) {
            world.h.prompts().answer(vui::Answer::No, QStringLiteral("Zapisać zmiany?"));
            QVERIFY(w->close());
            // Given up at the question: opening again asks nothing.
            QVERIFY(w->Form_QueryUnload());
            // After the window was given up at the question, OtworzNowy opens it again on a fresh
            // document.
            w->OtworzNowy();
        }) << true;
    QTest::newRow("after a register change and back") << StartWay([](World &, DokFadok *w) {
        // Register 2 has no fixed currency, so the box shows PLN and is enabled; switching back to
        // the start register must restore everything.
        Register other;
        other.id = 2;
        other.kinds = QStringLiteral("FPRO;");
        other.startKind = QStringLiteral("FPRO");
        other.startForm = 1;
        other.startDays = 7;
        World::makeCurrent(other);
        w->RejestrChange();
        QCOMPARE(w->cmbIndwal()->Value().toString(), QStringLiteral("PLN"));
        QVERIFY(w->cmbIndwal()->isEnabled());
        World::makeCurrent(startRegister());
        w->RejestrChange();
    }) << false; // the buyer and the texts stay
    QTest::newRow("after a database change")
        << StartWay([](World &, DokFadok *w) { w->BaseChange(); }) << true;
    QTest::newRow("after a failed opening") << StartWay([](World &, DokFadok *w) {
        // The recorder collects reports while it lives. Opening a number that was never written
        // reports one procedure, and the editor falls back to a new document.
        verrors::Recorder reports;
        w->setZmieniony(false);
        w->PoprawFADOK(1, QStringLiteral("99/2099"));
        QCOMPARE(reports.procedures().size(), 1);
    }) << true;
}

// Every way to a new document leaves the editor as the load leaves it for the register: the
// register's kind, its fixed currency (disabled), payment form, days, term, bank account, the
// automatic cash box and the proposed number; a new document also without the previous one's
// buyer, texts, recipients and files.
void TestDokFadok::everyStartIsTheRegisters()
{
    QFETCH(StartWay, way);
    QFETCH(bool, emptied);
    World world;
    // Form 3 is the start register's start form, settling at once without a term.
    World::exec("INSERT INTO swfpl (Indfpl, nazwa, BezTerminu, AutoRozlicz) VALUES (3, 'karta', 0, "
                "-1)");
    World::exec("INSERT INTO swrch (Indrch, nazwa) VALUES (1, 'Rachunek podstawowy')");
    // Register 2 is written bare, with only kind, form and days, for the register-change row.
    World::exec("INSERT INTO swrsp (Indrsp, nazwa, Dokumenty, StartDok, Startfpl, Startdni) "
                "VALUES (2, 'Rejestr 2', 'FPRO;', 'FPRO', 1, 7)");
    // The cash program is on, so form 3 enables and ticks the cash box at load.
    ProgramKasa = true;
    world.useRegister(startRegister());
    DokFadok *w = world.open();
    // The load's state is taken before anything is altered, as the reference every row must match.
    const QStringList loaded = startState(w);
    QCOMPARE(w->cmbDok()->Value().toString(), QStringLiteral("FVAT"));
    QCOMPARE(w->cmbIndwal()->Value().toString(), QStringLiteral("EUR"));
    QVERIFY(!w->cmbIndwal()->isEnabled());
    QCOMPARE(w->cmbIndfpl()->Value().toInt(), 3);
    QCOMPARE(w->cmbDni()->currentText(), QStringLiteral("14"));
    QCOMPARE(w->cmbIndrch()->Value().toInt(), 1);
    QVERIFY(w->cbAutoKP()->isEnabled() && w->cbAutoKP()->isChecked());
    QVERIFY(!w->txtNumer()->text().isEmpty());
    const QStringList empty = emptyState(w);

    // A document of another shape: a correction paid by transfer, no account, a buyer, a line,
    // notes, a recipient and a file.
    w->cmbDok()->setValue(QStringLiteral("KFVAT"));
    w->cmbIndfpl()->setValue(1);
    w->cmbDni()->setEditText(QStringLiteral("30"));
    w->cmbIndrch()->setValue(QVariant());
    w->cmbIndwal()->setValue(QStringLiteral("PLN"));
    World::exec("INSERT INTO swkon (Indkon, symbol, nazwa, indfpl, TerDni) VALUES (5, 'ABC', "
                "'Abc', 1, 21)");
    World::exec("INSERT INTO swpko (Indpko, Indkon, nazwisko, Imie) VALUES (1, 5, 'Nowak', 'Jan')");
    dao::Recordset rs
        = BaseDatabase.openRecordset(QStringLiteral("SELECT * FROM swkon WHERE Indkon = 5"));
    w->WpiszSWKON(rs);
    rs.close();
    putLine(w, QStringLiteral("10,00"), QString(), QStringLiteral("1"));
    w->txtUwagi()->setPlainText(QStringLiteral("Powód korekty: zwrot"));
    w->lstZrodlo()->addTopLevelItem(
        new QTreeWidgetItem(QStringList { QStringLiteral("skan"), QStringLiteral("/tmp/a.pdf") }));
    // The corrected-kind box is disabled by hand, so the restart must enable it again.
    w->cmbDokKor()->setEnabled(false);
    w->setZmieniony(true);
    // Form 1 unticks the cash box, another item the restart must restore.
    QVERIFY(!w->cbAutoKP()->isChecked());

    way(world, w);
    // A failed QVERIFY or QCOMPARE inside the lambda returns only from the lambda, so the failure
    // is checked here before comparing.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(startState(w), loaded);
    if (emptied)
        QCOMPARE(emptyState(w), empty);
}

// Ctrl+Enter in the rate box saves at once: the rate's leave action replays the lines first, so
// the save reads lines priced at the rate it stores.
void TestDokFadok::ctrlEnterReplaysTypedRate()
{
    World world;
    DokFadok *w = euroLine(world, QStringLiteral("FWDT"));
    QVariant storedRate;
    QString storedPrice;
    SalesDocumentSaveInstall([&](DokFadok &editor) {
        storedRate = editor.Kurs();
        storedPrice = fadok::GridCellAt(editor.gridPoz(), 1, fadok::kCenaNetto);
        return false;
    });
    // Focus is set and the focus-in sent, so the editor's enter action runs and the rate box is
    // the focus widget when the key arrives.
    w->txtKurs()->setFocus();
    focusIn(w->txtKurs());
    QCOMPARE(w->focusWidget(), w->txtKurs());
    w->txtKurs()->setTextValue(QStringLiteral("4,5"));
    // The seam sees 4,5 and the PLN price 45,00, so the leave action replayed the lines before the
    // save read them. The totals show 90,00.
    QTest::keyClick(w->txtKurs(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(storedRate.toDouble(), 4.5);
    QCOMPARE(storedPrice, QStringLiteral("45,00"));
    QCOMPARE(w->txtRazNetto()->number(), 90.0);
}

// A failure inside the totals is reported under the procedure's name, never swallowed.
void TestDokFadok::totalsFailureReported()
{
    World world;
    world.useRegister(Register());
    DokFadok *w = world.open();
    putLine(w, QStringLiteral("10,00"), QString(), QStringLiteral("1"));
    // The hook is called at named steps; throwing at "suma" fails inside SumujWartosc.
    FadokLoadTestHook([](const QString &step) {
        if (step == QLatin1String("suma"))
            throw std::runtime_error("totals");
    });
    verrors::Recorder reports;
    w->SumujWartosc();
    // The hook is removed right after the call, so no later editor call throws.
    FadokLoadTestHook({});
    // The report is named by the window caption, a colon and the procedure.
    QCOMPARE(
        reports.procedures(), QStringList { w->windowTitle() + QStringLiteral(":SumujWartosc") });
}

// The units of the sample database, and the longest the units' dictionary takes (10 letters),
// show whole in the lines' "J.m." column at 96 dpi, on a new document and again after the
// register's layout was set up a second time.
void TestDokFadok::unitColumnShowsTheUnitsWhole()
{
    World world;
    // No register is written; the editor loads with the current register left by the reset.
    DokFadok *w = world.open();
    for (int i = 0; i < 2; ++i) {
        vui::FlexGrid *grid = w->gridPoz();
        const int col = GridColFind(grid, QStringLiteral("J.m."));
        QVERIFY(col >= 0);
        // The room for text is the column width less the focus frame margin plus 1 on each side.
        const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
        const int room = grid->columnWidth(col) - 2 * margin;
        for (const char *unit : { "szt", "kg", "opak", "godz", "usł", "komplet", "opakowanie" }) {
            const QString text = QString::fromUtf8(unit);
            QVERIFY2(grid->fontMetrics().horizontalAdvance(text) <= room,
                qPrintable(QStringLiteral("%1: %2 px").arg(text).arg(room)));
        }
        // NowyDokument sets up the layout again, so the second pass checks the column after that.
        w->NowyDokument();
    }
}

QTEST_MAIN(TestDokFadok)
#include "test_dokfadok.moc"
