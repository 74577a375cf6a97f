#pragma once
// The report catalogue: for the mask the print dialog shows (MasSzab), the parameter definitions
// (by position: the print-outs read them so) and the templates with their papers and titles.
// Also the e-mail context of a print and the proposed export file name ("ExpPlik").

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace vui {
class ReportPrintDialog;
}

// The five document masks ("DOKNP", "DOKBP", "DOKNS", "DOKBS", "DOKWD").
bool RepIsDocumentMask(const QString &mask);
// The twenty masks the catalogue knows.
const QStringList &RepMasks();

// Fills the dialog's parameters and template list for its MasSzab; an unknown mask adds nothing.
void RepTemplateList(vui::ReportPrintDialog &dlg);

// The title a report prints: for the statements by contractor (rapSPKON...) the value of their
// "Tytuł raportu" when one is given, for every report else the design's own.
QString RepReportTitle(const QString &templateName, const QString &designTitle);
// The name an export or a mail of the dialog's print-out proposes: a document's kind and its own
// number ("FVAT Nr 1/01/2025", the dialog's ParRap[2] and ParRap[1]) while the dialog shows the
// document templates, any other report's title (RepReportTitle of the template's design); empty
// when the dialog names none. Never the stored "ExpPlik", which another station of the same user
// may have written last.
QString RepExportName(const vui::ReportPrintDialog &dlg, const QString &templateName);

// The sales registers hidden from the current user (the "WYK" list of swrsp), as the main
// window's register combo leaves them out.
QList<qint32> RepHiddenRegisters();
// "<field> IN (2, 5)" for the hidden keys (whole numbers written out: the parameter lists and
// field expressions of the catalogue are SQL texts without values of their own); empty for none.
QString RepHiddenRegistersIn(const QString &field, const QList<qint32> &hidden);

// While it lives, the report parameter "Rejestr" covers only the registers the user may see:
// left at "... (wszystkie)" it stands for every visible register, and a hidden register given
// as its value selects nothing. The record source of a run is built under it; the parameter is
// as it was afterwards, so the print-out's fields still read "... (wszystkie)". Throws when the
// user's list cannot be read.
class RepVisibleRegisters {
public:
    RepVisibleRegisters();
    ~RepVisibleRegisters();
    RepVisibleRegisters(const RepVisibleRegisters &) = delete;
    RepVisibleRegisters &operator=(const RepVisibleRegisters &) = delete;

    // The filter description built under it, without the condition it stood in for
    // "... (wszystkie)" (which names no condition of the user's).
    QString description(const QString &built) const;
    // The user's hidden registers as it read them (RepHiddenRegisters), for a report with a
    // "Rejestr" condition; none for a report without one.
    const std::optional<QList<qint32>> &hidden() const { return m_hidden; }

private:
    std::optional<QList<qint32>> m_hidden;
    QString m_added; // "Rejestr = ... (wszystkie)"
    int m_position = 0; // 0: nothing changed
    QString m_field;
    QString m_type;
    QString m_operator;
    QVariant m_value;
};
