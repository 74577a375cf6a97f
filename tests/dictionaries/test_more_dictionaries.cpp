// The dictionaries built on the frame besides units, periods, groups, rates and classifications:
// currencies in capitals, counter keys found again by name, the discount percentages, the
// account fields this program never writes, the payment flags and days, the markers of one
// program code, and the rows that other tables still use.

#include "core/connection.h"
#include "core/user.h"
#include "core/usersfixture.h"
#include "dictionaries/install.h"
#include "dictionaries/more.h"
#include "forms_common/formwindows.h"
#include "main_window/mdimenu.h"
#include "main_window/windowcatalog.h"
#include "platform/errors/errors.h"
#include "platform/ui/kellist.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/windows.h"
#include "support/uiharness.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using uitest::UiHarness;

namespace {

const QString kQuestion = QStringLiteral("Dane zostały zmienione. Zapisać zmiany?");

template <class W> W *open(const char *name)
{
    auto *w = vui::windows().load<W>(QString::fromLatin1(name), [] { return new W; });
    w->show();
    return w;
}

QLineEdit *box(QWidget *w, const char *name)
{
    return UiHarness::find<QLineEdit>(w, QString::fromLatin1(name));
}

vui::KelList *listOf(QWidget *w, const char *name)
{
    return UiHarness::find<vui::KelList>(w, QString::fromLatin1(name));
}

QVariant scalar(const QString &sql, const QVariantList &params = {})
{
    return BaseDatabase.scalar(sql, params);
}

// The harness's database connected as the program's database, user "AD" who may write; the
// windows left open are deleted at the end.
struct World {
    explicit World(const uitest::HarnessOptions &o = uitest::HarnessOptions(), bool connect = true)
        : h(o)
    {
        if (connect)
            open();
    }
    void open() { usersfixture::openAsEditor(h.databasePath()); }
    ~World()
    {
        h.verify();
        UiHarness::closeWindows();
        usersfixture::resetCore();
    }
    UiHarness h;
};

void leave(QWidget *w)
{
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(w, &out);
}

} // namespace

class TestMoreDictionaries : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        WindowCatalogClear();
        DictionariesInstall();
    }
    void cleanup() { WindowCatalogClear(); }
    void currencySymbolInCapitals();
    void refusedWhileInUse_data();
    void refusedWhileInUse();
    void discountGroups();
    void bankAccountKeepsReadOnlyParts();
    void paymentFormFlags();
    void paymentTerms();
    void markersOfOneProgram();
    void markersBroughtForwardByMenu();
    void slownikShowOverOpenMarkersCancelled();
    void viewOnlyUserAfterOpening();
};

void TestMoreDictionaries::currencySymbolInCapitals()
{
    World t;
    UiHarness &h = t.h;
    BaseDatabase.execute(QStringLiteral("DELETE FROM swwal"));
    auto *w = open<slo::SloSWWAL>("sloSWWAL");
    w->Nowy();
    box(w, "txtIndwal")->setText(QStringLiteral("eur"));
    leave(box(w, "txtIndwal"));
    QCOMPARE(box(w, "txtIndwal")->text(), QStringLiteral("EUR"));
    box(w, "txtNazwa")->setText(QStringLiteral("Euro"));
    QVERIFY(w->Zapisz());
    QCOMPARE(scalar(QStringLiteral("SELECT nazwa FROM swwal WHERE Indwal = 'EUR'")).toString(),
        QStringLiteral("Euro"));
    QCOMPARE(listOf(w, "lstSWWAL")->Value().toString(), QStringLiteral("EUR"));
    QVERIFY(!w->newEntry());

    // A duplicate symbol (typed in small letters, saved without leaving the box) is refused by
    // the database; the entry stays as typed.
    w->Nowy();
    box(w, "txtIndwal")->setText(QStringLiteral("eur"));
    box(w, "txtNazwa")->setText(QStringLiteral("Drugie euro"));
    verrors::Recorder errors;
    QVERIFY(!w->Zapisz());
    QCOMPARE(errors.procedures(), QStringList { QStringLiteral("Waluty:Zapisz") });
    QVERIFY(w->newEntry());
    QVERIFY(w->changed());
    QCOMPARE(box(w, "txtNazwa")->text(), QStringLiteral("Drugie euro"));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM swwal")).toInt(), 1);

    // Yes on closing with a save that fails keeps the window open with the entry.
    h.prompts().answer(vui::Answer::Yes, kQuestion);
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QCOMPARE(box(w, "txtNazwa")->text(), QStringLiteral("Drugie euro"));
}

// Every dictionary whose rows other tables join to refuses to delete a row still used; the
// payment terms are only copied as a number of days and delete freely.
void TestMoreDictionaries::refusedWhileInUse_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("seed"); // the dictionary row
    QTest::addColumn<QString>("user"); // a row using it
    QTest::addColumn<QString>("shown"); // the row's shown text in the message
    QTest::addColumn<QString>("count"); // the dictionary rows of that key left
    QTest::addColumn<bool>("refused");

    QTest::newRow("currency by a document")
        << "sloSWWAL"
        << "Waluty"
        << "INSERT INTO swwal (Indwal, nazwa) VALUES ('XQZ', 'Dolar')"
        << "UPDATE fadok SET Indwal = 'XQZ' WHERE Inddok = (SELECT MIN(Inddok) FROM fadok)"
        << "XQZ Dolar"
        << "SELECT COUNT(*) FROM swwal WHERE Indwal = 'XQZ'" << true;
    QTest::newRow("currency by a register")
        << "sloSWWAL"
        << "Waluty"
        << "INSERT INTO swwal (Indwal, nazwa) VALUES ('XQZ', 'Dolar')"
        << "UPDATE swrsp SET Indwal = 'XQZ' WHERE Indrsp = (SELECT MIN(Indrsp) FROM swrsp)"
        << "XQZ Dolar"
        << "SELECT COUNT(*) FROM swwal WHERE Indwal = 'XQZ'" << true;
    QTest::newRow("contractor group")
        << "sloSWGKO"
        << "Grupy kontrahentów"
        << "INSERT INTO swgko (Indgko, nazwa) VALUES (990001, 'O''Brien i s-ka')"
        << "UPDATE swkon SET Indgko = 990001 WHERE Indkon = (SELECT MIN(Indkon) FROM swkon)"
        << "O'Brien i s-ka"
        << "SELECT COUNT(*) FROM swgko WHERE Indgko = 990001" << true;
    QTest::newRow("discount group")
        << "sloSWGRB"
        << "Grupy rabatowe"
        << "INSERT INTO swgrb (Indgrb, nazwa) VALUES (990001, 'Hurt')"
        << "UPDATE swpro SET Indgrb = 990001 WHERE Indpro = (SELECT MIN(Indpro) FROM swpro)"
        << "Hurt"
        << "SELECT COUNT(*) FROM swgrb WHERE Indgrb = 990001" << true;
    QTest::newRow("bank account")
        << "sloSWRCH"
        << "Rachunki bankowe [własne]"
        << "INSERT INTO swrch (Indrch, nazwa) VALUES (990001, 'Konto')"
        << "UPDATE fadok SET Indrch = 990001 WHERE Inddok = (SELECT MIN(Inddok) FROM fadok)"
        << "Konto"
        << "SELECT COUNT(*) FROM swrch WHERE Indrch = 990001" << true;
    QTest::newRow("payment form by a document")
        << "sloSWFPL"
        << "Formy płatności"
        << "INSERT INTO swfpl (Indfpl, nazwa) VALUES (990001, 'Barter')"
        << "UPDATE fadok SET Indfpl = 990001 WHERE Inddok = (SELECT MIN(Inddok) FROM fadok)"
        << "Barter"
        << "SELECT COUNT(*) FROM swfpl WHERE Indfpl = 990001" << true;
    QTest::newRow("payment form by a transport order")
        << "sloSWFPL"
        << "Formy płatności"
        << "INSERT INTO swfpl (Indfpl, nazwa) VALUES (990001, 'Barter')"
        << "UPDATE trdok SET Indfpl = 990001 WHERE Inddok = (SELECT MIN(Inddok) FROM trdok)"
        << "Barter"
        << "SELECT COUNT(*) FROM swfpl WHERE Indfpl = 990001" << true;
    QTest::newRow("currency a register starts with")
        << "sloSWWAL"
        << "Waluty"
        << "INSERT INTO swwal (Indwal, nazwa) VALUES ('XQZ', 'Dolar')"
        << "UPDATE swrsp SET Indwal = NULL, Startwal = 'XQZ' WHERE Indrsp = (SELECT MIN(Indrsp) "
           "FROM swrsp)"
        << "XQZ Dolar"
        << "SELECT COUNT(*) FROM swwal WHERE Indwal = 'XQZ'" << true;
    QTest::newRow("bank account a register starts with")
        << "sloSWRCH"
        << "Rachunki bankowe [własne]"
        << "INSERT INTO swrch (Indrch, nazwa) VALUES (990001, 'Konto')"
        << "UPDATE swrsp SET Startrch = 990001 WHERE Indrsp = (SELECT MIN(Indrsp) FROM swrsp)"
        << "Konto"
        << "SELECT COUNT(*) FROM swrch WHERE Indrch = 990001" << true;
    QTest::newRow("payment form a register starts with")
        << "sloSWFPL"
        << "Formy płatności"
        << "INSERT INTO swfpl (Indfpl, nazwa) VALUES (990001, 'Barter')"
        << "UPDATE swrsp SET Startfpl = 990001 WHERE Indrsp = (SELECT MIN(Indrsp) FROM swrsp)"
        << "Barter"
        << "SELECT COUNT(*) FROM swfpl WHERE Indfpl = 990001" << true;
    QTest::newRow("payment form a contractor prefers")
        << "sloSWFPL"
        << "Formy płatności"
        << "INSERT INTO swfpl (Indfpl, nazwa) VALUES (990001, 'Barter')"
        << "UPDATE swkon SET Indfpl = 990001 WHERE Indkon = (SELECT MIN(Indkon) FROM swkon)"
        << "Barter"
        << "SELECT COUNT(*) FROM swfpl WHERE Indfpl = 990001" << true;
    QTest::newRow("payment form in a file without the transport program's tables is free")
        << "sloSWFPL"
        << "Formy płatności"
        << "INSERT INTO swfpl (Indfpl, nazwa) VALUES (990001, 'Barter')"
        << "DROP TABLE trdok"
        << "Barter"
        << "SELECT COUNT(*) FROM swfpl WHERE Indfpl = 990001" << false;
    QTest::newRow("marker of a product group")
        << "sloSWWKS"
        << "Wyróżniki księgowe sprzedaży"
        << "INSERT INTO swwks (Indprg, Indwks, nazwa) VALUES ('FA', 'Z''1', 'Zet')"
        << "INSERT INTO swgpr (nazwa, Indwks) VALUES ('Grupa Z', 'Z''1')"
        << "Z'1 Zet"
        << "SELECT COUNT(*) FROM swwks WHERE Indprg = 'FA' AND Indwks = 'Z''1'" << true;
    QTest::newRow("marker of a document line")
        << "sloSWWKS"
        << "Wyróżniki księgowe sprzedaży"
        << "INSERT INTO swwks (Indprg, Indwks, nazwa) VALUES ('FA', 'Z''1', 'Zet')"
        << "UPDATE fapoz SET Indwks = 'Z''1' WHERE rowid = (SELECT MIN(rowid) FROM fapoz)"
        << "Z'1 Zet"
        << "SELECT COUNT(*) FROM swwks WHERE Indprg = 'FA' AND Indwks = 'Z''1'" << true;
    QTest::newRow("marker of another program's line is free")
        << "sloSWWKS"
        << "Wyróżniki księgowe sprzedaży"
        << "INSERT INTO swwks (Indprg, Indwks, nazwa) VALUES ('FA', 'Z''1', 'Zet')"
        << "INSERT INTO swwks (Indprg, Indwks, nazwa) VALUES ('MG', 'Z''1', 'Obcy')"
        << "Z'1 Zet"
        << "SELECT COUNT(*) FROM swwks WHERE Indprg = 'FA' AND Indwks = 'Z''1'" << false;
    QTest::newRow("payment term used by a document is free")
        << "sloSWDNI"
        << "Terminy płatności"
        << "INSERT INTO swdni (Inddni, nazwa) VALUES (21, 'Trzy tygodnie')"
        << "UPDATE fadok SET TerDni = 21"
        << "21 Trzy tygodnie"
        << "SELECT COUNT(*) FROM swdni WHERE Inddni = 21" << false;
}

void TestMoreDictionaries::refusedWhileInUse()
{
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QFETCH(QString, seed);
    QFETCH(QString, user);
    QFETCH(QString, shown);
    QFETCH(QString, count);
    QFETCH(bool, refused);

    // The sample documents, registers, contractors and products are the rows that use them.
    World t(uitest::sampleData(3));
    UiHarness &h = t.h;
    QVERIFY(!scalar(QStringLiteral("SELECT COUNT(*) FROM trdok")).isNull());
    BaseDatabase.execute(QStringLiteral("DELETE FROM swdni WHERE Inddni = 21"));
    BaseDatabase.execute(seed);
    BaseDatabase.execute(user);
    const WindowFactory factory = WindowCatalogFactory(window);
    QVERIFY(factory);
    QWidget *w = vui::windows().load<QWidget>(window, factory);
    if (window == QLatin1String("sloSWWKS"))
        dynamic_cast<vui::DictionaryWindow *>(w)->UstawProgram(QStringLiteral("FA"), caption);
    w->show();
    auto *frame = dynamic_cast<slo::DictionaryFrame *>(w);
    // Typed-key lists show the key and the name joined by a tab; the message shows a blank.
    const bool typedKey = window == QLatin1String("sloSWWAL") || window == QLatin1String("sloSWWKS")
        || window == QLatin1String("sloSWDNI");
    QString listed = shown;
    if (typedKey)
        listed.replace(shown.indexOf(QLatin1Char(' ')), 1, QLatin1Char('\t'));
    QVERIFY(frame->list()->setText(listed));
    QCOMPARE(frame->cmdUsun()->isEnabled(), true);

    if (refused)
        h.prompts().answer(vui::Answer::Ok,
            QStringLiteral("Wpis: ") + shown
                + QStringLiteral(" jest używany i nie może zostać usunięty."));
    frame->cmdUsun()->click();
    QCOMPARE(scalar(count).toInt(), refused ? 1 : 0);
    if (refused) {
        QCOMPARE(h.prompts().asked().last().title, caption);
        QVERIFY(h.prompts().inTransaction().isEmpty());
    }
}

void TestMoreDictionaries::discountGroups()
{
    World t;
    BaseDatabase.execute(QStringLiteral("DELETE FROM swgrb"));
    auto *w = open<slo::SloSWGRB>("sloSWGRB");
    // This window has "&Usuń" and "&Nowy" swapped.
    QVERIFY(w->cmdUsun()->x() < w->cmdNowy()->x());
    QVERIFY(w->cmdNowy()->x() < w->cmdZapisz()->x());
    // The empty table: the name and the percentages are disabled until "&Nowy".
    for (const char *name : { "txtNazwa", "txtRabat1", "txtRabat2", "txtRabat3" })
        QVERIFY(!box(w, name)->isEnabled());

    // Two groups of one name; an empty box is stored as Null, above 100 as typed.
    for (int i = 0; i < 2; ++i) {
        w->cmdNowy()->click();
        QVERIFY(w->newEntry());
        box(w, "txtNazwa")->setText(QStringLiteral("Hurt"));
        UiHarness::find<vui::KelNumber>(w, QStringLiteral("txtRabat1"))->setValue(12.5);
        UiHarness::find<vui::KelNumber>(w, QStringLiteral("txtRabat3"))->setValue(150);
        QVERIFY(w->Zapisz());
    }
    const qint64 first = scalar(QStringLiteral("SELECT MIN(Indgrb) FROM swgrb")).toLongLong();
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM swgrb WHERE nazwa = 'Hurt'")).toInt(), 2);
    // The list stands on the row just added, not on the older one of the same name.
    const qint64 last = scalar(QStringLiteral("SELECT MAX(Indgrb) FROM swgrb")).toLongLong();
    QCOMPARE(w->list()->Value().toLongLong(), last);
    QCOMPARE(box(w, "txtIndgrb")->text(), QString::number(last));
    dao::Recordset rs = BaseDatabase.openRecordset(
        QStringLiteral("SELECT rabat1, rabat2, rabat3 FROM swgrb WHERE Indgrb = ?"), { first });
    QCOMPARE(rs.value(QStringLiteral("rabat1")).toDouble(), 12.5);
    QVERIFY(rs.value(QStringLiteral("rabat2")).isNull());
    QCOMPARE(rs.value(QStringLiteral("rabat3")).toDouble(), 150.0);
    rs.close();
    QVERIFY(box(w, "txtIndgrb")->isReadOnly());
}

void TestMoreDictionaries::bankAccountKeepsReadOnlyParts()
{
    World t;
    BaseDatabase.execute(QStringLiteral("DELETE FROM swrch"));
    BaseDatabase.execute(QStringLiteral("INSERT INTO swrch (Indrch, nazwa, Bank, RachLk, "
                                        "RachBank, Rachunek) VALUES (7, 'Główny', 'Bank A', "
                                        "'12', '1020 3040', '1111')"));
    auto *w = open<slo::SloSWRCH>("sloSWRCH");
    QCOMPARE(box(w, "txtBank")->text(), QStringLiteral("Bank A"));
    box(w, "txtBank")->setText(QString());
    box(w, "txtRachunek")->setText(QStringLiteral("2222"));
    QVERIFY(w->Zapisz());
    dao::Recordset rs
        = BaseDatabase.openRecordset(QStringLiteral("SELECT * FROM swrch WHERE Indrch = 7"));
    QVERIFY(rs.value(QStringLiteral("Bank")).isNull());
    QCOMPARE(rs.value(QStringLiteral("Rachunek")).toString(), QStringLiteral("2222"));
    QCOMPARE(rs.value(QStringLiteral("RachLk")).toString(), QStringLiteral("12"));
    QCOMPARE(rs.value(QStringLiteral("RachBank")).toString(), QStringLiteral("1020 3040"));
    rs.close();
}

void TestMoreDictionaries::paymentFormFlags()
{
    World t;
    BaseDatabase.execute(QStringLiteral("DELETE FROM swfpl"));
    BaseDatabase.execute(QStringLiteral("INSERT INTO swfpl (Indfpl, nazwa, AutoRozlicz, "
                                        "BezTerminu) VALUES (3, 'Gotówka', NULL, -1)"));
    auto *w = open<slo::SloSWFPL>("sloSWFPL");
    auto *auto_ = UiHarness::find<QCheckBox>(w, QStringLiteral("cbAutoRozlicz"));
    auto *bez = UiHarness::find<QCheckBox>(w, QStringLiteral("cbBezTerminu"));
    QVERIFY(!auto_->isChecked());
    QVERIFY(bez->isChecked());
    QVERIFY(!w->changed());
    box(w, "txtNazwa")->setText(QStringLiteral("Gotówka!"));
    QVERIFY(w->Zapisz());
    const QVariant stored
        = scalar(QStringLiteral("SELECT AutoRozlicz FROM swfpl WHERE Indfpl = 3"));
    QVERIFY(!stored.isNull());
    QVERIFY(!stored.toBool());
    QVERIFY(scalar(QStringLiteral("SELECT BezTerminu FROM swfpl WHERE Indfpl = 3")).toBool());
}

void TestMoreDictionaries::paymentTerms()
{
    World t;
    UiHarness &h = t.h;
    BaseDatabase.execute(QStringLiteral("DELETE FROM swdni"));
    BaseDatabase.execute(QStringLiteral("INSERT INTO swdni (Inddni, nazwa) VALUES (7, 'Tydzień')"));
    BaseDatabase.execute(
        QStringLiteral("INSERT INTO swdni (Inddni, nazwa) VALUES (30, 'Miesiąc')"));
    auto *w = open<slo::SloSWDNI>("sloSWDNI");
    auto *days = box(w, "txtInddni");

    // The days box takes digits only, up to the 16-bit limit the documents keep.
    w->cmdNowy()->click();
    for (const char *bad : { "abc", "-3", "32768", "1e3" }) {
        days->clear();
        QTest::keyClicks(days, QString::fromLatin1(bad));
        QVERIFY2(days->text() != QString::fromLatin1(bad), bad);
    }
    days->clear();
    QTest::keyClicks(days, QStringLiteral("32767"));
    QCOMPARE(days->text(), QStringLiteral("32767"));

    // An empty box is named by the record check, not reported as an error.
    days->clear();
    box(w, "txtNazwa")->setText(QStringLiteral("Bez dni"));
    verrors::Recorder errors;
    h.prompts().answer(vui::Answer::Ok);
    QVERIFY(!w->Zapisz());
    QVERIFY(h.prompts().asked().last().text.contains(QStringLiteral("INDDNI")));
    QVERIFY(errors.reports().isEmpty());

    days->setText(QStringLiteral("14"));
    box(w, "txtNazwa")->setText(QStringLiteral("Dwa tygodnie"));
    QVERIFY(w->Zapisz());
    auto *list = listOf(w, "lstSWDNI");
    QCOMPARE(list->entryCount(), 3);
    QCOMPARE(list->entry(1).value.toInt(), 14);
    QCOMPARE(list->listIndex(), 1);
    QCOMPARE(list->Text(), QStringLiteral("14\tDwa tygodnie"));
    QVERIFY(!days->isEnabled());

    // A stored term keeps its days; only its name changes.
    box(w, "txtNazwa")->setText(QStringLiteral("Dwa tygodnie netto"));
    QVERIFY(w->Zapisz());
    QCOMPARE(scalar(QStringLiteral("SELECT nazwa FROM swdni WHERE Inddni = 14")).toString(),
        QStringLiteral("Dwa tygodnie netto"));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM swdni")).toInt(), 3);
}

void TestMoreDictionaries::markersOfOneProgram()
{
    World t;
    BaseDatabase.execute(QStringLiteral("DELETE FROM swwks"));
    BaseDatabase.execute(QStringLiteral(
        "INSERT INTO swwks (Indprg, Indwks, nazwa) VALUES ('MG', 'A1', 'Magazynowy')"));
    auto *w = open<slo::SloSWWKS>("sloSWWKS");
    QCOMPARE(w->windowTitle(), QStringLiteral("Wyrózniki księgowe"));
    w->UstawProgram(QStringLiteral("FA"), QString());
    QCOMPARE(w->windowTitle(), QStringLiteral("Wyrózniki księgowe"));
    // Another program's marker is neither shown nor touched.
    QCOMPARE(w->list()->entryCount(), 0);
    QVERIFY(!box(w, "txtNazwa")->isEnabled());

    w->cmdNowy()->click();
    box(w, "txtIndwks")->setText(QStringLiteral("A1"));
    box(w, "txtNazwa")->setText(QStringLiteral("Sprzedaż"));
    QVERIFY(w->Zapisz());
    QCOMPARE(scalar(QStringLiteral("SELECT nazwa FROM swwks WHERE Indprg = 'FA' AND Indwks = 'A1'"))
                 .toString(),
        QStringLiteral("Sprzedaż"));
    QCOMPARE(w->list()->entryCount(), 1);
    QVERIFY(box(w, "txtNazwa")->isEnabled());

    // The markers of another code after UstawProgram; BaseChange goes back to "FA".
    w->UstawProgram(QStringLiteral("MG"), QStringLiteral("Wyróżniki"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Wyróżniki"));
    QCOMPARE(box(w, "txtNazwa")->text(), QStringLiteral("Magazynowy"));
    w->BaseChange();
    QCOMPARE(w->programCode(), QStringLiteral("FA"));
    QCOMPARE(box(w, "txtNazwa")->text(), QStringLiteral("Sprzedaż"));
    QCOMPARE(scalar(QStringLiteral("SELECT nazwa FROM swwks WHERE Indprg = 'MG'")).toString(),
        QStringLiteral("Magazynowy"));
}

// The menu brings an open markers window forward with its contents: unsaved edits survive.
void TestMoreDictionaries::markersBroughtForwardByMenu()
{
    uitest::HarnessOptions o;
    o.fakeHost = false;
    World t(o, false);
    UiHarness &h = t.h;
    MdiMenu m;
    t.open();
    BaseDatabase.execute(QStringLiteral("DELETE FROM swwks"));
    BaseDatabase.execute(
        QStringLiteral("INSERT INTO swwks (Indprg, Indwks, nazwa) VALUES ('FA', 'S', 'Sprzedaż')"));
    QAction *item = m.action(QStringLiteral("mnuSloWyrozniki"));
    QVERIFY(item);
    item->trigger();
    auto *w = vui::windows().find<slo::SloSWWKS>(QStringLiteral("sloSWWKS"));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Wyróżniki księgowe sprzedaży"));
    box(w, "txtNazwa")->setText(QStringLiteral("Zmieniona"));
    QVERIFY(w->changed());
    item->trigger();
    QCOMPARE(vui::windows().find<slo::SloSWWKS>(QStringLiteral("sloSWWKS")), w);
    QCOMPARE(box(w, "txtNazwa")->text(), QStringLiteral("Zmieniona"));
    QVERIFY(w->changed());
    h.prompts().answer(vui::Answer::No, kQuestion);
    w->close();
}

// The line editor's Insert over an open markers window with changes: Anuluj to the closing
// question leaves that window as it was and opens no modal one.
void TestMoreDictionaries::slownikShowOverOpenMarkersCancelled()
{
    World t;
    UiHarness &h = t.h;
    BaseDatabase.execute(
        QStringLiteral("INSERT INTO swwks (Indprg, Indwks, nazwa) VALUES ('FA', 'S', 'Sprzedaż')"));
    auto *w = open<slo::SloSWWKS>("sloSWWKS");
    w->UstawProgram(QStringLiteral("FA"), QStringLiteral("Wyróżniki księgowe sprzedaży"));
    box(w, "txtNazwa")->setText(QStringLiteral("Zmieniona"));
    h.prompts().answer(vui::Answer::Cancel, kQuestion);
    int made = 0;
    SlownikShow(
        [&]() -> QDialog * {
            ++made;
            return new slo::SloSWWKS;
        },
        QStringLiteral("sloSWWKS"), h.host().window(), QStringLiteral("FA"));
    QCOMPARE(made, 0);
    QCOMPARE(vui::windows().find<slo::SloSWWKS>(QStringLiteral("sloSWWKS")), w);
    QVERIFY(w->isVisible());
    QCOMPARE(box(w, "txtNazwa")->text(), QStringLiteral("Zmieniona"));
    QVERIFY(w->changed());
    QCOMPARE(h.pendingModals(), 0);
    h.prompts().answer(vui::Answer::No, kQuestion);
    w->close();
}

// The currencies window stays open to a user who became view-only: nothing is written.
void TestMoreDictionaries::viewOnlyUserAfterOpening()
{
    World t;
    UiHarness &h = t.h;
    BaseDatabase.execute(QStringLiteral("DELETE FROM swwal"));
    BaseDatabase.execute(
        QStringLiteral("INSERT INTO swwal (Indwal, nazwa) VALUES ('PLN', 'Złoty')"));
    auto *w = open<slo::SloSWWAL>("sloSWWAL");
    box(w, "txtNazwa")->setText(QStringLiteral("Złoty polski"));
    QVERIFY(w->changed());
    UserRights = QStringLiteral("P");
    h.prompts().answer(vui::Answer::Ok, UserNoRightsText);
    QVERIFY(!w->Zapisz());
    h.prompts().answer(vui::Answer::Ok, UserNoRightsText);
    w->Usun();
    QCOMPARE(scalar(QStringLiteral("SELECT nazwa FROM swwal WHERE Indwal = 'PLN'")).toString(),
        QStringLiteral("Złoty"));
    h.prompts().answer(vui::Answer::No, kQuestion);
    w->close();
}

QTEST_MAIN(TestMoreDictionaries)
#include "test_more_dictionaries.moc"
