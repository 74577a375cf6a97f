/*
 * Tests the report design loader: designs come from a named resource, from a file path or from
 * JSON bytes, and become page setup, fields, sections and named objects that the tests read back.
 * rejectsFaults runs once per row of rejectsFaults_data, and each row pairs a broken JSON text
 * with a fragment the error message must contain. The last slot parses the final JSON block of the
 * format's Markdown reference, so the reference and the parser must keep agreeing.
 */
#include "platform/report/design.h"
#include "platform/report/error.h"
#include "reportfixture.h"

#include <QFile>
#include <QtTest>

using namespace report;
using reportfixture::errorOf;

class TestDesign : public QObject {
    Q_OBJECT

private slots:
    void loadsFromResourceAndFile();
    void rejectsFaults_data();
    void rejectsFaults();
    void pageAndColours();
    void referenceExampleLoads();
};

void TestDesign::loadsFromResourceAndFile()
{
    // The expected values below come straight from the "testlist" resource, so editing that design
    // means editing these numbers too.
    const Design d = loadDesignResource(QStringLiteral("testlist"));
    QCOMPARE(d.name, QStringLiteral("testlist"));
    QCOMPARE(d.title, QStringLiteral("Lista kontrahentów"));
    QCOMPARE(d.page.leftMargin, 1134);
    // pageWidth is a method and not a stored field; the landscape case in pageAndColours shows
    // that orientation changes its result.
    QCOMPARE(d.page.pageWidth(), 11906);
    QCOMPARE(d.fields.size(), size_t(3));
    QCOMPARE(d.findField(u"kwota")->type, dao::FieldType::Currency);
    QCOMPARE(d.sections.size(), size_t(5));
    QCOMPARE(d.findSection(u"section2")->kind, SectionKind::PageHeader);

    // objects by name, case-insensitively; the design's font under each object's own changes
    const ReportObject *k = d.findObject(u"KOLKWOTA");
    // This check stops the slot with a test failure before the dereferences below could crash on a
    // null pointer.
    QVERIFY(k);
    QCOMPARE(k->kind, ObjectKind::Text);
    QCOMPARE(k->align, Align::Right);
    QVERIFY(k->font.bold);
    QCOMPARE(k->font.family, QStringLiteral("DejaVu Sans"));
    QCOMPARE(k->font.size, 9.0);
    const ReportObject *s = d.findObject(u"sumKwota");
    QCOMPARE(s->kind, ObjectKind::Summary);
    // Borders are held per edge, so the top and bottom edges of the same object are compared
    // separately.
    QCOMPARE(s->border.top, LineStyle::Single);
    QCOMPARE(s->border.bottom, LineStyle::None);
    // A missing name and an empty name both give a null pointer and do not throw.
    QVERIFY(!d.findObject(u"brak"));
    QVERIFY(!d.findObject(u""));

    // REPORT_DESIGNS_DIR is joined to the path as a string literal at compile time, and
    // loadDesignFile reads that path directly instead of looking up a resource.
    const Design f = loadDesignFile(QStringLiteral(REPORT_DESIGNS_DIR "/testgroups.json"));
    QCOMPARE(f.groups.size(), size_t(1));
    QVERIFY(f.groups[0].repeatHeader);
    // The section name is matched here with a different letter case from the object names above,
    // and the section carries the name of the group it belongs to.
    QCOMPARE(f.findSection(u"Section6")->group, QStringLiteral("Kontrahent"));

    // An unknown resource name must raise DesignNotFound and not InvalidDesign, so a caller can
    // tell a missing design from a broken one.
    QCOMPARE(
        errorOf([] { loadDesignResource(QStringLiteral("nieistniejacy")); }), err::DesignNotFound);
}

void TestDesign::rejectsFaults_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("where"); // a part of the message that locates the fault

    // head leaves the top-level object open so that each row can finish it. For example,
    // section("X") gives the head followed by a "sections" array whose single details section has
    // X inside its "objects" array.
    const QString head = QStringLiteral(R"({"format":"velonis-report","version":1,)");
    const auto section = [&](const QString &objects) {
        return head
            + QStringLiteral(
                R"("sections":[{"name":"Section1","kind":"details","height":300,"objects":[%1]}]})")
                  .arg(objects);
    };
    // The newline puts the syntax fault on the second line, and the expected fragment carries that
    // line number.
    QTest::newRow("not JSON") << QStringLiteral("{\n\"format\": }") << QStringLiteral("wierszu 2");
    QTest::newRow("wrong format") << QStringLiteral(R"({"format":"inny"})")
                                  << QStringLiteral("format");
    // The misspelled key must be rejected and not ignored, and the message must give its full path
    // with array indexes.
    QTest::newRow("unknown property")
        << section(QStringLiteral(R"({"name":"a","type":"text","heigth":5})"))
        << QStringLiteral("sections[0].objects[0]: nieznana właściwość \"heigth\"");
    QTest::newRow("unknown object type")
        << section(QStringLiteral(R"({"name":"a","type":"label"})")) << QStringLiteral("type");
    // Two object names that differ only in letter case are treated as duplicates.
    QTest::newRow("duplicate name, other case")
        << section(QStringLiteral(R"({"name":"txtA","type":"text"},{"name":"TXTA","type":"text"})"))
        << QStringLiteral("powtórzona");
    // Objects and sections share one set of names, so an object cannot reuse a section's name.
    QTest::newRow("object named like a section")
        << section(QStringLiteral(R"({"name":"Section1","type":"text"})"))
        << QStringLiteral("powtórzona");
    QTest::newRow("field without a field")
        << section(QStringLiteral(R"({"name":"a","type":"field"})")) << QStringLiteral("field");
    // The formula "1 +" is parsed when the design loads, and its error path reaches down to the
    // object's formula key.
    QTest::newRow("bad formula") << section(
        QStringLiteral(R"({"name":"a","type":"field","formula":"1 +"})"))
                                 << QStringLiteral("objects[0].formula");
    QTest::newRow("unknown format")
        << section(QStringLiteral(R"({"name":"a","type":"field","field":"x","format":"waluta"})"))
        << QStringLiteral("format");
    QTest::newRow("bad colour") << section(
        QStringLiteral(R"({"name":"a","type":"box","color":"#zzz"})"))
                                << QStringLiteral("color");
    // A summary's reset value must name a group that the design defines, and this design defines
    // none.
    QTest::newRow("summary of an unknown group")
        << section(QStringLiteral(R"({"name":"a","type":"summary","field":"x","reset":"Brak"})"))
        << QStringLiteral("reset");
    // A group header refers to group "G", but the design declares no groups.
    QTest::newRow("group section without group")
        << head + QStringLiteral(R"("sections":[{"name":"S","kind":"groupHeader","group":"G"}]})")
        << QStringLiteral("nieznana grupa");
    // The columns setting is accepted only on details sections, so a page header that has one
    // fails.
    QTest::newRow("columns outside details")
        << head + QStringLiteral(R"("sections":[{"name":"S","kind":"pageHeader","columns":2}]})")
        << QStringLiteral("columns");
    QTest::newRow("unknown paper")
        << head + QStringLiteral(R"("page":{"paper":"A7"}})") << QStringLiteral("page.paper");
    // Left and right margins that add up to 12000 leave no printable width, and the design is
    // rejected.
    QTest::newRow("margins wider than the page")
        << head + QStringLiteral(R"("page":{"margins":{"left":6000,"right":6000}}})")
        << QStringLiteral("margins");
    QTest::newRow("unknown field type")
        << head + QStringLiteral(R"("fields":[{"name":"a","type":"Money"}]})")
        << QStringLiteral("fields[0].type");
}

void TestDesign::rejectsFaults()
{
    QFETCH(QString, json);
    QFETCH(QString, where);
    try {
        // The second argument is the source name that every message must contain, as the check
        // after the catch shows.
        parseDesign(json.toUtf8(), QStringLiteral("proba.json"));
        // This line is reached only if parsing succeeded, which must count as a failure for every
        // row.
        QFAIL("no error");
    } catch (const Error &e) {
        QCOMPARE(e.number(), err::InvalidDesign);
        // If the check fails, the whole description is printed, which shows where the located
        // fragment went wrong.
        QVERIFY2(e.description().contains(where), qPrintable(e.description()));
        QVERIFY(e.description().contains(u"proba.json"));
    }
}

void TestDesign::pageAndColours()
{
    // This is the one-argument parseDesign, with no source name.
    const Design d = parseDesign(QByteArrayLiteral(
        R"({"format":"velonis-report","page":{"paper":"A4","orientation":"landscape"},
            "sections":[{"name":"S","kind":"details","objects":[
              {"name":"b","type":"box","fill":"#ff8000","style":"dash","thickness":20}]}]})"));
    QCOMPARE(d.page.orientation, Orientation::Landscape);
    // Landscape swaps the two sides: the width becomes 16838 and the height 11906.
    QCOMPARE(d.page.pageWidth(), 16838);
    QCOMPARE(d.page.pageHeight(), 11906);
    const ReportObject *b = d.findObject(u"b");
    // The hex fill "#ff8000" is read as red 255, green 128 and blue 0.
    QCOMPARE(b->fillColor, QColor(255, 128, 0));
    QCOMPARE(b->lineStyle, LineStyle::Dash);
    QCOMPARE(b->lineWidth, 20);

    const Design c = parseDesign(QByteArrayLiteral(
        R"({"format":"velonis-report","page":{"paper":"Custom","width":6000,"height":9000}})"));
    QCOMPARE(c.page.paper, QStringLiteral("Custom"));
    QCOMPARE(c.page.pageHeight(), 9000);

    // the style record's colours are Windows RGB values
    QCOMPARE(colorFromWin(255), QColor(255, 0, 0));
    QCOMPARE(colorToWin(QColor(0, 0, 255)), qint64(16711680));
    QCOMPARE(colorFromWin(colorToWin(QColor(12, 34, 56))), QColor(12, 34, 56));
}

// The complete example of the format reference must stay a valid design.
void TestDesign::referenceExampleLoads()
{
    QFile f(QStringLiteral(REPORT_DOCS_DIR "/report-designs.md"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString doc = QString::fromUtf8(f.readAll());
    // The last json fence is taken, so the complete example must stay the final json block of the
    // reference.
    const qsizetype start = doc.lastIndexOf(QStringLiteral("```json\n"));
    QVERIFY(start >= 0);
    // The offset start + 8 skips the eight characters of the opening fence and its newline, and
    // the closing fence is searched for from that point.
    const qsizetype end = doc.indexOf(QStringLiteral("```"), start + 8);
    const Design d
        = parseDesign(doc.mid(start + 8, end - start - 8).toUtf8(), QStringLiteral("example"));
    // These expectations match the example's own content and must change along with it.
    QCOMPARE(d.name, QStringLiteral("rapSWKLA1"));
    QCOMPARE(d.sections.size(), size_t(5));
    QVERIFY(d.findObject(u"picLogo"));
}

// The design tests run under a core application object with no GUI.
QTEST_GUILESS_MAIN(TestDesign)
#include "test_design.moc"
