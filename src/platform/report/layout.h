#pragma once
// The layout engine: a design and its rows become a PageModel. Pages get their page headers and
// footers, groups their headers and footers (headers repeated on every page where the group asks
// for it), sums are accumulated by the engine (money exactly), "can grow" texts wrap and push
// what lies below, sections that keep together move to the next page whole, details print in
// one or several columns, and a section's format callback may change the section just before it
// is printed.

#include "platform/report/datatable.h"
#include "platform/report/design.h"
#include "platform/report/pagemodel.h"

#include <QDateTime>
#include <QHash>

#include <functional>
#include <memory>

namespace report {

namespace detail {
class Engine;
}

// What a section's format callback may see and change. The section it hands out is a copy made
// for this one printing of the section: changes apply to it alone, and the design is the same
// afterwards (the logo set in the page header every time, a picture set for one record only).
class FormatContext {
public:
    const QString &sectionName() const;
    Section &section() { return *m_section; }
    // An object of this section by name (case-insensitive); Error NoSuchObject when missing.
    ReportObject &object(const QString &name);
    void setPicture(const QString &name, const QImage &image);

    int recordNumber() const; // details records so far, the current one included, from 1
    int pageNumber() const; // the page being filled
    bool isRepeatedHeader() const { return m_repeated; } // a group header printed again
    QVariant value(const QString &field) const; // the current row's value; Null without a row

private:
    friend class detail::Engine;
    FormatContext(Section &section, const detail::Engine &engine, int row, bool repeated)
        : m_section(&section)
        , m_engine(engine)
        , m_row(row)
        , m_repeated(repeated)
    {
    }
    Section *m_section;
    const detail::Engine &m_engine;
    int m_row;
    bool m_repeated;
};

// Called when a section is about to be printed. A report::Error or other exception thrown by
// the callback is swallowed: the section prints with the changes made so far.
using FormatCallback = std::function<void(FormatContext &)>;

// Turns a picture field's stored path into a file path (e.g. replacing "<Dokumenty>").
using PathResolver = std::function<QString(const QString &)>;

struct LayoutOptions {
    QDateTime printDate; // the print date and time fields; invalid: now
    int maxPages = 100000; // a runaway design stops with an error instead of filling memory
};

struct LayoutInput {
    const Design *design = nullptr;
    const DataTable *data = nullptr; // nullptr: no rows
    const QHash<QString, FormatCallback> *callbacks = nullptr; // by lower-case section name
    PathResolver pathResolver;
    QString printerName;
};

// Throws Error InvalidFormula for a formula set at run time that cannot be read.
std::shared_ptr<PageModel> layoutReport(const LayoutInput &input, const LayoutOptions &options);

} // namespace report
