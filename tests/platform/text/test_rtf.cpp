#include "platform/text/rtf.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QtTest>

using namespace vtext;

namespace {

// What a simple rich-text editor writes for a footer: a font table with an alternative name
// group, Windows-1250 bytes, a bulleted paragraph with its rendered bullet text, sizes in half
// points.
const char kEditorRtf[]
    = "{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1045"
      "{\\fonttbl{\\f0\\fswiss\\fcharset238{\\*\\fname Arial;}Arial CE;}"
      "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
      "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
      "\\viewkind4\\uc1\\pard\\qc\\b\\f0\\fs20 Zap\\'b3ata got\\'f3wk\\'b9\\b0\\par\r\n"
      "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
      "\\fi-200\\li200\\i\\fs17 pierwszy\\par\r\n"
      "{\\pntext\\f1\\'B7\\tab}\\cf1\\ul drugi\\ulnone\\cf0\\i0\\par\r\n"
      "\\pard\\li567\\ri100\\qr Konto:\\tab 12\\line 34\\par\r\n"
      "}\r\n";

QTextBlock blockAt(const QTextDocument &doc, int n)
{
    return doc.findBlockByNumber(n);
}

QTextCharFormat firstFormat(const QTextBlock &b)
{
    return b.begin().fragment().charFormat();
}

} // namespace

class TestRtf : public QObject {
    Q_OBJECT

private slots:
    void readsEditorOutput();
    void unicodeAndFallbacks_data();
    void unicodeAndFallbacks();
    void toleratesOtherRtf();
    void notRtfIsPlainText();
    void limits();
    void roundTrip();
    void unsupportedContentNamed_data();
    void unsupportedContentNamed();
    void writerEscapes();
};

void TestRtf::readsEditorOutput()
{
    QTextDocument doc;
    QVERIFY(readRtf(QString::fromLatin1(kEditorRtf), &doc));
    QCOMPARE(doc.blockCount(), 4);

    const QTextBlock b0 = blockAt(doc, 0);
    QCOMPARE(b0.text(), QStringLiteral("Zapłata gotówką"));
    QCOMPARE(b0.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextCharFormat f0 = firstFormat(b0);
    QCOMPARE(f0.fontWeight(), int(QFont::Bold));
    QCOMPARE(f0.fontPointSize(), 10.0);
    QCOMPARE(f0.fontFamilies().toStringList(), QStringList { QStringLiteral("Arial CE") });
    QVERIFY(!b0.textList());

    // bullets: both paragraphs in one list; the pntext group is not text
    const QTextBlock b1 = blockAt(doc, 1);
    const QTextBlock b2 = blockAt(doc, 2);
    QCOMPARE(b1.text(), QStringLiteral("pierwszy"));
    QCOMPARE(b2.text(), QStringLiteral("drugi"));
    QVERIFY(b1.textList());
    QCOMPARE(b1.textList(), b2.textList());
    QCOMPARE(b1.textList()->format().style(), QTextListFormat::ListDisc);
    QCOMPARE(b1.blockFormat().leftMargin(), 200.0 / kRtfTwipsPerPixel);
    QCOMPARE(b1.blockFormat().intProperty(kRtfBulletIndentProperty), -200);
    const QTextCharFormat f1 = firstFormat(b1);
    QVERIFY(f1.fontItalic());
    QCOMPARE(f1.fontPointSize(), 8.5);
    const QTextCharFormat f2 = firstFormat(b2);
    QVERIFY(f2.fontUnderline());
    QCOMPARE(f2.foreground().color(), QColor(255, 0, 0));

    const QTextBlock b3 = blockAt(doc, 3);
    QVERIFY(!b3.textList());
    QCOMPARE(b3.text(),
        QStringLiteral("Konto:\t12") + QChar(QChar::LineSeparator) + QStringLiteral("34"));
    QCOMPARE(b3.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(b3.blockFormat().leftMargin(), 567.0 / kRtfTwipsPerPixel);
    QCOMPARE(b3.blockFormat().rightMargin(), 100.0 / kRtfTwipsPerPixel);

    QCOMPARE(rtfToPlainText(QString::fromLatin1(kEditorRtf)),
        QStringLiteral("Zapłata gotówką\npierwszy\ndrugi\nKonto:\t12\n34"));
}

void TestRtf::unicodeAndFallbacks_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("text");
    QTest::newRow("\\u with one fallback") << "\\u321?\\u243?d\\u378?" << u"Łódź"_qs;
    QTest::newRow("fallback as \\'xx") << "\\u321\\'a3x" << u"Łx"_qs;
    QTest::newRow("\\uc2 skips two") << "\\uc2\\u380 zzy" << u"ży"_qs;
    QTest::newRow("\\uc0 skips none") << "\\uc0\\u380 z" << u"żz"_qs;
    QTest::newRow("negative \\u") << "\\u-3913?" << QString(QChar(char16_t(0xF0B7)));
    QTest::newRow("escaped braces and backslash") << "a\\{b\\}c\\\\d" << u"a{b}c\\d"_qs;
    QTest::newRow("special words")
        << "\\ldblquote x\\rdblquote\\~\\endash" << u"\u201Cx\u201D\u00A0\u2013"_qs;
    QTest::newRow("cp1250 upper letters")
        << "\\'a5\\'c6\\'ca\\'a3\\'d1\\'d3\\'8c\\'8f\\'af" << u"ĄĆĘŁŃÓŚŹŻ"_qs;
}

void TestRtf::unicodeAndFallbacks()
{
    QFETCH(QString, body);
    QFETCH(QString, text);
    const QString rtf = u"{\\rtf1\\ansi\\ansicpg1250 "_qs + body + u"\\par}"_qs;
    QCOMPARE(rtfToPlainText(rtf), text);
    QTextDocument doc;
    QVERIFY(readRtf(rtf, &doc));
    QCOMPARE(doc.toRawText(), text); // toPlainText would turn the no-break space into a blank
}

void TestRtf::toleratesOtherRtf()
{
    // a word processor's file: style sheet, information, a picture with binary data, a field,
    // an unknown optional destination, a list of the newer kind, unknown control words
    const QString rtf
        = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl\\f0\\froman Times;\\f1\\fswiss Arial;}"
                         "{\\stylesheet{\\s0 Normal;}}{\\info{\\title Tytu\\'b3}{\\author X}}"
                         "{\\*\\generator Foo;}{\\*\\unknowndest ukryte {\\b te\\'bf}}"
                         "\\paperw11906\\margl1134\\widowctrl\\pard\\plain\\f1 Przed "
                         "{\\pict\\wmetafile8\\picw10 0123456789abcdef\\bin4 {}}x} po "
                         "{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}} "
                         "{\\listtext\\'b7\\tab}\\ls1 lista\\par\\pard\\zzfoo12 koniec}");
    QTextDocument doc;
    QVERIFY(readRtf(rtf, &doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("Przed  po link lista\nkoniec"));
    QVERIFY(doc.firstBlock().textList());
    QCOMPARE(firstFormat(doc.firstBlock()).fontFamilies().toStringList(),
        QStringList { QStringLiteral("Arial") });
    // stray closing braces and a truncated escape do not break the reader
    QCOMPARE(rtfToPlainText(u"{\\rtf1 a}}b\\'4"_qs), QStringLiteral("ab"));
}

void TestRtf::notRtfIsPlainText()
{
    QTextDocument doc;
    QVERIFY(!readRtf(u"Zwykły tekst\nstopki"_qs, &doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("Zwykły tekst\nstopki"));
    QCOMPARE(rtfToPlainText(u"{rtf bez ukośnika}"_qs), QStringLiteral("{rtf bez ukośnika}"));
    QVERIFY(isRtf(u"  \r\n{\\rtf1}"_qs));
    QVERIFY(!isRtf(u""_qs));
}

void TestRtf::limits()
{
    // nesting far beyond the limit: the deep groups are skipped, the reader stays in bounds
    QString deep = QStringLiteral("{\\rtf1 a");
    deep += QString(100000, u'{') + u"x"_qs + QString(100000, u'}');
    deep += u"b}"_qs;
    QCOMPARE(rtfToPlainText(deep), QStringLiteral("ab"));

    RtfLimits small;
    small.maxText = 5;
    QTextDocument doc;
    QVERIFY(!readRtf(u"{\\rtf1 abcdefghij\\par}"_qs, &doc, small));
    QCOMPARE(doc.toPlainText(), QStringLiteral("abcde"));

    small = RtfLimits();
    small.maxInput = 10; // "{\rtf1 abc"
    QVERIFY(!readRtf(u"{\\rtf1 abcdefghij\\par}"_qs, &doc, small));
    QCOMPARE(doc.toPlainText(), QStringLiteral("abc"));
}

void TestRtf::unsupportedContentNamed_data()
{
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QString>("named");
    QTest::newRow("a simple editor's footer: nothing") << QString::fromLatin1(kEditorRtf) << "";
    QTest::newRow("a word processor's file: the picture and the link, not the style sheet")
        << "{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}{\\*\\generator G;}"
           "{\\*\\bkmkstart b}Przed {\\*\\shppict{\\pict\\pngblip 89504e47}}"
           "{\\nonshppict{\\pict\\wmetafile8 0102}} {\\field{\\*\\fldinst HYPERLINK "
           "\"http://x\"}{\\fldrslt link}}\\par}"
        << "obrazy, pola i łącza";
    QTest::newRow("a table") << "{\\rtf1\\trowd\\cellx1000\\cellx2000 a\\cell b\\cell\\row}"
                             << "tabele";
    QTest::newRow("an embedded object and a drawing")
        << "{\\rtf1 {\\object\\objemb{\\*\\objdata 01}}{\\*\\shp{\\*\\shpinst{\\sp}}} t}"
        << "rysunki, obiekty osadzone";
    QTest::newRow("page header, footnote, comment")
        << "{\\rtf1{\\header N}t{\\footnote x}{\\*\\atnid A}{\\*\\annotation k}}"
        << "przypisy, komentarze, nagłówki i stopki stron";
    QTest::newRow("no RTF") << "{\\pict zwykły tekst}" << "";
}

// What the document reader leaves out and a reader of the RTF would miss, named in Polish.
void TestRtf::unsupportedContentNamed()
{
    QFETCH(QString, rtf);
    QFETCH(QString, named);
    QCOMPARE(rtfUnsupportedContent(rtf).join(QStringLiteral(", ")), named);
}

void TestRtf::roundTrip()
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    QTextCharFormat bold;
    bold.setFontFamilies(QStringList { QStringLiteral("DejaVu Sans") });
    bold.setFontPointSize(11);
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("Łączna kwota {brutto} \\ 100%"), bold);
    QTextCharFormat red = bold;
    red.setFontWeight(QFont::Normal);
    red.setFontItalic(true);
    red.setForeground(QColor(200, 0, 0));
    c.insertText(QStringLiteral(" – uwaga €"), red);

    QTextBlockFormat indented;
    indented.setLeftMargin(40);
    indented.setTextIndent(-10);
    indented.setTopMargin(4);
    indented.setAlignment(Qt::AlignJustify);
    QTextCharFormat plain;
    plain.setFontFamilies(QStringList { QStringLiteral("Liberation Serif") });
    plain.setFontPointSize(8.5);
    plain.setFontUnderline(true);
    c.insertBlock(indented, plain);
    c.insertText(QStringLiteral("Wcięty akapit ж"), plain);

    QTextListFormat lf;
    lf.setStyle(QTextListFormat::ListDisc);
    c.insertBlock(QTextBlockFormat(), plain);
    c.createList(lf);
    c.insertText(QStringLiteral("punkt jeden"), plain);
    c.insertBlock();
    c.insertText(QStringLiteral("punkt dwa"), plain);

    const QString rtf = writeRtf(doc);
    QVERIFY(rtf.startsWith(u"{\\rtf1\\ansi\\ansicpg1250"_qs));
    for (QChar ch : rtf)
        QVERIFY2(ch.unicode() < 128, "RTF is 7-bit");

    QTextDocument back;
    QVERIFY(readRtf(rtf, &back));
    QCOMPARE(back.toPlainText(), doc.toPlainText());
    QCOMPARE(back.blockCount(), 4);

    const QTextBlock b0 = back.firstBlock();
    QCOMPARE(b0.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    auto it = b0.begin();
    QTextCharFormat g = it.fragment().charFormat();
    QCOMPARE(g.fontWeight(), int(QFont::Bold));
    QCOMPARE(g.fontPointSize(), 11.0);
    QCOMPARE(g.fontFamilies().toStringList(), QStringList { QStringLiteral("DejaVu Sans") });
    ++it;
    g = it.fragment().charFormat();
    QVERIFY(g.fontItalic());
    QCOMPARE(g.foreground().color(), QColor(200, 0, 0));

    const QTextBlock b1 = b0.next();
    QCOMPARE(b1.blockFormat().leftMargin(), 40.0);
    QCOMPARE(b1.blockFormat().textIndent(), -10.0);
    QCOMPARE(b1.blockFormat().topMargin(), 4.0);
    QCOMPARE(b1.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    g = b1.begin().fragment().charFormat();
    QVERIFY(g.fontUnderline());
    QCOMPARE(g.fontPointSize(), 8.5);

    const QTextBlock b2 = b1.next();
    QVERIFY(b2.textList());
    QCOMPARE(b2.textList(), b2.next().textList());

    // reading and writing again changes nothing any more, and nothing of it goes unread
    QCOMPARE(writeRtf(back), rtf);
    QVERIFY(rtfUnsupportedContent(rtf).isEmpty());
}

void TestRtf::writerEscapes()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("a{b}\\c\tż→"));
    const QString rtf = writeRtf(doc);
    QVERIFY(rtf.contains(u"a\\{b\\}\\\\c\\tab \\'bf\\u8594?"_qs));
    QCOMPARE(rtfToPlainText(rtf), doc.toPlainText());
}

QTEST_MAIN(TestRtf)
#include "test_rtf.moc"
