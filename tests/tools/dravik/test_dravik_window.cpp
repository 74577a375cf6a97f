// The structure tool's window driven offscreen: its labels lead to their boxes, and its file
// choice and messages go through the prompts seam, so that they can be answered here.

#include "core/logindialogs.h"
#include "platform/db/database.h"
#include "platform/db/files.h"
#include "support/uiharness.h"
#include "window.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using uitest::UiHarness;

class TestDravikWindow : public QObject {
    Q_OBJECT

private slots:
    void labelsLeadToTheirBoxes();
    void choosesAndCreatesThroughThePrompts();
    void passwordNoLongerThanTheProgramSets();
};

void TestDravikWindow::labelsLeadToTheirBoxes()
{
    UiHarness h(uitest::noDatabase());
    dravik::StructureWindow w;
    // With a buddy the "&" marks the access letter instead of standing in the text.
    const struct {
        const char *label;
        const char *box;
    } pairs[] = { { "labPlik", "txtPlik" }, { "labHaslo", "txtHaslo" } };
    for (const auto &p : pairs) {
        auto *label = UiHarness::find<QLabel>(&w, QString::fromLatin1(p.label));
        QVERIFY2(label, p.label);
        QCOMPARE(label->buddy(), UiHarness::find(&w, QString::fromLatin1(p.box)));
    }
}

void TestDravikWindow::choosesAndCreatesThroughThePrompts()
{
    UiHarness h(uitest::noDatabase());
    dravik::StructureWindow w;
    auto *path = UiHarness::find<QLineEdit>(&w, QStringLiteral("txtPlik"));

    h.prompts().answer(vui::Answer::Ok, QStringLiteral("Wskaż plik nowej bazy danych."));
    UiHarness::click(&w, QStringLiteral("cmdUtworz"));
    QCOMPARE(h.prompts().asked().last().title, QStringLiteral("Dravik bazy"));
    QCOMPARE(h.prompts().asked().last().icon, vui::Icon::Information);

    // The chosen name, without its extension, becomes a ".db" file.
    const QString chosen = h.scratch().file(QStringLiteral("nowa"));
    h.prompts().answerFile(chosen);
    UiHarness::click(&w, QStringLiteral("cmdPrzegladaj"));
    QCOMPARE(path->text(), chosen);
    UiHarness::click(&w, QStringLiteral("cmdUtworz"));
    QCOMPARE(path->text(), chosen + QStringLiteral(".db"));
    QCOMPARE(dao::probeFile(path->text()), dao::FileKind::Plain);

    // A cancelled choice keeps the path; the file is there now, so creating it again is refused.
    h.prompts().answerFile(std::nullopt);
    UiHarness::click(&w, QStringLiteral("cmdPrzegladaj"));
    QCOMPARE(path->text(), chosen + QStringLiteral(".db"));
    h.prompts().answer(vui::Answer::Ok, QStringLiteral("już istnieje"));
    UiHarness::click(&w, QStringLiteral("cmdUtworz"));
}

void TestDravikWindow::passwordNoLongerThanTheProgramSets()
{
    UiHarness h(uitest::noDatabase());
    dravik::StructureWindow w;
    const QString path = h.scratch().file(QStringLiteral("Tajna.db"));
    UiHarness::find<QLineEdit>(&w, QStringLiteral("txtPlik"))->setText(path);
    auto *password = UiHarness::find<QLineEdit>(&w, QStringLiteral("txtHaslo"));
    h.prompts().answer(vui::Answer::Ok, PasswordTooLongText);
    QTest::keyClicks(password, QStringLiteral("haslo-z-dawnej-"));
    QCOMPARE(password->text(), QStringLiteral("haslo-z-dawnej"));
    UiHarness::click(&w, QStringLiteral("cmdUtworz"));
    h.verify();
    // The file is keyed with the password the box shows: one the program can type.
    dao::OpenOptions options;
    options.password = password->text();
    dao::Database db = dao::Database::open(path, options);
    QVERIFY(db.encrypted());
    db.close();
}

QTEST_MAIN(TestDravikWindow)
#include "test_dravik_window.moc"
