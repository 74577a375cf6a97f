#pragma once
// What the whole-program tests share: the program started on the sample database as the README's
// first command leaves it (the administrator's first login included), its windows driven through
// their named controls and pickers as a user drives them, and the print-outs read back as text
// with pdftotext (poppler-utils) from the file printer the session prints to.

#include "main_window/mdimenu.h"
#include "platform/report/printers.h"
#include "platform/ui/windows.h"
#include "support/uiharness.h"

#include <QCoreApplication>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace desk {

template <class T = QWidget> T *ctl(QObject *root, const char *name)
{
    return uitest::UiHarness::find<T>(root, QString::fromLatin1(name));
}

void click(QObject *root, const char *name);

// A window of the registry by name, after the event loop had a turn.
template <class T = QWidget> T *window(const char *name)
{
    QCoreApplication::processEvents();
    return vui::windows().find<T>(QString::fromLatin1(name));
}

// A key typed as the user types it, where the keyboard is: first waits until the target's window
// is the active one. QTest offers a key to the shortcuts of the window active at that moment, and
// under a window manager a window just shown gets the keyboard a while later: an Esc meant for a
// new editor went to the list behind it and closed the list. False (the test fails) when the
// window never became active.
[[nodiscard]] bool keyClick(
    QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Waits (generously: a busy machine's window manager is slow) until the window is the active one.
[[nodiscard]] bool waitActive(QWidget *window);

// Types the text into a text box in place of what it held, key by key (Polish letters too).
void type(QWidget *box, const QString &text);
void focusOut(QWidget *w);

// Picks the row whose symbol is typed into a picker's symbol box: "Wybierz" filters, "Wpisz"
// hands the row back to the window that opened the picker.
void pick(const char *pickerName, const QString &symbol);

// The lines of a PDF's text, each with its runs of blanks folded to one: the print-out's columns
// are compared as the words of one line.
QStringList pdfLines(const QString &file);

// Fails the test with the print-out when one of the lines is not in it. A line must begin with
// the text given, whole words: the buyer's block shares its lines with the dates beside it.
void expectLines(const QStringList &printed, const QStringList &expected);

// A session of the program: its own settings and scratch folder, every print going to PDF files,
// the main window once started.
struct Session {
    Session();
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // The sample database (with that many sales documents) on the shortlist, the program started
    // on it and the built-in administrator's first login with its new password.
    void firstStart(int documents);

    uitest::UiHarness h;
    report::FilePrinter printer;
    report::PrinterSeam *previousPrinters = nullptr;
    QPointer<MdiMenu> main;
};

} // namespace desk
