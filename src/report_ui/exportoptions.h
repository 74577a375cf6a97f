#pragma once
// The rules of the export dialog without its widgets: the format table, the export options for
// the next export (one record for the whole run, filled for a format from the confirmed
// parameters dialog or from fixed defaults), the proposed file name and the file-name checks.
// The dialogs rapExport and rapExppar (rapexport.h) call them.

#include "platform/report/export.h"

#include <QString>

#include <array>

// The export options of the next export. The print run copies them into the report just before
// it exports; nothing resets them between exports.
extern report::ExportOptions ExportOptions;

// One row of the format table, in the order of the list.
struct ExpFormat {
    int code;
    const char *text; // the list's text
    const char *pattern; // "*.pdf"
    const char *filter; // the save dialog's filter description
    bool parametry; // "&Parametry" enabled
};
const std::array<ExpFormat, 15> &ExpFormats();
// nullptr for a code outside the table.
const ExpFormat *ExpFormatFind(int code);

// The values of the export parameters dialog (their initial values as the dialog opens).
struct ExpParams {
    bool wszystkie = true; // "Wszystkie" (else "Zakres")
    int odStrony = 1;
    int doStrony = 1;
    QString separator = QStringLiteral(",");
    QString delimiter = QStringLiteral("\"");
    bool formatLiczby = false;
    bool formatDaty = false;
    bool naglowki = false;
    bool funkcje = false;
    bool szerStala = false; // "Stała" (else "Jak w raporcie")
    double szerKolumn = 10;
    bool wierszTabular = true;
    bool htmlStrony = false;
    bool htmlNawigator = false;
};

// Fills the options for the format code: FormatType and the code's group, from the confirmed
// parameters (nullptr: the dialog was not confirmed, the defaults apply). fileName is the
// export dialog's file name (the HTML file name). A constant width at 0 or below keeps the
// width the options hold.
void ExpFillOptions(
    report::ExportOptions &options, int code, const ExpParams *confirmed, const QString &fileName);

// The folder proposed for an export when none was used before and the settings name none: the
// user's documents folder, else the home folder (never a temporary folder the system empties).
QString ExpDocumentsFolder();

// The proposed name from the stored one: "/", "\" and control characters become "-".
QString ExpProposedName(const QString &stored);

// The file name after a change of format: the name's text up to and including its first ".",
// then the pattern without "*."; a name that is empty or has no "." stays as it is.
QString ExpChangeExtension(const QString &fileName, const QString &pattern);

// A file name the file system refuses: over 255 bytes, a control character, "." or "..".
bool ExpNameInvalid(const QString &name);

// Why the file a report is about to be written into must not be replaced: it is a database
// (ShortlistDatabaseSign); "" when nothing stands against it.
QString ExpDatabaseTargetText(const QString &file);

// The folder or file may be written to. A file without any write permission counts as
// read-only whoever asks (the superuser too), as a read-only file of a shared folder does.
bool ExpWritable(const QString &path);
