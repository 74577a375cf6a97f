// The prompts seam: the production message box as it is built (Polish buttons, default and
// escape buttons, title), the window a question belongs to when its caller names none, and the
// scripted responder that window tests rely on.

#include "platform/ui/host.h"
#include "platform/ui/qtprompts.h"
#include "support/fakehost.h"
#include "support/scriptedprompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using vui::Answer;
using vui::Buttons;

class TestPrompts : public QObject {
    Q_OBJECT

private slots:
    void messageBoxButtons_data();
    void messageBoxButtons();
    void messageBoxTitleAndIcon();
    void ownerWhenNoWindowIsActive_data();
    void ownerWhenNoWindowIsActive();
    void scriptAnswersInOrderAndRecords();
    void unexpectedQuestionsGetTheClosingAnswer();
};

void TestPrompts::messageBoxButtons_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("defaultCaption");
    QTest::addColumn<QString>("escapeCaption");
    QTest::newRow("ok") << int(Buttons::Ok) << int(Answer::NoAnswer) << QStringList { "OK" } << "OK"
                        << "OK";
    QTest::newRow("yes-no, No first")
        << int(Buttons::YesNo) << int(Answer::No) << QStringList { "&Tak", "&Nie" } << "&Nie"
        << "&Nie";
    QTest::newRow("yes-no-cancel") << int(Buttons::YesNoCancel) << int(Answer::NoAnswer)
                                   << QStringList { "&Tak", "&Nie", "Anuluj" } << "&Tak"
                                   << "Anuluj";
    QTest::newRow("abort-retry-ignore")
        << int(Buttons::AbortRetryIgnore) << int(Answer::NoAnswer)
        << QStringList { "&Przerwij", "P&onów", "&Ignoruj" } << "&Przerwij" << "&Przerwij";
    QTest::newRow("ok-cancel, default not in the set")
        << int(Buttons::OkCancel) << int(Answer::Yes) << QStringList { "OK", "Anuluj" } << "OK"
        << "Anuluj";
}

void TestPrompts::messageBoxButtons()
{
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);
    QFETCH(QStringList, captions);
    QFETCH(QString, defaultCaption);
    QFETCH(QString, escapeCaption);
    vui::MessageRequest r;
    r.text = QStringLiteral("Dane zostały zmienione. Zapisać zmiany?");
    r.buttons = Buttons(buttons);
    r.defaultButton = Answer(defaultButton);
    auto box = vui::QtPrompts::buildMessageBox(r, nullptr);
    QStringList shown;
    for (QAbstractButton *b : box->buttons())
        shown << b->text();
    std::sort(shown.begin(), shown.end());
    std::sort(captions.begin(), captions.end());
    QCOMPARE(shown, captions);
    QVERIFY(box->defaultButton());
    QCOMPARE(box->defaultButton()->text(), defaultCaption);
    QVERIFY(box->escapeButton());
    QCOMPARE(box->escapeButton()->text(), escapeCaption);
}

void TestPrompts::messageBoxTitleAndIcon()
{
    vui::setProgramTitle(QStringLiteral("Velonis VAT"));
    vui::MessageRequest r;
    r.text = QStringLiteral("Brak danych");
    r.icon = vui::Icon::Information;
    auto box = vui::QtPrompts::buildMessageBox(r, nullptr);
    QCOMPARE(box->windowTitle(), QStringLiteral("Velonis VAT"));
    QCOMPARE(box->icon(), QMessageBox::Information);
    r.title = QStringLiteral("Błąd tworzenia raportu");
    r.icon = vui::Icon::Question;
    box = vui::QtPrompts::buildMessageBox(r, nullptr);
    QCOMPARE(box->windowTitle(), QStringLiteral("Błąd tworzenia raportu"));
    QCOMPARE(box->icon(), QMessageBox::Question);
}

void TestPrompts::ownerWhenNoWindowIsActive_data()
{
    QTest::addColumn<bool>("editorClosed");
    QTest::addColumn<bool>("callerNamesMain");
    QTest::addColumn<QString>("owner");
    QTest::newRow("the editor worked in, still shown") << false << false << "dokFADOK";
    QTest::newRow("the editor worked in, closed since") << true << false << "mdiMenu";
    QTest::newRow("the caller names the main window") << false << true << "mdiMenu";
}

// A question from code that names no window, asked in a moment when no window is active (the
// window manager has not yet given the keyboard back after an earlier question): it belongs to
// the window the user worked in while that is shown, else to the main window; a window named by
// the caller is kept. The keyboard goes back to the owner afterwards.
void TestPrompts::ownerWhenNoWindowIsActive()
{
    QFETCH(bool, editorClosed);
    QFETCH(bool, callerNamesMain);
    QFETCH(QString, owner);
    uitest::FakeHost main; // follows the window worked in, as the main window does
    vui::MainWindowHost *previousHost = vui::setHost(&main);
    main.show();
    QWidget editor(&main, Qt::Dialog);
    editor.setObjectName(QStringLiteral("dokFADOK"));
    editor.show();
    editor.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &editor);
    if (editorClosed)
        editor.hide();
    QApplication::setActiveWindow(nullptr);

    vui::QtPrompts real;
    vui::Prompts *scripted = vui::setPrompts(&real);
    QPointer<QWidget> shownOver;
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *m = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!m)
            return;
        answer.stop();
        shownOver = m->parentWidget();
        m->escapeButton()->click();
    });
    answer.start();
    vui::msgBox(QStringLiteral("Zapisać dokument sprzedaży?"), Buttons::YesNo, vui::Icon::Question,
        Answer::No, QString(), callerNamesMain ? &main : nullptr);
    vui::setPrompts(scripted);
    vui::setHost(previousHost);

    QVERIFY(shownOver);
    QCOMPARE(shownOver->objectName(), owner);
    QTRY_COMPARE(QApplication::activeWindow(), shownOver.data());
}

void TestPrompts::scriptAnswersInOrderAndRecords()
{
    uitest::ScriptedPrompts script;
    script.answer(Answer::Yes, QStringLiteral("Zapisać"))
        .answer(Answer::No)
        .answerInput(QStringLiteral("Nowa baza"))
        .answerFile(std::nullopt);
    QCOMPARE(vui::msgBox(QStringLiteral("Dane zostały zmienione. Zapisać zmiany?"),
                 Buttons::YesNoCancel, vui::Icon::Question),
        Answer::Yes);
    QCOMPARE(vui::msgBox(QStringLiteral("Przerwać kopiowanie wierszy?"), Buttons::YesNo,
                 vui::Icon::Question, Answer::No, QStringLiteral("kopiowanie wierszy do schowka")),
        Answer::No);
    QCOMPARE(vui::inputBox(QStringLiteral("Podaj nazwę bazy danych"),
                 QStringLiteral("Zmiana nazwy bazy danych"))
                 .value_or(QString()),
        QStringLiteral("Nowa baza"));
    vui::FileRequest open;
    open.title = QStringLiteral("Otwórz");
    QVERIFY(!vui::prompts().file(open, nullptr));
    QCOMPARE(script.pending(), 0);
    QCOMPARE(script.unexpected(), 0);
    const QList<uitest::PromptRecord> &asked = script.asked();
    QCOMPARE(asked.size(), 4);
    QCOMPARE(asked.at(0).title, QStringLiteral("Velonis VAT"));
    QCOMPARE(asked.at(0).defaultButton, Answer::Yes);
    QCOMPARE(asked.at(1).text, QStringLiteral("Przerwać kopiowanie wierszy?"));
    QCOMPARE(asked.at(1).title, QStringLiteral("kopiowanie wierszy do schowka"));
    QCOMPARE(asked.at(1).defaultButton, Answer::No);
    QCOMPARE(asked.at(1).icon, vui::Icon::Question);
    QCOMPARE(asked.at(2).kind, vui::PromptKind::Input);
    QCOMPARE(asked.at(2).title, QStringLiteral("Zmiana nazwy bazy danych"));
}

void TestPrompts::unexpectedQuestionsGetTheClosingAnswer()
{
    uitest::ScriptedPrompts script;
    script.setFailOnUnexpected(false);
    QCOMPARE(vui::msgBox(QStringLiteral("a"), Buttons::YesNoCancel), Answer::Cancel);
    QCOMPARE(vui::msgBox(QStringLiteral("b"), Buttons::YesNo), Answer::No);
    QVERIFY(!vui::inputBox(QStringLiteral("c")));
    // A scripted answer of another kind is not taken by the wrong question.
    script.answerInput(QStringLiteral("x"));
    QCOMPARE(vui::msgBox(QStringLiteral("d"), Buttons::Ok), Answer::Ok);
    QCOMPARE(script.unexpected(), 4);
    QCOMPARE(script.pending(), 1);
    QCOMPARE(script.texts(), (QStringList { "a", "b", "c", "d" }));
    script.clear();
}

QTEST_MAIN(TestPrompts)
#include "test_prompts.moc"
