#pragma once
// The record sources of the reports: for the template chosen in the print dialog, the query whose
// rows the design prints (with its values bound), the company header lines, and the filter
// description printed under the title. Column names are those the designs bind to; where two
// tables give a column of one name, each is aliased with its table ("swkon.Symbol").
//
// The list print-outs take the open list window's query (its filters and order) and add at most
// "And key = ?"; the sales reports take the report parameters' conditions. A parameter that
// cannot become a condition stops the print with a message (refused); nothing prints unfiltered.
//
// The print run builds the source and opens its query under one read (RepRead, queries.h): the
// messages of the build are then kept in the source and shown by RepSourceTell after the read.

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <exception>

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
    // Not yet told (tellLater): the refused parameter's message (RepParamErrorText) and the
    // failure of the conversion into złoty (reported as "RepRecordSource").
    QString refusal;
    std::exception_ptr failure;
};

// The source of the template. With tellLater the messages of a refusal are kept in the source for
// RepSourceTell; otherwise they are shown before it returns.
RepSource RepRecordSource(vui::ReportPrintDialog &dlg, const QString &templateName,
    QStringList &headerLines, QString &description, bool tellLater = false);
// Shows the messages a source keeps, once: the refused parameter (exclamation), the failure
// through the error reporter.
void RepSourceTell(RepSource &source);
