#include "platform/db/database.h"
#include "platform/report/report.h"
#include "platform/text/rtf.h"
#include "reportfixture.h"
#include "support/testsupport.h"

#include <QPainter>
#include <QtTest>

using namespace report;
using namespace reportfixture;
using vtext::Currency;

namespace {

const LayoutOptions kOptions { QDateTime(QDate(2024, 3, 7), QTime(12, 0)), 1000 };

QImage solid(const QColor &c)
{
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

} // namespace

class TestBinding : public QObject {
    Q_OBJECT

private slots:
    void bindsRecordsetByName();
    void formatCallbacksChangeOneInstance();
    void picturesPerRecord();
    void richTextField();
};

void TestBinding::bindsRecordsetByName()
{
    testsupport::ScratchDir dir;
    dao::OpenOptions o;
    o.create = true;
    dao::Database db = dao::Database::open(dir.file(QStringLiteral("r.db")), o);
    db.executeScript(QStringLiteral(
        "CREATE TABLE swkon (Indkon INTEGER PRIMARY KEY, Nazwa VARCHAR(50), Saldo DECIMAL(19,4));"
        "INSERT INTO swkon VALUES (1, 'Łucja', 0.1);"
        "INSERT INTO swkon VALUES (2, 'Żaneta', 0.2);"
        "INSERT INTO swkon VALUES (3, 'Ósemka', 1234.5);"));
    // the query names the amount as the design's field; "swkon.Nazwa" is read from "Nazwa";
    // the design's date field is not in the query at all
    dao::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT Indkon, Nazwa, Saldo AS Kwota FROM swkon ORDER BY Indkon"));
    rs.moveNext();
    Report r = Report::fromResource(QStringLiteral("testlist"));
    r.object(QStringLiteral("txtNazwa")).field = QStringLiteral("swkon.Nazwa");
    r.setData(rs);
    QCOMPARE(rs.absolutePosition(), 1); // the cursor is where it was
    QCOMPARE(r.data().rowCount(), 3);
    const auto m = r.layout(kOptions);

    QCOMPARE(texts(*m, QStringLiteral("txtNazwa")),
        (QStringList { u"Łucja"_qs, u"Żaneta"_qs, u"Ósemka"_qs }));
    QVERIFY(texts(*m, QStringLiteral("datData")).isEmpty()); // a missing field prints empty
    QCOMPARE(nb(texts(*m, QStringLiteral("numKwota")).last()), QStringLiteral("1 234,50"));
    const PageItem *sum = items(*m, QStringLiteral("sumKwota")).front();
    QVERIFY(isCurrency(sum->value));
    QCOMPARE(sum->value.value<Currency>().raw(), qint64(12348000));

    // a qualified name found twice without its table is not guessed
    DataTable two({ { QStringLiteral("Nazwa"), dao::FieldType::Text },
        { QStringLiteral("nazwa"), dao::FieldType::Text } });
    QCOMPARE(two.columnIndex(QStringLiteral("swkon.Nazwa")), -1);
    QCOMPARE(two.columnIndex(QStringLiteral("NAZWA")), 0);
    // rows given in memory are converted to the definition's types
    DataTable mem({ { QStringLiteral("Kwota"), dao::FieldType::Unknown },
        { QStringLiteral("Data"), dao::FieldType::Unknown } });
    mem.addRow({ 12.5, QStringLiteral("2024-05-06") });
    mem.addRow({ QStringLiteral("7,25") });
    QCOMPARE(errorOf([&] { mem.addRow({ 1, 2, 3 }); }), err::InvalidArgument);
    r.setData(mem);
    const auto m2 = r.layout(kOptions);
    QCOMPARE(texts(*m2, QStringLiteral("datData")), QStringList { u"06.05.2024"_qs });
    QCOMPARE(items(*m2, QStringLiteral("sumKwota")).front()->value.value<Currency>().raw(),
        qint64(197500));
}

void TestBinding::formatCallbacksChangeOneInstance()
{
    Report r = Report::fromResource(QStringLiteral("testlist"));
    DataTable t({ { QStringLiteral("Nazwa"), dao::FieldType::Text },
        { QStringLiteral("Kwota"), dao::FieldType::Currency } });
    for (int i = 1; i <= 70; ++i)
        t.addRow(
            { QStringLiteral("N%1").arg(i), QVariant::fromValue(Currency::fromRaw(i * 10000)) });
    r.setData(t);

    // the logo is set each time the page header prints
    const QImage logo = solid(Qt::red);
    int headerCalls = 0;
    r.setFormatCallback(QStringLiteral("section2"), [&](FormatContext &c) {
        ++headerCalls;
        c.setPicture(QStringLiteral("PICLOGO"), logo);
    });
    // per record: record 2 hides its amount, record 3 fails half-way, record 4 asks for an
    // object that is not there; printing goes on
    QList<int> seen;
    r.setFormatCallback(QStringLiteral("Section3"), [&](FormatContext &c) {
        seen << c.recordNumber();
        QCOMPARE(c.value(QStringLiteral("Nazwa")).toString(),
            QStringLiteral("N%1").arg(c.recordNumber()));
        if (c.recordNumber() == 2)
            c.object(QStringLiteral("numKwota")).suppressed = true;
        if (c.recordNumber() == 3) {
            c.object(QStringLiteral("txtNazwa")).field = QStringLiteral("Kwota");
            throw std::runtime_error("błąd w zdarzeniu");
        }
        if (c.recordNumber() == 4)
            c.object(QStringLiteral("picRys7")).picture = logo;
    });
    const auto m = r.layout(kOptions);
    QCOMPARE(m->pageCount(), 2);
    QCOMPARE(headerCalls, 2);
    QCOMPARE(seen.size(), 70);
    for (int p = 0; p < 2; ++p) {
        const auto pic = items(*m, QStringLiteral("picLogo"), p, ItemKind::Image);
        QCOMPARE(pic.size(), size_t(1));
        QCOMPARE(pic.front()->kind, ItemKind::Image);
        QCOMPARE(pic.front()->image.pixelColor(0, 0), QColor(Qt::red));
        // fitted into 1000 x 400 keeping its 2:1 shape, centred
        QCOMPARE(pic.front()->rect.size(), QSize(800, 400));
    }
    QVERIFY(r.object(QStringLiteral("picLogo")).picture.isNull()); // the design is unchanged

    const QStringList amounts = texts(*m, QStringLiteral("numKwota"));
    QCOMPARE(amounts.size(), 69);
    QCOMPARE(amounts.at(1), QStringLiteral("3,00"));
    const QStringList names = texts(*m, QStringLiteral("txtNazwa"));
    QCOMPARE(names.at(2), QStringLiteral("3,00")); // the change before the failure stays
    QCOMPARE(names.at(3), QStringLiteral("N4"));
    QCOMPARE(r.object(QStringLiteral("txtNazwa")).field, QStringLiteral("Nazwa"));

    r.setFormatCallback(QStringLiteral("Section3"), nullptr);
    QCOMPARE(texts(*r.layout(kOptions), QStringLiteral("numKwota")).size(), 70);
}

void TestBinding::picturesPerRecord()
{
    testsupport::ScratchDir dir;
    QDir().mkpath(dir.file(QStringLiteral("dok")));
    QVERIFY(solid(Qt::blue).save(dir.file(QStringLiteral("dok/a.png"))));
    QImage big(4000, 3000, QImage::Format_RGB32);
    big.fill(Qt::green);
    QVERIFY(big.save(dir.file(QStringLiteral("b.png"))));

    DataTable t({ { QStringLiteral("Symbol"), dao::FieldType::Text },
        { QStringLiteral("Rysunek"), dao::FieldType::Text } });
    t.addRow({ QStringLiteral("P1"), QStringLiteral("<Dokumenty>\\a.png") });
    t.addRow({ QStringLiteral("P2"), QString() });
    t.addRow({ QStringLiteral("P3"), dir.file(QStringLiteral("brak.png")) });
    t.addRow({ QStringLiteral("P4"), dir.file(QStringLiteral("b.png")) });
    Report r = Report::fromResource(QStringLiteral("testcolumns"));
    r.setData(t);
    const QString docs = dir.file(QStringLiteral("dok"));
    r.setPathResolver([docs](const QString &p) {
        QString s = p;
        return s.replace(QStringLiteral("<Dokumenty>"), docs);
    });
    const auto m = r.layout(kOptions);
    const auto pics = items(*m, QStringLiteral("picRys"), -1, ItemKind::Image);
    QCOMPARE(pics.size(), size_t(2));
    QCOMPARE(pics[0]->record, 1);
    QCOMPARE(pics[0]->image.pixelColor(0, 0), QColor(Qt::blue));
    QCOMPARE(pics[0]->rect.size(), QSize(1200, 900)); // stretched
    QCOMPARE(pics[1]->record, 4);
    // a photograph is kept at about the resolution it prints at, not at its own
    QVERIFY(pics[1]->image.width() <= 2 * 1200 * 300 / 1440);
}

void TestBinding::richTextField()
{
    const QByteArray json = R"({"format":"velonis-report","font":{"family":"DejaVu Sans","size":8},
        "fields":[{"name":"Tresc","type":"Memo"}],
        "sections":[{"name":"Section3","kind":"details","height":300,"objects":[
          {"name":"uwaStopka","type":"richText","field":"Tresc","left":0,"top":0,"width":4000,
           "height":250,"canGrow":true},
          {"name":"txtPod","type":"text","text":"pod","left":0,"top":260,"width":1000,"height":250}
        ]}]})";
    Report r(parseDesign(json));
    DataTable t({ { QStringLiteral("Tresc"), dao::FieldType::Memo } });
    t.addRow({ QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs16 "
        "Zwyk\\'b3y \\b pogrubiony\\b0\\par\\qr Prawa\\par"
        "\\pard{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt}\\fi-200\\li400 punkt\\par}") });
    t.addRow({ QStringLiteral("Zwykły tekst bez RTF") });
    r.setData(t);
    const auto m = r.layout(kOptions);
    const auto runs = items(*m, QStringLiteral("uwaStopka"));
    QStringList text;
    for (const PageItem *it : runs)
        text << it->text;
    QCOMPARE(text,
        (QStringList { u"Zwykły "_qs, u"pogrubiony"_qs, u"Prawa"_qs, u"\u2022"_qs, u"punkt"_qs,
            u"Zwykły tekst bez RTF"_qs }));
    QVERIFY(!m->fonts[size_t(runs[0]->font)].bold());
    QVERIFY(m->fonts[size_t(runs[1]->font)].bold());
    QCOMPARE(runs[1]->baseline, runs[0]->baseline);
    QVERIFY(runs[1]->rect.left() > runs[0]->rect.left());
    // right-aligned paragraph ends at the object's right edge (within rounding)
    QVERIFY(qAbs(runs[2]->rect.left() + runs[2]->rect.width() - (567 + 4000)) <= 2);
    // the bullet hangs left of the indented text
    QCOMPARE(runs[3]->rect.left(), 567 + 200);
    QCOMPARE(runs[4]->rect.left(), 567 + 400);
    QCOMPARE(runs[0]->value.toString().left(5), QStringLiteral("{\\rtf"));
    // three lines grew the section: the text below moved down
    const auto pod = items(*m, QStringLiteral("txtPod"));
    QVERIFY(pod[0]->rect.top() >= runs[4]->rect.top() + runs[4]->rect.height());
}

QTEST_MAIN(TestBinding)
#include "test_binding.moc"
