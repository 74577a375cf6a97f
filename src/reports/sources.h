#pragma once
// The record sources of the reports: for the template chosen in the print dialog, the query whose
// rows the design prints (with its values bound), the company header lines, and the filter
// description printed under the title. Column names are those the designs bind to; where two
// tables give a column of one name, each is aliased with its table ("swkon.Symbol").
//
// The list print-outs take the open list window's query (its filters and order) and add at most
// "And key = ?"; the sales reports take the report parameters' conditions. A parameter that
// cannot become a condition stops the print with a message (refused); nothing prints unfiltered.

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace vui {
class ReportPrintDialog;
}

struct RepSource {
    QString sql; // empty: the template has no record source
    QVariantList params;
    bool refused = false; // a parameter was refused: print nothing
    // A sort column other than the report's own order was chosen: the groups follow the rows
    // (Group::sourceOrder).
    bool sorted = false;
};

RepSource RepRecordSource(vui::ReportPrintDialog &dlg, const QString &templateName,
    QStringList &headerLines, QString &description);
