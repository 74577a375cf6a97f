// Find in a list: case, columns, successive finds, the wrap question, quick mode, stopping, and
// the choice of the list searched.

#include "core/regstore.h"
#include "forms_common/dlgznajdz.h"
#include "platform/errors/errors.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/modal.h"
#include "platform/ui/windows.h"
#include "support/uiharness.h"
#include "testlist.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using uitest::UiHarness;

namespace {

const QString kWrap = QStringLiteral("Osiągnięty został ostatni wiersz tabeli. Chcesz rozpocząć "
                                     "przesukiwanie od początku tabeli?");

// The contractor list with three rows named so that "ska" finds them, in list order 5, 9 and 14
// (the list is ordered by symbol, column 1).
struct Fixture {
    UiHarness h { uitest::sampleData(2) };
    TestList *list = nullptr;
    QList<int> skala; // rows holding "ska"
    Fixture()
    {
        list = openTestList(contractorList(), h.db());
        // Names without "ska" everywhere first, then three with it.
        h.db().execute(
            QStringLiteral("UPDATE swkon SET nazwa = 'Firma ' || Indkon, Miejscowosc = 'Gdańsk'"));
        list->KarRefresh(false);
        const QStringList names = { QStringLiteral("SKALA Sp. z o.o."),
            QStringLiteral("Skalny Ogród"), QStringLiteral("Bielska Hurtownia") };
        for (int i = 0; i < 3; ++i) {
            const int row = QList<int> { 5, 9, 14 }.at(i);
            h.db().execute(QStringLiteral("UPDATE swkon SET nazwa = ? WHERE Indkon = ?"),
                { names.at(i), list->DataSource()->bookmark(row) });
            skala << row;
        }
        list->KarRefresh(false);
        list->grid()->setRow(0);
        ZnajdzShow();
    }
    DlgZnajdz *dlg() { return vui::windows().find<DlgZnajdz>(QStringLiteral("dlgZnajdz")); }
    void find(const QString &text)
    {
        dlg()->txtSzukaj->setText(text);
        dlg()->cmdSzukaj->click();
    }
    int row() { return list->grid()->row(); }
    QVariantList marks() { return list->grid()->selBookmarks(); }
    QVariant key(int row) { return list->DataSource()->bookmark(row); }
};

} // namespace

class TestFind : public QObject {
    Q_OBJECT

private slots:
    void columnsListed();
    void successiveFinds();
    void oneColumn();
    void wrapAtTheEnd();
    void quickSearchSetting();
    void stopAndClose();
    void targets();
};

void TestFind::columnsListed()
{
    Fixture f;
    DlgZnajdz *d = f.dlg();
    QVERIFY(d);
    QCOMPARE(d->windowTitle(), QStringLiteral("Znajdź w tablicy"));
    QCOMPARE(d->target(), f.list);
    QCOMPARE(d->cmbKolumna->entryCount(), f.list->grid()->columnCount() + 1);
    QCOMPARE(d->cmbKolumna->entry(0).text, QStringLiteral("... (wszystkie)"));
    QCOMPARE(d->cmbKolumna->Value().toInt(), -1);
    QCOMPARE(d->cmbKolumna->entry(2).text, QStringLiteral("Nazwa"));
    QCOMPARE(d->cmbKolumna->entry(2).value.toInt(), 1);
    // An empty text matches the first row examined: the current one.
    f.list->grid()->setRow(3);
    f.find(QString());
    QCOMPARE(f.row(), 3);
    QCOMPARE(f.marks(), QVariantList { f.key(3) });
}

void TestFind::successiveFinds()
{
    Fixture f;
    f.find(QStringLiteral("ska")); // case is ignored
    QCOMPARE(f.row(), f.skala.at(0));
    f.find(QStringLiteral("ska")); // starts below the row found
    QCOMPARE(f.row(), f.skala.at(1));
    QCOMPARE(f.marks(), (QVariantList { f.key(f.skala.at(0)), f.key(f.skala.at(1)) }));
    // A row the user makes current without selecting it is examined first.
    f.list->grid()->setRow(f.skala.at(2));
    f.find(QStringLiteral("SKA"));
    QCOMPARE(f.row(), f.skala.at(2));
    // A row selected before and found again moves to the end of the selection.
    f.list->grid()->setRow(0);
    f.list->grid()->addSelBookmark(f.key(f.skala.at(1)));
    f.list->grid()->setRow(f.skala.at(1));
    f.find(QStringLiteral("ska"));
    QCOMPARE(f.marks().last(), f.key(f.skala.at(1)));
    f.find(QStringLiteral("ska"));
    QCOMPARE(f.row(), f.skala.at(2));
}

void TestFind::oneColumn()
{
    Fixture f;
    // "gdańsk" is in every row's town only: the name column does not find it.
    f.dlg()->cmbKolumna->setValue(1);
    f.find(QStringLiteral("GDAŃSK"));
    QCOMPARE(f.marks(), QVariantList());
    f.h.prompts().answer(vui::Answer::No, kWrap);
    f.find(QStringLiteral("GDAŃSK"));
    f.dlg()->cmbKolumna->setValue(2);
    f.h.prompts().answer(vui::Answer::Yes, kWrap);
    f.find(QStringLiteral("GDAŃSK"));
    QCOMPARE(f.row(), 0);
    // Every field with "... (wszystkie)": also the town.
    f.dlg()->cmbKolumna->setValue(-1);
    f.find(QStringLiteral("gdańsk"));
    QCOMPARE(f.row(), 1);
}

void TestFind::wrapAtTheEnd()
{
    Fixture f;
    const int last = f.list->DataSource()->rowCount() - 1;
    f.find(QStringLiteral("bielska"));
    QCOMPARE(f.row(), f.skala.at(2));
    // Nothing further: a beep only, no question yet.
    f.find(QStringLiteral("bielska"));
    QCOMPARE(f.h.prompts().asked().size(), 0);
    QCOMPARE(f.marks().size(), 1);
    // The next search asks first; Yes starts from the top.
    f.h.prompts().answer(vui::Answer::Yes, kWrap);
    f.find(QStringLiteral("bielska"));
    QCOMPARE(f.h.prompts().asked().last().icon, vui::Icon::Question);
    QCOMPARE(f.row(), f.skala.at(2));
    // Starting on the last row after it was found: the question comes before any row is read.
    f.list->grid()->setRow(last);
    f.list->grid()->addSelBookmark(f.key(last));
    f.h.prompts().answer(vui::Answer::No, kWrap);
    f.find(QStringLiteral("Firma"));
    QCOMPARE(f.row(), last);
    QCOMPARE(f.marks().last(), f.key(last));
}

void TestFind::quickSearchSetting()
{
    {
        Fixture f;
        QVERIFY(!f.dlg()->cbUkryj->isChecked());
        f.dlg()->cbUkryj->setChecked(true);
        f.find(QStringLiteral("skalny"));
        QCOMPARE(f.row(), f.skala.at(1));
        vui::unloadWindow(f.dlg());
        QCOMPARE(
            RegParProgRead(QStringLiteral("Szybkie wyszukiwanie"), QString()), QStringLiteral("1"));
        ZnajdzShow();
        QVERIFY(f.dlg()->cbUkryj->isChecked());
        f.dlg()->cbUkryj->setChecked(false);
        f.dlg()->cmdAnuluj->click(); // closes when no search runs
        QVERIFY(!f.dlg());
        QCOMPARE(
            RegParProgRead(QStringLiteral("Szybkie wyszukiwanie"), QString()), QStringLiteral("0"));
    }
}

void TestFind::stopAndClose()
{
    Fixture f;
    DlgZnajdz *d = f.dlg();
    d->show();
    // A close request during a slow search stops it and keeps the window; the search ends on the
    // row it was reading, with a beep.
    QCoreApplication::postEvent(d, new QCloseEvent);
    f.find(QStringLiteral("nie ma takiego tekstu"));
    QVERIFY(f.dlg());
    QVERIFY(!d->searching());
    QVERIFY(f.row() < f.list->DataSource()->rowCount() - 1);
    // The next search goes on from there, without the wrap question.
    QTimer::singleShot(0, d->cmdAnuluj, &QPushButton::click);
    f.find(QStringLiteral("nie ma takiego tekstu"));
    QVERIFY(f.dlg());
    QCOMPARE(f.h.prompts().asked().size(), 0);
    // A second close closes.
    d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!f.dlg());
}

void TestFind::targets()
{
    Fixture f;
    vui::unloadWindow(f.dlg());
    // A visible picker is searched rather than the active list.
    TestListSpec pickerSpec = contractorList();
    pickerSpec.name = QStringLiteral("dajTEST");
    auto *picker = new TestList(pickerSpec, f.h.db());
    vui::windows().add(picker);
    picker->show();
    picker->KarRefresh(false);
    picker->grid()->setRow(0);
    ZnajdzShow();
    QCOMPARE(f.dlg()->target(), picker);
    f.find(QStringLiteral("skalny"));
    QCOMPARE(picker->grid()->row(), f.skala.at(1));
    QCOMPARE(f.list->grid()->selBookmarkCount(), 0);
    vui::unloadWindow(f.dlg());
    vui::unloadWindow(picker);

    // A window without a grid: the search reports.
    auto *plain = new QWidget;
    plain->setObjectName(QStringLiteral("karPUSTY"));
    vui::windows().add(plain);
    vui::showChild(plain);
    ZnajdzShow();
    QCOMPARE(f.dlg()->target(), plain);
    verrors::Recorder recorder;
    f.find(QStringLiteral("x"));
    QCOMPARE(recorder.procedures(), QStringList { QStringLiteral("Znajdź") });
}

QTEST_MAIN(TestFind)
#include "test_find.moc"
