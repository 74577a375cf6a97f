// The price and VAT rate change wizards driven through their buttons: the five price rules and
// the discount group change with the numbers of their worked examples, the group range, a row
// that fails its check or a price that cannot be stored rolling the whole run back, the page
// checks, Back rewriting the summary, and the write right checked where the change runs.

#include "dictfixture.h"
#include "dictionaries/install.h"
#include "dictionaries/kreceny.h"
#include "dictionaries/krevat.h"
#include "main_window/windowcatalog.h"
#include "platform/db/error.h"
#include "platform/errors/errors.h"
#include "platform/text/currency.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/protocols.h"
#include "support/stublist.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>

using dictfixture::btn;
using dictfixture::World;
using uitest::UiHarness;

namespace {

// The title the price wizard reports its errors under; the expected procedure name is built from
// it as caption plus ":ZmienCeny".
const QString kCaption = QStringLiteral("Kreator zmiany cen produktów");

// Products, groups and discount groups of a known shape: discount group "Hurt" takes 5, 10 and
// 0 percent; product groups A and B.
struct Shop : World {
    // Keys of the product groups A and B and the discount groups Hurt and Detal, filled by the
    // constructor for the tests to pass into products and combos.
    qint64 grA = 0, grB = 0, hurt = 0, detal = 0;
    Shop()
    {
        // Empties products, product groups, discount groups and VAT rates first, so every test
        // starts from exactly the rows inserted below.
        for (const char *t : { "swpro", "swgpr", "swgrb", "swvat" })
            BaseDatabase.execute(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        BaseDatabase.execute(QStringLiteral("INSERT INTO swgpr (nazwa) VALUES ('A')"));
        grA = BaseDatabase.lastInsertId();
        BaseDatabase.execute(QStringLiteral("INSERT INTO swgpr (nazwa) VALUES ('B')"));
        grB = BaseDatabase.lastInsertId();
        BaseDatabase.execute(QStringLiteral(
            "INSERT INTO swgrb (nazwa, rabat1, rabat2, rabat3) VALUES ('Hurt', 5, 10, 0)"));
        hurt = BaseDatabase.lastInsertId();
        BaseDatabase.execute(QStringLiteral(
            "INSERT INTO swgrb (nazwa, rabat1, rabat2, rabat3) VALUES ('Detal', 1, 2, 3)"));
        detal = BaseDatabase.lastInsertId();
        // VAT codes 23, 8 and 5, each named by its own code; the rate wizard's combos are set to
        // these codes.
        for (const char *code : { "23", "8", "5" })
            BaseDatabase.execute(QStringLiteral("INSERT INTO swvat (Indvat, nazwa) VALUES (?, ?)"),
                { QString::fromLatin1(code), QString::fromLatin1(code) });
    }
    // A product; Null prices as an invalid QVariant.
    qint64 product(const QString &symbol, qint64 group, const QVariant &cenazak,
        const QVariant &cenanet, const QVariant &indgrb = QVariant(), const QString &vat = "23")
    {
        // Cenabr is fixed at 99.99 and Cenanet1..3 at 1, 2 and 3, so a test can tell which prices
        // a change rewrote and which it left alone.
        BaseDatabase.execute(
            QStringLiteral("INSERT INTO swpro (symbol, nazwa, Indgpr, Indvat, Indgrb, Cenazak, "
                           "Cenanet, Cenabr, Cenanet1, Cenanet2, Cenanet3) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, 99.99, 1, 2, 3)"),
            { symbol, symbol, group, vat, indgrb, cenazak, cenanet });
        return BaseDatabase.lastInsertId();
    }
    // A product's field as text with four decimals ("" for Null).
    QString price(qint64 indpro, const char *field)
    {
        // The column name is pasted into the SQL text, so field must be one of the swpro column
        // names.
        const QVariant v = scalar(
            QStringLiteral("SELECT %1 FROM swpro WHERE Indpro = ?").arg(QString::fromLatin1(field)),
            { indpro });
        // Fixed four decimals make prices comparable as text; a Null gives an empty string, which
        // is why a product with a Null Cenazak prints as a line starting with a space.
        return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 4);
    }
    // All six prices in the order of the expected strings in the tables below: Cenazak Cenanet
    // Cenanet1 Cenanet2 Cenanet3 Cenabr.
    QString prices(qint64 indpro)
    {
        QStringList out;
        for (const char *f : { "Cenazak", "Cenanet", "Cenanet1", "Cenanet2", "Cenanet3", "Cenabr" })
            out << price(indpro, f);
        return out.join(QLatin1Char(' '));
    }
    template <class W> W *wizard(const char *name)
    {
        // Opens the window under its catalog name through the fixture and hands back a plain
        // pointer to it.
        auto *w = open<W>(QString::fromLatin1(name)).data();
        return w;
    }
};

// Finds a named child widget of type T through the harness, taking the object name as a Latin-1 C
// string.
template <class T> T *child(QWidget *w, const char *name)
{
    return UiHarness::find<T>(w, QString::fromLatin1(name));
}

// Clicks the Next button; on the check page the same button runs the change.
void next(QWidget *w)
{
    QTest::mouseClick(btn(w, "cmdDalej"), Qt::LeftButton);
}

// Clicks the Back button.
void back(QWidget *w)
{
    QTest::mouseClick(btn(w, "cmdWstecz"), Qt::LeftButton);
}

// Walks kreCeny to the check page: the operation, the group, the rule and its percentage.
void toCheck(kre::KreCeny *w, const char *operation, const QVariant &group, const char *rule,
    const QVariant &percent, const QVariant &rabat = QVariant())
{
    // First page: the operation radio button, for example opCenysp, opCenyzak or opRabat.
    child<QRadioButton>(w, operation)->setChecked(true);
    next(w);
    // Second page: the product group; an invalid QVariant leaves the range unlimited.
    child<vui::KelCombo>(w, "cmbGrupa")->setValue(group);
    next(w);
    // The discount group operation has a group combo on its third page instead of a rule and a
    // percentage.
    if (QByteArray(operation) == "opRabat") {
        child<vui::KelCombo>(w, "cmbRabat")->setValue(rabat);
    } else {
        child<QRadioButton>(w, rule)->setChecked(true);
        // The number box is named after the rule without its "op" prefix: rule + 2 turns
        // "opSpSprzedaz" into "spSprzedaz"'s box "txtSpSprzedaz".
        child<vui::KelNumber>(w, QByteArray("txt").append(rule + 2).constData())->setValue(percent);
    }
    // Moves from the rule page to the check page.
    next(w);
}

// The product list as far as the wizards reach it: its refresh after a change.
class ProductList : public uitest::StubList<vui::ListWindow> {
public:
    // One entry per KarRefresh call, holding its useFilter argument.
    QList<bool> refreshes; // useFilter of each KarRefresh
    void KarRefresh(
        bool useFilter, const QString &, const QString &, const QString &, const QString &) override
    {
        refreshes << useFilter;
    }
};

// The check page's text, its lines joined by CR LF as the summary joins them.
QString summary(QWidget *w)
{
    // Qt's plain text uses '\n' between lines; turning it into CR LF lets the expected summaries
    // be written exactly as the wizard builds them.
    return child<QPlainTextEdit>(w, "txtParam")
        ->toPlainText()
        .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace

// Each slot builds its own Shop, so no test depends on rows left by another.
class TestKreatory : public QObject {
    Q_OBJECT

private slots:
    void priceRules_data();
    void priceRules();
    void groupRangeAndEmptyGroup();
    void failedRowRollsAllBack();
    void unstorablePriceRollsBack();
    void pagesAndSummary();
    void viewOnlyUserWritesNothing();
    void vatChange_data();
    void vatChange();
    void vatPages();
    void grossPriceFollowsBothWizards();
    void grossPriceBeyondTheRangeFailsTheChange();
    void openedByNameAndListRefreshed();
};

// Each row: the operation, the rule and p, a product's Cenazak, Cenanet and discount group, and
// its prices afterwards: Cenazak Cenanet Cenanet1..3 Cenabr (at 23 %; Cenabr follows a new
// Cenanet and otherwise stays 99.99).
void TestKreatory::priceRules_data()
{
    // The operation radio button's object name.
    QTest::addColumn<QString>("operation");
    // The rule radio button, or for opRabat the name of the new discount group, which groupKey
    // turns into its key.
    QTest::addColumn<QString>("rule");
    QTest::addColumn<double>("percent");
    QTest::addColumn<QVariant>("cenazak");
    QTest::addColumn<QVariant>("cenanet");
    // The discount group the product starts in; "(brak)" and "" both map to no key.
    QTest::addColumn<QString>("group"); // "Hurt", "(brak)" or "" (none)
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("indgrb"); // the group afterwards: "Hurt", "Detal" or ""

    // 12.34 + 10 % = 13.574; the levels take Hurt's 5, 10 and 0 percent: 12.8953, 12.2166, 13.574;
    // the gross price is 13.574 × 1.23 = 16.69602, giving 16.6960.
    QTest::newRow("sale +10 %: levels from the group's 5, 10, 0")
        << "opCenysp"
        << "opSpSprzedaz" << 10.0 << QVariant(5.0) << QVariant(12.34) << "Hurt"
        << "5.0000 13.5740 12.8953 12.2166 13.5740 16.6960"
        << "Hurt";
    // Without a discount group only Cenanet and Cenabr change; the levels keep 1, 2 and 3.
    QTest::newRow("sale +10 % without a group keeps the levels")
        << "opCenysp"
        << "opSpSprzedaz" << 10.0 << QVariant(5.0) << QVariant(12.34) << ""
        << "5.0000 13.5740 1.0000 2.0000 3.0000 16.6960"
        << "";
    // 8 + 25 % = 10 as the new Cenanet; levels 9.5, 9 and 10; gross 10 × 1.23 = 12.3.
    QTest::newRow("sale from purchase +25 %")
        << "opCenysp"
        << "opSpZakup" << 25.0 << QVariant(8.0) << QVariant(1.0) << "Hurt"
        << "8.0000 10.0000 9.5000 9.0000 10.0000 12.3000"
        << "Hurt";
    // A zero purchase price leaves the product out: Cenanet stays 7 and Cenabr stays 99.99.
    QTest::newRow("sale from purchase: Cenazak 0 keeps every price")
        << "opCenysp"
        << "opSpZakup" << 25.0 << QVariant(0.0) << QVariant(7.0) << "Hurt"
        << "0.0000 7.0000 1.0000 2.0000 3.0000 99.9900"
        << "Hurt";
    // A Null Cenazak is also left out; its empty price opens the expected string.
    QTest::newRow("sale from purchase: empty Cenazak keeps every price")
        << "opCenysp"
        << "opSpZakup" << 25.0 << QVariant() << QVariant(7.0) << "Hurt"
        << " 7.0000 1.0000 2.0000 3.0000 99.9900"
        << "Hurt";
    // Only Cenazak changes: 50 + 10 % = 55.
    QTest::newRow("purchase +10 %")
        << "opCenyzak"
        << "opZakZakup" << 10.0 << QVariant(50.0) << QVariant(70.0) << "Hurt"
        << "55.0000 70.0000 1.0000 2.0000 3.0000 99.9900"
        << "Hurt";
    // 120 − 20 % of 120 = 96.
    QTest::newRow("purchase = sale - 20 % of sale")
        << "opCenyzak"
        << "opZakSprzedaz" << 20.0 << QVariant(1.0) << QVariant(120.0) << ""
        << "96.0000 120.0000 1.0000 2.0000 3.0000 99.9900"
        << "";
    // x = 120 − 20 % of x, so x = 120 / 1.2 = 100.
    QTest::newRow("purchase = sale - 20 % of purchase: 120 gives 100")
        << "opCenyzak"
        << "opZakSprzedaz2" << 20.0 << QVariant(1.0) << QVariant(120.0) << ""
        << "100.0000 120.0000 1.0000 2.0000 3.0000 99.9900"
        << "";
    // Moving to Detal (1, 2, 3 percent) recomputes the levels from Cenanet 100: 99, 98, 97; Cenabr
    // is not touched.
    QTest::newRow("new discount group: levels from Cenanet")
        << "opRabat"
        << "Detal" << 0.0 << QVariant(1.0) << QVariant(100.0) << "Hurt"
        << "1.0000 100.0000 99.0000 98.0000 97.0000 99.9900"
        << "Detal";
    // "(brak)" clears the discount group and sets every level to Cenanet itself.
    QTest::newRow("(brak): no group, levels equal Cenanet")
        << "opRabat"
        << "(brak)" << 0.0 << QVariant(1.0) << QVariant(100.0) << "Hurt"
        << "1.0000 100.0000 100.0000 100.0000 100.0000 99.9900"
        << "";
}

void TestKreatory::priceRules()
{
    QFETCH(QString, operation);
    QFETCH(QString, rule);
    QFETCH(double, percent);
    QFETCH(QVariant, cenazak);
    QFETCH(QVariant, cenanet);
    QFETCH(QString, group);
    QFETCH(QString, after);
    QFETCH(QString, indgrb);

    Shop s;
    // Maps a group name to its key; any other name, "(brak)" and "" included, gives an invalid
    // QVariant, that is, no group.
    const auto groupKey = [&](const QString &name) {
        return name == QLatin1String("Hurt") ? QVariant(s.hurt)
            : name == QLatin1String("Detal") ? QVariant(s.detal)
                                             : QVariant();
    };
    // The product is in group A, and the wizard is run with no group chosen, so it falls in the
    // range.
    const qint64 p = s.product(QStringLiteral("P1"), s.grA, cenazak, cenanet, groupKey(group));
    auto *w = s.wizard<kre::KreCeny>("kreCeny");
    const QByteArray op = operation.toLatin1();
    const QByteArray r = rule.toLatin1();
    // The rabat argument is the key of the group named in the rule column; for the price rules
    // that name matches no group and the argument stays invalid.
    toCheck(w, op.constData(), QVariant(), r.constData(), percent, groupKey(rule));
    QCOMPARE(w->state(), kre::kSprawdz);
    // Next on the check page runs the change.
    next(w);
    QVERIFY(w->finished());
    QCOMPARE(s.prices(p), after);
    const QVariant stored
        = s.scalar(QStringLiteral("SELECT Indgrb FROM swpro WHERE Indpro = ?"), { p });
    // Both checks are needed: with no group expected, groupKey gives an invalid QVariant whose
    // toLongLong is 0, and that only matches if the stored value is Null.
    QCOMPARE(stored.isNull(), indgrb.isEmpty());
    QCOMPARE(stored.toLongLong(), groupKey(indgrb).toLongLong());
}

// Only the chosen group's products change; a group without products still succeeds.
void TestKreatory::groupRangeAndEmptyGroup()
{
    Shop s;
    // Identical products in groups A and B, so any change to B1 would show that the range was not
    // kept.
    const qint64 a = s.product(QStringLiteral("A1"), s.grA, 1.0, 10.0);
    const qint64 b = s.product(QStringLiteral("B1"), s.grB, 1.0, 10.0);
    auto *w = s.wizard<kre::KreCeny>("kreCeny");
    // 10 + 50 % = 15 for the product in group A only.
    toCheck(w, "opCenysp", s.grA, "opSpSprzedaz", 50.0);
    next(w);
    QCOMPARE(s.price(a, "Cenanet"), QStringLiteral("15.0000"));
    QCOMPARE(s.price(b, "Cenanet"), QStringLiteral("10.0000"));

    BaseDatabase.execute(QStringLiteral("INSERT INTO swgpr (nazwa) VALUES ('Pusta')"));
    const qint64 empty = BaseDatabase.lastInsertId();
    // Built directly instead of through wizard(), so this test deletes it itself.
    auto *w2 = new kre::KreCeny;
    w2->show();
    // A group with no products: nothing is updated, yet the end page reports success.
    toCheck(w2, "opCenysp", empty, "opSpSprzedaz", 50.0);
    next(w2);
    QVERIFY(w2->finished());
    QCOMPARE(child<QPlainTextEdit>(w2, "txtKoniec")->toPlainText(),
        QStringLiteral("Operacja zmiany cen zakończyła się pomyślnie."));
    // On the end page Cancel becomes Close and Next and Back are hidden.
    QCOMPARE(btn(w2, "cmdAnuluj")->text(), QStringLiteral("Zamknij"));
    QVERIFY(!btn(w2, "cmdDalej")->isVisible());
    QVERIFY(!btn(w2, "cmdWstecz")->isVisible());
    QCOMPARE(child<QLabel>(w2, "labTytul")->text(),
        QStringLiteral("Kliknij Zamknij aby zakończyć pracę kreatora."));
    // The empty-group run leaves A1's earlier result as it was.
    QCOMPARE(s.price(a, "Cenanet"), QStringLiteral("15.0000"));
    delete w2;
}

// A row in the middle that fails its table check leaves every product as it was, the earlier
// ones included; the check page stays.
void TestKreatory::failedRowRollsAllBack()
{
    Shop s;
    const qint64 first = s.product(QStringLiteral("A1"), s.grA, 1.0, 10.0);
    const qint64 bad = s.product(QStringLiteral("A2"), s.grA, 1.0, 20.0);
    const qint64 last = s.product(QStringLiteral("A3"), s.grA, 1.0, 30.0);
    // The Null name is stored before the field is made required, so only the wizard's own row
    // check refuses it.
    BaseDatabase.execute(QStringLiteral("UPDATE swpro SET nazwa = NULL WHERE Indpro = ?"), { bad });
    BaseDatabase.execute(QStringLiteral("UPDATE dbkatalog SET Wymagane = -1 WHERE Tablica = "
                                        "'swpro' AND Pole = 'nazwa'"));
    // Drops the cached table definitions so the new required flag is read.
    BaseDatabase.clearDefinitionCache();

    auto *w = s.wizard<kre::KreCeny>("kreCeny");
    toCheck(w, "opCenysp", QVariant(), "opSpSprzedaz", 10.0);
    // Answers Ok in advance to the prompt the failed check raises, matched by the field name
    // NAZWA.
    s.h.prompts().answer(vui::Answer::Ok, QStringLiteral("NAZWA"));
    next(w);
    // The change stopped: no end page, the check page is still shown and its button still reads
    // "Zmień".
    QVERIFY(!w->finished());
    QCOMPARE(w->state(), kre::kSprawdz);
    QVERIFY(child<QWidget>(w, "pboxSprawdz")->isVisible());
    QCOMPARE(btn(w, "cmdDalej")->text(), QStringLiteral("Zmień"));
    // A1 comes before the failing A2 and is still 10, so its update was rolled back too.
    QCOMPARE(s.price(first, "Cenanet"), QStringLiteral("10.0000"));
    QCOMPARE(s.price(bad, "Cenanet"), QStringLiteral("20.0000"));
    QCOMPARE(s.price(last, "Cenanet"), QStringLiteral("30.0000"));
}

// p = -100 in "sale - p % of purchase" divides by zero: reported, rolled back, nothing stored.
void TestKreatory::unstorablePriceRollsBack()
{
    Shop s;
    // The second product has Cenanet 0, so its division is 0 / 0.
    const qint64 a = s.product(QStringLiteral("A1"), s.grA, 3.0, 10.0);
    const qint64 b = s.product(QStringLiteral("A2"), s.grA, 4.0, 0.0);
    auto *w = s.wizard<kre::KreCeny>("kreCeny");
    toCheck(w, "opCenyzak", QVariant(), "opZakSprzedaz2", -100.0);
    // Records reported errors from here on, so the test can check which procedure failed.
    verrors::Recorder errors;
    next(w);
    QCOMPARE(errors.procedures(), QStringList { kCaption + QStringLiteral(":ZmienCeny") });
    QVERIFY(!w->finished());
    // Neither purchase price changed, the first product's included.
    QCOMPARE(s.price(a, "Cenazak"), QStringLiteral("3.0000"));
    QCOMPARE(s.price(b, "Cenazak"), QStringLiteral("4.0000"));
}

// The empty-percentage message, the titles, and Back from the check page rewriting the summary.
void TestKreatory::pagesAndSummary()
{
    Shop s;
    auto *w = s.wizard<kre::KreCeny>("kreCeny");
    // The start page has no Back button.
    QCOMPARE(w->state(), kre::kStart);
    QVERIFY(!btn(w, "cmdWstecz")->isVisible());
    next(w);
    // Group B chosen, which the summaries below name as the range.
    child<vui::KelCombo>(w, "cmbGrupa")->setValue(s.grB);
    next(w);
    // The sale price rule page, reached because opCenysp is the operation chosen by default.
    QCOMPARE(w->state(), QStringLiteral("Cenysp"));
    QCOMPARE(child<QLabel>(w, "labTytul")->text(),
        QStringLiteral("Wybierz sposób obliczenia cen sprzedaży. Kliknij Dalej> aby przejść do "
                       "następnej planszy."));
    // The second rule chosen: the first box is emptied and disabled.
    child<vui::KelNumber>(w, "txtSpSprzedaz")->setValue(5);
    // Choosing the second rule clears and disables the first rule's box, so only the chosen rule's
    // percentage counts.
    child<QRadioButton>(w, "opSpZakup")->setChecked(true);
    QVERIFY(child<vui::KelNumber>(w, "txtSpSprzedaz")->isNull());
    QVERIFY(!child<vui::KelNumber>(w, "txtSpSprzedaz")->isEnabled());
    // With the chosen rule's box empty, Next shows this information prompt and stays on the rule
    // page.
    s.h.prompts().answer(vui::Answer::Ok,
        QStringLiteral("Wprowdź procentowy wskaźnik zmiany cen i spróbuj ponownie."));
    next(w);
    QCOMPARE(w->state(), QStringLiteral("Cenysp"));
    QCOMPARE(s.h.prompts().asked().back().icon, vui::Icon::Information);

    // Ten percent in the chosen rule's box reaches the check page and its summary.
    child<vui::KelNumber>(w, "txtSpZakup")->setValue(10);
    next(w);
    QCOMPARE(summary(w),
        QStringLiteral("Operacja: Zmiana cen sprzedaży\r\nZakres zmian: B\r\nWg zależności: Nowa "
                       "cena sprzedaży = Cena zakupu + 10% Ceny zakupu"));
    QCOMPARE(btn(w, "cmdDalej")->text(), QStringLiteral("Zmień"));
    // Back from the check page restores the Next caption and keeps the entered percentage
    // editable.
    back(w);
    QCOMPARE(w->state(), QStringLiteral("Cenysp"));
    QCOMPARE(btn(w, "cmdDalej")->text(), QStringLiteral("&Dalej >"));
    child<vui::KelNumber>(w, "txtSpZakup")->setValue(15);
    // Returning to the check page rebuilds the summary from the new 15 %.
    next(w);
    QVERIFY(summary(w).endsWith(QStringLiteral("Cena zakupu + 15% Ceny zakupu")));
    // Three Backs: check page to rule page, to group page, to start page.
    back(w);
    back(w);
    back(w);
    QCOMPARE(w->state(), kre::kStart);
    QVERIFY(!btn(w, "cmdWstecz")->isVisible());

    // Switching to the discount group operation; the group page still holds B.
    child<QRadioButton>(w, "opRabat")->setChecked(true);
    // The first Next reaches the group page, the second the discount group page named "Rabat".
    next(w);
    next(w);
    QCOMPARE(w->state(), QStringLiteral("Rabat"));
    child<vui::KelCombo>(w, "cmbRabat")->setValue(s.hurt);
    next(w);
    QCOMPARE(summary(w),
        QStringLiteral("Operacja: Zmiana grupy rabatowej\r\nZakres zmian: B\r\nNowa grupa: Hurt"));
}

// A view-only user is told so at "Zmień" in both wizards; nothing is written, the check page stays.
void TestKreatory::viewOnlyUserWritesNothing()
{
    Shop s;
    // VAT code 8, so the VAT wizard below has a product with the old code.
    const qint64 a = s.product(QStringLiteral("A1"), s.grA, 1.0, 10.0, QVariant(), "8");
    // Takes away the write right; the refusal comes only when the change is run, after all pages
    // have been passed.
    s.setRights(QStringLiteral("P"), false);
    auto *w = s.wizard<kre::KreCeny>("kreCeny");
    toCheck(w, "opCenysp", QVariant(), "opSpSprzedaz", 10.0);
    s.h.prompts().answer(
        vui::Answer::Ok, QStringLiteral("Brak uprawnień do wykonania tej operacji."));
    next(w);
    QCOMPARE(w->state(), kre::kSprawdz);
    QVERIFY(!w->finished());
    QCOMPARE(s.price(a, "Cenanet"), QStringLiteral("10.0000"));

    auto *v = s.wizard<kre::KreVAT>("kreVAT");
    // The first two Nexts pass the start and group pages without choosing a group.
    next(v);
    next(v);
    child<vui::KelCombo>(v, "cmbindvat")->setValue(QStringLiteral("8"));
    child<vui::KelCombo>(v, "cmbindvat2")->setValue(QStringLiteral("5"));
    next(v);
    s.h.prompts().answer(
        vui::Answer::Ok, QStringLiteral("Brak uprawnień do wykonania tej operacji."));
    next(v);
    QVERIFY(!v->finished());
    // The product keeps code 8, so the VAT change wrote nothing either.
    QCOMPARE(
        s.scalar(QStringLiteral("SELECT Indvat FROM swpro WHERE Indpro = ?"), { a }).toString(),
        QStringLiteral("8"));
}

void TestKreatory::vatChange_data()
{
    QTest::addColumn<bool>("oneGroup");
    // Changing 8 to 5: over all products both code-8 products change; for group A alone B1 keeps
    // 8, and A2's code 23 never changes.
    QTest::addColumn<QString>("codes"); // the codes of A1 (8, group A), A2 (23, A), B1 (8, B)
    QTest::newRow("all products") << false << "5 23 5";
    QTest::newRow("group A only") << true << "5 23 8";
}

// The old code becomes the new one in the range and nowhere else; the net prices stay and the
// gross price follows at the new rate.
void TestKreatory::vatChange()
{
    QFETCH(bool, oneGroup);
    QFETCH(QString, codes);
    Shop s;
    const qint64 a1 = s.product(QStringLiteral("A1"), s.grA, 1.0, 10.0, QVariant(), "8");
    const qint64 a2 = s.product(QStringLiteral("A2"), s.grA, 1.0, 10.0, QVariant(), "23");
    const qint64 b1 = s.product(QStringLiteral("B1"), s.grB, 1.0, 10.0, QVariant(), "8");
    auto *w = s.wizard<kre::KreVAT>("kreVAT");
    next(w);
    // Without a group the range is every product, shown as "... (wszystkie)" in the summary.
    if (oneGroup)
        child<vui::KelCombo>(w, "cmbGrupa")->setValue(s.grA);
    next(w);
    // The rate page, where the old and new codes are chosen.
    QCOMPARE(w->state(), QStringLiteral("Stawka"));
    child<vui::KelCombo>(w, "cmbindvat")->setValue(QStringLiteral("8"));
    child<vui::KelCombo>(w, "cmbindvat2")->setValue(QStringLiteral("5"));
    next(w);
    QCOMPARE(summary(w),
        QStringLiteral(
            "Operacja: Zmiana stawki podatku VAT\r\nZakres zmian: %1\r\nZmiana stawki z 8 "
            "na 5")
            .arg(oneGroup ? QStringLiteral("A") : QStringLiteral("... (wszystkie)")));
    next(w);
    QVERIFY(w->finished());
    QStringList got;
    for (qint64 p : { a1, a2, b1 })
        got << s.scalar(QStringLiteral("SELECT Indvat FROM swpro WHERE Indpro = ?"), { p })
                   .toString();
    QCOMPARE(got.join(QLatin1Char(' ')), codes);
    // A1 now at 5 %: net 10 stays, gross 10 × 1.05 = 10.5.
    QCOMPARE(s.prices(a1), QStringLiteral("1.0000 10.0000 1.0000 2.0000 3.0000 10.5000"));
    // A2 had code 23, outside the change, so its gross price stays 99.99.
    QCOMPARE(s.prices(a2), QStringLiteral("1.0000 10.0000 1.0000 2.0000 3.0000 99.9900"));
}

// A gross-basis register invoices Cenabr: after a 10 % rise of 675,38 net at 23 % it is 742,918
// × 1,23 = 913,78914 -> 913,7891 (not the old 830,7174), and after 23 -> 8 % 742,918 × 1,08 =
// 802,35144 -> 802,3514. A product without a net price keeps its gross price.
void TestKreatory::grossPriceFollowsBothWizards()
{
    Shop s;
    const qint64 p = s.product(QStringLiteral("A1"), s.grA, 1.0, 675.38, QVariant(), "23");
    // A2 has a Null net price; it still takes the new code but keeps its gross price.
    const qint64 none = s.product(QStringLiteral("A2"), s.grA, 1.0, QVariant(), QVariant(), "23");
    auto *w = s.wizard<kre::KreCeny>("kreCeny");
    toCheck(w, "opCenysp", QVariant(), "opSpSprzedaz", 10.0);
    next(w);
    QVERIFY(w->finished());
    QCOMPARE(s.price(p, "Cenanet"), QStringLiteral("742.9180"));
    QCOMPARE(s.price(p, "Cenabr"), QStringLiteral("913.7891"));

    auto *v = s.wizard<kre::KreVAT>("kreVAT");
    next(v);
    next(v);
    child<vui::KelCombo>(v, "cmbindvat")->setValue(QStringLiteral("23"));
    child<vui::KelCombo>(v, "cmbindvat2")->setValue(QStringLiteral("8"));
    // Two Nexts: to the check page, then the run.
    next(v);
    next(v);
    QVERIFY(v->finished());
    QCOMPARE(s.price(p, "Cenanet"), QStringLiteral("742.9180"));
    QCOMPARE(s.price(p, "Cenabr"), QStringLiteral("802.3514"));
    // A2, with no net price, keeps 99.99 although its code changes to 8.
    QCOMPARE(s.price(none, "Cenabr"), QStringLiteral("99.9900"));
    QCOMPARE(
        s.scalar(QStringLiteral("SELECT Indvat FROM swpro WHERE Indpro = ?"), { none }).toString(),
        QStringLiteral("8"));
}

// A net price whose gross price a money column cannot hold (8·10^14 at 23 %): both wizards fail
// the whole change and store nothing; before, the gross price was stored as Null.
void TestKreatory::grossPriceBeyondTheRangeFailsTheChange()
{
    Shop s;
    // 8·10^14 at 5 % is stored; at 23 % it would be 9.84·10^14.
    const qint64 p = s.product(QStringLiteral("A1"), s.grA, 1.0, 800000000000000.0, QVariant(), "5");
    const QString before = s.prices(p);
    // Calls the VAT change directly, bypassing the wizard's pages; an invalid group means every
    // product.
    QVERIFY_THROWS_EXCEPTION(dao::Error,
        kre::ZmienStawkeVAT(BaseDatabase, QVariant(), QStringLiteral("5"), QStringLiteral("23")));
    // Depth 0 after the throw shows the change's transaction was closed, not left open.
    QCOMPARE(BaseDatabase.transactionDepth(), 0);
    QCOMPARE(s.prices(p), before);

    // A 10 % rise over the whole range with the remaining fields at their defaults.
    kre::ZmianaCen zmiana;
    zmiana.procent = 10.0;
    DeferredNotices notices;
    QVERIFY_THROWS_EXCEPTION(
        dao::Error, kre::ZmienCeny(BaseWorkspace, BaseDatabase, zmiana, notices));
    QCOMPARE(BaseDatabase.transactionDepth(), 0);
    QCOMPARE(s.prices(p), before);
    // The failed VAT change left the code at 5 as well.
    QCOMPARE(s.scalar(QStringLiteral("SELECT Indvat FROM swpro WHERE Indpro = ?"), { p }).toString(),
        QStringLiteral("5"));
}

// The rate page wants two different codes; Back keeps both; no product with the old code still
// ends in success.
void TestKreatory::vatPages()
{
    Shop s;
    // The only product has code 23, so the 8 to 5 change below matches nothing.
    const qint64 a = s.product(QStringLiteral("A1"), s.grA, 1.0, 10.0, QVariant(), "23");
    auto *w = s.wizard<kre::KreVAT>("kreVAT");
    next(w);
    next(w);
    auto *stara = child<vui::KelCombo>(w, "cmbindvat");
    auto *nowa = child<vui::KelCombo>(w, "cmbindvat2");
    const QString refusal
        = QStringLiteral("Wybierz starą i nową stawkę podatku VAT i spróbuj ponownie.");
    // Refused pairs: no old code, no new code, and the same code twice.
    const QList<QPair<QVariant, QVariant>> wrong { { QVariant(), QStringLiteral("5") },
        { QStringLiteral("8"), QVariant() }, { QStringLiteral("8"), QStringLiteral("8") } };
    for (const auto &[o, n] : wrong) {
        stara->setValue(o);
        nowa->setValue(n);
        s.h.prompts().answer(vui::Answer::Ok, refusal);
        next(w);
        QCOMPARE(w->state(), QStringLiteral("Stawka"));
    }
    stara->setValue(QStringLiteral("8"));
    nowa->setValue(QStringLiteral("5"));
    next(w);
    // Back from the check page keeps both combos' values.
    back(w);
    QCOMPARE(w->state(), QStringLiteral("Stawka"));
    QCOMPARE(btn(w, "cmdDalej")->text(), QStringLiteral("&Dalej >"));
    QCOMPARE(stara->Value().toString(), QStringLiteral("8"));
    QCOMPARE(nowa->Value().toString(), QStringLiteral("5"));
    next(w);
    // Runs the change; with no product at code 8 it still ends in success.
    next(w);
    QVERIFY(w->finished());
    QCOMPARE(child<QPlainTextEdit>(w, "txtKoniec")->toPlainText(),
        QStringLiteral("Operacja zmiany stawki zakończyła się pomyślnie."));
    QCOMPARE(
        s.scalar(QStringLiteral("SELECT Indvat FROM swpro WHERE Indpro = ?"), { a }).toString(),
        QStringLiteral("23"));
}

// The menu opens the wizards and the footers by name; a done change refreshes an open product
// list with its filter, a refused one does not.
void TestKreatory::openedByNameAndListRefreshed()
{
    Shop s;
    // Empties the window catalog so only what DictionariesInstall registers is found.
    WindowCatalogClear();
    DictionariesInstall();
    for (const char *name : { "kreCeny", "kreVAT", "sloSWSDS" }) {
        QVERIFY2(WindowCatalogHas(QString::fromLatin1(name)), name);
        // Each factory builds a dialog whose object name is its catalog name; the test deletes it.
        QWidget *w = WindowCatalogFactory(QString::fromLatin1(name))();
        QVERIFY(qobject_cast<QDialog *>(w));
        QCOMPARE(w->objectName(), QString::fromLatin1(name));
        delete w;
    }
    // Empties the catalog again so the registrations do not outlive this check.
    WindowCatalogClear();

    s.product(QStringLiteral("A1"), s.grA, 1.0, 10.0, QVariant(), "8");
    // Loads the stub as the open karSWPRO list, so the wizards' refresh reaches it.
    auto *list = vui::windows().load<ProductList>(
        QStringLiteral("karSWPRO"), [] { return new ProductList; });
    auto *v = s.wizard<kre::KreVAT>("kreVAT");
    next(v);
    next(v);
    child<vui::KelCombo>(v, "cmbindvat")->setValue(QStringLiteral("8"));
    child<vui::KelCombo>(v, "cmbindvat2")->setValue(QStringLiteral("23"));
    next(v);
    next(v);
    // One refresh with the filter after the completed VAT change.
    QCOMPARE(list->refreshes, QList<bool> { true });

    auto *w = s.wizard<kre::KreCeny>("kreCeny");
    // p = -100 makes the price change fail, as in unstorablePriceRollsBack.
    toCheck(w, "opCenyzak", QVariant(), "opZakSprzedaz2", -100.0);
    // Records the error the failed run reports.
    verrors::Recorder errors;
    next(w);
    QVERIFY(!w->finished());
    // The refused change did not refresh the list.
    QCOMPARE(list->refreshes.size(), 1);
    // Back from the check page to the rule page, where 20 % replaces the failing percentage.
    back(w);
    child<vui::KelNumber>(w, "txtZakSprzedaz2")->setValue(20);
    next(w);
    next(w);
    QVERIFY(w->finished());
    // The completed price change adds a second refresh with the filter.
    QCOMPARE(list->refreshes, (QList<bool> { true, true }));
}

QTEST_MAIN(TestKreatory)
#include "test_kreatory.moc"
