/*
 * Answers each of the program's questions from a queued script. Every prompt method builds a
 * PromptRecord and passes it to take(), which logs it, checks for an open transaction and removes
 * the next Step only when its kind matches. The method then turns that step into its return value,
 * or into what closing the dialog would give when no step matched. The constructor installs this
 * object as the program's prompts and the destructor restores the ones it replaced.
 */
#include "support/scriptedprompts.h"

#include "core/connection.h"

#include <QPrinter>
#include <QtTest>

#include <sqlite3.h>

namespace uitest {

namespace {

// Gives the name of a kind for failure messages; a value outside the switch gives "?".
const char *kindName(vui::PromptKind k)
{
    switch (k) {
    case vui::PromptKind::Message:
        return "komunikat";
    case vui::PromptKind::Input:
        return "pole tekstowe";
    case vui::PromptKind::File:
        return "wybór pliku";
    case vui::PromptKind::Folder:
        return "wybór folderu";
    case vui::PromptKind::Printer:
        return "wybór drukarki";
    case vui::PromptKind::Color:
        return "wybór koloru";
    }
    return "?";
}

PromptRecord record(vui::PromptKind kind, const QString &text, const QString &title)
{
    PromptRecord r;
    r.kind = kind;
    r.text = text;
    // A request with no title is recorded with the program title.
    r.title = title.isEmpty() ? vui::programTitle() : title;
    return r;
}

} // namespace

bool holdsTransaction(const dao::Database &db)
{
    // Any transaction counts, a read one too: in the rollback journal a reader left open during a
    // question stops every other station's commit.
    if (!db.isOpen())
        return false;
    // Both the wrapper's nesting depth and SQLite's autocommit flag are checked. SQLite reports
    // autocommit off while any transaction is open, so this also catches one begun with plain SQL
    // that bypasses the wrapper.
    return db.transactionDepth() > 0 || !sqlite3_get_autocommit(db.handle());
}

bool mainConnectionInTransaction()
{
    return holdsTransaction(BaseDatabase);
}

ScriptedPrompts::ScriptedPrompts()
{
    m_previous = vui::setPrompts(this);
}

ScriptedPrompts::~ScriptedPrompts()
{
    vui::setPrompts(m_previous);
}

ScriptedPrompts &ScriptedPrompts::answer(vui::Answer a, const QString &expectText)
{
    Step s;
    s.kind = vui::PromptKind::Message;
    s.answer = a;
    s.expectText = expectText;
    m_script << s;
    return *this;
}

ScriptedPrompts &ScriptedPrompts::answer(
    vui::Answer a, const QString &expectText, std::function<void()> meanwhile)
{
    // This reuses the plain overload and then attaches the callback to the step it has just
    // queued.
    answer(a, expectText);
    m_script.last().meanwhile = std::move(meanwhile);
    return *this;
}

ScriptedPrompts &ScriptedPrompts::answerInput(std::optional<QString> text)
{
    Step s;
    s.kind = vui::PromptKind::Input;
    s.text = std::move(text);
    m_script << s;
    return *this;
}

ScriptedPrompts &ScriptedPrompts::answerFile(std::optional<QString> path)
{
    Step s;
    s.kind = vui::PromptKind::File;
    s.text = std::move(path);
    m_script << s;
    return *this;
}

ScriptedPrompts &ScriptedPrompts::answerFolder(std::optional<QString> path)
{
    Step s;
    s.kind = vui::PromptKind::Folder;
    s.text = std::move(path);
    m_script << s;
    return *this;
}

ScriptedPrompts &ScriptedPrompts::answerPrinter(bool accepted)
{
    Step s;
    s.kind = vui::PromptKind::Printer;
    s.accepted = accepted;
    m_script << s;
    return *this;
}

ScriptedPrompts &ScriptedPrompts::answerPrint(const PrintAnswer &answer)
{
    Step s;
    s.kind = vui::PromptKind::Printer;
    // A print answer is also a Printer step. Copying accepted onto the step lets printer() and
    // printRun() treat it the same way as answerPrinter.
    s.accepted = answer.accepted;
    s.print = answer;
    m_script << s;
    return *this;
}

ScriptedPrompts &ScriptedPrompts::answerColor(std::optional<QColor> color)
{
    Step s;
    s.kind = vui::PromptKind::Color;
    s.color = color;
    m_script << s;
    return *this;
}

QStringList ScriptedPrompts::texts() const
{
    QStringList out;
    for (const PromptRecord &r : m_asked)
        out << r.text;
    return out;
}

void ScriptedPrompts::verifyAllUsed()
{
    // The failure reports how many steps are left and the kind of the first one. The script itself
    // is not cleared here.
    if (!m_script.isEmpty()) {
        const QByteArray msg = QStringLiteral("Nie zadano %1 oczekiwanych pytań (pierwsze: %2)")
                                   .arg(m_script.size())
                                   .arg(QString::fromLatin1(kindName(m_script.first().kind)))
                                   .toUtf8();
        QTest::qFail(msg.constData(), __FILE__, __LINE__);
    }
}

void ScriptedPrompts::clear()
{
    // The watched connection, the whenAsked action and the fail flag are kept.
    m_script.clear();
    m_asked.clear();
    m_printRequests.clear();
    m_unexpected = 0;
    m_inTransaction.clear();
}

std::optional<ScriptedPrompts::Step> ScriptedPrompts::take(
    vui::PromptKind kind, const PromptRecord &record)
{
    // The question is logged before any check, so asked() also lists questions that were not
    // expected.
    m_asked << record;
    // The transaction check and the script check each report on their own, so one question can
    // cause two failures.
    if (mainConnectionInTransaction() || holdsTransaction(m_watched)) {
        m_inTransaction << record.text;
        if (m_fail) {
            const QByteArray msg
                = QStringLiteral("Pytanie w trakcie transakcji bazy danych (%1): „%2”")
                      .arg(QString::fromLatin1(kindName(kind)), record.text)
                      .toUtf8();
            QTest::qFail(msg.constData(), __FILE__, __LINE__);
        }
    }
    // A question of the wrong kind does not remove the queued step, which stays there for a later
    // question.
    if (m_script.isEmpty() || m_script.first().kind != kind) {
        ++m_unexpected;
        if (m_fail) {
            const QByteArray msg
                = QStringLiteral("Nieoczekiwane pytanie (%1): „%2” [%3]")
                      .arg(QString::fromLatin1(kindName(kind)), record.text, record.title)
                      .toUtf8();
            QTest::qFail(msg.constData(), __FILE__, __LINE__);
        }
        return std::nullopt;
    }
    Step s = m_script.takeFirst();
    // A text mismatch still removes the step and uses its answer, but it is counted as unexpected.
    if (!s.expectText.isEmpty() && !record.text.contains(s.expectText)) {
        ++m_unexpected;
        if (m_fail) {
            const QByteArray msg = QStringLiteral("Pytanie „%1” nie zawiera „%2”")
                                       .arg(record.text, s.expectText)
                                       .toUtf8();
            QTest::qFail(msg.constData(), __FILE__, __LINE__);
        }
    }
    return s;
}

vui::Answer ScriptedPrompts::message(const vui::MessageRequest &request, QWidget *)
{
    // The callback runs for every message box, including unexpected ones, before the box is
    // recorded or checked.
    if (m_whenAsked)
        m_whenAsked(request.text);
    PromptRecord r = record(vui::PromptKind::Message, request.text, request.title);
    r.buttons = request.buttons;
    r.icon = request.icon;
    r.defaultButton = vui::effectiveDefault(request);
    const std::optional<Step> s = take(vui::PromptKind::Message, r);
    if (!s)
        return vui::escapeAnswer(request.buttons);
    if (s->meanwhile)
        s->meanwhile();
    // A step of NoAnswer means pressing Enter, so the request's effective default button answers.
    if (s->answer == vui::Answer::NoAnswer)
        return vui::effectiveDefault(request);
    return s->answer;
}

std::optional<QString> ScriptedPrompts::input(const vui::InputRequest &request, QWidget *)
{
    const PromptRecord r = record(vui::PromptKind::Input, request.prompt, request.title);
    const std::optional<Step> s = take(vui::PromptKind::Input, r);
    return s ? s->text : std::nullopt;
}

std::optional<QString> ScriptedPrompts::file(const vui::FileRequest &request, QWidget *)
{
    // A file chooser has no message, so its title is recorded as the text. The folder and colour
    // choosers do the same.
    const PromptRecord r = record(vui::PromptKind::File, request.title, request.title);
    const std::optional<Step> s = take(vui::PromptKind::File, r);
    return s ? s->text : std::nullopt;
}

std::optional<QString> ScriptedPrompts::folder(const vui::FolderRequest &request, QWidget *)
{
    const PromptRecord r = record(vui::PromptKind::Folder, request.title, request.title);
    const std::optional<Step> s = take(vui::PromptKind::Folder, r);
    return s ? s->text : std::nullopt;
}

namespace {

// The printer chosen as Qt's printer dialog leaves it in its QPrinter.
void choosePrinter(QPrinter &printer, const PrintAnswer &a)
{
    if (a.pdfEntry) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(a.pdfFile);
    } else if (!a.printer.isEmpty()) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(a.printer);
    }
}

} // namespace

bool ScriptedPrompts::printer(QPrinter &printer, QWidget *)
{
    const PromptRecord r = record(vui::PromptKind::Printer, QString(), QString());
    const std::optional<Step> s = take(vui::PromptKind::Printer, r);
    // A missing or refused step returns false, as if the dialog had been cancelled.
    if (!s || !s->accepted)
        return false;
    if (s->print)
        choosePrinter(printer, *s->print);
    return true;
}

bool ScriptedPrompts::printRun(QPrinter &printer, const vui::PrintRequest &request, QWidget *)
{
    // The request is recorded before the script check, so it is kept even when no step matches.
    m_printRequests << request;
    const PromptRecord r = record(vui::PromptKind::Printer, QString(), QString());
    const std::optional<Step> s = take(vui::PromptKind::Printer, r);
    if (!s || !s->accepted)
        return false;
    // A step from answerPrinter has no print answer. It then gets the defaults: one copy, no
    // collation, the request's range and the printer left unchanged.
    const PrintAnswer a = s->print.value_or(PrintAnswer());
    choosePrinter(printer, a);
    printer.setCopyCount(a.copies);
    printer.setCollateCopies(a.collate);
    // The answer's range is used only when its fromPage is set. With fromPage 0 and a request for
    // pages 2 to 5, pages 2 to 5 are printed. With fromPage 3 and toPage 0, the range is 3 to
    // qMax(3, 0), which is 3 to 3.
    const int from = a.fromPage > 0 ? a.fromPage : request.fromPage;
    const int to = a.fromPage > 0 ? a.toPage : request.toPage;
    // The range is reset to all pages first, so a range left on the same QPrinter by an earlier
    // run does not survive when from is 0.
    printer.setFromTo(0, 0);
    printer.setPrintRange(QPrinter::AllPages);
    if (from > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(from, qMax(from, to));
    }
    return true;
}

std::optional<QColor> ScriptedPrompts::color(const vui::ColorRequest &request, QWidget *)
{
    const PromptRecord r = record(vui::PromptKind::Color, request.title, request.title);
    const std::optional<Step> s = take(vui::PromptKind::Color, r);
    return s ? s->color : std::nullopt;
}

} // namespace uitest
