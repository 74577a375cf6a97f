#pragma once
// The layout engine's inner state, shared by the pagination (layout.cpp) and the formatting of
// one section instance (layoutsection.cpp).

#include "platform/report/expression.h"
#include "platform/report/layout.h"
#include "platform/report/textlayout.h"
#include "platform/text/currency.h"

#include <QCache>
#include <QHash>

#include <memory>
#include <vector>

namespace report::detail {

// A running aggregate: exact while only Currency and whole numbers come in.
struct Accumulator {
    enum class Kind : quint8 { None, Int, Cur, Dbl };
    Kind kind = Kind::None;
    qint64 count = 0;
    qint64 isum = 0;
    vtext::Currency csum;
    double dsum = 0;
    QVariant min;
    QVariant max;

    void add(const QVariant &v);
    void addRecord() { ++count; }
    QVariant value(SummaryFunction f) const;
};

struct Summary {
    enum class Scope : quint8 { Report, Page, Group };
    Scope scope = Scope::Report;
    int level = 0; // Group: the group's index
    const ReportObject *object = nullptr; // as designed: field, formula, function
};

// One printing of a section: its items relative to the section's top-left corner.
struct Band {
    std::vector<PageItem> items;
    std::vector<int> deferred; // per item: index into Engine::m_deferred, or -1
    int height = 0;
    int sectionIndex = -1;
    bool suppressed = false;
};

// An object whose text depends on the page it lands on (page number, page count): its text is
// written once every page is known.
struct Deferred {
    ReportObject object;
    int row = -1;
    int recordNumber = 0;
    int groupNumber = 0;
    int groupRecord = 0;
    int page = -1;
    size_t item = 0;
};

class Engine {
public:
    Engine(const LayoutInput &input, const LayoutOptions &options);
    std::shared_ptr<PageModel> run();

    // for FormatContext and the formula context
    QVariant fieldValue(const QString &name, int row) const;
    int recordNumber() const { return m_recordNumber; }
    int pageNumber() const { return m_pageNumber; }
    QVariant variable(Variable v, int row, const Deferred *deferred) const;

private:
    friend class FormulaContext;

    // layoutsection.cpp
    Band formatSection(int sectionIndex, int row, bool repeated);
    QVariant summaryValue(int id, int sectionIndex, int row) const;
    QVariant objectValue(
        const ReportObject &o, int summaryId, int sectionIndex, int row, const EvalContext &ctx);
    QImage pictureFor(const ReportObject &o, int row);
    std::shared_ptr<const Expression> formula(const QString &text) const;
    void emitBox(Band &band, const QRect &r, const ReportObject &o, int row) const;

    // layout.cpp
    void openPage(bool first);
    void finishPage();
    void newPage();
    void place(Band &band, bool keepTogether);
    void placeColumns(Band &band, const Section &s);
    void flushColumns();
    void append(Band &band, int dx, int dy);
    void placeSections(const std::vector<int> &sections, int row, bool repeated = false);
    void keepWithNext(const std::vector<Band> &details, size_t first);
    int bodyBottom() const;
    QVariant contribution(int id, int row) const;
    void accumulate(int row);
    void resetPageSums();
    void resolveDeferred();
    void sortByGroups();

    const Design &m_design;
    const DataTable *m_data;
    // The printing order when groups ask for their rows together: position -> data row.
    std::vector<int> m_rowOrder;
    const QHash<QString, FormatCallback> *m_callbacks;
    PathResolver m_resolver;
    LayoutOptions m_options;
    std::shared_ptr<PageModel> m_model;
    std::unique_ptr<FontTable> m_fonts;

    // binding
    struct Binding {
        int column = -1;
        bool typed = false;
        dao::FieldType type = dao::FieldType::Unknown;
    };
    mutable QHash<QString, Binding> m_bindings;
    mutable QHash<QString, std::shared_ptr<const Expression>> m_formulas;
    QCache<QString, QImage> m_images { 64 };

    // sections by kind
    std::vector<int> m_reportHeaders, m_pageHeaders, m_details, m_reportFooters, m_pageFooters;
    std::vector<std::vector<int>> m_groupHeaders, m_groupFooters;
    std::vector<int> m_sectionGroup; // per section: its group's index or -1

    // summaries: ids per object position
    std::vector<Summary> m_summaries;
    std::vector<std::vector<int>> m_summaryIds; // [section][object] -> id or -1
    std::vector<Accumulator> m_current, m_committed;
    int m_pendingRow = -1;

    // groups
    int m_groupCount = 0;
    std::vector<QVariant> m_keys; // rows x groups
    std::vector<int> m_groupStart, m_groupNumber, m_groupRecord;
    std::vector<bool> m_groupHeaderPrinted;
    std::vector<bool> m_groupOpen;

    // progress
    int m_rows = 0;
    int m_row = -1; // the row being printed
    int m_lastPlacedRow = -1;
    int m_recordNumber = 0;
    int m_pageNumber = 0;
    bool m_pageOpen = false;
    bool m_pageFresh = true;
    bool m_breakPending = false;
    int m_y = 0;
    int m_footerReserve = 0;

    // columns of the details
    int m_colSection = -1;
    int m_col = 0;
    int m_colTop = 0; // across: the row's top; down: the block's top
    int m_colHeight = 0; // across: the row's height; down: the lowest bottom
    int m_colY = 0; // down: the next free position in the current column

    std::vector<Deferred> m_deferred;
};

} // namespace report::detail
