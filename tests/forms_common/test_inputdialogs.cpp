// The input dialog, the status text and the folder chooser.

#include "forms_common/inputdialogs.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"
#include "support/uiharness.h"

#include <QLabel>
#include <QLineEdit>

using uitest::UiHarness;

namespace {

// Prompts that also keep what the folder chooser was asked to open at.
class FolderPrompts : public uitest::ScriptedPrompts {
public:
    // Records the requested initial folder before handing the call to the scripted answer queue.
    // The test can then check where each chooser call was asked to open, apart from what it
    // answered.
    std::optional<QString> folder(const vui::FolderRequest &request, QWidget *owner) override
    {
        initialDirs << request.initialDir;
        return ScriptedPrompts::folder(request, owner);
    }
    // One entry per chooser call, in call order. folderBrowse compares the whole list at once.
    QStringList initialDirs;
};

} // namespace

// QtTest runs each private slot as one test function, and runs inputText once per row of
// inputText_data.
class TestInputDialogs : public QObject {
    Q_OBJECT

private slots:
    void inputText_data();
    void inputText();
    void statusText();
    void folderBrowse();
};

// Only OK with text in the box returns that text. Anuluj, the close box and OK on an emptied box
// all return an empty string, so a caller cannot tell a cancel from an empty entry.
void TestInputDialogs::inputText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button"); // empty: the close box
    QTest::addColumn<QString>("result");
    QTest::newRow("OK") << "Nowa baza"
                        << "cmdOk"
                        << "Nowa baza";
    QTest::newRow("Anuluj with text") << "Nowa baza"
                                      << "cmdAnuluj"
                                      << "";
    QTest::newRow("close box") << "Nowa baza"
                               << ""
                               << "";
    QTest::newRow("OK with an emptied box") << ""
                                            << "cmdOk"
                                            << "";
}

void TestInputDialogs::inputText()
{
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(QString, result);
    UiHarness h(uitest::noDatabase());
    // The handler runs while InputText's modal dialog is open, so it must be registered before the
    // call. It checks the prompt, title, default text and position, then types and ends the dialog
    // in the row's way.
    h.onModal(QStringLiteral("frmInput"), [&](QDialog &d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Zmiana nazwy bazy danych"));
        QCOMPARE(UiHarness::find<QLabel>(&d, QStringLiteral("labOpis"))->text(),
            QStringLiteral("Podaj nazwę bazy danych"));
        auto *box = UiHarness::find<QLineEdit>(&d, QStringLiteral("txtInput"));
        QCOMPARE(box->text(), QStringLiteral("Firma"));
        // The left and top arguments, 1500 and 750 twips, land at 100 and 50 pixels, which is 15
        // twips per pixel.
        QCOMPARE(d.pos(), QPoint(100, 50)); // 1500 and 750 twips
        // The caption shows whole in the title bar.
        QVERIFY(d.width() >= vui::captionWidth(&d));
        box->setText(typed);
        if (button.isEmpty())
            d.close();
        else
            UiHarness::click(&d, button);
    });
    // The arguments are the prompt, the title, the default text, then the left and top positions
    // in twips.
    QCOMPARE(InputText(QStringLiteral("Podaj nazwę bazy danych"),
                 QStringLiteral("Zmiana nazwy bazy danych"), QStringLiteral("Firma"), 1500, 750),
        result);
    // Whichever way the dialog ended, it is no longer in the window registry after InputText
    // returns.
    QVERIFY(!vui::windows().find(QStringLiteral("frmInput")));
}

void TestInputDialogs::statusText()
{
    UiHarness h(uitest::noDatabase());
    h.host().setStatusUser(QStringLiteral("Jan"));
    StatusText(QStringLiteral("Kopiowanie wierszy do schowka...."));
    QCOMPARE(h.host().statusText(), QStringLiteral("Kopiowanie wierszy do schowka...."));
    // Clearing the status text with a null string must leave the separately set status user as it
    // was.
    StatusText(QString());
    QCOMPARE(h.host().statusText(), QString());
    QCOMPARE(h.host().statusUser(), QStringLiteral("Jan"));
}

void TestInputDialogs::folderBrowse()
{
    UiHarness h(uitest::noDatabase());
    FolderPrompts prompts;
    const QString start = h.scratch().path();
    const QString chosen = h.scratch().file(QStringLiteral("kopie"));
    // The four answers are used in order by the four FolderBrowse calls: cancel, choose, cancel,
    // cancel.
    prompts.answerFolder(std::nullopt)
        .answerFolder(chosen)
        .answerFolder(std::nullopt)
        .answerFolder(std::nullopt);
    // A cancelled choice returns the given folder unchanged, and FolderBrowseStart keeps that
    // folder.
    QCOMPARE(FolderBrowse(nullptr, QStringLiteral("Wybierz folder"), 1, 17, start), start);
    QCOMPARE(FolderBrowseStart, start);
    QCOMPARE(FolderBrowse(nullptr, QStringLiteral("Wybierz folder"), 1, 17, start), chosen);
    const QString gone = h.scratch().file(QStringLiteral("usuniety"));
    // This path is never created, so the chooser opens with an empty initial folder. A cancel
    // still returns the path exactly as passed.
    QCOMPARE(FolderBrowse(nullptr, QStringLiteral("Wybierz folder"), 1, 17, gone), gone);
    QCOMPARE(FolderBrowse(nullptr, QStringLiteral("Wybierz folder"), 1, 17, QString()), QString());
    // Opened at the start folder; a missing one and none open at the root.
    QCOMPARE(prompts.initialDirs, QStringList({ start, start, QString(), QString() }));
    // The title argument reaches the prompt as its text.
    QCOMPARE(prompts.asked().first().text, QStringLiteral("Wybierz folder"));
}

QTEST_MAIN(TestInputDialogs)
#include "test_inputdialogs.moc"
