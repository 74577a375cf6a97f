// The product editor driven through its named controls by a small product list: a new product
// with the missing-dictionary questions, reading and saving the prices as the window shows them
// (markup, a price still being typed when Ctrl+Enter or Anuluj's Yes saves), the refusals and
// failures of a save, the picture path rule, the picture page, the dictionary keys and the
// classification picker's callback.

#include "core/regstore.h"
#include "core/user.h"
#include "dictionaries/kreatorrules.h"
#include "editorsfixture.h"
#include "forms_common/attachpaths.h"
#include "forms_common/controls.h"
#include "main_window/windowcatalog.h"
#include "master_data/dokswpro.h"
#include "master_data/importwriter.h"
#include "master_data/picture.h"
#include "platform/errors/errors.h"
#include "platform/text/currency.h"
#include "platform/ui/kelclick.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kelnumber.h"
#include "sales_document/linecalc.h"
#include "support/files.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using editorsfixture::Opener;
using editorsfixture::World;
using testsupport::writeFile;
using uitest::UiHarness;

namespace {

const QString kQuestion = QStringLiteral("Dane zostały zmienione. Zapisać zmiany?");

TestListSpec productList()
{
    TestListSpec s;
    s.name = QStringLiteral("karSWPRO");
    s.caption = QStringLiteral("Produkty");
    s.section = s.caption;
    s.columns = { { QStringLiteral("Numer"), QString() }, { QStringLiteral("Symbol"), QString() },
        { QStringLiteral("Nazwa"), QString() } };
    s.select = { QStringLiteral("swpro.Indpro"), QStringLiteral("swpro.symbol"),
        QStringLiteral("swpro.nazwa") };
    s.from = QStringLiteral("swpro");
    s.keys = { QStringLiteral("swpro.Indpro") };
    return s;
}

// The dictionaries the product editor needs, and a product list over them.
struct Products {
    World w;
    Products(const QString &rights = QStringLiteral("EDW"))
        : w(rights)
    {
        for (const char *sql : {
                 "INSERT INTO swgpr (Indgpr, nazwa) VALUES (1, 'Towary')",
                 "INSERT INTO swjed (Indjed, nazwa) VALUES ('szt', 'sztuka')",
                 "INSERT INTO swvat (Indvat, nazwa, wartosc) VALUES ('22', '22 %', 22)",
                 "INSERT INTO swvat (Indvat, nazwa, wartosc) VALUES ('zw', 'zwolniony', 0)",
                 "INSERT INTO swgrb (Indgrb, nazwa, rabat1, rabat2, rabat3) "
                 "VALUES (1, 'Stali', 5, 10, 15)",
             }) {
            BaseDatabase.execute(QString::fromLatin1(sql));
        }
        RegSettings().FolderDokumenty.clear();
    }
    ~Products() { WindowCatalogClear(); }

    Opener *openList()
    {
        return editorsfixture::openOpener(
            productList(), QStringLiteral("dokSWPRO"), [] { return new DokSwpro; });
    }
    QVariant field(const QString &name, qint64 indpro)
    {
        return BaseDatabase.scalar(
            QStringLiteral("SELECT %1 FROM swpro WHERE Indpro = ?").arg(name), { indpro });
    }
};

template <class T = QWidget> T *ctl(QWidget *w, const char *name)
{
    return UiHarness::find<T>(w, QString::fromLatin1(name));
}

vui::KelNumber *num(QWidget *w, const char *name)
{
    return ctl<vui::KelNumber>(w, name);
}

// Puts the focus into a box. The offscreen platform does not always activate a window shown
// again after it was hidden: the box then gets its focus event directly.
void focus(QWidget *box)
{
    QWidget *window = box->window();
    window->activateWindow();
    box->setFocus();
    QApplication::processEvents();
    if (QApplication::focusWidget() != box) {
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(box, &in);
    }
    QCOMPARE(window->focusWidget(), box);
}

// Types as the user does: the box's value-edited event runs.
void type(vui::KelNumber *box, const QString &text)
{
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, text);
}

double price(const QVariant &v)
{
    return v.userType() == qMetaTypeId<vtext::Currency>() ? v.value<vtext::Currency>().toDouble()
                                                          : v.toDouble();
}

QString writeImage(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image.save(path, "PNG") ? path : QString();
}

void registerDictionary(const QString &name)
{
    WindowCatalogAdd(name, [] { return new QDialog; });
}

void insertProduct(
    qint64 indpro, const QString &extraColumns = QString(), const QVariantList &extraValues = {})
{
    QString columns = QStringLiteral("Indpro, symbol, Aktywny, Indgpr, Indjed, Indvat");
    QString marks = QStringLiteral("?, ?, -1, 1, 'szt', '22'");
    if (!extraColumns.isEmpty()) {
        columns += QStringLiteral(", ") + extraColumns;
        for (int i = 0; i < extraValues.size(); ++i)
            marks += QStringLiteral(", ?");
    }
    BaseDatabase.execute(QStringLiteral("INSERT INTO swpro (%1) VALUES (%2)").arg(columns, marks),
        QVariantList { indpro, QStringLiteral("P%1").arg(indpro) } + extraValues);
}

} // namespace

class TestDokSwpro : public QObject {
    Q_OBJECT

private slots:
    void newProduct();
    void pricesAsShown();
    void refusedAndFailedSaves();
    void picturePath_data();
    void picturePath();
    void picturePage();
    void pictureBeyondItsColumn();
    void editorLeftOpenNeverBringsBackOldPrices();
    void dictionaryEntryDeletedMeanwhile();
    void priceBeyondItsColumn();
    void importedProductPricedAsTyped();
    void dictionariesAndClassification();
    void closeBoxAsks();
};

void TestDokSwpro::newProduct()
{
    Products p;
    registerDictionary(QStringLiteral("sloSWJED"));
    Opener *list = p.openList();
    RecordEditorWindow *ed = list->nowy(1);
    QCOMPARE(ed->objectName(), QStringLiteral("dokSWPRO"));
    QCOMPARE(ed->windowTitle(), QStringLiteral("Nowy produkt"));
    QVERIFY(ctl<QCheckBox>(ed, "cbAktywny")->isChecked());
    QCOMPARE(ctl<QTabWidget>(ed, "tabSWKON")->currentIndex(), 0);
    QCOMPARE(ctl<vui::KelCombo>(ed, "cmbGrupa")->Value().toInt(), 1);
    QVERIFY(num(ed, "txtCenabr")->isNull());

    // No unit: the question, the dictionary over the editor, nothing saved, "0" in the key box.
    p.w.h.prompts().answer(vui::Answer::Yes,
        QStringLiteral("Brak danych w polu Jednostka miary. Dane te pochodzą ze słownika. Chcesz "
                       "teraz edytować słownik?"));
    p.w.h.onModal(QStringLiteral("sloSWJED"), [](QDialog &d) { d.reject(); });
    UiHarness::click(ed, "cmdZapisz");
    QCOMPARE(p.w.count(QStringLiteral("SELECT count(*) FROM swpro")), 0);
    QVERIFY(ed->isVisible());
    QCOMPARE(ed->keyText(), QStringLiteral("0"));
    QCOMPARE(ed->Tag(), QStringLiteral("Nowy"));

    ctl<vui::KelCombo>(ed, "cmbJedn")->setValue(QStringLiteral("szt"));
    ctl<vui::KelCombo>(ed, "cmbStawka")->setValue(QStringLiteral("22"));
    ctl<QCheckBox>(ed, "cbAktywny")->setChecked(false);
    focus(num(ed, "txtCenaspnet"));
    type(num(ed, "txtCenaspnet"), QStringLiteral("100"));
    QCOMPARE(num(ed, "txtCenabr")->number(), 122.0);
    QVERIFY(p.w.h.prompts().asked().size() == 1);
    QTest::keyClick(num(ed, "txtCenaspnet"), Qt::Key_Return, Qt::ControlModifier);

    const qint64 key = p.w.count(QStringLiteral("SELECT max(Indpro) FROM swpro"));
    QVERIFY(key > 0);
    QVERIFY(!ed->isVisible());
    QCOMPARE(list->refreshed.size(), 1);
    QCOMPARE(list->refreshed.first().first, QStringLiteral("Nowy"));
    QCOMPARE(list->refreshed.first().second.toLongLong(), key);
    QCOMPARE(ed->windowTitle(), QStringLiteral("Dane produktu: "));
    QCOMPARE(ed->Tag(), QStringLiteral("Popraw"));
    QVERIFY(p.field(QStringLiteral("symbol"), key).isNull());
    QVERIFY(p.field(QStringLiteral("nazwa"), key).isNull());
    QVERIFY(p.field(QStringLiteral("Cenazak"), key).isNull());
    QCOMPARE(p.field(QStringLiteral("Aktywny"), key).toInt(), 0);
    QCOMPARE(p.field(QStringLiteral("Rysunek"), key).toString(), QString());
    QVERIFY(!p.field(QStringLiteral("Rysunek"), key).isNull());
    QCOMPARE(p.field(QStringLiteral("Indoso"), key).toString(), QStringLiteral("AD"));
    QVERIFY(!p.field(QStringLiteral("Datazap"), key).isNull());
    QCOMPARE(price(p.field(QStringLiteral("Cenanet"), key)), 100.0);
    QCOMPARE(price(p.field(QStringLiteral("Cenabr"), key)), 122.0);
}

void TestDokSwpro::pricesAsShown()
{
    Products p;
    insertProduct(7, QStringLiteral("Indgrb, Cenazak, Cenanet, Cenabr, Cenanet1"),
        { 1, 80.0, 100.0, 150.0, 95.0 });
    Opener *list = p.openList();
    RecordEditorWindow *ed = list->popraw();
    QCOMPARE(ed->windowTitle(), QStringLiteral("Dane produktu: P7"));
    // Rebates and markups from the stored prices; the gross price as stored.
    QCOMPARE(num(ed, "txtUpust1")->number(), 5.0);
    QCOMPARE(num(ed, "txtUpust2")->number(), 100.0);
    QCOMPARE(num(ed, "txtNarzut")->number(), 25.0);
    QCOMPARE(num(ed, "txtCenabr")->number(), 150.0);
    QCOMPARE(num(ed, "txtCenaspnet")->number(), 100.0);
    QVERIFY(!FormDataChanged(ed));

    // A markup sets the sale price and the net price; the gross price follows, levels stay.
    ctl<QTabWidget>(ed, "tabSWKON")->setCurrentIndex(1);
    focus(num(ed, "txtNarzut"));
    type(num(ed, "txtNarzut"), QStringLiteral("50"));
    QCOMPARE(num(ed, "txtCenasp")->number(), 120.0);
    QCOMPARE(num(ed, "txtCenaspnet")->number(), 120.0);
    QCOMPARE(num(ed, "txtCenabr")->number(), 146.4);
    QCOMPARE(num(ed, "txtCenasp1")->number(), 95.0);
    QCOMPARE(num(ed, "txtUpust1")->number(), 20.8333);

    // A net price still being typed is what Ctrl+Enter stores, the levels following it.
    ctl<QTabWidget>(ed, "tabSWKON")->setCurrentIndex(0);
    focus(num(ed, "txtCenaspnet"));
    type(num(ed, "txtCenaspnet"), QStringLiteral("200"));
    QVERIFY(static_cast<DokSwpro *>(ed)->priceCalc().edycjaNetto());
    QTest::keyClick(num(ed, "txtCenaspnet"), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(!ed->isVisible());
    QCOMPARE(price(p.field(QStringLiteral("Cenanet"), 7)), 200.0);
    QCOMPARE(price(p.field(QStringLiteral("Cenabr"), 7)), 244.0);
    QCOMPARE(price(p.field(QStringLiteral("Cenanet1"), 7)), num(ed, "txtCenasp1")->number());
    QCOMPARE(price(p.field(QStringLiteral("Cenanet1"), 7)), 158.3334);
    QCOMPARE(price(p.field(QStringLiteral("Cenanet2"), 7)), 0.0);

    // A gross price being typed when Anuluj's question is answered Yes.
    ed = list->popraw();
    focus(num(ed, "txtCenabr"));
    type(num(ed, "txtCenabr"), QStringLiteral("122"));
    QCOMPARE(num(ed, "txtCenasp")->number(), 100.0);
    p.w.h.prompts().answer(vui::Answer::Yes, kQuestion);
    QTest::keyClick(num(ed, "txtCenabr"), Qt::Key_Escape);
    QVERIFY(!ed->isVisible());
    QCOMPARE(price(p.field(QStringLiteral("Cenanet"), 7)), 100.0);
    QCOMPARE(price(p.field(QStringLiteral("Cenabr"), 7)), 122.0);
}

void TestDokSwpro::refusedAndFailedSaves()
{
    Products p;
    insertProduct(3, QStringLiteral("nazwa"), { QStringLiteral("Śruba") });
    Opener *list = p.openList();
    RecordEditorWindow *ed = list->popraw();
    auto *nazwa = ctl<QPlainTextEdit>(ed, "txtNazwa");

    // Rights withdrawn while the editor is open: the refusal, nothing written.
    UserRights = QStringLiteral("P");
    nazwa->setPlainText(QStringLiteral("Wkręt"));
    p.w.h.prompts().answer(vui::Answer::Ok, UserNoRightsText);
    ed->cmdZapisz_Click();
    QCOMPARE(p.field(QStringLiteral("nazwa"), 3).toString(), QStringLiteral("Śruba"));
    QVERIFY(ed->isVisible());
    UserRights = QStringLiteral("EDW");

    // The row deleted by another station: the message says so (not only the database's "Brak
    // bieżącego rekordu."), nothing written, the typing kept.
    BaseDatabase.execute(QStringLiteral("DELETE FROM swpro WHERE Indpro = 3"));
    verrors::Recorder errors;
    p.w.h.prompts().answer(vui::Answer::Ok,
        QStringLiteral("Dane produktu zostały usunięte na innym stanowisku. Nic nie zostało "
                       "zapisane."));
    UiHarness::click(ed, "cmdZapisz");
    QVERIFY(errors.reports().isEmpty());
    QVERIFY(p.w.h.prompts().inTransaction().isEmpty());
    QVERIFY(ed->isVisible());
    QCOMPARE(nazwa->toPlainText(), QStringLiteral("Wkręt"));
    QCOMPARE(p.w.count(QStringLiteral("SELECT count(*) FROM swpro")), 0);

    // Anuluj, Yes, and a save that stops at a missing VAT rate: the window stays as typed.
    RecordEditorWindow *fresh = list->nowy(1);
    QCOMPARE(fresh, ed);
    ctl<vui::KelCombo>(ed, "cmbJedn")->setValue(QStringLiteral("szt"));
    ctl<vui::KelCombo>(ed, "cmbStawka")->setValue(QVariant());
    ctl<QLineEdit>(ed, "txtSymbol")->selectAll();
    QTest::keyClicks(ctl<QLineEdit>(ed, "txtSymbol"), QStringLiteral("NAKRETKA"));
    p.w.h.prompts().answer(vui::Answer::Yes, kQuestion);
    p.w.h.prompts().answer(vui::Answer::No, QStringLiteral("Brak danych w polu Stawka VAT."));
    UiHarness::click(ed, "cmdAnuluj");
    QVERIFY(ed->isVisible());
    QCOMPARE(ctl<QLineEdit>(ed, "txtSymbol")->text(), QStringLiteral("NAKRETKA"));
    QCOMPARE(p.w.count(QStringLiteral("SELECT count(*) FROM swpro")), 0);
}

void TestDokSwpro::picturePath_data()
{
    QTest::addColumn<bool>("withFolder");
    QTest::addColumn<QString>("chosen"); // relative to the scratch folder
    QTest::addColumn<int>("answer"); // 0 no question, else the vui::Answer given
    QTest::addColumn<QString>("stored"); // "*" the chosen file's full path
    QTest::addColumn<QString>("copyContent"); // what the documents folder's copy holds

    QTest::newRow("no documents folder: the full path, no question")
        << false << "inne/a.png" << 0 << "*"
        << "";
    QTest::newRow("a file in the folder itself: the token, no question")
        << true << "Dokumenty/d.png" << 0 << "<Dokumenty>\\d.png"
        << "";
    QTest::newRow("a subfolder counts as outside: No keeps the full path")
        << true << "Dokumenty/2024/a.png" << int(vui::Answer::No) << "*"
        << "";
    QTest::newRow("Yes copies the file under its name")
        << true << "inne/b.png" << int(vui::Answer::Yes) << "<Dokumenty>\\b.png"
        << "NOWY";
    QTest::newRow("Yes with a name taken by another file: the next free name")
        << true << "inne/a.png" << int(vui::Answer::Yes) << "<Dokumenty>\\a (2).png"
        << "NOWY";
    QTest::newRow("Yes with an identical file there: that file is used")
        << true << "inne/c.png" << int(vui::Answer::Yes) << "<Dokumenty>\\c.png"
        << "TEN SAM";
    QTest::newRow("Yes with a file chosen through his own link: the file it leads to is copied")
        << true << "skroty/e.png" << int(vui::Answer::Yes) << "<Dokumenty>\\e.png"
        << "NOWY";
}

void TestDokSwpro::picturePath()
{
    QFETCH(bool, withFolder);
    QFETCH(QString, chosen);
    QFETCH(int, answer);
    QFETCH(QString, stored);
    QFETCH(QString, copyContent);
    UiHarness h;
    const QString docs = h.scratch().file(QStringLiteral("Dokumenty"));
    writeFile(docs + QStringLiteral("/a.png"), "STARY");
    writeFile(docs + QStringLiteral("/c.png"), "TEN SAM");
    const QString content = chosen.endsWith(QLatin1String("c.png")) ? QStringLiteral("TEN SAM")
                                                                    : QStringLiteral("NOWY");
    QString path = h.scratch().file(chosen);
    if (chosen.startsWith(QLatin1String("skroty/"))) {
        // A link of the user's own, in a folder of his own, to the picture.
        const QString picture
            = writeFile(h.scratch().file(QStringLiteral("inne/cel.png")), content.toUtf8());
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY(QFile::link(picture, path));
    } else {
        writeFile(path, content.toUtf8());
    }
    if (answer) {
        h.prompts().answer(vui::Answer(answer),
            QStringLiteral("Załączony plik nie znajduje się we wspólnym folderze dokumentów "
                           "programu. Chcesz przekopiować plik do wspólnego folderu i ustawić "
                           "ścieżkę na przekopiowany plik?"));
    }
    const std::optional<QString> result
        = RysunekSciezka(path, withFolder ? docs : QString(), nullptr);
    QVERIFY(result);
    QCOMPARE(*result, stored == QLatin1String("*") ? path : stored);
    if (!copyContent.isEmpty()) {
        QFile copy(ZrodloResolve(*result, docs));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), copyContent.toUtf8());
    }
    // Another file of the folder is never replaced.
    QFile old(docs + QStringLiteral("/a.png"));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("STARY"));
}

void TestDokSwpro::picturePage()
{
    Products p;
    const QString docs = p.w.h.scratch().file(QStringLiteral("Dokumenty"));
    RegSettings().FolderDokumenty = docs;
    writeImage(docs + QStringLiteral("/logo.png"));
    writeFile(docs + QStringLiteral("/rysunek.wmf"), "\xd7\xcd\xc6\x9a not really a metafile");
    insertProduct(4, QStringLiteral("Rysunek"), { QStringLiteral("<Dokumenty>\\brak.png") });
    // Opened without a list: a list re-reads its rows after a save and its editor follows them,
    // which would read (and report) the picture again.
    QPointer<RecordEditorWindow> held;
    auto popraw = [&held] {
        return RecordEditorOpen(held,
            { QStringLiteral("dokSWPRO"), [] { return new DokSwpro; }, nullptr,
                vui::host()->window(), vui::kTagPopraw, 4, {} });
    };

    // A stored picture that is missing: the message, the path kept, nothing counts as changed.
    const QString missing = docs + QStringLiteral("/brak.png");
    p.w.h.prompts().answer(vui::Answer::Ok,
        QStringLiteral("Błąd wczytywania pliku grafiki. Sprawdź czy plik: ") + missing
            + QStringLiteral(" istnieje oraz czy masz wymagane uprawnienia dostępu."));
    RecordEditorWindow *ed = popraw();
    auto *pic = ctl<QLabel>(ed, "picRysunek");
    auto *podglad = ctl<QToolButton>(ed, "cmdPodglad");
    QCOMPARE(p.w.h.prompts().asked().last().icon, vui::Icon::Information);
    QCOMPARE(pic->toolTip(), QStringLiteral("<Dokumenty>\\brak.png"));
    QVERIFY(!podglad->isEnabled());
    QVERIFY(!FormDataChanged(ed));
    UiHarness::click(ed, "cmdZapisz");
    QCOMPARE(
        p.field(QStringLiteral("Rysunek"), 4).toString(), QStringLiteral("<Dokumenty>\\brak.png"));

    // A picture from the folder: shown, "Podgląd..." opens it with the desktop's program.
    p.w.h.prompts().answer(vui::Answer::Ok, QStringLiteral("Błąd wczytywania pliku grafiki"));
    ed = popraw();
    p.w.h.prompts().answerFile(docs + QStringLiteral("/logo.png"));
    UiHarness::click(ed, "cmdRysunek");
    QCOMPARE(p.w.h.prompts().asked().last().text, QStringLiteral("Wskaż plik rysunku"));
    QCOMPARE(pic->toolTip(), QStringLiteral("<Dokumenty>\\logo.png"));
    QVERIFY(!pic->pixmap().isNull());
    QVERIFY(podglad->isEnabled());
    p.w.h.fakeBin();
    UiHarness::click(ed, "cmdPodglad");
    QVERIFY(p.w.h.fakeBin().waitForCalls(1));
    bool opened = false;
    for (const auto &call : p.w.h.fakeBin().calls())
        opened = opened || call.arguments.contains(docs + QStringLiteral("/logo.png"));
    QVERIFY(opened);

    // Cancel in the file dialog changes nothing; a metafile cannot be drawn: the message, the
    // chosen path kept for the save.
    p.w.h.prompts().answerFile(std::nullopt);
    UiHarness::click(ed, "cmdRysunek");
    QCOMPARE(pic->toolTip(), QStringLiteral("<Dokumenty>\\logo.png"));
    p.w.h.prompts().answerFile(docs + QStringLiteral("/rysunek.wmf"));
    p.w.h.prompts().answer(vui::Answer::Ok, QStringLiteral("Błąd wczytywania pliku grafiki"));
    UiHarness::click(ed, "cmdRysunek");
    QCOMPARE(pic->toolTip(), QStringLiteral("<Dokumenty>\\rysunek.wmf"));
    QVERIFY(pic->pixmap().isNull());
    QVERIFY(!podglad->isEnabled());
    UiHarness::click(ed, "cmdZapisz");
    QCOMPARE(p.field(QStringLiteral("Rysunek"), 4).toString(),
        QStringLiteral("<Dokumenty>\\rysunek.wmf"));

    // "&Usuń" empties the path without a question; it counts as a change for Anuluj.
    p.w.h.prompts().answer(vui::Answer::Ok, QStringLiteral("Błąd wczytywania pliku grafiki"));
    ed = popraw();
    UiHarness::click(ed, "cmdLogoUsun");
    QCOMPARE(pic->toolTip(), QString());
    p.w.h.prompts().answer(vui::Answer::Yes, kQuestion);
    UiHarness::click(ed, "cmdAnuluj");
    QVERIFY(!ed->isVisible());
    QCOMPARE(p.field(QStringLiteral("Rysunek"), 4).toString(), QString());
    QVERIFY(!p.field(QStringLiteral("Rysunek"), 4).isNull());
}

void TestDokSwpro::dictionariesAndClassification()
{
    Products p;
    registerDictionary(QStringLiteral("sloSWKSP"));
    registerDictionary(QStringLiteral("sloSWGRB"));
    Opener *list = p.openList();
    RecordEditorWindow *ed = list->nowy();

    // Insert in "Klasyfikacja" opens the classification kinds; in "Grupa rabatowa" nothing.
    p.w.h.onModal(QStringLiteral("sloSWKSP"), [](QDialog &d) { d.reject(); });
    QTest::keyClick(ctl<vui::KelCombo>(ed, "cmbKlasyf"), Qt::Key_Insert);
    QCOMPARE(p.w.h.pendingModals(), 0);
    QTest::keyClick(ctl<vui::KelCombo>(ed, "cmbIndgrb"), Qt::Key_Insert);

    // The browse button without a registered picker opens nothing; the picker's callback
    // writes the kind and the symbol.
    auto *symksp = ctl<vui::KelClick>(ed, "txtSymksp");
    QCOMPARE(symksp->button()->toolTip(), QStringLiteral("Wprowdź ze słownika..."));
    symksp->click();
    QVERIFY(!vui::windows().find(QStringLiteral("dajSWKLA")));
    BaseDatabase.execute(QStringLiteral(
        "INSERT INTO swkla (lp, Indksp, Symksp, nazwa) VALUES (1, 'CN', '0101', 'Konie')"));
    dao::Recordset rs = BaseDatabase.openRecordset(QStringLiteral("SELECT * FROM swkla"));
    static_cast<DokSwpro *>(ed)->WpiszSWKLA(rs);
    QCOMPARE(ctl<vui::KelCombo>(ed, "cmbKlasyf")->Value().toString(), QStringLiteral("CN"));
    QCOMPARE(symksp->Text(), QStringLiteral("0101"));
    QVERIFY(FormDataChanged(ed));

    // A group chosen in the window: its percentages; "(brak)" gives the base price everywhere.
    auto *grupa = ctl<vui::KelCombo>(ed, "cmbIndgrb");
    type(num(ed, "txtCenasp"), QStringLiteral("100"));
    grupa->setValue(1);
    QCOMPARE(num(ed, "txtCenasp3")->number(), 85.0);
    QCOMPARE(num(ed, "txtUpust2")->number(), 10.0);
    type(num(ed, "txtUpust1"), QStringLiteral("20"));
    QVERIFY(grupa->Value().isNull());
    QCOMPARE(grupa->Text(), QStringLiteral("(brak)"));
    QCOMPARE(num(ed, "txtCenasp1")->number(), 80.0);
    QCOMPARE(num(ed, "txtCenasp2")->number(), 90.0);
    // A group whose row is gone: 0 percent, the levels at the base price.
    grupa->AddEntry(9, QStringLiteral("Usunięta"));
    grupa->setValue(9);
    QCOMPARE(num(ed, "txtUpust1")->number(), 0.0);
    QCOMPARE(num(ed, "txtCenasp2")->number(), 100.0);
}

void TestDokSwpro::closeBoxAsks()
{
    Products p;
    insertProduct(1);
    Opener *list = p.openList();
    QPointer<RecordEditorWindow> ed = list->popraw();
    auto *nazwa = ctl<QPlainTextEdit>(ed, "txtNazwa");
    nazwa->selectAll();
    nazwa->insertPlainText(QStringLiteral("Zmieniona"));
    // The close box asks as Anuluj does: Cancel keeps the typed name, No drops it.
    p.w.h.prompts().answer(vui::Answer::Cancel, kQuestion);
    QVERIFY(!ed->close());
    QCOMPARE(nazwa->toPlainText(), QStringLiteral("Zmieniona"));
    p.w.h.prompts().answer(vui::Answer::No, kQuestion);
    QVERIFY(ed->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!ed);
    QVERIFY(p.field(QStringLiteral("nazwa"), 1).isNull());
}

// A picture path longer than swpro.Rysunek is refused when chosen: the stored picture stays and
// the product saves (before, the save failed until the picture was removed). Copied into the
// documents folder, the same file gets a short path and is taken.
void TestDokSwpro::pictureBeyondItsColumn()
{
    Products p;
    const QString docs = p.w.h.scratch().file(QStringLiteral("Dokumenty"));
    RegSettings().FolderDokumenty = docs;
    writeImage(docs + QStringLiteral("/logo.png"));
    insertProduct(4, QStringLiteral("Rysunek"), { QStringLiteral("<Dokumenty>\\logo.png") });
    QString deep = p.w.h.scratch().file(QStringLiteral("inne"));
    while (deep.size() < 260)
        deep += QLatin1Char('/') + QString(40, QLatin1Char('k'));
    const QString chosen = writeImage(deep + QStringLiteral("/rysunek.png"));
    QVERIFY(chosen.size() > 255);
    Opener *list = p.openList();
    RecordEditorWindow *ed = list->popraw();
    auto *pic = ctl<QLabel>(ed, "picRysunek");
    const QString copyQuestion = QStringLiteral("Załączony plik nie znajduje się we wspólnym");

    for (int round = 0; round < 2; ++round) {
        p.w.h.prompts().answerFile(chosen);
        p.w.h.prompts().answer(vui::Answer::No, copyQuestion);
        p.w.h.prompts().answer(vui::Answer::Ok, QStringLiteral("Ścieżka pliku rysunku ma %1 znaków, a można zapisać najwyżej 255.").arg(chosen.size()));
        UiHarness::click(ed, "cmdRysunek");
        QCOMPARE(pic->toolTip(), QStringLiteral("<Dokumenty>\\logo.png"));
        QVERIFY(!pic->pixmap().isNull());
    }
    ctl<QPlainTextEdit>(ed, "txtNazwa")->setPlainText(QStringLiteral("Z rysunkiem"));
    UiHarness::click(ed, "cmdZapisz");
    QVERIFY(!ed->isVisible());
    QCOMPARE(p.field(QStringLiteral("nazwa"), 4).toString(), QStringLiteral("Z rysunkiem"));
    QCOMPARE(
        p.field(QStringLiteral("Rysunek"), 4).toString(), QStringLiteral("<Dokumenty>\\logo.png"));

    ed = list->popraw();
    p.w.h.prompts().answerFile(chosen);
    p.w.h.prompts().answer(vui::Answer::Yes, copyQuestion);
    UiHarness::click(ed, "cmdRysunek");
    QCOMPARE(pic->toolTip(), QStringLiteral("<Dokumenty>\\rysunek.png"));
    UiHarness::click(ed, "cmdZapisz");
    QCOMPARE(p.field(QStringLiteral("Rysunek"), 4).toString(),
        QStringLiteral("<Dokumenty>\\rysunek.png"));
}

// Station B has a product open, station A (a second connection) runs the price wizard's +10 %,
// then B saves a change of the name: B is told and nothing is written, so the old prices never
// come back. Yes reads the record again; the next save keeps A's prices. A plain edit of the
// record at A is caught the same way; B's own saves never count as another station's.
void TestDokSwpro::editorLeftOpenNeverBringsBackOldPrices()
{
    Products p;
    insertProduct(5, QStringLiteral("nazwa, Cenanet, Cenabr"), { QStringLiteral("Wkręt"), 10.0, 12.2 });
    Opener *list = p.openList();
    RecordEditorWindow *ed = list->popraw();
    auto *nazwa = ctl<QPlainTextEdit>(ed, "txtNazwa");
    QCOMPARE(num(ed, "txtCenaspnet")->number(), 10.0);

    dao::Workspace station;
    dao::Database other = station.openDatabase(p.w.h.databasePath());
    kre::ZmianaCen zmiana;
    zmiana.operacja = kre::Operacja::Cenysp;
    zmiana.regula = kre::Regula::SpSprzedaz;
    zmiana.procent = 10.0;
    DeferredNotices notices;
    QVERIFY(kre::ZmienCeny(station, other, zmiana, notices));
    QCOMPARE(price(p.field(QStringLiteral("Cenanet"), 5)), 11.0);

    const QString changed
        = QStringLiteral("Dane produktu zostały zmienione na innym stanowisku po otwarciu");
    nazwa->setPlainText(QStringLiteral("Wkręt M4"));
    p.w.h.prompts().answer(vui::Answer::No, changed);
    UiHarness::click(ed, "cmdZapisz");
    QVERIFY(p.w.h.prompts().inTransaction().isEmpty());
    QVERIFY(ed->isVisible());
    QCOMPARE(nazwa->toPlainText(), QStringLiteral("Wkręt M4"));
    QCOMPARE(p.field(QStringLiteral("nazwa"), 5).toString(), QStringLiteral("Wkręt"));
    QCOMPARE(price(p.field(QStringLiteral("Cenanet"), 5)), 11.0);
    QCOMPARE(price(p.field(QStringLiteral("Cenabr"), 5)), 13.42);

    // Asked again; Yes reads the stored product over the typing.
    p.w.h.prompts().answer(vui::Answer::Yes, changed);
    UiHarness::click(ed, "cmdZapisz");
    QVERIFY(ed->isVisible());
    QCOMPARE(nazwa->toPlainText(), QStringLiteral("Wkręt"));
    QCOMPARE(num(ed, "txtCenaspnet")->number(), 11.0);
    QCOMPARE(num(ed, "txtCenabr")->number(), 13.42);
    nazwa->setPlainText(QStringLiteral("Wkręt M4"));
    UiHarness::click(ed, "cmdZapisz");
    QVERIFY(!ed->isVisible());
    QCOMPARE(p.field(QStringLiteral("nazwa"), 5).toString(), QStringLiteral("Wkręt M4"));
    QCOMPARE(price(p.field(QStringLiteral("Cenanet"), 5)), 11.0);
    QCOMPARE(price(p.field(QStringLiteral("Cenabr"), 5)), 13.42);

    // Saved twice by B alone: no question.
    ed = list->popraw();
    ctl<QLineEdit>(ed, "txtNumkat")->setText(QStringLiteral("K-1"));
    UiHarness::click(ed, "cmdZapisz");
    ed = list->popraw();
    ctl<QLineEdit>(ed, "txtNumkat")->setText(QStringLiteral("K-2"));
    UiHarness::click(ed, "cmdZapisz");
    QCOMPARE(p.field(QStringLiteral("Numkat"), 5).toString(), QStringLiteral("K-2"));

    // A's edit of another field of the open record.
    ed = list->popraw();
    other.execute(QStringLiteral("UPDATE swpro SET Uwagi = 'od A' WHERE Indpro = 5"));
    ctl<QLineEdit>(ed, "txtNumkat")->setText(QStringLiteral("K-3"));
    p.w.h.prompts().answer(vui::Answer::No, changed);
    UiHarness::click(ed, "cmdZapisz");
    QCOMPARE(p.field(QStringLiteral("Uwagi"), 5).toString(), QStringLiteral("od A"));
    QCOMPARE(p.field(QStringLiteral("Numkat"), 5).toString(), QStringLiteral("K-2"));
}

// A dictionary entry the editor offers is deleted at another station before Zapisz: the save
// stops with a message naming it, nothing is stored, the editor keeps the typing; with an entry
// that exists the same record saves.
void TestDokSwpro::dictionaryEntryDeletedMeanwhile()
{
    Products p;
    BaseDatabase.execute(QStringLiteral("INSERT INTO swgpr (Indgpr, nazwa) VALUES (2, 'Usługi')"));
    Opener *list = p.openList();
    RecordEditorWindow *ed = list->nowy(2);
    ctl<vui::KelCombo>(ed, "cmbJedn")->setValue(QStringLiteral("szt"));
    ctl<vui::KelCombo>(ed, "cmbStawka")->setValue(QStringLiteral("22"));
    ctl<QPlainTextEdit>(ed, "txtNazwa")->setPlainText(QStringLiteral("Montaż"));
    dao::Database other = dao::Database::open(p.w.h.databasePath());
    other.execute(QStringLiteral("DELETE FROM swgpr WHERE Indgpr = 2"));
    p.w.h.prompts().answer(vui::Answer::Ok,
        QStringLiteral("Pozycja słownika „Usługi” (Grupa produktów) została usunięta na innym "
                       "stanowisku. Nic nie zostało zapisane."));
    UiHarness::click(ed, "cmdZapisz");
    QVERIFY(p.w.h.prompts().inTransaction().isEmpty());
    QVERIFY(ed->isVisible());
    QCOMPARE(p.w.count(QStringLiteral("SELECT count(*) FROM swpro")), 0);
    QCOMPARE(ctl<QPlainTextEdit>(ed, "txtNazwa")->toPlainText(), QStringLiteral("Montaż"));

    ctl<vui::KelCombo>(ed, "cmbGrupa")->setValue(1);
    UiHarness::click(ed, "cmdZapisz");
    QVERIFY(!ed->isVisible());
    QCOMPARE(p.w.count(QStringLiteral("SELECT count(*) FROM swpro WHERE Indgpr = 1")), 1);
}

// A net price whose gross price does not fit a money column: refused as it is typed, with a
// message; the stored 10 zł stays in the boxes and in the file (before, the boxes emptied and
// the save stored no price).
void TestDokSwpro::priceBeyondItsColumn()
{
    Products p;
    insertProduct(6, QStringLiteral("Cenanet, Cenabr"), { 10.0, 12.2 });
    Opener *list = p.openList();
    for (int round = 0; round < 2; ++round) {
        RecordEditorWindow *ed = list->popraw();
        auto *netto = num(ed, "txtCenaspnet");
        focus(netto);
        p.w.h.prompts().answer(vui::Answer::Ok, QStringLiteral("Cena musi być mniejsza niż"));
        type(netto, QStringLiteral("900000000000000"));
        QCOMPARE(p.w.h.prompts().asked().size(), round + 1);
        // The digits before the refused one stay as typed: 9·10^13 fits with its gross price.
        QCOMPARE(netto->number(), 90000000000000.0);
        QCOMPARE(num(ed, "txtCenabr")->number(), 109800000000000.0);
        type(netto, QStringLiteral("10"));
        ctl<QLineEdit>(ed, "txtSymbol")->setFocus();
        UiHarness::click(ed, "cmdZapisz");
        QVERIFY(!ed->isVisible());
        QCOMPARE(price(p.field(QStringLiteral("Cenanet"), 6)), 10.0);
        QCOMPARE(price(p.field(QStringLiteral("Cenabr"), 6)), 12.2);
    }
}

// Products typed into the editor and the same products imported from a list store the same gross
// and level prices, so a line of an imported product gets its price in a gross-basis register
// ("Sprzedaż detaliczna") and for a buyer with a price level. The import once left them empty
// and such a line's price was 0,00.
void TestDokSwpro::importedProductPricedAsTyped()
{
    Products p;
    Opener *list = p.openList();
    const QStringList nets
        = { QStringLiteral("12,49"), QStringLiteral("1234,57"), QStringLiteral("0,0123") };
    for (const QString &net : nets) {
        RecordEditorWindow *ed = list->nowy(1);
        ctl<vui::KelCombo>(ed, "cmbJedn")->setValue(QStringLiteral("szt"));
        ctl<vui::KelCombo>(ed, "cmbStawka")->setValue(QStringLiteral("22"));
        focus(num(ed, "txtCenaspnet"));
        type(num(ed, "txtCenaspnet"), net);
        QTest::keyClick(num(ed, "txtCenaspnet"), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!ed->isVisible());
    }
    QCOMPARE(p.w.count(QStringLiteral("SELECT count(*) FROM swpro")), nets.size());

    importdanych::SymRows grid;
    grid.setCols(int(importdanych::kolumny(importdanych::Slownik::Produkty).size()));
    for (const QString &net : nets)
        grid.addRow({ QString(), QStringLiteral("I"), QString(), QStringLiteral("Importowany"),
            QString(), net, QString() });
    importdanych::ParametryImportu params;
    params.indgpr = 1;
    params.indjed = QStringLiteral("szt");
    params.indvat = QStringLiteral("22");
    const importdanych::WynikImportu w
        = importdanych::ImportZapisz(BaseDatabase, importdanych::Slownik::Produkty, grid, params,
            false, UserCode, QDateTime::currentDateTime());
    QCOMPARE(w.stan, importdanych::WynikImportu::Stan::Zapisano);

    const auto pricesOf = [&](qint64 indpro) {
        const auto c = [&](const char *field) {
            return vtext::Currency::fromDouble(price(p.field(QString::fromLatin1(field), indpro)));
        };
        return linecalc::ProductPrices { c("Cenanet"), c("Cenabr"), c("Cenanet1"), c("Cenanet2"),
            c("Cenanet3") };
    };
    const QList<qint64> typed = { 1, 2, 3 };
    const linecalc::Register gross
        = linecalc::Register::from(QStringLiteral("BRUTTO"), QStringLiteral("POZYCJA"));
    const linecalc::Register net
        = linecalc::Register::from(QStringLiteral("NETTO"), QStringLiteral("POZYCJA"));
    // Gross prices by hand: 12,49 x 1,22 = 15,2378; 1234,57 x 1,22 = 1506,1754;
    // 0,0123 x 1,22 = 0,015006, which four decimals make 0,0150.
    const QList<double> grossPrices = { 15.2378, 1506.1754, 0.015 };
    for (int i = 0; i < nets.size(); ++i) {
        const qint64 imported = p.w.count(QStringLiteral("SELECT Indpro FROM swpro WHERE symbol = "
                                                         "'I' ORDER BY Indpro LIMIT 1 OFFSET ?"),
            { i });
        const linecalc::ProductPrices mine = pricesOf(imported);
        const linecalc::ProductPrices editors = pricesOf(typed.at(i));
        QCOMPARE(mine.cenanet, editors.cenanet);
        QCOMPARE(mine.cenabr, editors.cenabr);
        QCOMPARE(mine.cenanet1, editors.cenanet1);
        QCOMPARE(mine.cenanet2, editors.cenanet2);
        QCOMPARE(mine.cenanet3, editors.cenanet3);
        QCOMPARE(*linecalc::PoziomCena(0, mine, gross, 22.0), grossPrices.at(i));
        QCOMPARE(*linecalc::PoziomCena(2, mine, net, 22.0), mine.cenanet.toDouble());
        QVERIFY(mine.cenanet2.raw() > 0);
    }
    // A line of three of the first: 45,7134 gross in the gross-basis register, 37,47 net for a
    // buyer at level 2.
    const linecalc::ProductPrices first
        = pricesOf(p.w.count(QStringLiteral("SELECT min(Indpro) FROM swpro WHERE symbol = 'I'")));
    QCOMPARE(
        *linecalc::LineValues(linecalc::PoziomCena(0, first, gross, 22.0), 3.0, 22.0, gross).gross,
        45.71);
    QCOMPARE(*linecalc::LineValues(linecalc::PoziomCena(2, first, net, 22.0), 3.0, 22.0, net).net,
        37.47);
}

QTEST_MAIN(TestDokSwpro)
#include "test_dokswpro.moc"
