// The list windows come back whole however they were closed or loaded: on the sample database of
// the first start, a list closed by "Zamknij", Esc or its frame's close box is unloaded with its
// frame and the next opening shows a working list (twice over); the toolbar's "Nowy" opens the
// document list as "Dokumenty" does, so that closing the editor leaves nothing hidden behind; a
// user who may only look is told why "Nowy" does nothing and can still open the list; the
// commands the lists share (Drukuj, Sumuj, Filtr, ...) follow the list active now, whichever list
// was loaded first and however the user went to it. Run on the offscreen platform and on an X
// server under a window manager.

#include "core/connection.h"
#include "core/program.h"
#include "core/user.h"
#include "desk.h"
#include "main_window/workingstate.h"
#include "platform/ui/datagrid.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

using namespace desk;

namespace {

QMdiSubWindow *frameOf(QWidget *w)
{
    return w ? qobject_cast<QMdiSubWindow *>(w->parentWidget()) : nullptr;
}

// The frames the main window's area holds for that list, whether shown or not.
int framesOf(desk::Session &s, const QString &name)
{
    int n = 0;
    for (QMdiSubWindow *f : s.main->mdiArea()->subWindowList())
        n += f->objectName() == name + QStringLiteral("_frame") ? 1 : 0;
    return n;
}

// A list as the user sees it: loaded, itself, its frame and its grid on the screen.
void expectShown(const QString &name)
{
    QWidget *list = vui::windows().find(name);
    QVERIFY2(list, qPrintable(name + QStringLiteral(" is not loaded")));
    QMdiSubWindow *frame = frameOf(list);
    QVERIFY2(frame, qPrintable(name + QStringLiteral(" has no frame")));
    QTRY_VERIFY2(list->isVisible() && frame->isVisible(),
        qPrintable(name + QStringLiteral(": an empty or hidden frame")));
    // The list's own grid (the document list also holds the grid of the current document's lines).
    auto *grid = list->findChild<vui::DataGrid *>(QStringLiteral("grid") + name.mid(3));
    QVERIFY2(grid && grid->model(), qPrintable(name + QStringLiteral(": no grid")));
    QVERIFY2(grid->isVisible(), qPrintable(name + QStringLiteral(": its grid is not shown")));
    // The contractors are not limited to the month shown: the sample has them.
    if (name == QLatin1String("karSWKON"))
        QTRY_VERIFY2(grid->model()->rowCount() > 0, qPrintable(name + QStringLiteral(": no rows")));
}

// A list of the program with the menu item and the toolbar button that open it, and the shared
// commands it leaves enabled while it is the active one.
struct ListRoute {
    const char *name;
    const char *item;
    const char *tool;
    const char *commands;
};

const ListRoute kLists[] = {
    { "karFADOK", "mnuKarDokum", "Dokumenty sprzedaży", "Drukuj Sumuj Filtr Znajdź Rozlicz" },
    { "karFAPOZ", "mnuKarPozycje", "Pozycje dokumentów sprzedaży", "Drukuj Sumuj Filtr Znajdź" },
    { "karSWKON", "mnuSloKontrah", "Kontrahenci", "Drukuj Filtr Znajdź" },
    { "karSWPRO", "mnuSloProdukty", "Produkty", "Drukuj Filtr Znajdź" },
    { "karSWKLA", "mnuSloSymKlas", "Symbole klasyfikacji statystycznych", "Drukuj Filtr Znajdź" },
};

// The shared commands enabled now, each through every route the user has to it (menu, toolbar,
// the grid's pop-up); a command whose routes disagree is named with a question mark.
QString commandsEnabled(MdiMenu *main)
{
    const struct {
        const char *command;
        QStringList items;
        QString tool;
    } commands[] = {
        { "Drukuj", { QStringLiteral("mnuBazaDrukuj"), QStringLiteral("mnuRSDrukuj") },
            QStringLiteral("Drukuj...") },
        { "Sumuj", { QStringLiteral("mnuKarSumuj"), QStringLiteral("mnuRSSumuj") },
            QStringLiteral("Sumuj") },
        { "Filtr", { QStringLiteral("mnuKarFiltr"), QStringLiteral("mnuRSFiltr") },
            QStringLiteral("Filtr...") },
        { "Znajdź", { QStringLiteral("mnuKarZnajdz") }, QString() },
        { "Rozlicz", { QStringLiteral("mnuKarRozlicz") }, QString() },
    };
    QStringList on;
    for (const auto &c : commands) {
        QList<QAction *> routes;
        for (const QString &item : c.items)
            routes << main->action(item);
        if (!c.tool.isEmpty())
            routes << main->toolButton(c.tool);
        int enabled = 0;
        for (QAction *a : routes)
            enabled += a && a->isEnabled() ? 1 : 0;
        if (enabled == routes.size())
            on << QString::fromUtf8(c.command);
        else if (enabled > 0)
            on << QString::fromUtf8(c.command) + QLatin1Char('?');
    }
    return on.join(QLatin1Char(' '));
}

// Goes to an open list as the user does: its menu item, its toolbar button, or a click into it
// with the lists laid side by side ("Podziel poziomo").
void goTo(desk::Session &s, const ListRoute &list, const QString &way)
{
    if (way == QLatin1String("menu")) {
        s.main->action(QString::fromLatin1(list.item))->trigger();
    } else if (way == QLatin1String("toolbar")) {
        s.main->toolButton(QString::fromUtf8(list.tool))->trigger();
    } else {
        QVERIFY(waitActive(s.main));
        s.main->action(QStringLiteral("mnuOknoPoziomo"))->trigger();
        const QString name = QString::fromLatin1(list.name);
        auto *grid = window(list.name)->findChild<vui::DataGrid *>(QStringLiteral("grid") + name.mid(3));
        QVERIFY(grid);
        QTRY_VERIFY(grid->isVisible() && grid->viewport()->height() > 4);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
            QPoint(grid->viewport()->width() / 2, grid->viewport()->height() - 2));
    }
}

} // namespace

class TestListWindows : public QObject {
    Q_OBJECT

private slots:
    void closingUnloadsListAndFrame();
    void newDocumentLeavesNoHiddenList();
    void newDocumentForAViewer();
    void commandsFollowTheActiveList_data();
    void commandsFollowTheActiveList();
};

void TestListWindows::closingUnloadsListAndFrame()
{
    Session s;
    s.firstStart(20);
    // The document lists close on Esc; the contractors' list keeps Esc for its boxes.
    const struct {
        const char *list;
        const char *item;
        bool esc;
    } lists[] = { { "karFADOK", "mnuKarDokum", true }, { "karSWKON", "mnuSloKontrah", false },
        { "karFAPOZ", "mnuKarPozycje", true } };
    for (const auto &l : lists) {
        const QString name = QString::fromLatin1(l.list);
        QStringList ways = { QStringLiteral("Zamknij"), QStringLiteral("close box") };
        if (l.esc)
            ways << QStringLiteral("Esc");
        for (int round = 0; round < 2; ++round) {
            for (const QString &way : ways) {
                const QString where = name + QLatin1Char(' ') + way;
                s.main->action(QString::fromLatin1(l.item))->trigger();
                expectShown(name);
                if (QTest::currentTestFailed())
                    QFAIL(qPrintable(where + QStringLiteral(": before closing")));
                QWidget *list = vui::windows().find(name);
                if (way == QLatin1String("Zamknij")) {
                    click(list, "cmdZamknij");
                } else if (way == QLatin1String("Esc")) {
                    QWidget *grid = list->findChild<vui::DataGrid *>(QStringLiteral("grid") + name.mid(3));
                    grid->setFocus();
                    QVERIFY(keyClick(grid, Qt::Key_Escape));
                } else {
                    frameOf(list)->close();
                }
                QTRY_VERIFY2(!vui::windows().find(name), qPrintable(where + QStringLiteral(": still loaded")));
                QTRY_COMPARE(framesOf(s, name), 0);
            }
        }
        // And it opens once more, whole, for the next round of work.
        s.main->action(QString::fromLatin1(l.item))->trigger();
        expectShown(name);
    }
}

void TestListWindows::newDocumentLeavesNoHiddenList()
{
    Session s;
    s.firstStart(20);
    for (int round = 0; round < 2; ++round) {
        // No list open: the toolbar's "Nowy" opens the editor over the document list, shown.
        QVERIFY(!vui::windows().find(QStringLiteral("karFADOK")));
        s.main->toolButton(QStringLiteral("Nowy dokument"))->trigger();
        QWidget *doc = window("dokFADOK");
        QVERIFY(doc);
        expectShown(QStringLiteral("karFADOK"));
        // Esc once the editor has the keyboard: the editor closes, the list stays.
        QVERIFY(keyClick(doc, Qt::Key_Escape));
        QTRY_VERIFY(!window("dokFADOK") || !window("dokFADOK")->isVisible());
        QVERIFY(window("karFADOK"));
        // "Dokumenty" (Ctrl+D) and the toolbar's button show the list itself.
        s.main->action(QStringLiteral("mnuKarDokum"))->trigger();
        expectShown(QStringLiteral("karFADOK"));
        s.main->toolButton(QStringLiteral("Dokumenty sprzedaży"))->trigger();
        expectShown(QStringLiteral("karFADOK"));
        click(window("karFADOK"), "cmdZamknij");
        QTRY_VERIFY(!vui::windows().find(QStringLiteral("karFADOK")));
    }
}

void TestListWindows::newDocumentForAViewer()
{
    Session s;
    s.firstStart(20);
    // The administrator's own level set to "Tylko podgląd" (kept for the program, as the users'
    // window keeps it) and the user made current again.
    BaseDatabase.execute(QStringLiteral("DELETE FROM dbupr WHERE Indoso = 'AD' AND Indprg = ?"),
        QVariantList { ProgramCode });
    BaseDatabase.execute(
        QStringLiteral("INSERT INTO dbupr (Indoso, Indprg, Poziom) VALUES ('AD', ?, 'P')"),
        QVariantList { ProgramCode });
    BaseSetUser(BaseDatabase, QStringLiteral("AD"));
    QVERIFY(UserReadOnly(QStringLiteral("swrsp"), SpRejestrBiezacy.Indrsp));
    for (int round = 0; round < 2; ++round) {
        const qsizetype before = s.h.prompts().asked().size();
        s.h.prompts().answer(vui::Answer::Ok, UserNoRightsText);
        s.main->toolButton(QStringLiteral("Nowy dokument"))->trigger();
        QCOMPARE(s.h.prompts().asked().size(), before + 1);
        QCOMPARE(s.h.prompts().asked().last().text, UserNoRightsText);
        QVERIFY(!window("dokFADOK"));
        expectShown(QStringLiteral("karFADOK"));
        s.main->action(QStringLiteral("mnuKarDokum"))->trigger();
        expectShown(QStringLiteral("karFADOK"));
        click(window("karFADOK"), "cmdZamknij");
        QTRY_VERIFY(!vui::windows().find(QStringLiteral("karFADOK")));
    }
}

void TestListWindows::commandsFollowTheActiveList_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("by the menu") << QStringLiteral("menu");
    QTest::newRow("by the toolbar") << QStringLiteral("toolbar");
    QTest::newRow("by a click into the window") << QStringLiteral("click");
}

void TestListWindows::commandsFollowTheActiveList()
{
    QFETCH(QString, way);
    Session s;
    s.firstStart(20);
    // Every pair of lists, in both orders of loading: the commands are those of the list the user
    // went to last, whichever was loaded first, and after it is closed those of the one left.
    for (const ListRoute &first : kLists) {
        for (const ListRoute &second : kLists) {
            if (&first == &second)
                continue;
            const QString pair = QStringLiteral("%1 loaded before %2, %3: ")
                                     .arg(QString::fromLatin1(first.name),
                                         QString::fromLatin1(second.name), way);
            s.main->action(QString::fromLatin1(first.item))->trigger();
            s.main->action(QString::fromLatin1(second.item))->trigger();
            QCOMPARE(commandsEnabled(s.main), QString::fromUtf8(second.commands));
            for (int round = 0; round < 2; ++round) {
                for (const ListRoute *to : { &first, &second }) {
                    goTo(s, *to, way);
                    if (QTest::currentTestFailed())
                        QFAIL(qPrintable(pair + QStringLiteral("going to ")
                            + QString::fromLatin1(to->name)));
                    QTRY_COMPARE(s.main->mdiArea()->activeSubWindow(),
                        frameOf(window(to->name)));
                    QVERIFY2(commandsEnabled(s.main) == QString::fromUtf8(to->commands),
                        qPrintable(pair + QString::fromLatin1(to->name) + QStringLiteral(" shows „")
                            + commandsEnabled(s.main) + QStringLiteral("”")));
                }
            }
            click(window(second.name), "cmdZamknij");
            QTRY_VERIFY(!vui::windows().find(QString::fromLatin1(second.name)));
            QTRY_COMPARE(commandsEnabled(s.main), QString::fromUtf8(first.commands));
            click(window(first.name), "cmdZamknij");
            QTRY_VERIFY(!vui::windows().find(QString::fromLatin1(first.name)));
            QTRY_COMPARE(commandsEnabled(s.main), QString());
        }
    }
}

QTEST_MAIN(TestListWindows)
#include "test_list_windows.moc"
