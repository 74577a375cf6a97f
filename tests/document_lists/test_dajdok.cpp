// The pickers of orders, transport orders and warehouse documents, opened as the sales document
// editor opens them (loaded by name, preset, given the opener, shown owned by it) and driven by
// their named controls. A probe opener records what is handed back and answers as told. The
// frame: placement over the main window (again on BaseChange), the grid font, the reset order
// and the pop-up menu.

#include "core/access.h"
#include "core/basepar.h"
#include "core/connection.h"
#include "core/regstore.h"
#include "core/usersfixture.h"
#include "document_lists/dajdok.h"
#include "document_lists/install.h"
#include "main_window/windowcatalog.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/host.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/keldate.h"
#include "platform/ui/modal.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"
#include "support/uiharness.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using uitest::UiHarness;

namespace {

struct Handed {
    QString callback;
    QString opcja;
    QString numer;
    QString inddok;
    QList<int> pozycje;
};

class Opener : public QWidget, public vui::PickerOpener {
public:
    Opener()
    {
        setObjectName(QStringLiteral("dokFADOK"));
        vui::windows().add(this);
        show();
    }
    bool WpiszZMDOK(dao::Recordset &d, dao::Recordset &p, const QString &o) override
    {
        return take(QStringLiteral("ZM"), d, p, o);
    }
    bool WpiszTRDOK(dao::Recordset &d, dao::Recordset &p, const QString &o) override
    {
        return take(QStringLiteral("TR"), d, p, o);
    }
    bool WpiszMGDOK(dao::Recordset &d, dao::Recordset &p, const QString &o) override
    {
        return take(QStringLiteral("MG"), d, p, o);
    }
    QList<Handed> handed;
    bool answer = true;

private:
    bool take(const QString &cb, dao::Recordset &d, dao::Recordset &p, const QString &o)
    {
        Handed h { cb, o, d.value(QStringLiteral("Numer")).toString(),
            d.value(QStringLiteral("Inddok")).toString(), {} };
        for (; !p.eof(); p.moveNext())
            h.pozycje << p.value(QStringLiteral("Pozycja")).toInt();
        handed << h;
        return answer;
    }
};

void sql(const QString &s, const QVariantList &p = {})
{
    BaseDatabase.execute(s, p);
}

struct World {
    UiHarness h;
    World()
    {
        usersfixture::openAsEditor(h.databasePath());
        WindowCatalogClear();
        DocumentListsInstall();
        for (int k : { 1, 2 })
            sql(QStringLiteral("INSERT INTO swkon (Indkon, symbol, nazwa, Aktywny) "
                               "VALUES (?, ?, ?, -1)"),
                { k, QStringLiteral("K%1").arg(k),
                    k == 1 ? QStringLiteral("Alfa") : QStringLiteral("Beta") });
        sql(QStringLiteral("INSERT INTO swspd (Indspd, Nazwa) VALUES (1, 'kurier')"));
        sql(QStringLiteral("INSERT INTO swstz (indstz, nazwa, rodzaj) VALUES (1, 'nowe', 'OZ')"));
        sql(QStringLiteral("INSERT INTO swstz (indstz, nazwa, rodzaj) VALUES (2, 'inne', 'Z')"));
        // 1 and 2 are order registers (kind "O"), 3 another kind, 4 an order register the user
        // may not see.
        sql(QStringLiteral("INSERT INTO swrzm (indrzm, nazwa, rodzaj, PodstawaVAT) VALUES "
                           "(1, 'Netto', 'O', 'NETTO'), (2, 'Brutto', 'O', 'BRUTTO'), "
                           "(3, 'Oferty', 'Z', 'NETTO'), (4, 'Ukryty', 'O', 'NETTO')"));
        BaseParSave(BaseDatabase, QStringLiteral("WYKADswrzm"), QStringLiteral("4,"));
    }
    ~World()
    {
        h.verify();
        uitest::UiHarness::closeWindows();
        WindowCatalogClear();
        usersfixture::resetCore();
    }
};

void addOrder(int reg, const QString &numer, const QString &rodzaj, int kon = 1, int spd = 1,
    int stz = 1, const QVariant &numrsp = QVariant())
{
    sql(QStringLiteral("INSERT INTO zmdok (Indrzm, Inddok, Numer, Indkon, Nazkon, Indspd, Indstz, "
                       "rodzaj, numrsp, Wartosc, Miesiac, Rok) "
                       "VALUES (?, 'ZAM', ?, ?, 'x', ?, ?, ?, ?, 10, 5, 2024)"),
        { reg, numer, kon, spd, stz, rodzaj, numrsp });
    for (int p : { 1, 2 })
        sql(QStringLiteral("INSERT INTO zmpoz (Indrzm, Numer, Pozycja, Nazwa, Ilosc) "
                           "VALUES (?, ?, ?, 'towar', 1)"),
            { reg, numer, p });
}

template <class T = DajDok> T *openPicker(const QString &name, QWidget *opener, bool presets)
{
    const WindowFactory factory = WindowCatalogFactory(name);
    auto *p = vui::windows().load<T>(name, [&] { return dynamic_cast<T *>(factory()); });
    if (presets) {
        p->UkryjDotyczy();
        p->UstawRodzaj(QStringLiteral("O"));
    }
    p->setOknoParent(opener);
    vui::showOwned(p, opener);
    return p;
}

// Whether move() took the window to the point: its frame there, or its client area when the
// platform places a shown window by its client area.
bool placedAt(QWidget *w, const QPoint &point)
{
    if (w->pos() == point || w->geometry().topLeft() == point)
        return true;
    qWarning() << "placed at" << w->pos() << w->geometry() << "expected" << point;
    return false;
}

QStringList column(vui::QueryListModel *m, int c)
{
    QStringList out;
    for (int r = 0; r < m->recordCount(); ++r)
        out << m->value(r, c).toString();
    return out;
}

} // namespace

class TestDajDok : public QObject {
    Q_OBJECT

private slots:
    void registerFilterBindsKindAndHiddenKeys();
    void ordersOfferedAndListed();
    void ordersCaptionsAndInvoiceColumn();
    void ordersHandBack();
    void keys();
    void transportOrders();
    void warehouseDocuments();
    void placementAndBaseChange();
    void fontOrderAndPopup();
    void damagedStoredOrder();
};

void TestDajDok::registerFilterBindsKindAndHiddenKeys()
{
    // The "every register" conditions are column-qualified and bound: swstz has a rodzaj too.
    DajDokFiltr f;
    f.wszystkie = RegisterFilterBuild(QStringLiteral("zmdok.rodzaj"), QStringLiteral("O"),
        QStringLiteral("zmdok.indrzm"), { 4, 9 });
    f.numer = QStringLiteral("O'B*");
    f.order = QStringLiteral("1");
    const vui::QuerySpec q = DajDokQuery(DajDokRodzaj::ZM, f);
    QVERIFY(q.where.contains(QStringLiteral("zmdok.rodzaj = ? AND zmdok.indrzm NOT IN (?, ?)")));
    QVERIFY(!q.sql().contains(QStringLiteral("O'B")));
    QCOMPARE(q.params.mid(0, 3), (QVariantList { QStringLiteral("O"), 4, 9 }));
    // A number order text the window does not know is refused, not run.
    f.order = QStringLiteral("1; DROP TABLE zmdok");
    QVERIFY_THROWS_EXCEPTION(std::exception, DajDokQuery(DajDokRodzaj::ZM, f));
}

void TestDajDok::ordersOfferedAndListed()
{
    World w;
    addOrder(1, QStringLiteral("1/2024"), QStringLiteral("O"));
    addOrder(2, QStringLiteral("O'Brien/1"), QStringLiteral("O"));
    addOrder(3, QStringLiteral("3/2024"), QStringLiteral("Z")); // another kind
    addOrder(4, QStringLiteral("4/2024"), QStringLiteral("O")); // a hidden register
    addOrder(1, QStringLiteral("bez-kontrahenta"), QStringLiteral("O"), 99);
    addOrder(1, QStringLiteral("bez-sposobu"), QStringLiteral("O"), 1, 99);
    addOrder(1, QStringLiteral("bez-statusu"), QStringLiteral("O"), 1, 1, 99);
    Opener opener;
    DajDok *p = openPicker(QStringLiteral("dajZMDOK"), &opener, true);
    vui::KelCombo *reg = p->registerCombo();
    QCOMPARE(reg->Text(), QStringLiteral("... (wszystkie)"));
    QVERIFY(reg->Exists(1) && reg->Exists(2));
    QVERIFY(!reg->Exists(3) && !reg->Exists(4));
    QStringList numbers = column(p->DataSource(), 3);
    numbers.sort();
    QCOMPARE(numbers, (QStringList { QStringLiteral("1/2024"), QStringLiteral("O'Brien/1") }));

    // A number holding an apostrophe is found by the quick filter.
    p->findChild<QLineEdit *>(QStringLiteral("txtNumer"))->setText(QStringLiteral("O'B"));
    p->cmdWybierz_Click();
    QCOMPARE(column(p->DataSource(), 3), QStringList { QStringLiteral("O'Brien/1") });
    p->findChild<QLineEdit *>(QStringLiteral("txtNumer"))->clear();

    // The number column sorts by year, month and number, and the engine runs that order.
    p->grid()->setColumnSelection(3, 3);
    p->headClick(3, false);
    QVERIFY(p->KarOrder.contains(QStringLiteral("Val(zmdok.numer)")));
    QCOMPARE(p->DataSource()->recordCount(), 2);

    // A register's statuses are those naming its kind.
    reg->setValue(1);
    QCOMPARE(column(p->DataSource(), 3), QStringList { QStringLiteral("1/2024") });
    auto *status = p->findChild<vui::KelCombo *>(QStringLiteral("cmbStatus"));
    QVERIFY(status->Exists(1));
    QVERIFY(!status->Exists(2));
}

void TestDajDok::ordersCaptionsAndInvoiceColumn()
{
    World w;
    addOrder(1, QStringLiteral("F/1"), QStringLiteral("O"), 1, 1, 1, QStringLiteral("FV 7/2024"));
    Opener opener;
    DajDok *p = openPicker(QStringLiteral("dajZMDOK"), &opener, true);
    auto *lines = p->lineData();
    QCOMPARE(p->DataSource()->column(12).caption, QStringLiteral("Wartość brutto"));
    QVERIFY(p->grid()->isColumnHidden(7)); // UkryjDotyczy
    // The invoice column follows whether this program is in the suite's table.
    sql(QStringLiteral("DELETE FROM dbprg WHERE indprg = 'FA'"));
    p->registerCombo()->setValue(1);
    QVERIFY(p->grid()->isColumnHidden(6));
    QCOMPARE(p->DataSource()->column(12).caption, QStringLiteral("Wartość netto"));
    QCOMPARE(lines->column(7).caption, QStringLiteral("Cena netto"));
    sql(QStringLiteral("INSERT INTO dbprg (indprg) VALUES ('FA')"));
    p->registerCombo()->setValue(QVariant());
    QVERIFY(!p->grid()->isColumnHidden(6));
    QCOMPARE(p->DataSource()->value(0, 6).toString(), QStringLiteral("FV 7/2024"));
    p->registerCombo()->setValue(2);
    QCOMPARE(lines->column(8).caption, QStringLiteral("Wartość brutto"));
    p->registerCombo()->setValue(QVariant());
    QCOMPARE(p->DataSource()->column(12).caption, QStringLiteral("Wartość brutto"));
}

void TestDajDok::ordersHandBack()
{
    World w;
    addOrder(1, QStringLiteral("A/1"), QStringLiteral("O"));
    addOrder(2, QStringLiteral("O'Brien/1"), QStringLiteral("O"));
    Opener opener;
    DajDok *p = openPicker(QStringLiteral("dajZMDOK"), &opener, true);
    const int row = p->DataSource()->findFirst(3, QStringLiteral("O'Brien/1"));
    QVERIFY(row >= 0);
    p->grid()->setRow(row);
    QCOMPARE(p->lineData()->recordCount(), 2);

    // False keeps the picker open on the same row.
    opener.answer = false;
    p->Wpisz(QStringLiteral("dokument"));
    QCOMPARE(opener.handed.size(), 1);
    QCOMPARE(opener.handed.at(0).numer, QStringLiteral("O'Brien/1"));
    QCOMPARE(opener.handed.at(0).pozycje, (QList<int> { 1, 2 }));
    QVERIFY(p->isVisible());
    QCOMPARE(p->grid()->row(), row);

    // A double click on a line hands the whole order as "pozycje"; True hides the picker.
    opener.answer = true;
    emit p->lineGrid()->dblClick();
    QCOMPARE(opener.handed.size(), 2);
    QCOMPARE(opener.handed.at(1).opcja, QStringLiteral("pozycje"));
    QCOMPARE(opener.handed.at(1).pozycje, (QList<int> { 1, 2 }));
    QVERIFY(!p->isVisible());

    // An opener that has closed gets nothing; the picker hides.
    vui::showOwned(p, &opener);
    opener.hide();
    p->Wpisz(QStringLiteral("dokument"));
    QCOMPARE(opener.handed.size(), 2);
    QVERIFY(!p->isVisible());
}

void TestDajDok::keys()
{
    World w;
    addOrder(1, QStringLiteral("K/1"), QStringLiteral("O"));
    Opener opener;
    opener.answer = false;
    DajDok *p = openPicker(QStringLiteral("dajZMDOK"), &opener, true);
    QTest::keyClick(p->grid(), Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(opener.handed.size(), 1);
    QCOMPARE(opener.handed.at(0).opcja, QStringLiteral("dokument"));
    // Enter in a text box runs the quick filter.
    auto *numer = p->findChild<QLineEdit *>(QStringLiteral("txtNumer"));
    numer->setText(QStringLiteral("X"));
    QTest::keyClick(numer, Qt::Key_Return);
    QCOMPARE(p->DataSource()->recordCount(), 0);
    QPointer<DajDok> alive(p);
    QTest::keyClick(numer, Qt::Key_Escape);
    QTRY_VERIFY(!alive);
    QVERIFY(!vui::windows().find(QStringLiteral("dajZMDOK")));
}

void TestDajDok::transportOrders()
{
    World w;
    sql(QStringLiteral("INSERT INTO swfpl (Indfpl, nazwa) VALUES (1, 'gotówka')"));
    sql(QStringLiteral("INSERT INTO swtrp (indtrp, nazwa) VALUES (1, '14 dni')"));
    sql(QStringLiteral("INSERT INTO swstr (indstr, nazwa) VALUES (1, 'nowe'), (2, 'zamknięte')"));
    sql(QStringLiteral("INSERT INTO swrtr (indrtr, nazwa, rodzaj) VALUES (1, 'Krajowe', 'T')"));
    for (const auto &[numer, trp] : { std::pair { QStringLiteral("T'1"), 1 },
             std::pair { QStringLiteral("bez-terminu"), 9 } }) {
        sql(QStringLiteral("INSERT INTO trdok (indrtr, Inddok, Numer, Indkon, Indfpl, Indtrp, "
                           "Indstr) VALUES (1, 'ZLE', ?, 1, 1, ?, 1)"),
            { numer, trp });
        for (int s : { 1, 2 })
            sql(QStringLiteral(
                    "INSERT INTO trpoz (indrtr, Numer, Pozycja, Zaroz) VALUES (1, ?, ?, 'Z')"),
                { numer, s });
    }
    Opener opener;
    DajDok *p = openPicker(QStringLiteral("dajTRDOK"), &opener, false);
    // No register chosen: both grids empty; every status is offered.
    QCOMPARE(p->DataSource()->recordCount(), 0);
    QVERIFY(!p->lineData()->isOpen() || p->lineData()->recordCount() == 0);
    auto *status = p->findChild<vui::KelCombo *>(QStringLiteral("cmbStatus"));
    QVERIFY(status->Exists(1) && status->Exists(2));
    QVERIFY_THROWS_EXCEPTION(
        vui::MissingMember, (void)static_cast<vui::ListWindow *>(p)->FiltrOpis());
    QCOMPARE(p->RegSection(), QStringLiteral("Dokumenty"));

    p->registerCombo()->setValue(1);
    // An order without its payment-term row is not listed; an apostrophe is no obstacle.
    QCOMPARE(column(p->DataSource(), 3), QStringList { QStringLiteral("T'1") });
    p->grid()->setRow(0);
    QCOMPARE(p->lineData()->recordCount(), 2);
    emit p->lineGrid()->dblClick();
    QCOMPARE(opener.handed.size(), 1);
    QCOMPARE(opener.handed.at(0).callback, QStringLiteral("TR"));
    QCOMPARE(opener.handed.at(0).opcja, QStringLiteral("pozycje"));
    QCOMPARE(opener.handed.at(0).numer, QStringLiteral("T'1"));
    QCOMPARE(opener.handed.at(0).pozycje, (QList<int> { 1, 2 }));
}

void TestDajDok::warehouseDocuments()
{
    World w;
    sql(QStringLiteral("INSERT INTO swrmg (indrmg, nazwa) VALUES (1, 'Główny')"));
    sql(QStringLiteral("INSERT INTO swpro (Indpro, symbol, nazwa, Indjed) VALUES (1, 'P1', 'a', "
                       "'szt')"));
    // Two kinds under one number; an internal document without a contractor.
    sql(QStringLiteral("INSERT INTO mgdok (Indrmg, Rodzaj, Inddok, Numer, Data, Indkon, Nazkon) "
                       "VALUES (1, 'W', 'WZ', '1''A', ?, 1, 'Alfa'), "
                       "(1, 'P', 'PZ', '1''A', ?, 1, 'Alfa'), "
                       "(1, 'W', 'RW', '2', ?, NULL, 'Alfa dział')"),
        { QDate(2024, 5, 6), QDate(2024, 5, 7), QDate(2024, 5, 6) });
    sql(QStringLiteral(
        "INSERT INTO mgpoz (Indrmg, Inddok, Numer, Pozycja, Indpro) VALUES "
        "(1, 'WZ', '1''A', 1, 1), (1, 'WZ', '1''A', 2, 99), "
        "(1, 'PZ', '1''A', 1, 1), (1, 'PZ', '1''A', 2, 1), (1, 'PZ', '1''A', 3, 1)"));
    Opener opener;
    DajDok *p = openPicker(QStringLiteral("dajMGDOK"), &opener, false);
    // Opening runs no query, even with a warehouse shown.
    p->registerCombo()->setBlockClick(true);
    p->registerCombo()->setValue(1);
    p->registerCombo()->setBlockClick(false);
    QCOMPARE(p->DataSource()->recordCount(), 0);
    QCOMPARE(p->lineData()->recordCount(), 0);
    QVERIFY_THROWS_EXCEPTION(vui::MissingMember, (void)p->RegSection());

    p->findChild<QLineEdit *>(QStringLiteral("txtNazwa"))->setText(QStringLiteral("Alfa"));
    p->cmdWybierz_Click();
    QCOMPARE(p->DataSource()->recordCount(), 3); // the internal document too

    // A partly typed date is refused, naming its box, and never dropped from the condition; a
    // whole one becomes the condition.
    auto *data = p->findChild<vui::KelDate *>(QStringLiteral("txtData"));
    data->setTextValue(QStringLiteral("6.5."));
    w.h.prompts().answer(vui::Answer::Ok, QStringLiteral("Pole „Data wystaw.”: 6.5. nie jest poprawną datą"));
    p->cmdWybierz_Click();
    QCOMPARE(p->DataSource()->recordCount(), 3);
    data->setValue(QDate(2024, 5, 7));
    QCOMPARE(column(p->DataSource(), 2), QStringList { QStringLiteral("PZ") });
    data->setValue(QVariant());
    p->cmdWybierz_Click();

    // Lines and hand-back follow the current row's kind; a line of a missing product is hidden.
    const int wz = p->DataSource()->findFirst(2, QStringLiteral("WZ"));
    p->grid()->setRow(wz);
    QCOMPARE(p->lineData()->recordCount(), 1);
    const int pz = p->DataSource()->findFirst(2, QStringLiteral("PZ"));
    p->grid()->setRow(pz);
    QCOMPARE(p->lineData()->recordCount(), 3);
    p->Wpisz(QStringLiteral("dokument"));
    QCOMPARE(opener.handed.size(), 1);
    QCOMPARE(opener.handed.at(0).callback, QStringLiteral("MG"));
    QCOMPARE(opener.handed.at(0).inddok, QStringLiteral("PZ"));
    QCOMPARE(opener.handed.at(0).numer, QStringLiteral("1'A"));
    QCOMPARE(opener.handed.at(0).pozycje, (QList<int> { 1, 2, 3 }));
    QVERIFY(!p->isVisible());
}

void TestDajDok::placementAndBaseChange()
{
    World w;
    addOrder(1, QStringLiteral("A/1"), QStringLiteral("O"));
    QWidget *main = w.h.host().window();
    main->setGeometry(100, 60, 1600, 1000);
    main->show();
    Opener opener;
    DajDok *p = openPicker(QStringLiteral("dajZMDOK"), &opener, true);
    // Over a wide main window: half its width, 0.9 of its height, 0.05 of its height from its
    // top, the right edge 0.05 of the picker's width inside the main window's.
    QRect m = main->frameGeometry();
    QCOMPARE(p->size(), QSize(m.width() / 2, qRound(0.9 * m.height())));
    QVERIFY(placedAt(p,
        QPoint(m.right() + 1 - m.width() / 2 - qRound(0.05 * (m.width() / 2)),
            m.top() + qRound(0.05 * m.height()))));

    // BaseChange runs the opening again: placed anew over a main window too narrow for half its
    // width (filter bands of 6300 twips), the register list and the orders read again.
    main->setGeometry(0, 0, 1000, 800);
    sql(QStringLiteral("INSERT INTO swrzm (indrzm, nazwa, rodzaj, PodstawaVAT) VALUES "
                       "(5, 'Nowy', 'O', 'NETTO')"));
    addOrder(5, QStringLiteral("N/1"), QStringLiteral("O"));
    p->BaseChange();
    m = main->frameGeometry();
    const int width = vui::twipsToPixels(p, 5800.0);
    QCOMPARE(p->width(), width);
    QVERIFY(placedAt(p,
        QPoint(m.right() + 1 - width - qRound(0.05 * width), m.top() + qRound(0.05 * m.height()))));
    QVERIFY(p->registerCombo()->Exists(5));
    QCOMPARE(p->DataSource()->recordCount(), 2);
}

void TestDajDok::fontOrderAndPopup()
{
    World w;
    addOrder(1, QStringLiteral("1/2024"), QStringLiteral("O"));
    addOrder(1, QStringLiteral("2/2024"), QStringLiteral("O"));
    Opener opener;
    DajDok *p = openPicker(QStringLiteral("dajZMDOK"), &opener, true);

    // The list font size reaches both grids and their headers; 0 leaves them alone.
    RegSettings().OpcjaCzcionkaKartoteki = QStringLiteral("13");
    p->GridRefresh();
    for (vui::DataGrid *g : { p->grid(), p->lineGrid() }) {
        QCOMPARE(g->font().pointSizeF(), 13.0);
        QCOMPARE(g->horizontalHeader()->font().pointSizeF(), 13.0);
    }
    RegSettings().OpcjaCzcionkaKartoteki = QStringLiteral("0");
    p->GridRefresh();
    QCOMPARE(p->grid()->font().pointSizeF(), 13.0);

    // A reset sorts by the kind column (ties in entry order) and is stored under the caption.
    p->grid()->setColumnSelection(3, 3);
    p->headClick(3, false);
    QCOMPARE(column(p->DataSource(), 3), (QStringList { "2/2024", "1/2024" }));
    w.h.prompts().answer(vui::Answer::Ok,
        QStringLiteral("Standardowa szerokość kolumn tablicy zostanie ustawiona po ponownym "
                       "otwarciu okna."));
    p->KarSaveParam(QStringLiteral("0"));
    QCOMPARE(p->KarOrder, QStringLiteral("3"));
    QCOMPARE(column(p->DataSource(), 3), (QStringList { "1/2024", "2/2024" }));
    QCOMPARE(
        RegParProgRead(QStringLiteral("Order Wczytaj zamówienie"), QString()), QStringLiteral("3"));

    // A right click over the order grid: the pop-up offers finding, the stored filters and the
    // settings only.
    const QRect cell = p->grid()->visualRect(p->DataSource()->index(1, 3));
    QTest::mouseClick(p->grid()->viewport(), Qt::RightButton, {}, cell.center());
    QCOMPARE(w.h.host().lastPopup, QStringLiteral("mnuRSlownik"));
    QCOMPARE(p->grid()->row(), 1);
    for (const char *name : { "mnuRSZnajdz", "mnuRSFiltr", "mnuRSZapisz" })
        QVERIFY2(w.h.host().popupItems.value(QString::fromLatin1(name)).visible, name);
    for (const char *name : { "mnuRSNowy", "mnuRSPopraw", "mnuRSUsun", "mnuRSDrukuj", "mnuRSSumuj",
             "mnuRSRozlicz", "mnuRSZaznacz", "mnuRSKopiuj" })
        QVERIFY2(!w.h.host().popupItems.value(QString::fromLatin1(name)).visible, name);
}

void TestDajDok::damagedStoredOrder()
{
    // An order the query refuses (a damaged setting) lists by the first column, and that order is
    // the one kept and stored next, as in the document lists.
    World w;
    addOrder(1, QStringLiteral("2/2024"), QStringLiteral("O"));
    addOrder(1, QStringLiteral("1/2024"), QStringLiteral("O"));
    RegParProgSave(QStringLiteral("Order Wczytaj zamówienie"), QStringLiteral("1; DROP TABLE x"));
    Opener opener;
    DajDok *p = openPicker(QStringLiteral("dajZMDOK"), &opener, true);
    QCOMPARE(p->DataSource()->recordCount(), 2);
    QCOMPARE(p->KarOrder, QStringLiteral("1"));
    p->KarSaveParam(QStringLiteral("1"));
    QCOMPARE(
        RegParProgRead(QStringLiteral("Order Wczytaj zamówienie"), QString()), QStringLiteral("1"));
}

QTEST_MAIN(TestDajDok)
#include "test_dajdok.moc"
