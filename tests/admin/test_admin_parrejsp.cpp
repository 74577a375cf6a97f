// The register parameters dialog: the lock of a register with documents and its hidden key, the
// cut template part that stays editable, a first document stored elsewhere between load and
// save, the rules in the dialog's order, the currency rule, the dirty state, rights, which
// windows hear of a save, and that a save writes only the fields the user changed.

#include "admin/dlgparrejsp.h"
#include "core/regstore.h"
#include "main_window/workingstate.h"
#include "paramsfixture.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kellist.h"
#include "platform/ui/windows.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

using uitest::UiHarness;

namespace {

// A document list that counts the register broadcasts it hears.
class FakeDocumentList : public QWidget, public vui::RejestrChangeTarget {
public:
    int heard = 0;
    void RejestrChange() override { ++heard; }
};

qint32 addRegister(const QString &name, const QString &szablon, bool withDocument)
{
    BaseDatabase.execute(
        QStringLiteral("INSERT INTO swrsp (nazwa, Dokumenty, PodstawaVAT, SposobVAT, NumSzablon, "
                       "NumMiesieczna, NumAuto, Indwal, Startwal) VALUES (?, 'FVAT,KFVAT,', "
                       "'NETTO', 'POZYCJA', ?, 0, -1, 'PLN', 'PLN')"),
        { name, szablon });
    const qint32 key = BaseDatabase.lastInsertId();
    if (withDocument)
        BaseDatabase.execute(
            QStringLiteral(
                "INSERT INTO fadok (Indrsp, Inddok, Numer) VALUES (?, 'FVAT', '1/12/26')"),
            { key });
    return key;
}

// As stored, unconverted: a flag another program wrote as 1 reads "1", the program's own "-1".
QString stored(qint32 key, const char *field)
{
    return BaseDatabase
        .scalar(QStringLiteral("SELECT CAST(%1 AS TEXT) FROM swrsp WHERE Indrsp = ?")
                    .arg(QString::fromLatin1(field)),
            { key })
        .toString();
}

dlgParRejSp *open(qint32 key)
{
    auto *w = vui::windows().load<dlgParRejSp>(
        QStringLiteral("dlgParRejSp"), [] { return new dlgParRejSp; });
    w->setNumRejestr(key);
    w->RejestrChange();
    return w;
}

void makeCurrent(UiHarness &h, qint32 key)
{
    vui::KelCombo *c = h.host().cmbSpRejestr();
    c->setDatabase(BaseDatabase);
    c->setSlownik(QStringLiteral("SWRSP")); // as the main window's selector
    RejestrComboWczytaj();
    c->setBlockClick(true);
    c->setValue(key);
    c->setBlockClick(false);
    OdczytSpRejestr();
}

void ctrlL(dlgParRejSp *w)
{
    w->tabPar->tabBar()->setFocus();
    QTest::keyClick(w->tabPar->tabBar(), Qt::Key_L, Qt::ControlModifier);
}

} // namespace

class TestParRejSp : public QObject {
    Q_OBJECT

private slots:
    void lockAndHiddenKey();
    void cutTemplatePartStaysEditable();
    void firstDocumentElsewhereKeepsNumbering();
    void savingCurrentRegisterLocksAgain();
    void rulesInDialogOrder();
    void currencyRule();
    void nameOnlyChangeSavedByOk();
    void otherRegisterTellsNoWindow();
    void viewOnlyRegisterRefused();
    void sampleRegisterKeepsItsKinds();
    void untouchedFieldsStayAsStored();
};

void TestParRejSp::lockAndHiddenKey()
{
    UiHarness h;
    paramstest::Connected c(h);
    const qint32 empty
        = addRegister(QStringLiteral("Pusty"), QStringLiteral("Numer/Miesiąc/Rok[2]"), false);
    const qint32 full
        = addRegister(QStringLiteral("Pełny"), QStringLiteral("Numer/Miesiąc/Rok[2]"), true);
    dlgParRejSp *w = open(empty);
    QVERIFY(!w->zablokowany());
    QVERIFY(w->cmbNumS2->isEnabled());
    QVERIFY(!w->cmbNumS1->isEnabled()); // part 1 is always "Numer"
    w->setNumRejestr(full);
    w->RejestrChange();
    QVERIFY(w->zablokowany());
    for (QWidget *locked : std::initializer_list<QWidget *> { w->cmbNumS2, w->cmbNumS3, w->txtNumPo,
             w->cmbPodstawa, w->cmbSposob, w->obNumMiesieczna })
        QVERIFY(!locked->isEnabled());
    QCOMPARE(w->cmbNumS2->Text(), QStringLiteral("Miesiąc"));
    // The key does nothing on another tab, lifts the lock on "Numeracja".
    w->tabPar->setCurrentIndex(0);
    ctrlL(w);
    QVERIFY(w->zablokowany());
    w->tabPar->setCurrentIndex(2);
    ctrlL(w);
    QVERIFY(!w->zablokowany());
    QVERIFY(w->cmbNumS2->isEnabled());
    QVERIFY(w->cmbPodstawa->isEnabled());
    // The next load locks again.
    w->RejestrChange();
    QVERIFY(w->zablokowany());
}

void TestParRejSp::cutTemplatePartStaysEditable()
{
    UiHarness h;
    paramstest::Connected c(h);
    const qint32 key = addRegister(QStringLiteral("Stary"), QStringLiteral("Numer/Rok[4"), true);
    dlgParRejSp *w = open(key);
    QVERIFY(w->zablokowany());
    QCOMPARE(w->txtNumPo->text(), QStringLiteral("Rok[4"));
    QVERIFY(w->txtNumPo->isEnabled());
    QVERIFY(!w->cmbNumS2->isEnabled());
    w->txtNumPo->setText(QStringLiteral("FV"));
    QVERIFY(UiHarness::click(w, QStringLiteral("cmdZapisz")));
    QCOMPARE(stored(key, "NumSzablon"), QStringLiteral("Numer/FV"));
}

void TestParRejSp::firstDocumentElsewhereKeepsNumbering()
{
    UiHarness h;
    paramstest::Connected c(h);
    const qint32 key
        = addRegister(QStringLiteral("Nowy"), QStringLiteral("Numer/Miesiąc/Rok[2]"), false);
    dlgParRejSp *w = open(key);
    QVERIFY(!w->zablokowany());
    w->cmbNumS3->setValue(QStringLiteral("/Rok[4]"));
    w->cmbPodstawa->setValue(QStringLiteral("BRUTTO"));
    w->txtNazdzial->setText(QStringLiteral("Nowy 2"));
    {
        // Another station stores the register's first document meanwhile.
        dao::Database other = dao::Database::open(h.databasePath());
        other.execute(
            QStringLiteral(
                "INSERT INTO fadok (Indrsp, Inddok, Numer) VALUES (?, 'FVAT', '1/12/26')"),
            { key });
    }
    QVERIFY(w->Zapisz());
    QCOMPARE(stored(key, "nazwa"), QStringLiteral("Nowy 2"));
    QCOMPARE(stored(key, "NumSzablon"), QStringLiteral("Numer/Miesiąc/Rok[2]"));
    QCOMPARE(stored(key, "PodstawaVAT"), QStringLiteral("NETTO"));
    // With the lock lifted by the hidden key the change goes through.
    w->RejestrChange();
    w->tabPar->setCurrentIndex(2);
    ctrlL(w);
    w->cmbNumS3->setValue(QStringLiteral("/Rok[4]"));
    QVERIFY(w->Zapisz());
    QCOMPARE(stored(key, "NumSzablon"), QStringLiteral("Numer/Miesiąc/Rok[4]"));
}

void TestParRejSp::savingCurrentRegisterLocksAgain()
{
    UiHarness h;
    paramstest::Connected c(h);
    const qint32 key
        = addRegister(QStringLiteral("Bieżący"), QStringLiteral("Numer/Miesiąc/Rok[2]"), true);
    makeCurrent(h, key);
    QCOMPARE(SpRejestrBiezacy.Indrsp, key);
    auto *list = vui::windows().load<FakeDocumentList>(
        QStringLiteral("karFADOK"), [] { return new FakeDocumentList; });
    dlgParRejSp *w = open(key);
    w->tabPar->setCurrentIndex(2);
    ctrlL(w);
    QVERIFY(!w->zablokowany());
    w->txtOznacz->setText(QStringLiteral("MF"));
    QVERIFY(!w->cmdZastosuj->isEnabled()); // the mark has no change handler
    w->cbNumEdycja->click();
    QVERIFY(UiHarness::click(w, QStringLiteral("cmdZastosuj")));
    QCOMPARE(stored(key, "Oznaczenie"), QStringLiteral("MF"));
    QCOMPARE(SpRejestrBiezacy.Oznaczenie, QStringLiteral("MF"));
    QCOMPARE(list->heard, 1);
    QVERIFY(w->zablokowany());
    QVERIFY(!w->cmdZastosuj->isEnabled());
}

void TestParRejSp::rulesInDialogOrder()
{
    UiHarness h;
    paramstest::Connected c(h);
    const qint32 key = addRegister(QStringLiteral("Reguły"), QStringLiteral("Numer/Rok[4]"), false);
    dlgParRejSp *w = open(key);
    w->obNumMiesieczna->click();
    w->lstDok->setValue(QStringLiteral("FPRO,NOTA,"));
    // Rule 4 is tested first, then the kind rules.
    h.prompts().answer(
        vui::Answer::Ok, QStringLiteral("Jeżeli ustawiona jest miesięczna numeracja"));
    QVERIFY(!w->Zapisz());
    QCOMPARE(w->tabPar->currentIndex(), 2);
    w->cmbNumS3->setValue(QStringLiteral("/Miesiąc"));
    h.prompts().answer(vui::Answer::Ok, QStringLiteral("Pro-Forma nie może występować"));
    QVERIFY(!w->Zapisz());
    QCOMPARE(w->tabPar->currentIndex(), 0);
    QCOMPARE(h.prompts().asked().last().icon, vui::Icon::Information);
    QCOMPARE(stored(key, "NumSzablon"), QStringLiteral("Numer/Rok[4]"));
    // An empty kind list passes here (only the wizard asks for a kind).
    w->lstDok->setValue(QString());
    QVERIFY(w->Zapisz());
    QCOMPARE(stored(key, "NumSzablon"), QStringLiteral("Numer/Rok[4]/Miesiąc"));
    QVERIFY(BaseDatabase
                .scalar(QStringLiteral("SELECT NumMiesieczna FROM swrsp WHERE Indrsp = ?"), { key })
                .toBool());
}

void TestParRejSp::currencyRule()
{
    UiHarness h;
    paramstest::Connected c(h);
    BaseDatabase.execute(
        QStringLiteral("INSERT INTO swwal (Indwal, nazwa) VALUES ('EUR', 'euro')"));
    BaseDatabase.execute(
        QStringLiteral("INSERT OR IGNORE INTO swwal (Indwal, nazwa) VALUES ('PLN', 'złoty')"));
    const qint32 key = addRegister(QStringLiteral("Waluty"), QStringLiteral("Numer"), false);
    dlgParRejSp *w = open(key);
    w->cmbIndwal->setValue(QStringLiteral("EUR"));
    QCOMPARE(w->cmbstartwal->Value().toString(), QStringLiteral("EUR"));
    QVERIFY(!w->cmbstartwal->isEnabled());
    QVERIFY(w->cmdZastosuj->isEnabled());
    w->cmbIndwal->setValue(QVariant());
    QVERIFY(w->cmbstartwal->Value().isNull());
    QVERIFY(w->cmbstartwal->isEnabled());
    QVERIFY(w->Zapisz());
    QVERIFY(
        BaseDatabase.scalar(QStringLiteral("SELECT Indwal FROM swrsp WHERE Indrsp = ?"), { key })
            .isNull());
}

void TestParRejSp::nameOnlyChangeSavedByOk()
{
    UiHarness h;
    paramstest::Connected c(h);
    const qint32 key = addRegister(QStringLiteral("Stara nazwa"), QStringLiteral("Numer"), false);
    addRegister(QStringLiteral("Druga"), QStringLiteral("Numer"), false);
    QPointer<dlgParRejSp> w = open(key);
    QVERIFY(!w->cmdZastosuj->isEnabled());
    w->txtNazdzial->setText(QStringLiteral("Druga"));
    QVERIFY(!w->cmdZastosuj->isEnabled());
    QVERIFY(UiHarness::click(w, QStringLiteral("cmdZapisz")));
    QCOMPARE(stored(key, "nazwa"), QStringLiteral("Druga"));
    QTRY_VERIFY(w.isNull());
}

void TestParRejSp::otherRegisterTellsNoWindow()
{
    UiHarness h;
    paramstest::Connected c(h);
    const qint32 current = addRegister(QStringLiteral("A bieżący"), QStringLiteral("Numer"), false);
    const qint32 other = addRegister(QStringLiteral("B inny"), QStringLiteral("Numer"), false);
    makeCurrent(h, current);
    auto *list = vui::windows().load<FakeDocumentList>(
        QStringLiteral("karFADOK"), [] { return new FakeDocumentList; });
    dlgParRejSp *w = open(other);
    w->txtNazdzial->setText(QStringLiteral("C przemianowany"));
    QVERIFY(w->Zapisz());
    QCOMPARE(list->heard, 0);
    QCOMPARE(w->NumRejestr(), other);
    // The selector lists the new name and still holds the current register.
    vui::KelCombo *selector = h.host().cmbSpRejestr();
    QCOMPARE(selector->Value().toInt(), current);
    bool listed = false;
    for (int i = 0; i < selector->entryCount(); ++i)
        listed = listed || selector->entry(i).text == QStringLiteral("C przemianowany");
    QVERIFY(listed);
}

void TestParRejSp::viewOnlyRegisterRefused()
{
    UiHarness h;
    paramstest::Connected c(h);
    const qint32 key = addRegister(QStringLiteral("Tylko podgląd"), QStringLiteral("Numer"), false);
    h.setRights(QStringLiteral("E+W"));
    BaseDatabase.execute(QStringLiteral("INSERT INTO dbpar (Indpar, wartosc) VALUES (?, ?)"),
        { QStringLiteral("UPR") + UserCode + QStringLiteral("swrsp"),
            QStringLiteral("%1p,").arg(key) });
    dlgParRejSp *w = open(key);
    w->txtNazdzial->setText(QStringLiteral("Zmieniony"));
    h.prompts().answer(vui::Answer::Ok, UserNoRightsText);
    QVERIFY(!w->Zapisz());
    QCOMPARE(stored(key, "nazwa"), QStringLiteral("Tylko podgląd"));
}

// The sample database joins its kinds with ";": the dialog shows them ticked, and changing only the
// payment term leaves the kinds and the start kind as they are, so invoices can still be issued.
void TestParRejSp::sampleRegisterKeepsItsKinds()
{
    UiHarness h(uitest::sampleData());
    paramstest::Connected c(h);
    const qint32 key = BaseDatabase
                           .scalar(QStringLiteral("SELECT Indrsp FROM swrsp WHERE nazwa = ?"),
                               { QStringLiteral("Sprzedaż krajowa") })
                           .toInt();
    QCOMPARE(stored(key, "Dokumenty"), QStringLiteral("FVAT;KFVAT;"));
    for (const QString &days : { QStringLiteral("21"), QStringLiteral("30") }) {
        QPointer<dlgParRejSp> w = open(key);
        QVERIFY(w->lstDok->isChecked(0));
        QVERIFY(w->lstDok->isChecked(1));
        QCOMPARE(w->cmbinddok->Value().toString(), QStringLiteral("FVAT"));
        w->cmbDni->setEditText(days);
        QVERIFY(UiHarness::click(w, QStringLiteral("cmdZapisz")));
        QTRY_VERIFY(w.isNull());
        QCOMPARE(stored(key, "Startdni"), days);
        QCOMPARE(stored(key, "Dokumenty"), QStringLiteral("FVAT;KFVAT;"));
        QCOMPARE(stored(key, "StartDok"), QStringLiteral("FVAT"));
    }
}

// Values the controls cannot show as stored (kinds joined with ",", a payment form and a cash
// register that no longer exist, a flag written as 1 by another program) survive saves of other
// fields; a field the user changes is written in the dialog's own form.
void TestParRejSp::untouchedFieldsStayAsStored()
{
    UiHarness h;
    paramstest::Connected c(h);
    const qint32 key = addRegister(QStringLiteral("Stary zapis"), QStringLiteral("Numer"), false);
    BaseDatabase.execute(QStringLiteral("UPDATE swrsp SET StartDok = 'KFVAT', Startfpl = 999, "
                                        "KasaIndrka = 7, NumEdycja = 1 WHERE Indrsp = ?"),
        { key });
    dlgParRejSp *w = open(key);
    QCOMPARE(w->cmbinddok->Value().toString(), QStringLiteral("KFVAT"));
    QVERIFY(w->cbNumEdycja->isChecked());
    w->txtNazdzial->setText(QStringLiteral("Nowa nazwa"));
    QVERIFY(w->Zapisz());
    const auto unchanged = [&] {
        QCOMPARE(stored(key, "Dokumenty"), QStringLiteral("FVAT,KFVAT,"));
        QCOMPARE(stored(key, "StartDok"), QStringLiteral("KFVAT"));
        QCOMPARE(stored(key, "Startfpl"), QStringLiteral("999"));
        QCOMPARE(stored(key, "KasaIndrka"), QStringLiteral("7"));
        QCOMPARE(stored(key, "NumEdycja"), QStringLiteral("1"));
    };
    unchanged();
    QCOMPARE(stored(key, "nazwa"), QStringLiteral("Nowa nazwa"));
    // A second Apply compares with what the first one stored.
    w->txtOznacz->setText(QStringLiteral("MP"));
    QVERIFY(w->Zapisz());
    unchanged();
    QCOMPARE(stored(key, "Oznaczenie"), QStringLiteral("MP"));
    // Ticking a kind writes the list in the dialog's form.
    w->lstDok->setChecked(7, true);
    QVERIFY(w->Zapisz());
    QCOMPARE(stored(key, "Dokumenty"), QStringLiteral("FVAT;KFVAT;NOTA;"));
    QCOMPARE(stored(key, "Startfpl"), QStringLiteral("999"));
}

QTEST_MAIN(TestParRejSp)
#include "test_admin_parrejsp.moc"
