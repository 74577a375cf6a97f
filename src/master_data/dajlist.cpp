/*
 * Implements the shared picker window, a filter bar (group combo, text boxes, button strip) over a
 * data grid, together with three window-free helpers for its quick filter, columns and placement.
 * The constructor builds the controls, installs an application-wide event filter and runs load,
 * which places the window, sets button rights, reads the stored order, opens the sources and
 * refreshes; BaseChange repeats load and then drops the editor. KarRefresh joins the quick filter
 * from the combo and boxes with any stored filter and reruns the query into m_data, while the row
 * helpers only look a key up in that result. Wpisz fetches the whole row, passes it to a
 * still-present opener's callback and hides the picker; the close box and Zamknij delete it.
 */
#include "master_data/dajlist.h"

#include "core/connection.h"
#include "core/regstore.h"
#include "core/user.h"
#include "forms_common/coolbar.h"
#include "forms_common/layouts.h"
#include "forms_common/listscaffold.h"
#include "main_window/contextmenu.h"
#include "platform/ui/cursor.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/host.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/prompts.h"
#include "platform/ui/twips.h"
#include "platform/ui/windows.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// ---- rules without a window --------------------------------------------------------------------

KarSzybki DajSzybkiFiltr(const QString &groupField, const QVariant &groupValue, int groupPosition,
    const QList<KarFiltrTekst> &boxes, const QStringList &texts)
{
    // The position is clamped to 0..boxes.size(), so a groupPosition past the boxes puts the group
    // last: with two boxes and groupPosition 2, before holds both boxes and after is empty.
    const int at = qBound(0, groupPosition, int(boxes.size()));
    // Three separate builds (boxes before, the group alone, boxes after) are appended part by part
    // in that order, so each part's bound values stay in the same order as its conditions.
    const KarSzybki before = KarSzybkiFiltr(
        QString(), QString(), QVariant(), QString(), boxes.mid(0, at), texts.mid(0, at));
    const KarSzybki group = KarSzybkiFiltr(groupField, QString(), groupValue, QString(), {}, {});
    const KarSzybki after
        = KarSzybkiFiltr(QString(), QString(), QVariant(), QString(), boxes.mid(at), texts.mid(at));
    KarSzybki all;
    for (const KarSzybki *part : { &before, &group, &after }) {
        all.conditions += part->conditions;
        all.params += part->params;
        all.opis += part->opis;
    }
    return all;
}

// Only the caption is set; every other column property keeps its default.
QList<vui::GridColumn> DajKolumny(const QStringList &captions)
{
    QList<vui::GridColumn> columns;
    for (const QString &caption : captions) {
        vui::GridColumn c;
        c.caption = caption;
        columns << c;
    }
    return columns;
}

// Worked example: a main window of 1000x800 at (0,0) and a 300-pixel strip gives height 720 and
// top 40; 0.4*1000 = 400 is not below 300, so width is 500 and left is 1000-500-25 = 475.
QRect DajPlacement(const QRect &mainWindow, int buttonStripWidth)
{
    const int height = qRound(0.9 * mainWindow.height());
    const int top = mainWindow.top() + qRound(0.05 * mainWindow.height());
    const int width
        = 0.4 * mainWindow.width() < buttonStripWidth ? buttonStripWidth : mainWindow.width() / 2;
    const int left = mainWindow.left() + mainWindow.width() - width - qRound(0.05 * width);
    return QRect(left, top, width, height);
}

// ---- the window ----------------------------------------------------------------------------

namespace {

// A band of the filter bar: a named box with its label and control. stretch: the control takes
// the band's width (less rightMargin twips).
QWidget *band(
    const QString &name, const QString &label, QWidget *control, bool stretch, int rightMargin = 0)
{
    auto *box = new QWidget;
    box->setObjectName(name);
    auto *l = new QHBoxLayout(box);
    // rightMargin is in twips and is converted to pixels on top of the 2-pixel right margin.
    l->setContentsMargins(2, 1, 2 + vui::twipsToPixels(double(rightMargin)), 1);
    if (!label.isEmpty()) {
        auto *lbl = new QLabel(label, box);
        // The buddy lets the label's & mnemonic move focus to its control.
        lbl->setBuddy(control);
        l->addWidget(lbl);
    }
    l->addWidget(control, stretch ? 1 : 0);
    // A control that does not stretch is kept at the left by a trailing stretch.
    if (!stretch)
        l->addStretch(1);
    return box;
}

bool isEmptyValue(const QVariant &v)
{
    // An invalid, null or empty-as-text value all count as empty, so both a missing row
    // (currentValue's invalid QVariant) and an empty column stop Popraw and Wpisz.
    return !v.isValid() || v.isNull() || v.toString().isEmpty();
}

} // namespace

// CustomizeWindowHint makes only the listed hints show: title, system menu, minimise and close,
// with no maximise button.
DajList::DajList(DajListConfig config, QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
            | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , m_cfg(std::move(config))
{
    setObjectName(m_cfg.name);
    setWindowTitle(m_cfg.caption);
    vui::setWindowTag(this, vui::kTagKartoteka);
    // The close box unloads the picker; a hand-back only hides it.
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    // Keys are seen by the window before its controls: Ctrl+Enter, Enter and Esc act from any box.
    qApp->installEventFilter(this);
    load();
}

DajList::~DajList()
{
    qApp->removeEventFilter(this);
}

void DajList::build()
{
    m_bar = new CoolBar(this);
    m_bar->setObjectName(m_cfg.barName);

    m_group = new vui::KelCombo;
    m_group->setObjectName(m_cfg.groupName);
    m_group->setSql(m_cfg.groupSql);
    m_group->setSlownik(m_cfg.groupSlownik);
    m_group->setEmptyText(QStringLiteral(" "));
    // Band names come from the control name with its first three characters replaced, e.g.
    // "cmbIndksp" becomes "pboxIndksp".
    QString groupBand = m_cfg.groupName;
    groupBand.replace(0, 3, QStringLiteral("pbox"));
    m_bar->addBand(band(groupBand, m_cfg.groupLabel, m_group, true, 60), 1200, 2200);
    // While m_loading is set (during load) a change of the combo runs no refresh; load refreshes
    // once itself after the sources are open.
    connect(m_group, &vui::KelCombo::valueChanged, this, [this] {
        if (!m_loading)
            KarRefresh(false);
    });

    for (const KarFiltrTekst &t : m_cfg.texts) {
        auto *edit = new QLineEdit;
        edit->setObjectName(t.control);
        m_texts << edit;
        QString pbox = t.control;
        pbox.replace(0, 3, QStringLiteral("pbox"));
        // Only the box named fixedWidthBox gets a fixed 1500-twip width and a band that does not
        // stretch.
        const bool fixed = t.control == m_cfg.fixedWidthBox;
        if (fixed)
            edit->setFixedWidth(vui::twipsToPixels(1500.0));
        m_bar->addBand(band(pbox, t.label, edit, !fixed), 1000, 2000);
    }

    auto *buttons = new QWidget;
    buttons->setObjectName(QStringLiteral("pboxButtons"));
    auto *bl = new QHBoxLayout(buttons);
    bl->setContentsMargins(2, 1, 2, 1);
    m_cmdWybierz = vui::button(buttons, "cmdWybierz", QStringLiteral("Wybierz"));
    m_cmdNowy = vui::button(buttons, "cmdNowy", QStringLiteral("&Nowy"));
    m_cmdPopraw = vui::button(buttons, "cmdPopraw", QStringLiteral("&Popraw"));
    m_cmdWpisz = vui::button(buttons, "cmdWpisz", QStringLiteral("&Wpisz"));
    m_cmdZamknij = vui::button(buttons, "cmdZamknij", QStringLiteral("Z&amknij"));
    for (QPushButton *b : { m_cmdWybierz, m_cmdNowy, m_cmdPopraw, m_cmdWpisz, m_cmdZamknij })
        bl->addWidget(b);
    m_bar->addBand(buttons, kDajButtonStripTwips - 200, kDajButtonStripTwips - 200);
    connect(m_cmdWybierz, &QPushButton::clicked, this, [this] { cmdWybierz_Click(); });
    connect(m_cmdNowy, &QPushButton::clicked, this, [this] { cmdNowy_Click(); });
    connect(m_cmdPopraw, &QPushButton::clicked, this, [this] { cmdPopraw_Click(); });
    connect(m_cmdWpisz, &QPushButton::clicked, this, [this] { cmdWpisz_Click(); });
    connect(m_cmdZamknij, &QPushButton::clicked, this, [this] { cmdZamknij_Click(); });

    KarMakeGrid(this, m_cfg.gridName, m_cfg.dataName, m_cfg.columns, m_cfg.widths, m_data, m_grid);

    ListHeadClicks(this, m_grid, [this](int column, bool ctrl) { headClick(column, ctrl); });
    // Every row change makes an open record editor follow the new current key.
    connect(m_grid, &vui::DataGrid::rowColChange, this,
        [this] { RecordEditorFollow(KarEditor, currentKey()); });
    connect(m_grid, &vui::DataGrid::dblClick, this, [this] { cmdWpisz_Click(); });
    connect(m_grid, &vui::DataGrid::mouseUp, this,
        [this](Qt::MouseButton b, Qt::KeyboardModifiers, const QPoint &pos) {
            // The click position is passed in twips, and Nowy's enabled state tells the menu
            // whether the user may edit.
            MenuRSlownikPokaz(m_cfg.menuKind, int(b), int(vui::pixelsToTwips(m_grid, pos.x())),
                int(vui::pixelsToTwips(m_grid, pos.y())), this, m_grid, m_data, false,
                m_cmdNowy->isEnabled());
        });

    ListLayout(this, m_bar, m_grid);
}

void DajList::place()
{
    vui::MainWindowHost *h = vui::host();
    QWidget *main = h ? h->window() : nullptr;
    // Without a host main window the picker keeps its default size and position.
    if (!main)
        return;
    const QRect r = DajPlacement(
        main->frameGeometry(), vui::twipsToPixels(this, double(kDajButtonStripTwips)));
    resize(r.size());
    move(r.topLeft());
}

void DajList::load()
{
    vui::BusyCursor busy;
    m_loading = true;
    place();
    // Nowy and Popraw follow the user's rights; Wpisz stays enabled because a hand-back only
    // reads.
    const bool editing = !UserReadOnly(QString(), 0);
    m_cmdNowy->setEnabled(editing);
    m_cmdPopraw->setEnabled(editing);
    m_cmdWpisz->setEnabled(true);
    BarsSetWidth(m_bar, m_cfg.caption, 2);
    ColumnsSetWidth(m_grid, m_cfg.caption);
    // The stored order defaults to "1" when none was saved under this caption.
    KarOrder = RegParProgRead(settingOrder(), QStringLiteral("1"));
    KarOpenSources(m_data, m_group, m_cfg.caption);
    m_loading = false;
    // The refresh runs without a stored filter, so each load (also after BaseChange) drops it.
    KarRefresh(false);
    GridRefresh();
    // On a non-empty result with no current row, the first row is made current.
    if (m_data->recordCount() > 0 && m_grid->row() < 0)
        m_grid->setRow(0);
}

QVariant DajList::currentValue(int column) const
{
    const int row = m_grid->row();
    // A row outside the data (none current, or past the end) yields an invalid QVariant.
    if (row < 0 || row >= m_data->recordCount())
        return QVariant();
    return m_data->value(row, column);
}

QVariant DajList::currentKey() const
{
    return currentValue(0);
}

bool DajList::openerPresent() const
{
    return PickerOpenerPresent(oknoParent());
}

void DajList::KarRefresh(bool useFilter, const QString &query, const QString &queryHaving,
    const QString &opisFiltr, const QString &nazwaFiltr)
{
    Q_UNUSED(queryHaving);
    Q_UNUSED(opisFiltr);
    Q_UNUSED(nazwaFiltr);
    vui::BusyCursor busy;
    QStringList texts;
    for (QLineEdit *e : m_texts)
        texts << e->text();
    const KarSzybki quick = DajSzybkiFiltr(
        m_cfg.groupField, m_group->Value(), m_cfg.groupPosition, m_cfg.texts, texts);
    // A given query replaces the stored filter first, but useFilter false then clears it, so
    // KarRefresh(false, q) ends with no stored filter at all.
    if (!query.isEmpty())
        KarQuery = query;
    if (!useFilter)
        KarQuery.clear();
    KarRunQuery(
        KarQuerySpec(m_cfg.select, m_cfg.from, m_cfg.keyField, m_cfg.where, quick, KarQuery, this),
        KarOrder, m_cfg.caption, m_data, m_grid);
}

void DajList::KarRefreshRow(const QString &opcja, const QVariant &key, const QDate &date)
{
    Q_UNUSED(date);
    // a is the current row's distance from the grid's top visible row, or 0 when no row is
    // current.
    const int a = m_grid->row() < 0 ? 0 : m_grid->row() - m_grid->topRow();
    KarRefresh(true);
    vui::BusyCursor busy;
    try {
        // The key is turned into a 64-bit integer before the lookup.
        const int b = m_data->rowOf(QVariant(key.toLongLong()));
        if (b < 0)
            return; // the row does not pass the filters: the list stays where the refresh left it
        m_grid->setRow(b);
        // For a new record the grid scrolls as setRow leaves it; otherwise the row returns to its
        // former distance from the top, e.g. a = 2 and the row found at 30 gives top row 28.
        if (opcja != vui::kTagNowy)
            m_grid->setTopRow(qMax(0, b - a));
    } catch (const std::exception &) {
        // No report of its own: the picker stays usable.
    }
}

void DajList::KarSetRow(const QVariant &key)
{
    bool ok = false;
    // A key that is not numeric, or is zero or negative, is ignored.
    const qint64 k = key.toLongLong(&ok);
    if (!ok || k <= 0)
        return;
    vui::BusyCursor busy;
    try {
        const int row = m_data->rowOf(QVariant(k));
        // A key the filters hide is not looked for beyond them: the list is not re-queried.
        if (row >= 0)
            m_grid->setRow(row);
    } catch (const std::exception &) {
    }
}

void DajList::KarSaveParam(const QString &opcja)
{
    // The layout saver is given a refresh that keeps the stored filter.
    KarSaveLayout(
        opcja, KarOrder, m_cfg.resetOrder, m_cfg.caption, m_bar, m_grid,
        [this] { KarRefresh(true); }, this);
}

void DajList::BaseChange()
{
    vui::BusyCursor busy;
    load();
    RecordEditorDrop(KarEditor);
}

void DajList::GridRefresh()
{
    // fontKartoteki selects the list windows' font setting instead of the dictionaries'.
    const QString setting = m_cfg.fontKartoteki ? RegSettings().OpcjaCzcionkaKartoteki
                                                : RegSettings().OpcjaCzcionkaSlownika;
    KarGridFont(m_grid, setting);
}

void DajList::cmdWybierz_Click()
{
    KarRefresh(false);
}

void DajList::headClick(int column, bool ctrl)
{
    // The query reruns, stored filter kept, only when KarHeadOrder reports that it changed the
    // order.
    if (KarHeadOrder(KarOrder, m_grid, column, ctrl))
        KarRefresh(true);
}

void DajList::cmdNowy_Click()
{
    try {
        // A new record is opened with the current group value as its preset; afterNowy runs only
        // when an editor came back.
        RecordEditorWindow *editor = RecordEditorOpen(KarEditor,
            { m_cfg.editorName, m_cfg.editorFactory, this, this, vui::kTagNowy, QVariant(),
                m_group->Value() });
        if (editor && m_cfg.afterNowy)
            m_cfg.afterNowy(editor);
    } catch (const std::exception &) {
        // No report of its own: the picker stays usable.
    }
}

void DajList::cmdPopraw_Click()
{
    // Popraw is gated on poprawColumn being filled, though the editor is opened on the key in
    // column 0.
    if (isEmptyValue(currentValue(m_cfg.poprawColumn)))
        return;
    try {
        RecordEditorOpen(KarEditor,
            { m_cfg.editorName, m_cfg.editorFactory, this, this, vui::kTagPopraw, currentKey(),
                QVariant() });
    } catch (const std::exception &) {
    }
}

void DajList::cmdWpisz_Click()
{
    const QVariant key = currentKey();
    if (isEmptyValue(key))
        return;
    // The callback may destroy this picker, so the guarded pointer is checked before hide touches
    // it.
    QPointer<DajList> self(this);
    try {
        dao::Recordset rst = BaseDatabase.openRecordset(m_cfg.handBackSql, { key });
        // A key no longer in the table gives an empty recordset: no callback runs, but the picker
        // still hides.
        if (!rst.eof() && openerPresent()) {
            // An opener that does not implement PickerOpener is not called.
            if (auto *opener = dynamic_cast<vui::PickerOpener *>(oknoParent()))
                m_cfg.callback(*opener, rst);
        }
        rst.close();
    } catch (const std::exception &) {
        // The hand-back reports nothing, a failing callback or an opener without it included:
        // the record is closed and the picker hides all the same.
    }
    if (!self)
        return;
    hide();
    PickerUnloadFind();
}

void DajList::cmdZamknij_Click()
{
    vui::unloadWindow(this);
}

void DajList::closeEvent(QCloseEvent *event)
{
    // A false release means the editor's closing question kept it open.
    if (!RecordEditorRelease(KarEditor)) {
        // The editor's closing question kept it open: so does its owner, which would take it
        // down with itself.
        event->ignore();
        return;
    }
    PickerClose(this, oknoParent(), event);
    QWidget::closeEvent(event);
}

bool DajList::eventFilter(QObject *watched, QEvent *event)
{
    // Handlers given in order for Wpisz, Wybierz and Zamknij (Ctrl+Enter, Enter, Esc per the
    // constructor); a true result means the event was consumed and goes no further.
    if (PickerKeyPreview(this, watched, event,
            { [this] { cmdWpisz_Click(); }, [this] { cmdWybierz_Click(); },
                [this] { cmdZamknij_Click(); }, m_grid, m_group }))
        return true;
    return QWidget::eventFilter(watched, event);
}
