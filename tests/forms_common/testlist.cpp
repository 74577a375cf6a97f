/*
 * Builds the list windows the tests drive from a TestListSpec: the two spec functions describe a
 * contractor list and a sales-document list, and TestList turns a spec into a DataGrid over a
 * QueryListModel under a cool bar, adding a SumsStrip only when the spec carries a sums query.
 * KarRefresh is the one path that loads rows. It merges the user filter into the spec's
 * conditions, re-reads the filter's parameters, and runs the query. If the order is rejected it
 * falls back to order "1". While the strip is shown it also recomputes the sums. Header clicks
 * rewrite orderText through GridSortOrder and then refresh. openTestList registers, shows and
 * loads a window in that order.
 */
#include "testlist.h"

#include "core/connection.h"
#include "core/errorreport.h"
#include "core/trap.h"
#include "forms_common/filters.h"
#include "forms_common/layouts.h"
#include "forms_common/sortorder.h"
#include "platform/db/error.h"
#include "platform/ui/modal.h"
#include "platform/ui/windows.h"

#include <QLabel>
#include <QVBoxLayout>

TestListSpec contractorList()
{
    TestListSpec s;
    // Each column pairs a caption with a display format, and an empty format shows the value as
    // read. The seven columns line up one to one with the seven select items below.
    s.columns = { { QStringLiteral("Symbol"), QString() }, { QStringLiteral("Nazwa"), QString() },
        { QStringLiteral("Miejscowość"), QString() },
        { QStringLiteral("Aktywny"), QStringLiteral("Yes/No") },
        { QStringLiteral("Dni"), QString() },
        { QStringLiteral("Data zapisu"), QStringLiteral("Short Date") },
        { QStringLiteral("Rachunek"), QString() } };
    s.select = { QStringLiteral("swkon.symbol"), QStringLiteral("swkon.nazwa"),
        QStringLiteral("swkon.Miejscowosc"), QStringLiteral("swkon.Aktywny"),
        QStringLiteral("swkon.TerDni"), QStringLiteral("swkon.Datazap"),
        QStringLiteral(
            "swkon.RachLk || ' ' || swkon.RachBank || ' ' || swkon.Rachunek As [Konto]") };
    s.from = QStringLiteral("swkon");
    s.caption = QStringLiteral("Kontrahenci");
    s.section = QStringLiteral("Kontrahenci");
    return s;
}

TestListSpec documentList()
{
    TestListSpec s;
    s.name = QStringLiteral("karTESTDOK");
    s.caption = QStringLiteral("Dokumenty sprzedaży");
    s.section = QStringLiteral("Dokumenty sprzedaży");
    // Eight columns against eight select items. The sums query further down has eight items as
    // well, in the same order.
    s.columns = { { QStringLiteral("Rejestr"), QString() },
        { QStringLiteral("Dokument"), QString() }, { QStringLiteral("Numer"), QString() },
        { QStringLiteral("Data wyst."), QStringLiteral("Short Date") },
        { QStringLiteral("Nabywca"), QString() },
        { QStringLiteral("Netto"), QStringLiteral("#,##0.00") },
        { QStringLiteral("Brutto"), QStringLiteral("#,##0.00") },
        { QStringLiteral("Zapłacono"), QStringLiteral("#,##0.00") } };
    s.select = { QStringLiteral("fadok.Indrsp"), QStringLiteral("fadok.Inddok"),
        QStringLiteral("fadok.Numer"), QStringLiteral("fadok.Datawyst"),
        QStringLiteral("swkon.nazwa"), QStringLiteral("fadok.WartNetto"),
        QStringLiteral("fadok.WartBrutto"), QStringLiteral("fadok.Zaplacono") };
    s.from = QStringLiteral("fadok, swkon");
    s.where = QStringLiteral("fadok.Indkon = swkon.Indkon");
    s.keys = { QStringLiteral("fadok.Indrsp"), QStringLiteral("fadok.Numer") };
    s.order = QStringLiteral("fadok.rok DESC, fadok.miesiac DESC, Val(fadok.numer) DESC ");
    // Column 2 is "Numer". This index and numberOrder are handed to GridSortOrder and
    // SortOrderTerms for sorting on that column.
    s.numberColumn = 2;
    s.numberOrder = QStringLiteral("fadok.rok DESC, fadok.miesiac DESC, Val(fadok.numer) DESC ");
    // Select item i lands in strip column i + 1, because the strip has an extra column 0. So
    // count(*) shows in strip column 2 and sum(WartNetto) in column 6, as test_sumsrow reads them.
    // SumQueryFor adds the list's current conditions to this text.
    s.sumsSelect = QStringLiteral("SELECT null, count(*), null, null, null, sum(fadok.WartNetto), "
                                  "sum(fadok.WartBrutto), sum(fadok.Zaplacono) FROM fadok, swkon "
                                  "WHERE fadok.Indkon = swkon.Indkon");
    return s;
}

TestList::TestList(const TestListSpec &spec, const dao::Database &db, QWidget *parent)
    : QWidget(parent)
    , orderText(spec.order)
    , m_spec(spec)
    , m_grid(new vui::DataGrid(this))
    , m_data(new vui::QueryListModel(this))
    , m_cool(new CoolBar(this))
{
    setObjectName(spec.name);
    setWindowTitle(spec.caption);
    vui::setWindowTag(this, vui::kTagKartoteka);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_data->setDatabase(db);
    m_data->setColumns(spec.columns);
    m_grid->setDataSource(m_data);
    // Three placeholder bands, each a label at least 60 pixels wide, added with 900 as the band
    // size.
    for (const char *band : { "Szukaj", "Filtr", "Okres" }) {
        auto *l = new QLabel(QString::fromLatin1(band));
        l->setMinimumWidth(60);
        m_cool->addBand(l, 900);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_cool);
    layout->addWidget(m_grid, 1);
    // With no sums query m_strip stays null, so KarSumuj on such a window goes to
    // vui::missingMember.
    if (!spec.sumsSelect.isEmpty()) {
        m_strip = new SumsStrip(this);
        m_strip->attach(m_grid);
        layout->addWidget(m_strip);
    }
    // Works on a copy of orderText, so a click that GridSortOrder turns down leaves the order and
    // the rows as they were. The grid's current column selection range is passed along.
    connect(m_grid, &vui::DataGrid::headClick, this, [this](int column) {
        QString order = orderText;
        if (GridSortOrder(order, column, m_grid->selStartCol(), m_grid->selEndCol(),
                m_spec.numberColumn, m_spec.numberOrder)) {
            orderText = order;
            KarRefresh(true);
        }
    });
    resize(900, 500);
}

QString TestList::RegSection() const
{
    if (noSection)
        vui::missingMember("RegSection");
    return m_spec.section;
}

void TestList::headClick(int column, bool ctrl)
{
    // Selects the clicked column first, so that the grid matches the single-column range handed to
    // GridSortOrder.
    m_grid->setColumnSelection(column, column);
    QString order = orderText;
    if (GridSortOrder(
            order, column, column, column, m_spec.numberColumn, m_spec.numberOrder, ctrl)) {
        orderText = order;
        KarRefresh(true);
    }
}

void TestList::KarRefresh(bool useFilter, const QString &query, const QString &queryHaving,
    const QString &opisFiltr, const QString &nazwaFiltr)
{
    // refreshes and lastHaving are only recorded for the tests to read. The HAVING text never
    // reaches the query.
    ++refreshes;
    lastHaving = queryHaving;
    // Empty arguments keep the earlier values, so KarRefresh(true) reruns the last user filter.
    if (!query.isEmpty())
        userWhere = query;
    if (!opisFiltr.isEmpty())
        userOpis = opisFiltr;
    if (!nazwaFiltr.isEmpty())
        userNazwa = nazwaFiltr;
    // Without the filter, all four pieces of user filter state are dropped before the query is
    // built.
    if (!useFilter) {
        userWhere.clear();
        userParams.clear();
        userOpis.clear();
        userNazwa.clear();
    }
    // Read at every refresh, as a window that keeps only the text would: the values must be the
    // ones handed to this window, whatever another window was handed since.
    userParams = userWhere.isEmpty() ? QVariantList() : UserFilterParams(this, userWhere);
    vui::QuerySpec q;
    q.columns = m_spec.select;
    q.from = m_spec.from;
    q.keys = m_spec.keys;
    // The user condition starts with " And ...". With no condition of its own, the window gets "1
    // = 1" first, giving for example "1 = 1 And ( fadok.WartNetto < ? )".
    q.where
        = m_spec.where.isEmpty() && !userWhere.isEmpty() ? QStringLiteral("1 = 1") : m_spec.where;
    q.where += userWhere;
    q.params = userParams;
    Trapped(windowTitle() + QStringLiteral(":KarRefresh"), [&] {
        try {
            q.order = SortOrderTerms(orderText, m_spec.numberOrder, int(q.columns.size()));
            m_data->setQuery(q);
        } catch (const dao::Error &e) {
            // Only a rejected ORDER BY is handled here. Every other database error goes on to
            // Trapped.
            if (e.number() != dao::err::OrderByRejected)
                throw;
            // The fallback order "1" is kept in orderText, so later refreshes use it too.
            orderText = QStringLiteral("1");
            q.order = SortOrderTerms(orderText, m_spec.numberOrder, int(q.columns.size()));
            m_data->setQuery(q);
        }
        // A hidden strip is not recomputed here; KarSumuj(true) fills it when it is shown.
        if (m_strip && !m_strip->isHidden()) {
            const SumQuery sums = SumQueryFor(m_spec.sumsSelect, q);
            GridSumExecute(sums.sql, sums.params, m_grid, m_strip->gridSuma);
        }
    });
    FiltrStatusShow(userWhere, userNazwa, this);
}

void TestList::KarSaveParam(const QString &opcja)
{
    BarsSaveWidth(m_cool, windowTitle());
    ColumnsSaveWidth(m_grid, windowTitle(), opcja);
}

void TestList::KarSumuj(bool show)
{
    if (!m_strip)
        vui::missingMember("KarSumuj");
    // left is handed to GridSumActivate by reference; its value after the call is not read.
    int left = 30;
    GridSumActivate(show, m_grid, m_strip, m_strip->gridSuma, left);
    if (!m_strip->isHidden()) {
        // Takes the model's current query, so the sums follow the user filter that is in force.
        const SumQuery sums = SumQueryFor(m_spec.sumsSelect, m_data->query());
        GridSumExecute(sums.sql, sums.params, m_grid, m_strip->gridSuma);
    }
}

TestList *openTestList(const TestListSpec &spec, const dao::Database &db)
{
    auto *list = new TestList(spec, db);
    vui::windows().add(list);
    vui::showChild(list);
    // Loads the rows with the filter cleared. Row 0 becomes current only when there is at least
    // one row.
    list->KarRefresh(false);
    if (list->DataSource()->rowCount() > 0)
        list->grid()->setRow(0);
    return list;
}
