// The report style editor: reading an element text, what opening shows for the stored flag, the
// standard box's switches, what OK stores (every key or the flag alone), the preview of the frame,
// colour value 1, Anuluj, and a user who may not write.

#include "core/baselist.h"
#include "core/basepar.h"
#include "core/connection.h"
#include "core/user.h"
#include "platform/ui/host.h"
#include "platform/ui/kelcolor.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kellist.h"
#include "report_ui/rapparstyl.h"
#include "support/uiharness.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using uitest::UiHarness;

namespace {

struct World {
    UiHarness h;
    World()
    {
        BaseDatabase = h.db();
        RapStyl() = StylRaportu();
        // the open database's list entry, which the write check asks
        BaseListItem item;
        item.Name = QStringLiteral("test");
        item.Path = h.databasePath();
        BaseList << item;
        vui::KelCombo *c = vui::host()->cmbBaza();
        c->setBlockClick(true);
        c->AddEntry(item.Path, item.Name);
        c->setValue(item.Path);
        c->setBlockClick(false);
        UserRights = QStringLiteral("EDW");
    }
    ~World()
    {
        BaseList.clear();
        BaseDatabase = dao::Database();
    }
    QString par(const char *key)
    {
        return BaseParRead(h.db(), QString::fromLatin1(key), QStringLiteral("?"));
    }
    int styleRows()
    {
        int n = 0;
        for (const RepStyleKey &k : RepStyleKeys()) {
            dao::Recordset rs = h.db().openRecordset(
                QStringLiteral("SELECT COUNT(*) FROM dbpar WHERE Indpar = ?"),
                { QString::fromLatin1(k.key) });
            n += rs.value(0).toInt();
            rs.close();
        }
        return n;
    }
};

} // namespace

class TestRapParStyl : public QObject {
    Q_OBJECT

private slots:
    void parseElement_data();
    void parseElement();
    void openingByStoredFlag_data();
    void openingByStoredFlag();
    void standardSwitches();
    void standardPlusOneChangeWritesEveryKey();
    void elementToggles();
    void framePreview_data();
    void framePreview();
    void untouchedFieldsStay();
    void cancelKeepsRapStyl();
    void userWithoutWriteRight();
};

void TestRapParStyl::parseElement_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("parsed");
    QTest::newRow("empty") << ""
                           << "0,0,0,0";
    QTest::newRow("bold and red") << "1,0,0,255"
                                  << "1,0,0,255";
    QTest::newRow("1,1 is bold only") << "1,1"
                                      << "1,0,0,0";
    QTest::newRow("no comma at all") << "1"
                                     << "0,0,0,0";
    QTest::newRow("system colour") << "0,1,0,-2147483640"
                                   << "0,1,0,-2147483640";
    QTest::newRow("halves to even") << "0.5,1.5,2.5,3.5"
                                    << "0,2,2,4";
    QTest::newRow("leading numbers") << "1x,0 ,1a,12abc"
                                     << "1,0,1,12";
}

void TestRapParStyl::parseElement()
{
    QFETCH(QString, text);
    QFETCH(QString, parsed);
    QCOMPARE(ElementText(ParsujElement(text)), parsed);
}

void TestRapParStyl::openingByStoredFlag_data()
{
    QTest::addColumn<QString>("stored"); // "-": no row at all
    QTest::addColumn<bool>("standard");
    QTest::newRow("no style rows") << "-" << true;
    QTest::newRow("empty flag") << "" << true;
    QTest::newRow("flag 2") << "2" << true;
    QTest::newRow("own style") << "0" << false;
}

void TestRapParStyl::openingByStoredFlag()
{
    QFETCH(QString, stored);
    QFETCH(bool, standard);
    World w;
    if (stored != QLatin1String("-")) {
        BaseParSave(w.h.db(), QStringLiteral("RapStandard"), stored);
        BaseParSave(w.h.db(), QStringLiteral("RapRamStyl"), QStringLiteral("3"));
    }
    rapParStyl d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Styl raportów"));
    QCOMPARE(w.styleRows(), 25);
    QCOMPARE(d.cbStandard->isChecked(), standard);
    QCOMPARE(d.cmbObraStylLini->Value().toInt(), standard ? 1 : 3);
    QCOMPARE(d.styl().RapEleIdentRap, standard ? QStringLiteral("1,0,0,0") : QString());
    QCOMPARE(d.listElementy->currentItem()->text(), QStringLiteral("Nagłówek raportu"));
    QCOMPARE(d.txtWlasWidok->text(), QStringLiteral("Nagłówek raportu"));
}

// Own style saved, then the standard one (the flag alone is written), then unticking brings the
// own style back.
void TestRapParStyl::standardSwitches()
{
    World w;
    BaseParSave(w.h.db(), QStringLiteral("RapStandard"), QStringLiteral("0"));
    BaseParSave(w.h.db(), QStringLiteral("RapLinieStyl"), QStringLiteral("4"));
    {
        rapParStyl d;
        QVERIFY(!d.cbStandard->isChecked());
        d.cbStandard->click();
        QCOMPARE(d.cmbLinieStyl->Value().toInt(), 1);
        UiHarness::click(&d, QStringLiteral("cmdZapisz"));
    }
    QCOMPARE(w.par("RapStandard"), QStringLiteral("1"));
    QCOMPARE(w.par("RapLinieStyl"), QStringLiteral("4"));
    QCOMPARE(RapStyl().RapStandard, QStringLiteral("1"));
    rapParStyl d;
    QVERIFY(d.cbStandard->isChecked());
    d.cbStandard->click();
    QCOMPARE(d.cmbLinieStyl->Value().toInt(), 4);
    QCOMPARE(d.styl().RapStandard, QStringLiteral("0"));
}

void TestRapParStyl::standardPlusOneChangeWritesEveryKey()
{
    World w;
    rapParStyl d;
    QVERIFY(d.cbStandard->isChecked());
    d.cmbLogoMiejsce->setValue(QStringLiteral("Prawy"));
    QVERIFY(!d.cbStandard->isChecked()); // a change unticks without reloading
    UiHarness::click(&d, QStringLiteral("cmdZapisz"));
    QCOMPARE(w.par("RapStandard"), QStringLiteral("0"));
    QCOMPARE(w.par("RapLogoMiejsce"), QStringLiteral("Prawy"));
    QCOMPARE(w.par("RapEleIdentRap"), QStringLiteral("1,0,0,0"));
    QCOMPARE(w.par("RapElePoleInne"), QStringLiteral("0,0,0,0"));
    QCOMPARE(w.par("RapRamKolTla"), QStringLiteral("16777215"));
}

void TestRapParStyl::elementToggles()
{
    World w;
    BaseParSave(w.h.db(), QStringLiteral("RapStandard"), QStringLiteral("0"));
    rapParStyl d;
    d.listElementy->setValue(QStringLiteral("RapElePoleSuma"));
    QCOMPARE(d.txtWlasWidok->text(), QStringLiteral("Pola sum"));
    d.cbWlasBold->click();
    d.cbWlasUnder->click();
    d.colWlasKolor->setValue(255);
    QCOMPARE(d.styl().RapElePoleSuma, QStringLiteral("1,0,1,255"));
    QVERIFY(d.txtWlasWidok->font().bold());
    auto *sum = d.picStrona->findChild<QLabel *>(QStringLiteral("labSuma"));
    QVERIFY(sum->font().bold() && sum->font().underline());
    QCOMPARE(sum->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    UiHarness::click(&d, QStringLiteral("cmdZapisz"));
    QCOMPARE(w.par("RapElePoleSuma"), QStringLiteral("1,0,1,255"));
    QCOMPARE(w.par("RapElePoleUwag"), QString()); // untouched, empty, kept
}

void TestRapParStyl::framePreview_data()
{
    QTest::addColumn<int>("thickness");
    QTest::addColumn<int>("pixels");
    QTest::newRow("Włos") << 0 << 1;
    QTest::newRow("3.5 pkt") << 70 << 7;
}

void TestRapParStyl::framePreview()
{
    QFETCH(int, thickness);
    QFETCH(int, pixels);
    World w;
    rapParStyl d;
    d.cmbObraBrubLini->setValue(10);
    d.cmbObraBrubLini->setValue(thickness);
    QCOMPARE(d.picStrona->findChild<StylShape *>(QStringLiteral("shObra"))->borderWidth, pixels);
    d.colObraKolTla->setValue(1); // the window frame's system colour
    UiHarness::click(&d, QStringLiteral("cmdZapisz"));
    QCOMPARE(w.par("RapRamGrub"), QString::number(thickness));
    QCOMPARE(w.par("RapRamKolTla"), QStringLiteral("-2147483642"));
}

// Values no list offers (frame style 2, thickness 15) and a line colour kept as 1 stay as stored
// when the user ticks only the logo's shadow; so does a field another station changed meanwhile.
// Twice: the second OK starts from what the first stored.
void TestRapParStyl::untouchedFieldsStay()
{
    World w;
    for (const auto &[key, value] : { std::pair { "RapStandard", "0" }, { "RapRamStyl", "2" },
             { "RapRamGrub", "15" }, { "RapLinieKolor", "1" } })
        BaseParSave(w.h.db(), QString::fromLatin1(key), QString::fromLatin1(value));
    for (int round = 1; round <= 2; ++round) {
        rapParStyl d;
        QVERIFY(!d.cbStandard->isChecked());
        d.cbLogoCien->click();
        BaseParSave(w.h.db(), QStringLiteral("RapLinieStyl"), QString::number(round + 2));
        UiHarness::click(&d, QStringLiteral("cmdZapisz"));
        QCOMPARE(w.par("RapLogoCien"), round == 1 ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(w.par("RapRamStyl"), QStringLiteral("2"));
        QCOMPARE(w.par("RapRamGrub"), QStringLiteral("15"));
        QCOMPARE(w.par("RapLinieKolor"), QStringLiteral("1"));
        QCOMPARE(w.par("RapLinieStyl"), QString::number(round + 2));
        QCOMPARE(w.par("RapStandard"), QStringLiteral("0"));
        QCOMPARE(RapStyl().RapRamGrub, qint16(15));
    }
}

void TestRapParStyl::cancelKeepsRapStyl()
{
    World w;
    BaseParSave(w.h.db(), QStringLiteral("RapStandard"), QStringLiteral("0"));
    rapParStyl d;
    const StylRaportu read = RapStyl();
    d.cmbLinieStyl->setValue(0);
    UiHarness::click(&d, QStringLiteral("cmdAnuluj"));
    QCOMPARE(RapStyl().RapLinieStyl, read.RapLinieStyl);
    QCOMPARE(w.par("RapLinieStyl"), QStringLiteral("1"));
}

void TestRapParStyl::userWithoutWriteRight()
{
    World w;
    UserRights = QStringLiteral("P");
    rapParStyl d;
    d.cmbLogoMiejsce->setValue(QString());
    w.h.prompts().answer(
        vui::Answer::Ok, QStringLiteral("Brak uprawnień do wykonania tej operacji."));
    UiHarness::click(&d, QStringLiteral("cmdZapisz"));
    QCOMPARE(w.par("RapLogoMiejsce"), QStringLiteral("Lewy"));
    QCOMPARE(w.par("RapStandard"), QStringLiteral("1"));
}

QTEST_MAIN(TestRapParStyl)
#include "test_rapparstyl.moc"
