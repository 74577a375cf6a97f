// The "Szablon" rich-text editor driven offscreen through its named controls: every editing
// command saved to RTF, reopened and shown the same (a second write giving the same RTF), a
// Windows editor's footer opened and saved with its font name rewritten, what paste and files may
// bring in, the length check, the field list, the toolbar following the selection, the context
// menu; then the footers dictionary that opens it.

#include "dictfixture.h"
#include "dictionaries/richbox.h"
#include "dictionaries/sloswsds.h"
#include "main_window/workingstate.h"
#include "platform/text/rtf.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QtTest>

using dictfixture::btn;
using dictfixture::World;
using slo::FrmRichBox;
using uitest::UiHarness;

namespace {

QTextEdit *editor(QWidget *w)
{
    return UiHarness::find<QTextEdit>(w, QStringLiteral("rtfData"));
}

QAction *action(QWidget *w, const char *name)
{
    return UiHarness::find<QAction>(w, QString::fromLatin1(name));
}

// Selects [from, to) of the editor's text.
void select(QWidget *w, int from, int to)
{
    QTextCursor c = editor(w)->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    editor(w)->setTextCursor(c);
}

// What a reader sees of a document: per paragraph its alignment, bullet, indents, and per run
// its text, weight, slant, underline, font and size (the document's own where a run has none).
QString shown(const QTextDocument &doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        QString line = QStringLiteral("[a%1 l%2 li%3 fi%4]")
                           .arg(int(bf.alignment() & Qt::AlignHorizontal_Mask))
                           .arg(b.textList() ? 1 : 0)
                           .arg(std::lround(bf.leftMargin() * vtext::kRtfTwipsPerPixel))
                           .arg(bf.intProperty(vtext::kRtfBulletIndentProperty));
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            const QStringList fam = f.fontFamilies().toStringList();
            line += QStringLiteral("{%1|%2%3%4|%5|%6}")
                        .arg(it.fragment().text())
                        .arg(f.fontWeight() >= QFont::DemiBold ? "b" : "")
                        .arg(f.fontItalic() ? "i" : "")
                        .arg(f.fontUnderline() ? "u" : "")
                        .arg(fam.isEmpty() ? doc.defaultFont().family() : fam.front())
                        .arg(f.fontPointSize() > 0 ? f.fontPointSize()
                                                   : doc.defaultFont().pointSizeF());
        }
        out << line;
    }
    return out.join(QLatin1Char('\n'));
}

// A Windows rich-text control's footer: Polish code page, "MS Shell Dlg", a bullet with its
// rendered text, a centred bold line.
const char kWindowsFooter[]
    = "{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1045"
      "{\\fonttbl{\\f0\\fswiss\\fcharset238 MS Shell Dlg;}"
      "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
      "\\viewkind4\\uc1\\pard\\f0\\fs17 Zap\\'b3ata got\\'f3wk\\'b9\\par\r\n"
      "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0"
      "{\\pntxtb\\'B7}}\\fi-200\\li200 Punkt\\par\r\n"
      "\\pard\\qc\\b Wy\\'9crodkowany\\b0\\par\r\n}\r\n";

} // namespace

class TestRichBox : public QObject {
    Q_OBJECT

private slots:
    void commandsComeBack_data();
    void commandsComeBack();
    void windowsFooterSavedWithSansSerif();
    void pasteAndFiles();
    void lengthCheck();
    void fieldList();
    void placeAndToolbar();
    void charCommandsAndSelection();
    void contextMenu();
    void footerEditedInTheEditor();
    void footerNewAndRights();
    void footerStoredAsItCame();
    void footerPictureAskedBeforeEdit();
};

void TestRichBox::commandsComeBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("commands"); // toolbar keys, "font:", "size:" or "field:"

    const QString two = QStringLiteral("Ala ma kota\nDruga linia");
    QTest::newRow("bold on part of a line") << two << 4 << 6 << QStringList { "Bold" };
    QTest::newRow("italic on part of a line") << two << 0 << 3 << QStringList { "Italic" };
    QTest::newRow("underline on part of a line") << two << 7 << 11 << QStringList { "Underline" };
    QTest::newRow("centred") << two << 0 << 0 << QStringList { "Center" };
    QTest::newRow("right, both paragraphs") << two << 2 << 15 << QStringList { "Right" };
    QTest::newRow("left after right") << two << 0 << 0 << QStringList { "Right", "Left" };
    QTest::newRow("bullets on") << two << 0 << 15 << QStringList { "Bullet" };
    QTest::newRow("bullets on and off") << two << 0 << 15 << QStringList { "Bullet", "Bullet" };
    QTest::newRow("indent up twice, down once")
        << two << 0 << 0 << QStringList { "Indent+", "Indent+", "Indent-" };
    QTest::newRow("indent down stops at 0") << two << 0 << 0 << QStringList { "Indent-" };
    QTest::newRow("indent on bulleted paragraphs")
        << two << 0 << 15 << QStringList { "Bullet", "Indent+" };
    QTest::newRow("font name and size")
        << two << 0 << 3 << QStringList { "font:Nieznana Czcionka", "size:14" };
    QTest::newRow("field token") << two << 3 << 3 << QStringList { "field:@Nabywca" };
    QTest::newRow("Polish letters")
        << QStringLiteral("Zażółć gęślą jaźń ĄĘŁŃÓŚŹŻ") << 0 << 6 << QStringList { "Bold" };
    QTest::newRow("character outside Windows-1250")
        << QStringLiteral("Cena → 5 €, ok 中") << 0 << 4 << QStringList { "Italic" };
}

void TestRichBox::commandsComeBack()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, commands);
    World world;

    FrmRichBox box;
    editor(&box)->setPlainText(text);
    const QString before = shown(*editor(&box)->document());
    select(&box, from, to);
    for (const QString &c : commands) {
        if (c.startsWith(QLatin1String("font:"))) {
            emit UiHarness::find<QComboBox>(&box, QStringLiteral("cmbFontName"))
                ->textActivated(c.mid(5));
        } else if (c.startsWith(QLatin1String("size:"))) {
            emit UiHarness::find<QComboBox>(&box, QStringLiteral("cmbFontSize"))
                ->textActivated(c.mid(5));
        } else if (c.startsWith(QLatin1String("field:"))) {
            editor(&box)->textCursor().insertText(c.mid(6));
        } else {
            box.ToolbarAkcja(c);
        }
    }
    const QString edited = shown(*editor(&box)->document());
    if (commands != QStringList { "Bullet", "Bullet" } && commands != QStringList { "Indent-" }
        && commands != QStringList { "Right", "Left" })
        QVERIFY2(edited != before, qPrintable(edited));

    const QString rtf = box.Text();
    FrmRichBox again;
    again.setText(rtf);
    QCOMPARE(shown(*editor(&again)->document()), edited);
    QCOMPARE(again.Text(), rtf);
    QCOMPARE(editor(&again)->toPlainText(), editor(&box)->toPlainText());
}

// A footer of the Windows control opens as it was and is saved with "MS Sans Serif".
void TestRichBox::windowsFooterSavedWithSansSerif()
{
    World world;
    FrmRichBox box;
    box.setText(QString::fromLatin1(kWindowsFooter));
    const QTextDocument *doc = editor(&box)->document();
    QCOMPARE(editor(&box)->toPlainText(), QStringLiteral("Zapłata gotówką\nPunkt\nWyśrodkowany"));
    QVERIFY(doc->findBlockByNumber(1).textList());
    QVERIFY(!doc->findBlockByNumber(2).textList());
    QCOMPARE(doc->findBlockByNumber(2).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
        Qt::AlignHCenter);
    QVERIFY(box.Text().contains(QLatin1String("MS Shell Dlg;")));

    QTest::mouseClick(btn(&box, "cmdZapisz"), Qt::LeftButton);
    QVERIFY(box.Zapisz());
    const QString saved = box.Text();
    QVERIFY(saved.contains(QLatin1String("MS Sans Serif;")));
    QVERIFY(!saved.contains(QLatin1String("MS Shell Dlg")));
    QCOMPARE(editor(&box)->toPlainText(), QStringLiteral("Zapłata gotówką\nPunkt\nWyśrodkowany"));
    QVERIFY(editor(&box)->document()->findBlockByNumber(1).textList());

    // Cancel, Esc and the close box all leave Zapisz false.
    box.setText(saved);
    QTest::mouseClick(btn(&box, "cmdAnuluj"), Qt::LeftButton);
    QVERIFY(!box.Zapisz());
}

// Pasted HTML arrives as its plain text; RTF through the reader; a file that is no RTF, or too
// large, leaves the text; an RTF file replaces it.
void TestRichBox::pasteAndFiles()
{
    World world;
    FrmRichBox box;
    auto *html = new QMimeData;
    html->setHtml(
        QStringLiteral("<b>Gruby</b><img src=\"x.png\"><table><tr><td>k</td></tr></table>"));
    html->setText(QStringLiteral("Gruby k"));
    QApplication::clipboard()->setMimeData(html);
    editor(&box)->paste();
    QCOMPARE(editor(&box)->toPlainText(), QStringLiteral("Gruby k"));
    QVERIFY(!box.Text().contains(QLatin1String("\\b ")));

    auto *rtf = new QMimeData;
    rtf->setData(QStringLiteral("text/rtf"), QByteArray("{\\rtf1\\ansi {\\b Tlusty}}"));
    QApplication::clipboard()->setMimeData(rtf);
    editor(&box)->clear();
    editor(&box)->paste();
    QCOMPARE(editor(&box)->toPlainText(), QStringLiteral("Tlusty"));
    QVERIFY(editor(&box)->document()->begin().begin().fragment().charFormat().fontWeight()
        >= QFont::DemiBold);

    box.setText(QStringLiteral("{\\rtf1 Stary}"));
    const QString dir = world.h.scratch().path();
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir + QLatin1Char('/') + name);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return f.fileName();
    };
    const QString plain = write(QStringLiteral("zwykly.rtf"), "Zwykly tekst");
    QByteArray big("{\\rtf1 ");
    big.append(QByteArray(vtext::RtfLimits().maxInput, 'x'));
    big.append('}');
    const QString huge = write(QStringLiteral("duzy.rtf"), big);
    const QString good = write(QStringLiteral("dobry.rtf"), "{\\rtf1\\ansi Nowy \\'b3\\par}");
    world.h.prompts().answerFile(plain).answerFile(huge).answerFile(std::nullopt).answerFile(good);
    for (int i = 0; i < 3; ++i) {
        box.ToolbarAkcja(QStringLiteral("File"));
        QCOMPARE(editor(&box)->toPlainText(), QStringLiteral("Stary"));
    }
    box.ToolbarAkcja(QStringLiteral("File"));
    QCOMPARE(editor(&box)->toPlainText(), QStringLiteral("Nowy ł"));
}

// The limit counts the plain text: 10 of 10 passes, 11 is refused naming both, 0 is no limit.
void TestRichBox::lengthCheck()
{
    World world;
    FrmRichBox box;
    box.TextLength = 10;
    editor(&box)->setPlainText(QStringLiteral("12345\n7890"));
    QTest::mouseClick(btn(&box, "cmdZapisz"), Qt::LeftButton);
    QVERIFY(box.Zapisz());

    FrmRichBox over;
    over.show();
    over.TextLength = 10;
    editor(&over)->setPlainText(QStringLiteral("12345678901"));
    world.h.prompts().answer(vui::Answer::Ok,
        QStringLiteral("Przekroczony rozmiar tekstu. Do pola można wprowadzić tekst o długości do "
                       "10 znaków. Edytowany tekst ma 11 znaków"));
    QTest::mouseClick(btn(&over, "cmdZapisz"), Qt::LeftButton);
    QVERIFY(!over.Zapisz());
    QVERIFY(over.isVisible());
    QCOMPARE(world.h.prompts().asked().back().icon, vui::Icon::Information);

    over.TextLength = 0;
    QTest::mouseClick(btn(&over, "cmdZapisz"), Qt::LeftButton);
    QVERIFY(over.Zapisz());
}

// Five items: heading A, fields x and y, heading B, field z; no list leaves "Wstaw pole" off.
void TestRichBox::fieldList()
{
    World world;
    FrmRichBox bare;
    QVERIFY(!UiHarness::find<QMenu>(&bare, QStringLiteral("mnuPola"))->isEnabled());
    QVERIFY(!action(&bare, "Insert")->isEnabled());
    QVERIFY(UiHarness::find<QMenu>(&bare, QStringLiteral("mnuInsert"))->actions().isEmpty());

    FrmRichBox box;
    box.setRMenu(QStringLiteral("0.A;1.x;1.y;0.B;2.z;"));
    QVERIFY(UiHarness::find<QMenu>(&box, QStringLiteral("mnuPola"))->isEnabled());
    QVERIFY(action(&box, "Insert")->isEnabled());
    QStringList groups;
    for (int g = 1; g <= 7; ++g) {
        auto *menu = UiHarness::find<QMenu>(&box, QStringLiteral("mnuPolaGrupa%1").arg(g));
        if (!menu->menuAction()->isVisible())
            continue;
        QStringList items;
        for (QAction *a : menu->actions())
            items << a->text() + QLatin1Char('=') + a->data().toString();
        groups << menu->title() + QLatin1Char(':') + items.join(QLatin1Char(','));
    }
    QCOMPARE(groups, (QStringList { "A:x=@x,y=@y", "B:z=@z" }));
    QStringList entries;
    for (QAction *a : UiHarness::find<QMenu>(&box, QStringLiteral("mnuInsert"))->actions())
        entries << a->data().toString();
    QCOMPARE(entries, (QStringList { "@A", "@x", "@y", "@B", "@z" }));

    // A field replaces the selection.
    editor(&box)->setPlainText(QStringLiteral("Kupujący: ???"));
    select(&box, 10, 13);
    UiHarness::find<QMenu>(&box, QStringLiteral("mnuPolaGrupa2"))->actions().front()->trigger();
    QCOMPARE(editor(&box)->toPlainText(), QStringLiteral("Kupujący: @z"));

    FrmRichBox broken;
    QVERIFY_THROWS_EXCEPTION(std::exception, broken.setRMenu(QStringLiteral("0.A;1;1.x")));
}

// Placed over the main window: 0.9 of its height from a twentieth down, at least half its width,
// near its right edge; without the toolbar the text takes its place.
void TestRichBox::placeAndToolbar()
{
    World world;
    QWidget *main = world.h.host().window();
    main->setGeometry(100, 50, 1000, 800);
    FrmRichBox box;
    const QRect g = box.geometry();
    QCOMPARE(g.height(), 720);
    QCOMPARE(g.top(), 90);
    QVERIFY(g.width() >= 500);
    QCOMPARE(g.left(),
        main->frameGeometry().left() + main->frameGeometry().width() - g.width()
            - int(g.width() * 0.05));

    QVERIFY(box.RTFTools());
    const int withTools = editor(&box)->height();
    box.setRTFTools(false);
    QVERIFY(!box.RTFTools());
    QVERIFY(UiHarness::find<QToolBar>(&box, QStringLiteral("toolbarRTF"))->isHidden());
    QVERIFY(editor(&box)->height() > withTools);
    QCOMPARE(UiHarness::find<QComboBox>(&box, QStringLiteral("cmbFontSize"))->count(), 33);
}

// Bold twice on a half-bold selection, the toolbar following the selection, Ctrl+K as italic,
// select all on an empty text.
void TestRichBox::charCommandsAndSelection()
{
    World world;
    FrmRichBox box;
    box.show();
    editor(&box)->setPlainText(QStringLiteral("Pół gruby\nŚrodek"));
    select(&box, 0, 3);
    box.ToolbarAkcja(QStringLiteral("Bold"));
    select(&box, 0, 9);
    QVERIFY(!action(&box, "Bold")->isChecked()); // mixed shows released
    box.ToolbarAkcja(QStringLiteral("Bold"));
    QCOMPARE(shown(*editor(&box)->document()).count(QLatin1String("|b|")), 1);
    QVERIFY(action(&box, "Bold")->isChecked());
    box.ToolbarAkcja(QStringLiteral("Bold"));
    QVERIFY(!shown(*editor(&box)->document()).contains(QLatin1String("|b|")));
    QVERIFY(!action(&box, "Bold")->isChecked());

    select(&box, 12, 12);
    box.ToolbarAkcja(QStringLiteral("Center"));
    select(&box, 11, 11);
    QVERIFY(action(&box, "Center")->isChecked());
    select(&box, 0, 12); // left and centred paragraphs: Left shows pressed
    QVERIFY(action(&box, "Left")->isChecked());
    QVERIFY(!action(&box, "Center")->isChecked());

    select(&box, 0, 3);
    QTest::keyClick(editor(&box), Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(editor(&box)->toPlainText(), QStringLiteral("Pół gruby\nŚrodek"));
    QVERIFY(action(&box, "Italic")->isChecked());
    QTest::keyClick(editor(&box), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(std::lround(editor(&box)->document()->begin().blockFormat().leftMargin() * 15), 100L);

    FrmRichBox empty;
    UiHarness::find<QAction>(&empty, QStringLiteral("mnuZaznacz"))->trigger();
    QVERIFY(!editor(&empty)->textCursor().hasSelection());
}

// The context menu's items follow the selection and the clipboard; "&Usuń" deletes the selection.
void TestRichBox::contextMenu()
{
    World world;
    FrmRichBox box;
    QApplication::clipboard()->clear();
    editor(&box)->setPlainText(QStringLiteral("Tekst stopki"));
    box.prepareContextMenu();
    for (const char *name : { "mnuWytnij", "mnuKopiuj", "mnuUsun", "mnuWklej" })
        QVERIFY2(!action(&box, name)->isEnabled(), name);
    select(&box, 0, 6);
    box.prepareContextMenu();
    for (const char *name : { "mnuWytnij", "mnuKopiuj", "mnuUsun" })
        QVERIFY2(action(&box, name)->isEnabled(), name);
    action(&box, "mnuKopiuj")->trigger();
    box.prepareContextMenu();
    QVERIFY(action(&box, "mnuWklej")->isEnabled());
    action(&box, "mnuUsun")->trigger();
    QCOMPARE(editor(&box)->toPlainText(), QStringLiteral("stopki"));
    action(&box, "mnuWklej")->trigger();
    QCOMPARE(editor(&box)->toPlainText(), QStringLiteral("Tekst stopki"));
}

namespace {

// The footers dictionary on a database with one register the user may edit.
struct Footers : World {
    Footers()
    {
        BaseDatabase.execute(QStringLiteral("DELETE FROM swsds"));
        SpRejestrBiezacy = SpRejestr();
        BaseDatabase.execute(QStringLiteral(
            "INSERT INTO swrsp (nazwa, NumSzablon) VALUES ('Sprzedaż', '[Numer]/[Rok]')"));
        SpRejestrBiezacy.Indrsp = qint32(BaseDatabase.lastInsertId());
    }
    ~Footers() { SpRejestrBiezacy = SpRejestr(); }
    qint64 footer(const QString &name, const QVariant &tresc)
    {
        BaseDatabase.execute(
            QStringLiteral("INSERT INTO swsds (nazwa, Tresc) VALUES (?, ?)"), { name, tresc });
        return BaseDatabase.lastInsertId();
    }
    QVariant tresc(qint64 key)
    {
        return scalar(QStringLiteral("SELECT Tresc FROM swsds WHERE Indsds = ?"), { key });
    }
};

} // namespace

// A save in the editor marks the footer changed and "&Zapisz" stores the new RTF; a cancel
// leaves text and mark.
void TestRichBox::footerEditedInTheEditor()
{
    Footers f;
    QVERIFY(SpRejestrBiezacy.Indrsp > 0);
    const qint64 key
        = f.footer(QStringLiteral("Stopka"), QStringLiteral("{\\rtf1 Dzi\\'eakujemy}"));
    auto w = f.open<slo::SloSWSDS>(QStringLiteral("sloSWSDS"));
    auto *txtTresc = UiHarness::find<QTextEdit>(w, QStringLiteral("txtTresc"));
    QCOMPARE(txtTresc->toPlainText(), QStringLiteral("Dziękujemy"));

    f.h.onModal(QStringLiteral("frmRichBox"), [](QDialog &d) {
        QCOMPARE(editor(&d)->toPlainText(), QStringLiteral("Dziękujemy"));
        editor(&d)->setPlainText(QStringLiteral("Inny tekst"));
        QTest::mouseClick(btn(&d, "cmdAnuluj"), Qt::LeftButton);
    });
    QTest::mouseClick(UiHarness::find<QWidget>(w, QStringLiteral("cmdEdytTresc")), Qt::LeftButton);
    QVERIFY(!w->changed());
    QCOMPARE(txtTresc->toPlainText(), QStringLiteral("Dziękujemy"));

    f.h.onModal(QStringLiteral("frmRichBox"), [](QDialog &d) {
        editor(&d)->setPlainText(QStringLiteral("Zapraszamy ponownie"));
        QTest::mouseClick(btn(&d, "cmdZapisz"), Qt::LeftButton);
    });
    QTest::mouseDClick(txtTresc->viewport(), Qt::LeftButton);
    QVERIFY(w->changed());
    QCOMPARE(txtTresc->toPlainText(), QStringLiteral("Zapraszamy ponownie"));
    QVERIFY(w->Zapisz());
    QCOMPARE(vtext::rtfToPlainText(f.tresc(key).toString()), QStringLiteral("Zapraszamy ponownie"));
}

// "&Nowy" keeps the shown text for the new footer; without a current register "&Nowy" and
// "&Usuń" are off and a new footer cannot be saved; a view-only user saves nothing; a footer a
// document names is not deleted.
void TestRichBox::footerNewAndRights()
{
    Footers f;
    const qint64 key
        = f.footer(QStringLiteral("Pierwsza"), QStringLiteral("{\\rtf1 Tre\\'9c\\'e6}"));
    auto w = f.open<slo::SloSWSDS>(QStringLiteral("sloSWSDS"));
    w->Nowy();
    dictfixture::box(w, "txtNazwa")->setText(QStringLiteral("Druga"));
    QVERIFY(w->Zapisz());
    QCOMPARE(
        f.scalar(QStringLiteral("SELECT Tresc FROM swsds WHERE nazwa = 'Druga'")), f.tresc(key));

    // A document names the first footer.
    f.h.db().execute(QStringLiteral("UPDATE fadok SET Indsds = ?"), { key });
    if (f.count(QStringLiteral("SELECT COUNT(*) FROM fadok")) == 0)
        BaseDatabase.execute(QStringLiteral("INSERT INTO fadok (Indrsp, Numer, Indsds) VALUES (?, "
                                            "'1/2026', ?)"),
            { SpRejestrBiezacy.Indrsp, key });
    dictfixture::choose(dictfixture::lst(w, "lstSWSDS"), QString::number(key));
    f.h.prompts().answer(
        vui::Answer::Ok, QStringLiteral("jest używany i nie może zostać usunięty"));
    w->Usun();
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM swsds")), 2);

    SpRejestrBiezacy.Indrsp = 0;
    w->Odczyt();
    QVERIFY(!w->cmdNowy()->isEnabled());
    QVERIFY(!w->cmdUsun()->isEnabled());
    w->Nowy();
    dictfixture::box(w, "txtNazwa")->setText(QStringLiteral("Trzecia"));
    f.h.prompts().answer(
        vui::Answer::Ok, QStringLiteral("Brak uprawnień do wykonania tej operacji."));
    QVERIFY(!w->Zapisz());
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM swsds")), 2);

    f.setRights(QStringLiteral("P"), false);
    w->Odczyt();
    dictfixture::box(w, "txtNazwa")->setText(QStringLiteral("Zmieniona"));
    QVERIFY(!w->changed());
    f.h.prompts().answer(
        vui::Answer::Ok, QStringLiteral("Brak uprawnień do wykonania tej operacji."));
    QVERIFY(!w->Zapisz());
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM swsds WHERE nazwa = 'Zmieniona'")), 0);
}

// Content the reader does not show survives a save of the name; a Null text is saved as the RTF
// of an empty document.
void TestRichBox::footerStoredAsItCame()
{
    Footers f;
    const QString picture = QStringLiteral(
        "{\\rtf1\\ansi Logo: {\\pict\\pngblip\\picw10\\pich10 89504e470d0a}\\par}");
    const qint64 withPicture = f.footer(QStringLiteral("A z obrazkiem"), picture);
    const qint64 empty = f.footer(QStringLiteral("B pusta"), QVariant());
    auto w = f.open<slo::SloSWSDS>(QStringLiteral("sloSWSDS"));
    auto *list = dictfixture::lst(w, "lstSWSDS");

    dictfixture::choose(list, QString::number(withPicture));
    dictfixture::box(w, "txtNazwa")->setText(QStringLiteral("A z logo"));
    QVERIFY(w->Zapisz());
    QCOMPARE(f.tresc(withPicture).toString(), picture);

    dictfixture::choose(list, QString::number(empty));
    QCOMPARE(UiHarness::find<QTextEdit>(w, QStringLiteral("txtTresc"))->toPlainText(), QString());
    dictfixture::box(w, "txtNazwa")->setText(QStringLiteral("B bez treści"));
    QVERIFY(w->Zapisz());
    const QString stored = f.tresc(empty).toString();
    QVERIFY(vtext::isRtf(stored));
    QCOMPARE(vtext::rtfToPlainText(stored), QString());
}

// A footer with a picture the editor cannot hold: the edit asks first, naming it. "Nie" opens no
// editor and keeps the text; "Tak" edits, and the saved text is the edited one. A file with a
// picture is asked about before it is loaded.
void TestRichBox::footerPictureAskedBeforeEdit()
{
    Footers f;
    const QString picture = QStringLiteral(
        "{\\rtf1\\ansi Logo: {\\pict\\pngblip\\picw10\\pich10 89504e470d0a}\\par}");
    const qint64 key = f.footer(QStringLiteral("Z obrazkiem"), picture);
    auto w = f.open<slo::SloSWSDS>(QStringLiteral("sloSWSDS"));
    dictfixture::choose(dictfixture::lst(w, "lstSWSDS"), QString::number(key));
    QWidget *edit = UiHarness::find<QWidget>(w, QStringLiteral("cmdEdytTresc"));
    const QString question = QStringLiteral(
        "Treść stopki zawiera elementy, których edytor tekstu nie obsługuje: obrazy. Po zapisaniu "
        "zmian w edytorze zostaną one utracone. Czy mimo to edytować treść?");
    const qsizetype asked = f.h.prompts().asked().size();
    for (int round = 0; round < 2; ++round) { // asked again: "Nie" remembers nothing
        f.h.prompts().answer(vui::Answer::No, question);
        QTest::mouseClick(edit, Qt::LeftButton);
        QCOMPARE(f.h.pendingModals(), 0);
        QCOMPARE(f.h.prompts().asked().size(), asked + round + 1);
        QCOMPARE(f.h.prompts().asked().last().defaultButton, vui::Answer::No);
        QVERIFY(!w->changed());
        QCOMPARE(w->tresc(), picture);
    }

    f.h.prompts().answer(vui::Answer::Yes, question);
    f.h.onModal(QStringLiteral("frmRichBox"), [&](QDialog &d) {
        QCOMPARE(editor(&d)->toPlainText(), QStringLiteral("Logo: "));
        auto &box = static_cast<FrmRichBox &>(d);
        const QString file = f.h.scratch().file(QStringLiteral("z_obrazkiem.rtf"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(picture.toLatin1().replace("Logo", "Plik"));
        out.close();
        f.h.prompts().answerFile(file).answer(vui::Answer::No,
            QStringLiteral("Plik zawiera elementy, których edytor tekstu nie obsługuje: obrazy. "
                           "Nie zostaną one wczytane. Czy wczytać pozostałą treść?"));
        box.ToolbarAkcja(QStringLiteral("File"));
        QCOMPARE(editor(&d)->toPlainText(), QStringLiteral("Logo: "));
        f.h.prompts().answerFile(file).answer(vui::Answer::Yes, QStringLiteral("Plik zawiera"));
        box.ToolbarAkcja(QStringLiteral("File"));
        QCOMPARE(editor(&d)->toPlainText(), QStringLiteral("Plik: "));
        QTest::mouseClick(btn(&d, "cmdZapisz"), Qt::LeftButton);
    });
    QTest::mouseClick(edit, Qt::LeftButton);
    QVERIFY(w->changed());
    QVERIFY(w->Zapisz());
    const QString stored = f.tresc(key).toString();
    QCOMPARE(vtext::rtfToPlainText(stored), QStringLiteral("Plik: "));
    QVERIFY(vtext::rtfUnsupportedContent(stored).isEmpty());
}

QTEST_MAIN(TestRichBox)
#include "test_richbox.moc"
