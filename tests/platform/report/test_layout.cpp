#include "platform/report/report.h"
#include "reportfixture.h"

#include <QtTest>

using namespace report;
using namespace reportfixture;
using vtext::Currency;

namespace {

const LayoutOptions kOptions { QDateTime(QDate(2024, 3, 7), QTime(12, 0)), 1000 };

// n rows of the list: names with Polish letters, amounts whose double sum is not exact.
DataTable listRows(int n, int longNameAt = -1)
{
    DataTable t({ { QStringLiteral("Nazwa"), dao::FieldType::Text },
        { QStringLiteral("Kwota"), dao::FieldType::Currency },
        { QStringLiteral("Data"), dao::FieldType::Date } });
    for (int i = 1; i <= n; ++i) {
        QString name = QStringLiteral("Zażółć gęślą jaźń %1").arg(i);
        if (i == longNameAt)
            name = QStringLiteral("Przedsiębiorstwo Handlowo-Usługowe „Świętokrzyska Łąka” "
                                  "spółka z ograniczoną odpowiedzialnością %1")
                       .arg(i);
        t.addRow({ name, QVariant::fromValue(Currency::fromRaw(1000 + 1234567LL * i)),
            QDate(2024, 3, i % 28 + 1) });
    }
    return t;
}

Currency listSum(int n)
{
    Currency s;
    for (int i = 1; i <= n; ++i)
        s += Currency::fromRaw(1000 + 1234567LL * i);
    return s;
}

int topOf(const PageModel &m, const QString &object, int page = -1)
{
    const auto its = items(m, object, page);
    return its.empty() ? -1 : its.front()->rect.top();
}

} // namespace

class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void twoPageListWithExactSum();
    void canGrowPushesBelow();
    void frameGrowsWithItsText();
    void groupsSumsAndRunningTotal();
    void groupOrder_data();
    void groupOrder();
    void twoColumnDetails();
    void suppressedSectionLeavesNoGap();
    void changesByName();
    void missingNamesRaise();
    void keepTogetherAndSplitting();
    void noBlankFirstPage();
    void sectionAndObjectOptions();
    void wideFiguresShrink_data();
    void wideFiguresShrink();
};

void TestLayout::twoPageListWithExactSum()
{
    Report r = Report::fromResource(QStringLiteral("testlist"));
    r.setData(listRows(60));
    const auto m = r.layout(kOptions);
    QCOMPARE(m->pageCount(), 2);

    // page header and footer on every page, the report header on the first only
    for (int p = 0; p < 2; ++p) {
        QCOMPARE(texts(*m, QStringLiteral("nagRap1"), p), QStringList { u"Firma Żółta Łąka"_qs });
        QCOMPARE(texts(*m, QStringLiteral("rapStrona"), p),
            QStringList { QStringLiteral("Strona %1 z 2").arg(p + 1) });
    }
    QCOMPARE(texts(*m, QStringLiteral("tytRaport")), QStringList { u"Lista kontrahentów"_qs });
    QCOMPARE(pageOf(*m, QStringLiteral("tytRaport"), u"Lista kontrahentów"_qs), 0);

    // the records in order over both pages, all between the page header and the page footer
    QStringList numbers = texts(*m, QStringLiteral("numLp"));
    QCOMPARE(numbers.size(), 60);
    for (int i = 0; i < 60; ++i)
        QCOMPARE(numbers.at(i), QString::number(i + 1));
    const int bodyBottom = 16838 - 567 - 400;
    for (const PageItem *it : items(*m, QStringLiteral("numKwota"))) {
        QVERIFY(it->rect.top() >= 567 + 700);
        QVERIFY(it->rect.bottom() < bodyBottom);
        QVERIFY(isCurrency(it->value));
    }
    QVERIFY(!texts(*m, QStringLiteral("numLp"), 1).isEmpty());

    // the report footer's sum is the exact sum of the amounts, on the last page
    const auto sum = items(*m, QStringLiteral("sumKwota"));
    QCOMPARE(sum.size(), size_t(1));
    QCOMPARE(sum.front()->value.value<Currency>(), listSum(60));
    QCOMPARE(nb(sum.front()->text), QStringLiteral("225 931,76"));
    QCOMPARE(pageOf(*m, QStringLiteral("sumKwota"), sum.front()->text), 1);
    // the sum's top border is a line over the object's width
    const auto border = std::find_if(m->pages[1].items.begin(), m->pages[1].items.end(),
        [](const PageItem &it) { return it.object == u"sumKwota" && it.kind == ItemKind::Line; });
    QVERIFY(border != m->pages[1].items.end());
    QCOMPARE(border->rect.width(), 2000);
    QCOMPARE(border->rect.height(), 0);

    // every item knows its record; the date prints in the short form
    const auto dates = items(*m, QStringLiteral("datData"));
    QCOMPARE(dates.front()->record, 1);
    QCOMPARE(dates.front()->text, QStringLiteral("02.03.2024"));
    QCOMPARE(dates.back()->record, 60);
}

void TestLayout::canGrowPushesBelow()
{
    Report r = Report::fromResource(QStringLiteral("testlist"));
    r.setData(listRows(5, 3));
    // something below the growing name in the same section
    ReportObject under = r.object(QStringLiteral("datData"));
    under.name = QStringLiteral("datPod");
    under.top = 260;
    r.section(QStringLiteral("Section3")).objects.push_back(under);
    r.section(QStringLiteral("Section3")).height = 520;
    const auto m = r.layout(kOptions);

    const QStringList name3 = [&] {
        QStringList runs;
        for (const PageItem *it : items(*m, QStringLiteral("txtNazwa")))
            if (it->record == 3)
                runs << it->text;
        return runs;
    }();
    QVERIFY2(name3.size() >= 2, qPrintable(name3.join(u'|')));
    QVERIFY(name3.join(u' ').endsWith(u"odpowiedzialnością 3"));
    const auto names = items(*m, QStringLiteral("txtNazwa"));
    const PageItem *first = names.front();
    QCOMPARE(first->part, quint16(0));
    QVERIFY(first->value.isValid());

    // the date below moved down by the growth, and so did the next record
    const auto lp = items(*m, QStringLiteral("numLp"));
    const auto below = items(*m, QStringLiteral("datPod"));
    const int growth
        = (lp[3]->rect.top() - lp[2]->rect.top()) - (lp[2]->rect.top() - lp[1]->rect.top());
    QVERIFY(growth > 0);
    QCOMPARE(below[2]->rect.top() - lp[2]->rect.top(), 260 + growth);
    QCOMPARE(below[1]->rect.top() - lp[1]->rect.top(), 260);
}

void TestLayout::frameGrowsWithItsText()
{
    // A page header as the print-outs have it: a frame that extends to the section's bottom
    // around lines that grow. The frame keeps the distance to the section's bottom it was drawn
    // with (120 twips here), whether the lines grow or not; the line below a grown one moves.
    const QByteArray json = R"({"format":"velonis-report","font":{"family":"DejaVu Sans","size":9},
      "page":{"paper":"A4","margins":{"left":500,"right":500,"top":500,"bottom":500}},
      "fields":[{"name":"Nazwa"}],
      "sections":[
        {"name":"Section2","kind":"pageHeader","height":740,"objects":[
          {"name":"boxNaglowek","type":"box","width":4000,"height":620,"extendToBottom":true},
          {"name":"nagRap1","type":"field","field":"Nazwa","left":100,"top":60,"width":3800,
           "height":230,"canGrow":true},
          {"name":"nagRap2","type":"text","text":"ul. Polna 1","left":100,"top":290,
           "width":3800,"height":230,"canGrow":true}]},
        {"name":"Section3","kind":"details","height":250}]})";
    for (const QString &name : { u"Firma Testowa"_qs,
             u"Przedsiębiorstwo Handlowo-Usługowe KOWALSKI i Wspólnicy Spółka z ograniczoną "
             "odpowiedzialnością"_qs }) {
        Report r(parseDesign(json));
        DataTable t({ { QStringLiteral("Nazwa"), dao::FieldType::Text } });
        t.addRow({ name });
        r.setData(t);
        const auto m = r.layout(kOptions);
        const auto lines = items(*m, QStringLiteral("nagRap1"), 0);
        const int growth = qMax(0, int(lines.size()) * lines.front()->rect.height() - 230);
        QCOMPARE(growth > 0, name.size() > 20);
        QCOMPARE(texts(*m, QStringLiteral("nagRap1"), 0).join(QString()).remove(u' '),
            QString(name).remove(u' '));
        const auto frame = items(*m, QStringLiteral("boxNaglowek"), 0, ItemKind::Box);
        QCOMPARE(frame.size(), size_t(1));
        QCOMPARE(frame.front()->rect.height(), 620 + growth);
        QCOMPARE(topOf(*m, QStringLiteral("nagRap2")) - topOf(*m, QStringLiteral("nagRap1")),
            230 + growth);
        QVERIFY(frame.front()->rect.bottom()
            >= items(*m, QStringLiteral("nagRap2")).front()->rect.bottom());
    }
}

void TestLayout::groupsSumsAndRunningTotal()
{
    Report r = Report::fromResource(QStringLiteral("testgroups"));
    DataTable t({ { QStringLiteral("Nazkon"), dao::FieldType::Text },
        { QStringLiteral("Numer"), dao::FieldType::Text },
        { QStringLiteral("WartNetto"), dao::FieldType::Currency } });
    struct G {
        QString name;
        int rows;
    };
    const std::vector<G> groups { { u"Alfa"_qs, 2 }, { u"Bałtyk"_qs, 60 }, { u"Celina"_qs, 1 } };
    std::vector<Currency> groupSums;
    Currency total;
    int n = 0;
    for (const G &g : groups) {
        Currency s;
        for (int i = 0; i < g.rows; ++i) {
            const Currency v = Currency::fromRaw(100 + 333333LL * ++n); // 33,3433 ...
            t.addRow({ g.name, QStringLiteral("FV %1/2024").arg(n), QVariant::fromValue(v) });
            s += v;
        }
        groupSums.push_back(s);
        total += s;
    }
    r.setData(t);
    const auto m = r.layout(kOptions);
    QCOMPARE(m->pageCount(), 2);

    // group footers: the group's exact sum and record count; headers look ahead to the same sum
    const auto footers = items(*m, QStringLiteral("sumGrupa"));
    const auto heads = items(*m, QStringLiteral("sumGrupaNaglowek"));
    const auto counts = texts(*m, QStringLiteral("sumLiczba"));
    QCOMPARE(footers.size(), size_t(3));
    QCOMPARE(counts, (QStringList { u"2"_qs, u"60"_qs, u"1"_qs }));
    for (size_t g = 0; g < 3; ++g)
        QCOMPARE(footers[g]->value.value<Currency>(), groupSums[g]);
    QCOMPARE(heads.front()->value.value<Currency>(), groupSums[0]);
    QCOMPARE(heads.back()->value.value<Currency>(), groupSums[2]);

    // the running total grows by each record's value and ends at the report's total
    const auto running = items(*m, QStringLiteral("sumNarastajaco"));
    const auto values = items(*m, QStringLiteral("numWartNetto"));
    QCOMPARE(running.size(), size_t(63));
    Currency acc;
    for (size_t i = 0; i < running.size(); ++i) {
        acc += values[i]->value.value<Currency>();
        QCOMPARE(running[i]->value.value<Currency>(), acc);
    }
    QCOMPARE(items(*m, QStringLiteral("sumRazem")).front()->value.value<Currency>(), total);

    // the record number restarts with each group
    const QStringList lp = texts(*m, QStringLiteral("numLpGrupy"));
    QCOMPARE(lp.at(0), u"1"_qs);
    QCOMPARE(lp.at(2), u"1"_qs);
    QCOMPARE(lp.at(61), u"60"_qs);
    QCOMPARE(lp.at(62), u"1"_qs);

    // the group running over the page break gets its header again, marked as repeated
    QCOMPARE(texts(*m, QStringLiteral("txtKontrahent"), 1).first(), u"Bałtyk"_qs);
    QCOMPARE(texts(*m, QStringLiteral("numPowtorzony"), 1).first(), u"(cd.)"_qs);
    QVERIFY(texts(*m, QStringLiteral("numPowtorzony"), 0).isEmpty());

    // page sums add up to the total; the second page header carries the first page forward
    const auto pageSums = items(*m, QStringLiteral("sumStrony"));
    QCOMPARE(pageSums.size(), size_t(2));
    const Currency p1 = pageSums[0]->value.value<Currency>();
    QCOMPARE(p1 + pageSums[1]->value.value<Currency>(), total);
    const auto carried = items(*m, QStringLiteral("sumPrzeniesienie"));
    QCOMPARE(carried[1]->value.value<Currency>(), p1);
    QCOMPARE(carried[0]->value.value<Currency>(), Currency());
}

// Groups brought together by their key, or (the user sorted the record source) by where each
// first appears; a group's rows keep the source's order either way.
void TestLayout::groupOrder_data()
{
    QTest::addColumn<bool>("sourceOrder");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("by key") << false << QStringList { u"Alfa"_qs, u"Bałtyk"_qs, u"Celina"_qs }
                            << QStringList { u"FV 2"_qs, u"FV 5"_qs, u"FV 4"_qs, u"FV 1"_qs,
                                   u"FV 3"_qs };
    QTest::newRow("as the source sorts")
        << true << QStringList { u"Celina"_qs, u"Alfa"_qs, u"Bałtyk"_qs }
        << QStringList { u"FV 1"_qs, u"FV 3"_qs, u"FV 2"_qs, u"FV 5"_qs, u"FV 4"_qs };
}

void TestLayout::groupOrder()
{
    QFETCH(bool, sourceOrder);
    QFETCH(QStringList, groups);
    QFETCH(QStringList, numbers);
    Report r = Report::fromResource(QStringLiteral("testgroups"));
    r.design().groups.front().orderBy = QStringLiteral("Nazkon");
    r.design().groups.front().sourceOrder = sourceOrder;
    DataTable t({ { QStringLiteral("Nazkon"), dao::FieldType::Text },
        { QStringLiteral("Numer"), dao::FieldType::Text },
        { QStringLiteral("WartNetto"), dao::FieldType::Currency } });
    const char *rows[][2]
        = { { "Celina", "FV 1" }, { "Alfa", "FV 2" }, { "Celina", "FV 3" }, { "Bałtyk", "FV 4" },
              { "Alfa", "FV 5" } };
    for (const auto &[name, number] : rows)
        t.addRow({ QString::fromUtf8(name), QString::fromUtf8(number),
            QVariant::fromValue(Currency::fromRaw(10000)) });
    r.setData(t);
    const auto m = r.layout(kOptions);
    QCOMPARE(texts(*m, QStringLiteral("txtKontrahent")), groups);
    QCOMPARE(texts(*m, QStringLiteral("txtNumer")), numbers);
}

void TestLayout::twoColumnDetails()
{
    DataTable t({ { QStringLiteral("Symbol"), dao::FieldType::Text } });
    for (int i = 1; i <= 30; ++i)
        t.addRow({ QStringLiteral("P%1").arg(i) });
    Report r = Report::fromResource(QStringLiteral("testcolumns"));
    r.setData(t);
    const int colWidth = (11906 - 2000 - 400) / 2;
    const int second = 1000 + colWidth + 400;

    // across: records side by side, then the next row
    auto m = r.layout(kOptions);
    auto sym = items(*m, QStringLiteral("txtSymbol"));
    QCOMPARE(sym.size(), size_t(30));
    QCOMPARE(sym[0]->rect.left(), 1000);
    QCOMPARE(sym[1]->rect.left(), second);
    QCOMPARE(sym[1]->rect.top(), sym[0]->rect.top());
    QCOMPARE(sym[2]->rect.left(), 1000);
    QCOMPARE(sym[2]->rect.top(), sym[0]->rect.top() + 1000);
    QCOMPARE(sym[0]->rect.top(), 1000 + 400); // below the report header
    // a page holds 14 rows: 28 records, records 29 and 30 go to the next page
    QCOMPARE(m->pageCount(), 2);
    QCOMPARE(pageOf(*m, QStringLiteral("txtSymbol"), u"P28"_qs), 0);
    QCOMPARE(pageOf(*m, QStringLiteral("txtSymbol"), u"P29"_qs), 1);
    // the report footer starts below the last, half-filled row
    QCOMPARE(topOf(*m, QStringLiteral("opiKoniec")), 1000 + 1000);

    // down: the first column fills the page, then the second
    r.section(QStringLiteral("Section3")).columnsDown = true;
    m = r.layout(kOptions);
    sym = items(*m, QStringLiteral("txtSymbol"));
    QCOMPARE(sym[1]->rect.left(), 1000);
    QCOMPARE(sym[1]->rect.top(), sym[0]->rect.top() + 1000);
    QCOMPARE(sym[14]->rect.left(), second);
    QCOMPARE(sym[14]->rect.top(), sym[0]->rect.top());
    QCOMPARE(pageOf(*m, QStringLiteral("txtSymbol"), u"P28"_qs), 0);
    QCOMPARE(pageOf(*m, QStringLiteral("txtSymbol"), u"P29"_qs), 1);
}

void TestLayout::suppressedSectionLeavesNoGap()
{
    Report r = Report::fromResource(QStringLiteral("testlist"));
    r.setData(listRows(3));
    const auto shown = r.layout(kOptions);
    QCOMPARE(topOf(*shown, QStringLiteral("nagRap1")), 567 + 500);

    r.setSuppressed(QStringLiteral("Section1"), true);
    r.setSuppressed(QStringLiteral("kolNazwa"), true);
    const auto hidden = r.layout(kOptions);
    QVERIFY(items(*hidden, QStringLiteral("tytRaport")).empty());
    QCOMPARE(topOf(*hidden, QStringLiteral("nagRap1")), 567);
    QCOMPARE(topOf(*hidden, QStringLiteral("numLp")), topOf(*shown, QStringLiteral("numLp")) - 500);
    // a hidden object leaves its neighbours where they were
    QVERIFY(items(*hidden, QStringLiteral("kolNazwa")).empty());
    QCOMPARE(topOf(*hidden, QStringLiteral("kolKwota")), 567 + 400);

    // a whole page header hidden: the details start at the top margin
    r.setSuppressed(QStringLiteral("Section2"), true);
    QCOMPARE(topOf(*r.layout(kOptions), QStringLiteral("numLp")), 567);
}

void TestLayout::changesByName()
{
    Report r = Report::fromResource(QStringLiteral("testlist"));
    r.setData(listRows(2));
    r.setText(QStringLiteral("NAGRAP1"), QStringLiteral("Hurtownia „Mąka” Sp. z o.o."));
    QCOMPARE(r.text(QStringLiteral("nagRap1")), QStringLiteral("Hurtownia „Mąka” Sp. z o.o."));
    r.object(QStringLiteral("kolKwota")).left = 5000;
    r.object(QStringLiteral("kolKwota")).top = 100;
    r.object(QStringLiteral("rapPakiet")).setRight(3000);
    r.object(QStringLiteral("nagRap1")).font.bold = true;
    r.object(QStringLiteral("nagRap1")).font.size = 12;
    r.object(QStringLiteral("nagRap1")).font.color = colorFromWin(255);
    r.setFormat(QStringLiteral("datData"), QStringLiteral("monthYear"));
    r.setTitle(QStringLiteral("Inny tytuł"));
    r.page().orientation = Orientation::Landscape;
    const auto m = r.layout(kOptions);

    const PageItem *head = items(*m, QStringLiteral("nagRap1")).front();
    QCOMPARE(head->text, QStringLiteral("Hurtownia „Mąka” Sp. z o.o."));
    QVERIFY(m->fonts[size_t(head->font)].bold());
    QCOMPARE(m->fonts[size_t(head->font)].pixelSize(), 240);
    QCOMPARE(QColor::fromRgba(head->color), QColor(255, 0, 0));
    // right-aligned in its new place: the right edge is at left + width
    const PageItem *kol = items(*m, QStringLiteral("kolKwota")).front();
    QCOMPARE(kol->rect.left() + kol->rect.width(), 1134 + 5000 + 2000);
    QCOMPARE(kol->rect.top(), 567 + 500 + 100);
    QCOMPARE(texts(*m, QStringLiteral("datData")).first(), QStringLiteral("03.2024"));
    QCOMPARE(texts(*m, QStringLiteral("tytRaport")).first(), QStringLiteral("Inny tytuł"));
    QCOMPARE(m->pageSize(), QSize(16838, 11906));
    QCOMPARE(r.object(QStringLiteral("rapPakiet")).width, 3000);

    // the design keeps what was set: a second layout prints the same
    QCOMPARE(r.layout(kOptions)->pageText(0), m->pageText(0));
}

void TestLayout::missingNamesRaise()
{
    Report r = Report::fromResource(QStringLiteral("testlist"));
    QCOMPARE(
        errorOf([&] { r.object(QStringLiteral("nagRap6")).text = u"x"_qs; }), err::NoSuchObject);
    QCOMPARE(errorOf([&] { r.setText(QStringLiteral("nagRap6"), u"x"_qs); }), err::NoSuchObject);
    QCOMPARE(
        errorOf([&] { r.setSuppressed(QStringLiteral("Section11"), true); }), err::NoSuchObject);
    QCOMPARE(errorOf([&] { r.section(QStringLiteral("Section9")); }), err::NoSuchObject);
    QCOMPARE(
        errorOf([&] { r.setFormatCallback(QStringLiteral("Section9"), [](FormatContext &) {}); }),
        err::NoSuchObject);
    QCOMPARE(
        errorOf([&] { r.setText(QStringLiteral("lineNaglowek"), u"x"_qs); }), err::NotSupported);
    QCOMPARE(
        errorOf([&] { r.setPicture(QStringLiteral("nagRap1"), QImage()); }), err::NotSupported);
    QCOMPARE(errorOf([&] { r.setFormat(QStringLiteral("numKwota"), u"waluta"_qs); }),
        err::InvalidArgument);
    QVERIFY(!r.hasObject(QStringLiteral("nagRap6")));
    QVERIFY(r.hasObject(QStringLiteral("NAGRAP1")));

    // the print-out code's pattern: each step alone, a missing object skips only its step
    int done = 0;
    for (const QString &name : { u"nagRap1"_qs, u"nagRap6"_qs, u"rapPakiet"_qs }) {
        try {
            r.setText(name, QStringLiteral("tekst"));
            ++done;
        } catch (const Error &e) {
            QCOMPARE(e.number(), err::NoSuchObject);
            QVERIFY(e.description().contains(u"nagRap6"));
        }
    }
    QCOMPARE(done, 2);
}

void TestLayout::keepTogetherAndSplitting()
{
    // a long memo: 80 lines in one details section
    QStringList lines;
    for (int i = 1; i <= 80; ++i)
        lines << QStringLiteral("wiersz %1").arg(i);
    Report r = Report::fromResource(QStringLiteral("testlist"));
    DataTable t({ { QStringLiteral("Nazwa"), dao::FieldType::Text } });
    t.addRow({ QStringLiteral("krótka") });
    t.addRow({ lines.join(u'\n') });
    r.setData(t);

    // kept together: the long record starts on a new page (and, taller than a page, goes on)
    auto m = r.layout(kOptions);
    QCOMPARE(pageOf(*m, QStringLiteral("txtNazwa"), u"krótka"_qs), 0);
    QCOMPARE(pageOf(*m, QStringLiteral("txtNazwa"), u"wiersz 1"_qs), 1);
    QCOMPARE(m->pageCount(), 3);

    // allowed to split: it starts right below the first record
    r.section(QStringLiteral("Section3")).keepTogether = false;
    m = r.layout(kOptions);
    QCOMPARE(pageOf(*m, QStringLiteral("txtNazwa"), u"wiersz 1"_qs), 0);
    QCOMPARE(m->pageCount(), 2);
    // every line printed once, in order, none over the page footer
    const QStringList printed = texts(*m, QStringLiteral("txtNazwa"));
    QCOMPARE(printed.mid(1), lines);
    for (const PageItem *it : items(*m, QStringLiteral("txtNazwa")))
        QVERIFY(it->rect.bottom() < 16838 - 567 - 400);
}

void TestLayout::noBlankFirstPage()
{
    // A document design: an empty report header of no height, then a group header that must go
    // with the group's first record. When the two do not fit the first page they print on it
    // all the same (the record going on to the next), rather than leave the first page blank.
    const QByteArray json = R"({"format":"velonis-report","font":{"family":"DejaVu Sans","size":9},
      "page":{"paper":"A5","margins":{"left":500,"right":500,"top":500,"bottom":500}},
      "fields":[{"name":"Numer"},{"name":"Opis"}],
      "groups":[{"name":"G","field":"Numer"}],
      "sections":[
        {"name":"Section1","kind":"reportHeader","height":0,"objects":[]},
        {"name":"Section2","kind":"pageHeader","height":300,"objects":[
          {"name":"nagRap1","type":"text","text":"Firma","width":3000,"height":250}]},
        {"name":"Section6","kind":"groupHeader","group":"G","height":300,
         "objects":[{"name":"txtNumer","type":"field","field":"Numer","width":3000,"height":250}]},
        {"name":"Section3","kind":"details","height":300,"objects":[
          {"name":"txtOpis","type":"field","field":"Opis","width":3000,"height":250,
           "canGrow":true}]}]})";
    Report r(parseDesign(json));
    DataTable t({ { QStringLiteral("Numer"), dao::FieldType::Text },
        { QStringLiteral("Opis"), dao::FieldType::Text } });
    QStringList lines;
    for (int i = 1; i <= 60; ++i)
        lines << QStringLiteral("wiersz %1").arg(i);
    t.addRow({ u"1/2024"_qs, lines.join(u'\n') });
    r.setData(t);
    const auto m = r.layout(kOptions);
    QCOMPARE(pageOf(*m, QStringLiteral("txtNumer"), u"1/2024"_qs), 0);
    QVERIFY(m->pageCount() >= 2);
}

void TestLayout::sectionAndObjectOptions()
{
    const QByteArray json = R"({"format":"velonis-report","font":{"family":"DejaVu Sans","size":9},
      "page":{"paper":"A5","margins":{"left":500,"right":500,"top":500,"bottom":500}},
      "fields":[{"name":"Grupa"},{"name":"Opis"},{"name":"Kwota","type":"Currency"}],
      "groups":[{"name":"G","field":"Grupa"}],
      "sections":[
        {"name":"Section6","kind":"groupHeader","group":"G","height":300,"newPageBefore":true,
         "objects":[{"name":"txtGrupa","type":"field","field":"Grupa","width":3000,"height":250}]},
        {"name":"Section3","kind":"details","height":300,"suppressIfBlank":true,"objects":[
          {"name":"txtOpis","type":"field","field":"Opis","width":1500,"height":250,
           "canGrow":true,"maxLines":2},
          {"name":"txtStrona","type":"field","left":4000,"width":2000,"height":250,
           "formula":"\"s. \" & PageNumber & \"/\" & TotalPageCount"}]},
        {"name":"Section8","kind":"details","height":300,"suppressIf":"{Kwota} < 0","objects":[
          {"name":"numKwota","type":"field","field":"Kwota","width":1000,"height":250,
           "suppressIfZero":true},
          {"name":"sumSrednia","type":"summary","function":"average","field":"Kwota",
           "reset":"group","left":1100,"width":1000,"height":250},
          {"name":"sumMax","type":"summary","function":"max","field":"Kwota","left":2200,
           "width":1000,"height":250}]},
        {"name":"Section4","kind":"reportFooter","height":300,"newPageBefore":true,"objects":[
          {"name":"sumIle","type":"summary","function":"count","field":"Opis","width":1000,
           "height":250}]}]})";
    Report r(parseDesign(json));
    DataTable t({ { QStringLiteral("Grupa"), dao::FieldType::Text },
        { QStringLiteral("Opis"), dao::FieldType::Text },
        { QStringLiteral("Kwota"), dao::FieldType::Currency } });
    t.addRow(
        { u"A"_qs, u"jeden dwa trzy cztery pięć sześć siedem osiem dziewięć"_qs, money("10") });
    t.addRow({ u"A"_qs, QVariant(), money("0") });
    t.addRow({ u"B"_qs, u"x"_qs, money("-5") });
    r.setData(t);
    const auto m = r.layout(kOptions);

    // a group on a new page, but not the first one; the report footer on a page of its own
    QCOMPARE(m->pageCount(), 3);
    QCOMPARE(pageOf(*m, QStringLiteral("txtGrupa"), u"A"_qs), 0);
    QCOMPARE(pageOf(*m, QStringLiteral("txtGrupa"), u"B"_qs), 1);
    QCOMPARE(texts(*m, QStringLiteral("sumIle"), 2), QStringList { u"2"_qs }); // Null not counted
    // at most two lines of a growing text
    QCOMPARE(items(*m, QStringLiteral("txtOpis"), 0).size(), size_t(2));
    // a blank section is not printed; page numbers wait for the page count
    QCOMPARE(texts(*m, QStringLiteral("txtStrona")), (QStringList { u"s. 1/3"_qs, u"s. 2/3"_qs }));
    // a zero prints nothing; a section whose condition holds is not printed
    QCOMPARE(texts(*m, QStringLiteral("numKwota")), QStringList { u"10,00"_qs });
    QCOMPARE(texts(*m, QStringLiteral("sumSrednia")), (QStringList { u"10,00"_qs, u"5,00"_qs }));
    QCOMPARE(texts(*m, QStringLiteral("sumMax")), (QStringList { u"10,00"_qs, u"10,00"_qs }));
}

void TestLayout::wideFiguresShrink_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("least"); // the size the figure may take, in twips (9 pt = 180)
    QTest::addColumn<int>("most");

    QTest::newRow("fits") << "1234.56" << 180 << 180;
    QTest::newRow("a little wide") << "12345670.00" << 121 << 179;
    QTest::newRow("negative") << "-9999999.99" << 121 << 179;
    QTest::newRow("too wide even at 6 pt") << "123456789012345.67" << 120 << 120;
}

void TestLayout::wideFiguresShrink()
{
    // A figure wider than its box is set smaller, on the line's own baseline, right-aligned at
    // the box's right edge and left-aligned at its left; never cut, never replaced by signs.
    QFETCH(QString, amount);
    QFETCH(int, least);
    QFETCH(int, most);
    const QByteArray json
        = R"({"format":"velonis-report","font":{"family":"Liberation Sans","size":9},
      "page":{"paper":"A4","margins":{"left":500,"right":500,"top":500,"bottom":500}},
      "fields":[{"name":"Kwota","type":"Currency"}],
      "sections":[
        {"name":"Section3","kind":"details","height":300,"objects":[
          {"name":"txtOpis","type":"text","text":"Razem","width":1000,"height":250},
          {"name":"numPrawa","type":"field","field":"Kwota","format":"#,##0.00","align":"right",
           "left":2000,"width":1000,"height":250},
          {"name":"numLewa","type":"field","field":"Kwota","format":"#,##0.00",
           "left":4000,"width":1000,"height":250},
          {"name":"txtTekst","type":"text","text":"","align":"right","left":6000,"width":1000,
           "height":250}]}]})";
    Report r(parseDesign(json));
    const QVariant value = QVariant::fromValue(*Currency::parse(amount));
    const QString shown = nb(formatValue(value, QStringLiteral("#,##0.00")));
    r.setText(QStringLiteral("txtTekst"), formatValue(value, QStringLiteral("#,##0.00")));
    DataTable t({ { QStringLiteral("Kwota"), dao::FieldType::Currency } });
    t.addRow({ value });
    r.setData(t);
    const auto m = r.layout(kOptions);
    const int baseline = items(*m, QStringLiteral("txtOpis")).front()->baseline;
    for (const char *name : { "numPrawa", "numLewa", "txtTekst" }) {
        const auto its = items(*m, QString::fromLatin1(name));
        QCOMPARE(its.size(), size_t(1));
        const PageItem &it = *its.front();
        QCOMPARE(nb(it.text), shown);
        const int px = m->fonts[size_t(it.font)].pixelSize();
        QVERIFY2(px >= least && px <= most, qPrintable(QString::number(px)));
        QCOMPARE(it.baseline, baseline);
        if (px > 120)
            QVERIFY(it.rect.width() <= 1000);
        if (QLatin1String(name) == QLatin1String("numLewa"))
            QCOMPARE(it.rect.left(), 500 + 4000);
        else
            QCOMPARE(it.rect.right() + 1, 500 + (name[1] == 'u' ? 3000 : 7000));
    }
}

QTEST_MAIN(TestLayout)
#include "test_layout.moc"
