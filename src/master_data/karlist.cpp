/*
 * Drives a configurable dictionary list window from a KarListConfig: build creates the bar with a
 * group combo, prefix text boxes and buttons, plus a grid over a query model, and open then loads
 * them. Every refresh rebuilds a quick filter from the controls (KarSzybkiFiltr), joins it with
 * the configured condition and any stored user filter (KarQuerySpec) and reloads the model in the
 * saved order (KarRunQuery). The members KarQuery, KarOpisFiltr, KarNazwaFiltr, KarOrder and
 * KarEditor carry the filter, order and open editor between calls. Free functions hold the rules
 * that need no window: the in-use test and the delete, which runs inside one transaction.
 */
#include "master_data/karlist.h"

#include "core/connection.h"
#include "core/regstore.h"
#include "core/trap.h"
#include "core/user.h"
#include "forms_common/coolbar.h"
#include "forms_common/filters.h"
#include "forms_common/gridselect.h"
#include "forms_common/layouts.h"
#include "forms_common/sortorder.h"
#include "main_window/contextmenu.h"
#include "platform/db/error.h"
#include "platform/db/functions.h"
#include "platform/ui/cursor.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/host.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/prompts.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>

// ---- rules without a window --------------------------------------------------------------------

KarSzybki KarSzybkiFiltr(const QString &groupField, const QString &groupOpis,
    const QVariant &groupValue, const QString &groupText, const QList<KarFiltrTekst> &boxes,
    const QStringList &texts)
{
    KarSzybki s;
    // A group condition is added only for a set value; an invalid, Null or empty-text group adds
    // nothing, so the list is not limited to a group.
    if (groupValue.isValid() && !groupValue.isNull() && !groupValue.toString().isEmpty()) {
        s.conditions << groupField + QStringLiteral(" = ?");
        s.params << groupValue;
        s.opis += groupOpis + groupText + QStringLiteral("; ");
    }
    // Boxes and texts pair by index; a missing text, when texts is shorter than boxes, reads as
    // empty and that box is skipped.
    for (int i = 0; i < boxes.size(); ++i) {
        const QString text = texts.value(i);
        if (text.isEmpty())
            continue;
        const KarFiltrTekst &box = boxes.at(i);
        // A text beginning with a digit searches the box's digitField when one is configured, e.g.
        // "12" filters digitField while "ab" filters field; with no digitField every text uses
        // field.
        const bool digit = !box.digitField.isEmpty() && text.at(0) >= QLatin1Char('0')
            && text.at(0) <= QLatin1Char('9');
        s.conditions << (digit ? box.digitField : box.field)
                + QStringLiteral(" LIKE ? ESCAPE '\\'");
        // Each box is a prefix match: a '*' is appended and dao::likePattern builds the argument
        // for the LIKE, whose ESCAPE clause declares backslash. Params are appended in the same
        // order as the ? placeholders.
        s.params << dao::likePattern(text + QLatin1Char('*'));
        s.opis += (digit ? box.digitOpis : box.opis) + text + QStringLiteral("; ");
    }
    return s;
}

const QList<KarUzycie> &KontrahentUzycia()
{
    // The document tables and fields that hold a contractor key; KarWUzyciu treats a match in any
    // of them as in use.
    static const QList<KarUzycie> uses { { QStringLiteral("fadok"), QStringLiteral("Indkon") },
        { QStringLiteral("zmdok"), QStringLiteral("Indkon") },
        { QStringLiteral("trdok"), QStringLiteral("Indkon") },
        { QStringLiteral("mgdok"), QStringLiteral("Indkon") },
        { QStringLiteral("kadok"), QStringLiteral("Indkon") } };
    return uses;
}

const QList<KarUzycie> &ProduktUzycia()
{
    // trdok is listed twice, once per product field, so a key found in either Indpro or Indpro2
    // counts as in use.
    static const QList<KarUzycie> uses { { QStringLiteral("fapoz"), QStringLiteral("Indpro") },
        { QStringLiteral("zmpoz"), QStringLiteral("Indpro") },
        { QStringLiteral("mgpoz"), QStringLiteral("Indpro") },
        { QStringLiteral("trdok"), QStringLiteral("Indpro") },
        { QStringLiteral("trdok"), QStringLiteral("Indpro2") } };
    return uses;
}

bool KarWUzyciu(dao::Database &db, const QList<KarUzycie> &uses, const QVariant &key)
{
    // Stops at the first table that holds the key; tables the database lacks are skipped, so an
    // empty list, or one whose tables are all absent, gives false.
    for (const KarUzycie &u : uses) {
        if (!db.tableExists(u.table))
            continue;
        // Only whether any value comes back matters; LIMIT 1 keeps the lookup from reading past
        // the first match.
        const QVariant found
            = db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                            .arg(dao::quoteIdentifier(u.table), dao::quoteIdentifier(u.field)),
                { key });
        if (found.isValid() && !found.isNull())
            return true;
    }
    return false;
}

KarUsunWynik KarUsun(dao::Database &db, const QString &table, const QString &keyField,
    const QVariant &key, const QList<KarUzycie> &uses)
{
    // The write lock is held from the test on: no document can name the row between the test
    // and the delete.
    dao::Transaction t(db);
    // An empty uses list skips the test altogether. On a refusal the function returns before
    // commit, so this transaction commits nothing.
    if (!uses.isEmpty() && KarWUzyciu(db, uses, key))
        return KarUsunWynik::WUzyciu;
    // Removes every row carrying the key; both identifiers are quoted and the key is bound as a
    // parameter.
    db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                   .arg(dao::quoteIdentifier(table), dao::quoteIdentifier(keyField)),
        { key });
    t.commit();
    return KarUsunWynik::Usunieto;
}

// ---- the window ----------------------------------------------------------------------------

namespace {

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Auto-default is off, so only the button explicitly set as default (Wybierz) takes that role.
    b->setAutoDefault(false);
    return b;
}

// A band: a named box with a label and its control.
QWidget *band(const QString &name, const QString &label, QWidget *control)
{
    // The control gets stretch factor 1 and widens with the band while the label keeps its size;
    // the label is the control's buddy, so its mnemonic moves focus to the control. An empty label
    // leaves only the control.
    auto *box = new QWidget;
    box->setObjectName(name);
    auto *l = new QHBoxLayout(box);
    l->setContentsMargins(2, 1, 2, 1);
    if (!label.isEmpty()) {
        auto *lbl = new QLabel(label, box);
        lbl->setBuddy(control);
        l->addWidget(lbl);
    }
    l->addWidget(control, 1);
    return box;
}

const QString kStandardWidths
    = QStringLiteral("Standardowa szerokość kolumn tablicy zostanie ustawiona po ponownym otwarciu "
                     "okna.");

} // namespace

KarList::KarList(KarListConfig config, QWidget *parent)
    : QWidget(parent)
    , m_cfg(std::move(config))
{
    // build must come before open: open enables buttons, places bands and loads the combo and grid
    // that build creates.
    setObjectName(m_cfg.name);
    setWindowTitle(m_cfg.caption);
    vui::setWindowTag(this, vui::kTagKartoteka);
    build();
    open();
}

KarList::~KarList()
{
    // Unloaded with the main window or by a test: the editor goes with its opener.
    if (KarEditor)
        RecordEditorRelease(KarEditor);
}

void KarList::build()
{
    m_bar = new CoolBar(this);
    m_bar->setObjectName(m_cfg.barName);

    m_cmbGrupa = new vui::KelCombo;
    m_cmbGrupa->setObjectName(QStringLiteral("cmbGrupa"));
    m_cmbGrupa->setSql(m_cfg.groupSql);
    m_cmbGrupa->setSlownik(m_cfg.groupSlownik);
    m_cmbGrupa->setEmptyText(QStringLiteral(" "));
    m_bar->addBand(band(QStringLiteral("pboxGrupa"), m_cfg.groupLabel, m_cmbGrupa), 1200, 2600);
    // A group change refreshes at once, except while open is loading the sources (m_opening); open
    // runs its own refresh afterwards.
    connect(m_cmbGrupa, &vui::KelCombo::valueChanged, this, [this] {
        if (!m_opening)
            KarRefresh(false);
    });

    for (const KarFiltrTekst &t : m_cfg.texts) {
        auto *edit = new QLineEdit;
        edit->setObjectName(t.control);
        m_texts << edit;
        QString pbox = t.control;
        // The band name comes from the control name with its first three characters replaced, e.g.
        // txtNazwa gives pboxNazwa.
        pbox.replace(0, 3, QStringLiteral("pbox"));
        m_bar->addBand(band(pbox, t.label, edit), 1000, 2200);
        // Enter presses the default button, Wybierz.
        connect(edit, &QLineEdit::returnPressed, this, [this] { cmdWybierz_Click(); });
    }

    auto *buttons = new QWidget;
    buttons->setObjectName(QStringLiteral("pboxButtons"));
    auto *bl = new QHBoxLayout(buttons);
    bl->setContentsMargins(2, 1, 2, 1);
    m_cmdWybierz = button(buttons, "cmdWybierz", QStringLiteral("Wybierz"));
    m_cmdWybierz->setDefault(true);
    m_cmdNowy = button(buttons, "cmdNowy", QStringLiteral("No&wy"));
    m_cmdPopraw = button(buttons, "cmdPopraw", QStringLiteral("Popr&aw"));
    m_cmdUsun = button(buttons, "cmdUsun", QStringLiteral("&Usuń"));
    m_cmdZamknij = button(buttons, "cmdZamknij", QStringLiteral("Zamkn&ij"));
    for (QPushButton *b : { m_cmdWybierz, m_cmdNowy, m_cmdPopraw, m_cmdUsun, m_cmdZamknij })
        bl->addWidget(b);
    m_bar->addBand(buttons, 4000, 5000);
    connect(m_cmdWybierz, &QPushButton::clicked, this, [this] { cmdWybierz_Click(); });
    connect(m_cmdNowy, &QPushButton::clicked, this, [this] { cmdNowy_Click(); });
    connect(m_cmdPopraw, &QPushButton::clicked, this, [this] { cmdPopraw_Click(); });
    connect(m_cmdUsun, &QPushButton::clicked, this, [this] { cmdUsun_Click(); });
    connect(m_cmdZamknij, &QPushButton::clicked, this, [this] { close(); });

    // KarMakeGrid sets m_data and m_grid through its reference parameters; all the connections
    // below depend on them.
    KarMakeGrid(this, m_cfg.gridName, m_cfg.dataName, m_cfg.columns, m_cfg.widths, m_data, m_grid);
    for (int c : m_cfg.hiddenColumns)
        m_grid->setColumnVisible(c, false);

    ListHeadClicks(this, m_grid, [this](int column, bool ctrl) { headClick(column, ctrl); });
    // Moving to another row makes an open editor follow the new current key.
    connect(m_grid, &vui::DataGrid::rowColChange, this,
        [this] { RecordEditorFollow(KarEditor, currentKey()); });
    connect(m_grid, &vui::DataGrid::dblClick, this, [this] { cmdPopraw_Click(); });
    connect(m_grid, &vui::DataGrid::keyDown, this,
        [this](int key, Qt::KeyboardModifiers mods) { gridKey(key, mods); });
    connect(m_grid, &vui::DataGrid::mouseUp, this,
        [this](
            Qt::MouseButton b, Qt::KeyboardModifiers, const QPoint &pos) { gridMouseUp(b, pos); });
    // With fullGridKeys the viewport is filtered so that modified left clicks select rows
    // (eventFilter), and gridKey handles F4, Delete and F5.
    if (m_cfg.fullGridKeys)
        m_grid->viewport()->installEventFilter(this);

    // Keys the window sees before its controls.
    ListFocusKey(this, QKeySequence(Qt::ALT | Qt::Key_Right), m_grid);
    ListFocusKey(this, QKeySequence(Qt::ALT | Qt::Key_Left), m_cmbGrupa);

    ListLayout(this, m_bar, m_grid);

    // activated and deactivated keep m_active and switch the main window's list menu items.
    ListFollowActivation(
        this, &m_active, [this] { activated(); }, [this] { deactivated(); });
    resize(1000, 600);
}

void KarList::open()
{
    vui::BusyCursor busy;
    m_opening = true;
    // Editing buttons are disabled for a read-only user; the delete also checks write rights when
    // it runs.
    const bool editing = !UserReadOnly(QString(), 0);
    for (QPushButton *b : { m_cmdNowy, m_cmdPopraw, m_cmdUsun })
        b->setEnabled(editing);
    // Bands are placed now only on a visible window; otherwise showEvent places them later.
    placeBands();
    ColumnsSetWidth(m_grid, m_cfg.caption);
    // With no saved order the first column, "1", is used.
    KarOrder = RegParProgRead(settingOrder(), QStringLiteral("1"));
    KarOpenSources(m_data, m_cmbGrupa, m_cfg.caption);
    m_opening = false;
    KarRefresh(false);
    GridRefresh();
    // Selects the first row when the query returned data and no row is current.
    if (m_data->recordCount() > 0 && m_grid->row() < 0)
        m_grid->setRow(0);
}

QVariant KarList::currentKey() const
{
    // The key is column 0 of the current row; no current row, or one past the end, gives an
    // invalid QVariant.
    const int row = m_grid->row();
    if (row < 0 || row >= m_data->recordCount())
        return QVariant();
    return m_data->value(row, 0);
}

void KarList::KarRefresh(bool useFilter, const QString &query, const QString &queryHaving,
    const QString &opisFiltr, const QString &nazwaFiltr)
{
    Q_UNUSED(queryHaving);
    vui::BusyCursor busy;
    QStringList texts;
    for (QLineEdit *e : m_texts)
        texts << e->text();
    const KarSzybki quick = KarSzybkiFiltr(m_cfg.groupField, m_cfg.groupOpis, m_cmbGrupa->Value(),
        m_cmbGrupa->Text(), m_cfg.texts, texts);
    // The quick filter is rebuilt from the controls on every call. The stored query, its
    // description and its name change only when a non-empty value is passed, so a call without
    // them keeps the previous ones.
    KarOpisSzybki = quick.opis;
    if (!opisFiltr.isEmpty())
        KarOpisFiltr = opisFiltr;
    if (!query.isEmpty())
        KarQuery = query;
    if (!nazwaFiltr.isEmpty())
        KarNazwaFiltr = nazwaFiltr;

    // Without useFilter the stored filter is dropped and the plain caption restored, e.g. Wybierz
    // or F5 leave only the quick filter and the configured condition.
    if (!useFilter) {
        KarQuery.clear();
        KarOpisFiltr.clear();
        KarNazwaFiltr.clear();
        setWindowTitle(m_cfg.caption);
    }
    KarRunQuery(
        KarQuerySpec(m_cfg.select, m_cfg.from, m_cfg.keyField, m_cfg.where, quick, KarQuery, this),
        KarOrder, m_cfg.caption, m_data, m_grid);
    FiltrStatusShow(KarQuery, KarNazwaFiltr, this);
}

void KarList::KarRefreshRow(const QString &opcja, const QVariant &key, const QDate &date)
{
    Q_UNUSED(date);
    const vui::UpdatesHeld held(m_cfg.freezeOnRefreshRow ? this : nullptr);
    // a is the current row's distance from the top visible row (0 with no row). After the refresh
    // the found row is put back at that distance, e.g. row 40 shown 5 below the top makes row 35
    // the top.
    const int a = m_grid->row() < 0 ? 0 : m_grid->row() - m_grid->topRow();
    KarRefresh(true);
    {
        vui::BusyCursor busy;
        try {
            // The key is looked up as a 64-bit integer; a key not found (negative row) leaves the
            // grid where the refresh put it.
            const int b = m_data->rowOf(QVariant(key.toLongLong()));
            if (b >= 0) {
                m_grid->setRow(b);
                // A new record is only selected, not scrolled to a, because a was measured from
                // the row that was current before it existed.
                if (opcja != vui::kTagNowy)
                    m_grid->setTopRow(qMax(0, b - a));
            }
        } catch (const std::exception &) {
            // The list stays where the refresh left it.
        }
    }
}

void KarMakeGrid(QWidget *owner, const QString &gridName, const QString &dataName,
    const QList<vui::GridColumn> &columns, const QList<int> &widths, vui::QueryListModel *&data,
    vui::DataGrid *&grid)
{
    data = new vui::QueryListModel(owner);
    data->setObjectName(dataName);
    data->setColumns(columns);
    grid = new vui::DataGrid(owner);
    grid->setObjectName(gridName);
    grid->setDataSource(data);
    // Widths are in twips and applied by column index; columns past the end of the list keep their
    // default width.
    for (int c = 0; c < widths.size(); ++c)
        grid->setColumnWidthTwips(c, widths.at(c));
}

vui::QuerySpec KarQuerySpec(const QStringList &select, const QString &from, const QString &keyField,
    const QString &where, const KarSzybki &quick, const QString &storedFilter, QWidget *owner)
{
    vui::QuerySpec q;
    q.columns = select;
    q.from = from;
    q.keys = { keyField };
    QStringList conditions;
    if (!where.isEmpty())
        conditions << where;
    conditions << quick.conditions;
    // Conditions join with AND: the configured condition first, then the quick ones, whose params
    // are the only params so far.
    q.where = conditions.join(QStringLiteral(" AND "));
    q.params = quick.params;
    // A stored filter is appended with no separator, so its text must carry its own connective; 1
    // = 1 gives it something to follow when no other condition exists. Its params follow the quick
    // ones, in placeholder order.
    if (!storedFilter.isEmpty()) {
        if (q.where.isEmpty())
            q.where = QStringLiteral("1 = 1");
        q.where += storedFilter;
        q.params += UserFilterParams(owner, storedFilter);
    }
    return q;
}

void KarOpenSources(vui::QueryListModel *data, vui::KelCombo *group, const QString &caption)
{
    data->setDatabase(BaseDatabase);
    group->setDatabase(BaseDatabase);
    // Clicks are blocked while the combo reloads its list, so loading it does not act as a user's
    // choice.
    group->setBlockClick(true);
    Trapped(caption + QStringLiteral(":Form_Load"), [&] { group->Refresh(); });
    group->setBlockClick(false);
}

void KarRunQuery(vui::QuerySpec q, const QString &order, const QString &caption,
    vui::QueryListModel *data, vui::DataGrid *grid)
{
    Trapped(caption + QStringLiteral(":KarRefresh"), [&] {
        // The order text becomes sort terms checked against the query's column count; the
        // left-most visible column is restored after the reload, so the grid does not scroll back
        // sideways.
        q.order = SortOrderTerms(order, QString(), int(q.columns.size()));
        const int left = grid->leftCol();
        data->setQuery(q);
        grid->setLeftCol(left);
    });
}

void KarSaveLayout(const QString &opcja, QString &order, const QString &resetOrder,
    const QString &caption, CoolBar *bar, vui::DataGrid *grid, const std::function<void()> &refresh,
    QWidget *owner)
{
    // Option "0" resets: the configured order is restored, the list refreshed, and the user told
    // that standard widths return on reopening. For every option the order, band widths and column
    // widths are then saved under the caption.
    if (opcja == QLatin1String("0")) {
        order = resetOrder;
        refresh();
        vui::msgBox(kStandardWidths, vui::Buttons::Ok, vui::Icon::Information,
            vui::Answer::NoAnswer, QString(), owner);
    }
    RegParProgSave(QStringLiteral("Order ") + caption, order);
    BarsSaveWidth(bar, caption);
    ColumnsSaveWidth(grid, caption, opcja);
}

void KarList::KarSaveParam(const QString &opcja)
{
    KarSaveLayout(
        opcja, KarOrder, m_cfg.resetOrder, m_cfg.caption, m_bar, m_grid,
        [this] { KarRefresh(true); }, this);
}

void KarList::BaseChange()
{
    // A database switch reopens the window against BaseDatabase and drops the editor, whose record
    // key came from the previous database.
    vui::BusyCursor busy;
    open();
    RecordEditorDrop(KarEditor);
}

void KarGridFont(vui::DataGrid *grid, const QString &setting)
{
    // A setting that is not a positive number leaves the font as it is, e.g. " 9.5 " gives 9.5 pt
    // to cells and header, while "" or "0" changes nothing.
    bool ok = false;
    const double size = setting.trimmed().toDouble(&ok);
    if (!ok || size <= 0)
        return;
    QFont f = grid->font();
    f.setPointSizeF(size);
    grid->setFont(f);
    grid->horizontalHeader()->setFont(f);
    grid->viewport()->update();
}

void KarList::GridRefresh()
{
    KarGridFont(m_grid, RegSettings().OpcjaCzcionkaSlownika);
}

void KarList::cmdWybierz_Click()
{
    KarRefresh(false);
}

void KarList::headClick(int column, bool ctrl)
{
    if (KarHeadOrder(KarOrder, m_grid, column, ctrl))
        KarRefresh(true);
}

void KarList::cmdNowy_Click()
{
    // A new record starts in the group chosen in the combo; Popraw passes the current key and no
    // group instead.
    RecordEditorOpen(KarEditor,
        { m_cfg.editorName, m_cfg.editorFactory, this,
            vui::host() ? vui::host()->window() : nullptr, vui::kTagNowy, QVariant(),
            m_cmbGrupa->Value() });
}

void KarList::cmdPopraw_Click()
{
    RecordEditorOpen(KarEditor,
        { m_cfg.editorName, m_cfg.editorFactory, this,
            vui::host() ? vui::host()->window() : nullptr, vui::kTagPopraw, currentKey(),
            QVariant() });
}

void KarList::cmdUsun_Click()
{
    const QString procedure = m_cfg.caption + QStringLiteral(":UsunClick");
    Trapped(procedure, [&] {
        const int row = m_grid->row();
        // With no current row, a NoCurrentRecord error is raised and Trapped handles it.
        if (row < 0 || row >= m_data->recordCount())
            dao::raise(dao::err::NoCurrentRecord, QStringLiteral("DAO.Recordset"));
        const QVariant key = m_data->value(row, 0);
        // Rights are checked where the write runs, not only by the disabled button.
        if (!UserWriteCheck())
            return;
        if (vui::msgBox(m_cfg.deleteQuestion(m_data, row), vui::Buttons::YesNo, vui::Icon::Question,
                vui::Answer::No, QStringLiteral("Komunikat"), this)
            != vui::Answer::Yes)
            return;
        // The neighbour is chosen before the delete so the list can reselect it: the next row,
        // else the previous one, else 0 when this was the only row.
        QVariant neighbour = 0;
        if (row + 1 < m_data->recordCount())
            neighbour = m_data->value(row + 1, 0);
        else if (row > 0)
            neighbour = m_data->value(row - 1, 0);
        // The in-use message is built now, while the row's data is still in the model.
        const QString inUse = m_cfg.inUseMessage ? m_cfg.inUseMessage(m_data, row) : QString();
        KarUsunWynik wynik;
        {
            vui::BusyCursor busy;
            wynik = KarUsun(BaseDatabase, m_cfg.table, m_cfg.tableKey, key, m_cfg.uses);
        }
        // A refused delete shows the message and leaves the list as it was, with no refresh.
        if (wynik == KarUsunWynik::WUzyciu) {
            vui::msgBox(inUse, vui::Buttons::Ok, vui::Icon::Information, vui::Answer::NoAnswer,
                QStringLiteral("Komunikat"), this);
            return;
        }
        // The refresh keeps the stored filter and reselects the neighbour at the old distance from
        // the top.
        KarRefreshRow(QStringLiteral("Usun"), neighbour);
    });
}

void KarList::activated()
{
    // The same four menu items are enabled here and disabled in deactivated; printing is enabled
    // only for a user who may edit.
    m_active = true;
    if (vui::MainWindowHost *h = vui::host()) {
        for (const char *name : { "mnuKarFiltr", "mnuKarZnajdz", "mnuEdycjaZaznaczWiersze",
                 "mnuEdycjaKopiujWiersze" }) {
            if (QAction *a = h->action(QString::fromLatin1(name)))
                a->setEnabled(true);
        }
    }
    MenuSumujEnable(false, false);
    if (!UserReadOnly(QString(), 0))
        MenuDrukujEnable(true);
    MenuFiltrEnable(true);
    FiltrStatusShow(KarQuery, KarNazwaFiltr, this);
}

void KarList::deactivated()
{
    m_active = false;
    if (vui::MainWindowHost *h = vui::host()) {
        for (const char *name : { "mnuKarFiltr", "mnuKarZnajdz", "mnuEdycjaZaznaczWiersze",
                 "mnuEdycjaKopiujWiersze" }) {
            if (QAction *a = h->action(QString::fromLatin1(name)))
                a->setEnabled(false);
        }
    }
    MenuSumujEnable(false, false);
    MenuDrukujEnable(false);
    MenuFiltrEnable(false);
}

void KarList::placeBands()
{
    // Bar widths are set only on a visible window; otherwise m_bandsPending tells showEvent to
    // place them.
    if (!isVisible()) {
        m_bandsPending = true;
        return;
    }
    m_bandsPending = false;
    BarsSetWidth(m_bar, m_cfg.caption, 1);
}

void KarList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ListBandsWhenShown(this, &m_bandsPending, m_bar, m_cfg.caption);
}

void KarList::closeEvent(QCloseEvent *event)
{
    // The editor goes with the list (its own closing question may keep it open).
    RecordEditorRelease(KarEditor);
    // Deactivation runs on close as well, so the list menus are switched off even when no
    // deactivation arrived before the close.
    deactivated();
    QWidget::closeEvent(event);
}

bool KarList::eventFilter(QObject *watched, QEvent *event)
{
    // A left press with Shift, Ctrl or Alt selects the row under the pointer, its y converted to
    // twips, and the press is consumed so the grid does not handle it as a click.
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *me = static_cast<QMouseEvent *>(event);
        const Qt::KeyboardModifiers mods
            = me->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (me->button() == Qt::LeftButton && mods != Qt::NoModifier) {
            GridRowSelect(m_grid, vui::pixelsToTwips(m_grid, int(me->position().y())));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void KarList::gridKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Lists with fullGridKeys: F4 edits, Delete deletes only while the button is enabled, F5
    // refreshes without the stored filter; other lists only open the editor on Ctrl+Enter.
    if (m_cfg.fullGridKeys) {
        if (key == Qt::Key_F4 && modifiers == Qt::NoModifier)
            cmdPopraw_Click();
        else if (key == Qt::Key_Delete && modifiers == Qt::NoModifier && m_cmdUsun->isEnabled())
            cmdUsun_Click();
        else if (key == Qt::Key_F5 && modifiers == Qt::NoModifier)
            KarRefresh(false);
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers.testFlag(Qt::ControlModifier))
        cmdPopraw_Click();
}

void KarList::gridMouseUp(Qt::MouseButton button, const QPoint &pos)
{
    // The pointer position goes to the context menu in twips, together with whether the Nowy
    // button is enabled.
    MenuRSlownikPokaz(QStringLiteral("slownik"), int(button),
        int(vui::pixelsToTwips(m_grid, pos.x())), int(vui::pixelsToTwips(m_grid, pos.y())), this,
        m_grid, m_data, false, m_cmdNowy->isEnabled());
}
