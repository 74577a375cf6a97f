// The error dialog driven offscreen: its compact and detailed forms, the log switch and the log,
// "Przerwij", the mail button and a report raised while it is open.

#include "core/dlgerror.h"
#include "core/errorreport.h"
#include "core/regstore.h"
#include "platform/mail/mail.h"
#include "platform/text/inifile.h"
#include "platform/ui/twips.h"
#include "support/uiharness.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

using uitest::UiHarness;

namespace {

// The value under the program key that holds the log switch, "1" or "0".
const QString kZapisz = QStringLiteral("Zapisz błędy");

// Sets error 3022 with its source and description, then reports it under the given procedure,
// which shows the dialog through the installed handler.
void raise(const QString &procedure)
{
    ErrorSet(3022, QStringLiteral("DAO.Recordset"), QStringLiteral("Powtórzony klucz."));
    ErrorReport(procedure);
}

bool inView(QWidget &dialog, const QString &name)
{
    // In view means it exists, is visible and its geometry lies wholly within the dialog's
    // rectangle; geometry is relative to the parent, so this matches the dialog's area for direct
    // children.
    QWidget *w = UiHarness::find(&dialog, name);
    return w && w->isVisible() && QRect(QPoint(0, 0), dialog.size()).contains(w->geometry());
}

// The controls whose text does not show whole in their place (hidden ones included): a label
// or a check box narrower or lower than its text, a button narrower than its caption.
QStringList cutTexts(QWidget &dialog)
{
    QStringList cut;
    for (QWidget *w : dialog.findChildren<QWidget *>()) {
        // A default QSize is invalid, so widgets other than labels, check boxes and buttons are
        // skipped.
        QSize need;
        // A label without text, such as an icon holder, has nothing to cut.
        if (auto *l = qobject_cast<QLabel *>(w); l && !l->text().isEmpty())
            need = l->sizeHint();
        else if (auto *c = qobject_cast<QCheckBox *>(w))
            need = c->sizeHint();
        else if (auto *b = qobject_cast<QPushButton *>(w))
            need = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
        // Too narrow or too short both count: a 120-pixel text in a 100-pixel label is listed.
        if (need.isValid() && (need.width() > w->width() || need.height() > w->height()))
            cut << w->objectName();
    }
    return cut;
}

QStringList logSections(const QString &path)
{
    vtext::IniFile ini;
    ini.load(path);
    return ini.sections();
}

} // namespace

class TestErrorDialog : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void compactThenDetails();
    void textsWholeInALargeFont();
    void logSwitchAndLog();
    void przerwijAsksAndEnds();
    void mailCarriesTheEditedExplanation();
    void reportWhileOpenIsShownAfter();

private:
    std::unique_ptr<UiHarness> m_h;
    // Counts calls of the terminator set in init, so Przerwij ends nothing while testing.
    int m_terminated = 0;
    QString m_log;
};

void TestErrorDialog::init()
{
    m_h = std::make_unique<UiHarness>(uitest::noDatabase());
    // The explanation file and Error.log are looked for in this folder, so each test starts with
    // neither.
    RegSettings().FolderPakiet = m_h->scratch().path();
    m_log = QDir(m_h->scratch().path()).filePath(QStringLiteral("Error.log"));
    ErrorDialogInstall();
    m_terminated = 0;
    ErrorDialogSetTerminator([this] { ++m_terminated; });
}

void TestErrorDialog::cleanup()
{
    // Terminator and error handler are cleared before the harness goes.
    ErrorDialogSetTerminator(nullptr);
    verrors::setHandler(nullptr);
    m_h.reset();
}

void TestErrorDialog::compactThenDetails()
{
    QSize compact;
    // Registered first; raise below shows the dialog and this handler drives it.
    m_h->onModal(QStringLiteral("dlgError"), [&](QDialog &d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Błąd programu"));
        QCOMPARE(d.parentWidget(), &m_h->host()); // the main window owns it
        // No explanation file in the suite folder: the program's own explains the number.
        QVERIFY(UiHarness::find<QPlainTextEdit>(&d, QStringLiteral("txtErrorPolski"))
                    ->toPlainText()
                    .startsWith(QStringLiteral("Zapis nie jest możliwy")));
        // The compact form hides description, number, source, log switch and mail button.
        for (const char *name : { "txtErrorOpis", "txtErrorNumber", "txtErrorSource",
                 "labErrorNumber", "labErrorSource", "cbrejestr", "cmdWyslij" })
            QVERIFY2(!inView(d, QString::fromLatin1(name)), name);
        QVERIFY(UiHarness::find<QPushButton>(&d, QStringLiteral("cmdOK"))->isDefault());
        // Enter and the first key go to OK, not into the explanation; the error icon shows.
        QCOMPARE(d.focusWidget(), UiHarness::find(&d, QStringLiteral("cmdOK")));
        QVERIFY(!UiHarness::find<QLabel>(&d, QStringLiteral("picIcon"))->pixmap().isNull());
        QCOMPARE(cutTexts(d), QStringList());
        compact = d.size();

        QVERIFY(UiHarness::click(&d, QStringLiteral("cmdSzczegol")));
        // Details make the dialog taller, and the button that shows them turns off.
        QVERIFY(d.height() > compact.height());
        QVERIFY(!UiHarness::find<QPushButton>(&d, QStringLiteral("cmdSzczegol"))->isEnabled());
        for (const char *name : { "txtErrorOpis", "txtErrorNumber", "txtErrorSource",
                 "labErrorNumber", "labErrorSource", "cbrejestr", "cmdWyslij" })
            QVERIFY2(inView(d, QString::fromLatin1(name)), name);
        QCOMPARE(cutTexts(d), QStringList());
        // The procedure name follows the description in brackets; the empty name passed below
        // gives "[]".
        QCOMPARE(UiHarness::find<QPlainTextEdit>(&d, QStringLiteral("txtErrorOpis"))->toPlainText(),
            QStringLiteral("Powtórzony klucz. []"));
        auto *number = UiHarness::find<QLineEdit>(&d, QStringLiteral("txtErrorNumber"));
        QCOMPARE(number->text(), QStringLiteral("3022"));
        QVERIFY(number->isReadOnly() && !number->isEnabled());
        QCOMPARE(UiHarness::find<QLineEdit>(&d, QStringLiteral("txtErrorSource"))->text(),
            QStringLiteral("DAO.Recordset"));
        UiHarness::click(&d, QStringLiteral("cmdOK"));
    });
    // A folder that does not exist leaves no explanation file to read.
    RegSettings().FolderPakiet = m_h->scratch().file(QStringLiteral("brak"));
    raise(QString()); // a module of reports passes an empty name
    QVERIFY(!ErrorDialogShowing());
}

void TestErrorDialog::textsWholeInALargeFont()
{
    // As at 120 dpi and above: the fonts outgrow the designed twips, the dialog grows with them.
    const QFont normal = QApplication::font();
    // The guard restores the normal font even when a failed check returns early.
    const auto restore = qScopeGuard([normal] { QApplication::setFont(normal); });
    QFont large = normal;
    // 1.6 times the normal size: 10 pt becomes 16 pt.
    large.setPointSizeF(normal.pointSizeF() * 1.6);
    QApplication::setFont(large);
    QSize compact;
    m_h->onModal(QStringLiteral("dlgError"), [&](QDialog &d) {
        QCOMPARE(cutTexts(d), QStringList());
        QVERIFY(!inView(d, QStringLiteral("cmdWyslij")));
        compact = d.size();
        UiHarness::click(&d, QStringLiteral("cmdSzczegol"));
        QCOMPARE(cutTexts(d), QStringList());
        // Details add height only; the width stays the compact one.
        QCOMPARE(d.width(), compact.width());
        for (const char *name : { "labErrorSource", "txtErrorSource", "cbrejestr", "cmdWyslij" })
            QVERIFY2(inView(d, QString::fromLatin1(name)), name);
        UiHarness::click(&d, QStringLiteral("cmdOK"));
    });
    raise(QStringLiteral("dokFADOK:Zapisz"));
    // Wider than 6810 twips in pixels, so the dialog grew past its designed width.
    QVERIFY(compact.width() > vui::twipsToPixels(6810.0));
}

void TestErrorDialog::logSwitchAndLog()
{
    // The switch is read each time the dialog opens and written back when it closes. An
    // explanation file that does not explain the error: the support note, which asks for the log
    // only while one is kept.
    vtext::iniWrite(QDir(m_h->scratch().path()).filePath(QStringLiteral("Errormsg.txt")),
        QStringLiteral("DAO"), QStringLiteral("1"), QStringLiteral("Inny."));
    // True while the explanation text mentions Error.log.
    const auto asksForLog = [](QDialog &d) {
        return UiHarness::find<QPlainTextEdit>(&d, QStringLiteral("txtErrorPolski"))
            ->toPlainText()
            .contains(QStringLiteral("Error.log"));
    };
    // Switch on, so the first dialog opens ticked.
    RegSave(RegSettings().ProgramKey, kZapisz, QStringLiteral("1"));
    m_h->onModal(QStringLiteral("dlgError"), [&](QDialog &d) {
        QVERIFY(UiHarness::find<QCheckBox>(&d, QStringLiteral("cbrejestr"))->isChecked());
        QVERIFY(asksForLog(d));
        // Esc still runs the closing step: the report is logged below.
        d.reject(); // Esc
    });
    raise(QStringLiteral("dokFADOK:Zapisz"));
    QCOMPARE(logSections(m_log).size(), 1);
    vtext::IniFile ini;
    QVERIFY(ini.load(m_log));
    const QString section = ini.sections().first();
    // Obiekt holds the procedure name, Opis the description with that name in brackets.
    QCOMPARE(ini.value(section, QStringLiteral("Obiekt")), QStringLiteral("dokFADOK:Zapisz"));
    QCOMPARE(ini.value(section, QStringLiteral("Opis")),
        QStringLiteral("Powtórzony klucz. [dokFADOK:Zapisz]"));
    QCOMPARE(ini.value(section, QStringLiteral("Źródło")), QStringLiteral("DAO.Recordset"));
    QCOMPARE(
        ini.value(section, QStringLiteral("Program")), QStringLiteral("Velonis VAT ver. 2.17.0"));

    // Unticked: "0" is written, nothing is logged, and the next report opens unticked.
    m_h->onModal(QStringLiteral("dlgError"), [](QDialog &d) {
        UiHarness::click(&d, QStringLiteral("cmdSzczegol"));
        UiHarness::find<QCheckBox>(&d, QStringLiteral("cbrejestr"))->click();
        UiHarness::click(&d, QStringLiteral("cmdOK"));
    });
    // The closing step writes "0" to the switch and logs nothing for this report.
    raise(QStringLiteral("Drugi"));
    QCOMPARE(RegRead(RegSettings().ProgramKey, kZapisz, QString()), QStringLiteral("0"));
    QCOMPARE(logSections(m_log).size(), 1);
    m_h->onModal(QStringLiteral("dlgError"), [&](QDialog &d) {
        QVERIFY(!UiHarness::find<QCheckBox>(&d, QStringLiteral("cbrejestr"))->isChecked());
        QVERIFY(!asksForLog(d));
        d.close(); // the close box
    });
    raise(QStringLiteral("Trzeci"));
}

void TestErrorDialog::przerwijAsksAndEnds()
{
    RegSave(RegSettings().ProgramKey, kZapisz, QStringLiteral("1"));
    const QString question = QStringLiteral(
        "Nastąpi przerwanie działania programu. Wszystkie niezapisane dane zostaną utracone. "
        "Kontynuować?");
    // Two answers to the same question, used in order: No first, then Yes.
    m_h->prompts().answer(vui::Answer::No, question).answer(vui::Answer::Yes, question);
    m_h->onModal(QStringLiteral("dlgError"), [this](QDialog &d) {
        UiHarness::click(&d, QStringLiteral("cmdSzczegol"));
        UiHarness::find<QCheckBox>(&d, QStringLiteral("cbrejestr"))->setChecked(false);
        UiHarness::click(&d, QStringLiteral("cmdPrzerwij"));
        QVERIFY(d.isVisible()); // No: back to the dialog
        QCOMPARE(m_terminated, 0);
        // The second click meets Yes and the terminator runs.
        UiHarness::click(&d, QStringLiteral("cmdPrzerwij"));
    });
    raise(QStringLiteral("Przerwany"));
    QCOMPARE(m_terminated, 1);
    // The quit question offers Yes and No with No as default.
    const uitest::PromptRecord &asked = m_h->prompts().asked().first();
    QCOMPARE(asked.buttons, vui::Buttons::YesNo);
    QCOMPARE(asked.icon, vui::Icon::Question);
    QCOMPARE(asked.defaultButton, vui::Answer::No);
    // No closing step ran: nothing logged, the switch keeps its value.
    QVERIFY(!QFile::exists(m_log));
    QCOMPARE(RegRead(RegSettings().ProgramKey, kZapisz, QString()), QStringLiteral("1"));
}

void TestErrorDialog::mailCarriesTheEditedExplanation()
{
    // The fake bin records each program call with its arguments; the first argument is read below.
    m_h->fakeBin();
    // With OpcjaBezMAPI at "1" the mail goes out as a mailto URL in a program call.
    RegSettings().OpcjaBezMAPI = QStringLiteral("1");
    m_h->onModal(QStringLiteral("dlgError"), [](QDialog &d) {
        UiHarness::click(&d, QStringLiteral("cmdSzczegol"));
        UiHarness::find<QPlainTextEdit>(&d, QStringLiteral("txtErrorPolski"))
            ->setPlainText(QStringLiteral("Zapis faktury & druk"));
        // Sent with the edited explanation, not the one the dialog first showed.
        UiHarness::click(&d, QStringLiteral("cmdWyslij"));
        QVERIFY(d.isVisible()); // the dialog stays open
        UiHarness::click(&d, QStringLiteral("cmdOK"));
    });
    raise(QStringLiteral("dokFADOK:Zapisz"));
    QVERIFY(m_h->fakeBin().waitForCalls(1));
    const QString url = m_h->fakeBin().calls().first().arguments.value(0);
    QVERIFY(url.startsWith(QStringLiteral("mailto:bledy@example.com?subject=")));
    // The "&" arrives percent-encoded, so it cannot split the query; the edited text sits between
    // the Opis1 and Opis2 labels.
    QVERIFY(url.contains(
        vmail::percentEncode(QStringLiteral("   Opis1: Zapis faktury & druk   Opis2: "))));
}

void TestErrorDialog::reportWhileOpenIsShownAfter()
{
    QStringList shown;
    // Handlers are used in order: this one for the first dialog, the next for the report raised
    // inside it.
    m_h->onModal(QStringLiteral("dlgError"), [&](QDialog &d) {
        shown << UiHarness::find<QLineEdit>(&d, QStringLiteral("txtErrorNumber"))->text();
        ErrorSet(429, QStringLiteral("Velonis"), QStringLiteral("Brak programu pocztowego."));
        // Raised while this dialog is open; its own dialog follows once OK closes this one.
        ErrorReport(QStringLiteral("SendOutlookMail"));
        QCOMPARE(shown.size(), 1); // not on top of this one
        UiHarness::click(&d, QStringLiteral("cmdOK"));
    });
    m_h->onModal(QStringLiteral("dlgError"), [&](QDialog &d) {
        shown << UiHarness::find<QLineEdit>(&d, QStringLiteral("txtErrorNumber"))->text();
        QCOMPARE(UiHarness::find<QPlainTextEdit>(&d, QStringLiteral("txtErrorOpis"))->toPlainText(),
            QStringLiteral("Brak programu pocztowego. [SendOutlookMail]"));
        UiHarness::click(&d, QStringLiteral("cmdOK"));
    });
    raise(QStringLiteral("Pierwszy"));
    // 3022 then 429: the two reports were shown one after the other.
    QCOMPARE(shown, QStringList({ QStringLiteral("3022"), QStringLiteral("429") }));
}

QTEST_MAIN(TestErrorDialog)
#include "test_errordialog.moc"
