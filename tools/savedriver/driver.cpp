#include "driver.h"

#include "fileops.h"

#include "core/connection.h"
#include "invoices.h"
#include "sales_document/printopen.h"

#include <QDate>

#include <cstdio>

namespace savedriver {

DriverPrompts g_prompts;
int g_reports = 0;

void say(const QString &line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

void complain(const QString &line)
{
    std::fprintf(stderr, "velonis-savedriver: %s\n", qPrintable(line));
    std::fflush(stderr);
}

vui::Answer DriverPrompts::message(const vui::MessageRequest &request, QWidget *)
{
    complain(QStringLiteral("zapytanie: ") + request.text);
    if (BaseDatabase.transactionDepth() > 0) {
        ++underTransaction;
        complain(QStringLiteral("zapytanie przy otwartej transakcji!"));
    }
    if (script)
        if (const std::optional<vui::Answer> answer = script(request))
            return *answer;
    const bool question = request.buttons != vui::Buttons::Ok;
    if (question || request.icon != vui::Icon::Information)
        ++questions;
    switch (request.buttons) {
    case vui::Buttons::Ok:
        return vui::Answer::Ok;
    case vui::Buttons::OkCancel:
        return yesNo == vui::Answer::Yes ? vui::Answer::Ok : vui::Answer::Cancel;
    default:
        return yesNo;
    }
}

std::optional<QString> DriverPrompts::input(const vui::InputRequest &request, QWidget *)
{
    ++questions;
    complain(QStringLiteral("pytanie o tekst: ") + request.prompt);
    return {};
}

std::optional<QString> DriverPrompts::file(const vui::FileRequest &, QWidget *)
{
    // The restore mode chooses its copy through the file dialog (fileops.h).
    if (!chosenFile().isEmpty())
        return chosenFile();
    ++questions;
    return {};
}

std::optional<QString> DriverPrompts::folder(const vui::FolderRequest &, QWidget *)
{
    ++questions;
    return {};
}

bool DriverPrompts::printer(QPrinter &, QWidget *)
{
    ++questions;
    return false;
}

std::optional<QColor> DriverPrompts::color(const vui::ColorRequest &, QWidget *)
{
    ++questions;
    return {};
}

int verdict(bool ok)
{
    if (g_prompts.underTransaction > 0)
        return kUnderTransaction;
    return ok && g_reports == 0 ? kDone : kFailed;
}

// The issue date of the invoices: today, or the register's last issue date when that is later,
// so that no earlier-date question is asked.
QDate issueDate(qint32 indrsp)
{
    const QDate last = QDate::fromString(
        BaseDatabase
            .scalar(QStringLiteral("SELECT max(Datawyst) FROM fadok WHERE Indrsp = ?"), { indrsp })
            .toString()
            .left(10),
        Qt::ISODate);
    const QDate today = QDate::currentDate();
    return last.isValid() && last > today ? last : today;
}

std::optional<salesdoc::SaveOutcome> saveInvoice(salesdoc::SaveRequest &req)
{
    const salesdoc::SaveCheckResult check
        = salesdoc::SaveChecks(checkInput(req), salesdoc::DefaultSaveCheckServices());
    if (!check.pass) {
        complain(QStringLiteral("sprawdzenie %1 zatrzymało zapis").arg(check.check));
        return std::nullopt;
    }
    if (req.doc.indfpl)
        req.doc.settlesAtOnce = OdczytAutoRozlicz(BaseDatabase, req.doc.datawyst,
            salesdoc::storedDays(req.doc.dni).value_or(0), *req.doc.indfpl);
    return salesdoc::ZapiszDokumentSerwis(req);
}

} // namespace savedriver
