/*
 * Builds one editor widget per data row, chosen by the row's editor kind, and keeps each row's
 * definition and editor in m_rows at index row - 1, so data row numbers are 1-based and table rows
 * are 0-based. Values are read and written through casts that depend on the row's kind. A combo
 * row whose list cannot be read yet keeps its value in pending until loadCombo runs: at addRow
 * when possible, otherwise from setDatabase or CmbRefresh. Each editor's change signal is passed
 * on as rowValueChanged with the row number, and m_current holds the current row, with 0 meaning
 * the header.
 */
#include "platform/ui/kelparam.h"

#include "platform/text/vb.h"
#include "platform/ui/errorbridge.h"
#include "platform/ui/kelclick.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/keldate.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/twips.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

namespace vui {

KelParam::KelParam(QWidget *parent)
    : QTableWidget(0, 2, parent)
{
    setHorizontalHeaderLabels({ QStringLiteral("Parametr"), QStringLiteral("Wartość") });
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The table reports -1 when no cell is current, which maps to row 0 (the header); otherwise
    // table row 2, for example, becomes data row 3.
    connect(this, &QTableWidget::currentCellChanged, this,
        [this](int current, int, int, int) { m_current = current >= 0 ? current + 1 : 0; });
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // rowAt answers -1 below the last row; such a click keeps the current row and reports row
        // 0.
        const int r = rowAt(pos.y());
        if (r >= 0)
            setRow(r + 1);
        emit rightClicked(r >= 0 ? r + 1 : 0, viewport()->mapToGlobal(pos));
    });
}

void KelParam::setDatabase(const dao::Database &db)
{
    m_db = db;
    // Every combo row is read again, including rows already loaded, so their lists come from the
    // new database; loadCombo keeps each row's value.
    for (RowState &s : m_rows) {
        if (kindOf(s.def.editor) == Kind::Combo)
            loadCombo(s);
    }
}

void KelParam::setColumnTitles(const QString &label, const QString &value)
{
    setHorizontalHeaderLabels({ label, value });
}

void KelParam::setLabelWidthTwips(int twips)
{
    setColumnWidth(0, twipsToPixels(this, twips));
}

KelParam::Kind KelParam::kindOf(const QString &editor)
{
    // Case and surrounding spaces do not matter (" combo " gives Combo); an empty or unknown name
    // gives a text cell.
    const QString e = editor.trimmed().toUpper();
    if (e == QLatin1String("COMBO"))
        return Kind::Combo;
    if (e == QLatin1String("NUMBER"))
        return Kind::Number;
    if (e == QLatin1String("DATE"))
        return Kind::Date;
    if (e == QLatin1String("CLICK"))
        return Kind::Click;
    return Kind::Text;
}

QWidget *KelParam::makeEditor(int row, const KelParamRow &def)
{
    // For a grid named "prm", row 3's editor is named "prm_3"; the editor has no parent until
    // addRow hands it to setCellWidget.
    const QString name = QStringLiteral("%1_%2").arg(objectName()).arg(row);
    QWidget *editor = nullptr;
    switch (kindOf(def.editor)) {
    case Kind::Combo: {
        auto *c = new KelCombo;
        c->setEmptyText(def.emptyText);
        c->setSql(def.list);
        // The row number is captured when the editor is made; setRows removes rows only from the
        // end, so the rows that remain keep valid numbers.
        connect(c, &KelCombo::valueChanged, this, [this, row] { emit rowValueChanged(row); });
        editor = c;
        break;
    }
    case Kind::Number: {
        auto *n = new KelNumber;
        // With equal bounds, such as the default 0 and 0, the number box gets no range.
        if (def.minimum < def.maximum)
            n->setRange(def.minimum, def.maximum);
        if (def.size > 0)
            n->setMaxLength(def.size);
        connect(n, &KelNumber::valueChanged, this, [this, row] { emit rowValueChanged(row); });
        editor = n;
        break;
    }
    case Kind::Date: {
        auto *d = new KelDate;
        // A date that does not exist is refused under the parameter's name.
        d->setFieldName(def.label);
        connect(d, &KelDate::valueChanged, this, [this, row] { emit rowValueChanged(row); });
        editor = d;
        break;
    }
    case Kind::Click: {
        auto *k = new KelClick;
        // The user cannot type into a browse cell; its value arrives through setValueAt, usually
        // after the browse signal.
        k->setLocked(true);
        connect(k, &KelClick::browseClicked, this, [this, row] {
            setRow(row);
            // The row is made current first, so a handler that calls setValue without a row number
            // writes into this row.
            emit browse(rowDef(row).label);
        });
        editor = k;
        break;
    }
    case Kind::Text: {
        auto *t = new QLineEdit;
        if (def.size > 0)
            t->setMaxLength(def.size);
        connect(t, &QLineEdit::textChanged, this, [this, row] { emit rowValueChanged(row); });
        editor = t;
        break;
    }
    }
    editor->setObjectName(name);
    // The filter also goes on the editor's child widgets, because the keys reach the inner line
    // edit of a composite editor; children created later are not covered.
    editor->installEventFilter(this);
    for (QWidget *part : editor->findChildren<QWidget *>())
        part->installEventFilter(this);
    return editor;
}

bool KelParam::eventFilter(QObject *watched, QEvent *event)
{
    // Only Return or Enter, with no modifier except the keypad one, is taken; Shift+Return and the
    // like go their usual way.
    if (event->type() != QEvent::KeyPress)
        return QTableWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        || (key->modifiers() & ~Qt::KeypadModifier))
        return QTableWidget::eventFilter(watched, event);
    // An open list takes its Return itself (it chooses the entry).
    if (auto *combo = qobject_cast<QComboBox *>(watched); combo && combo->view()->isVisible())
        return false;
    // The box handles its Return as its own (a number or date box takes its value), called
    // directly: a Return it leaves unhandled would otherwise go on to the dialog.
    watched->event(event);
    // Focus then moves to the grid, so the editor gets its focus-out, where a number box brings
    // its value into range.
    event->accept(); // an ignored key would still go up to the dialog
    setFocus(Qt::OtherFocusReason);
    // Returning true stops the key here, so the dialog's default button is not pressed.
    return true;
}

void KelParam::loadCombo(RowState &state)
{
    auto *c = static_cast<KelCombo *>(state.editor);
    c->setDatabase(m_db);
    // The combo's current value wins when it is valid; otherwise the pending value is put back
    // after the refresh.
    const QVariant keep = c->Value().isValid() ? c->Value() : state.pending;
    const bool blocked = c->blockClick();
    // The blockClick flag is held on through the refresh and the value restore, then set back to
    // what the caller had.
    c->setBlockClick(true);
    vui::trapped(QStringLiteral("KelParam"), [&] { c->Refresh(); });
    c->setValue(keep);
    c->setBlockClick(blocked);
    // The list counts as loaded only for a fixed list or an open database; otherwise pending is
    // kept and valueAt keeps answering with it.
    state.listLoaded = isFixedList(state.def.list) || m_db.isOpen();
    if (state.listLoaded)
        state.pending = QVariant();
}

int KelParam::addRow(const KelParamRow &def)
{
    // With two rows already present, the new row is number 3 and table row 2.
    const int number = int(m_rows.size()) + 1;
    const int tableRow = number - 1;
    insertRow(tableRow);
    auto *labelItem = new QTableWidgetItem(def.label);
    labelItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setItem(tableRow, 0, labelItem);
    RowState state;
    state.def = def;
    state.editor = makeEditor(number, def);
    setCellWidget(tableRow, 1, state.editor);
    m_rows << state;
    // The state was copied into the list, so s refers to the stored copy, which is where pending
    // and listLoaded must change.
    RowState &s = m_rows.last();
    if (kindOf(def.editor) == Kind::Combo) {
        // A combo's first value goes through pending rather than setValueAt, so loadCombo puts it
        // into the list it reads; without a readable list the combo still gets the database.
        s.pending = def.value;
        if (isFixedList(def.list) || m_db.isOpen())
            loadCombo(s);
        else
            static_cast<KelCombo *>(s.editor)->setDatabase(m_db);
    } else {
        // For a browse cell, setValueAt also shows the value's text and emits rowValueChanged.
        setValueAt(number, def.value);
    }
    return number;
}

void KelParam::setRows(int count)
{
    // The count includes the header: setRows(3) keeps two data rows, and 1, 0 or a negative count
    // keeps none.
    const int keep = qMax(0, count - 1);
    while (m_rows.size() > keep) {
        m_rows.removeLast();
        removeRow(rowCount() - 1);
    }
    // A current row that was removed falls back to the header; the table's own current cell is not
    // changed here.
    if (m_current > keep)
        m_current = 0;
}

void KelParam::setRow(int row)
{
    if (row >= 1 && row <= m_rows.size()) {
        setCurrentCell(row - 1, 0);
        m_current = row;
    } else {
        // Row 0 and any number out of range leave no current cell and no selection.
        setCurrentCell(-1, -1);
        clearSelection();
        m_current = 0;
    }
}

KelParamRow KelParam::rowDef(int row) const
{
    // The header and rows out of range give an empty definition, so key, tag and label are empty.
    if (row < 1 || row > m_rows.size())
        return KelParamRow();
    return m_rows.at(row - 1).def;
}

QWidget *KelParam::editorAt(int row) const
{
    if (row < 1 || row > m_rows.size())
        return nullptr;
    return m_rows.at(row - 1).editor;
}

QVariant KelParam::valueAt(int row) const
{
    QWidget *e = editorAt(row);
    if (!e)
        return QVariant();
    switch (kindOf(m_rows.at(row - 1).def.editor)) {
    case Kind::Combo: {
        const RowState &s = m_rows.at(row - 1);
        // Until its list is loaded, a combo answers with the value it is waiting to show.
        return s.listLoaded ? static_cast<KelCombo *>(e)->Value() : s.pending;
    }
    case Kind::Number:
        return static_cast<KelNumber *>(e)->Value();
    case Kind::Date:
        return static_cast<KelDate *>(e)->Value();
    case Kind::Click:
        return static_cast<KelClick *>(e)->Value();
    case Kind::Text: {
        const QString t = static_cast<QLineEdit *>(e)->text();
        // An empty text box counts as Null.
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    }
    return QVariant();
}

QString KelParam::textAt(int row) const
{
    QWidget *e = editorAt(row);
    if (!e)
        return QString();
    switch (kindOf(m_rows.at(row - 1).def.editor)) {
    case Kind::Combo: {
        // A value waiting for its list has no text yet.
        const RowState &s = m_rows.at(row - 1);
        // A pending Null falls through to the combo's own text, so an empty entry still shows its
        // words.
        if (!s.listLoaded && !s.pending.isNull())
            return QString();
        // The entry as the list shows it, the empty entry's own words included ("...
        // (wszystkie)"): a report's heading names the choice, whatever it is.
        return static_cast<KelCombo *>(e)->Text();
    }
    case Kind::Number:
        return static_cast<KelNumber *>(e)->Text();
    case Kind::Date:
        return static_cast<KelDate *>(e)->Text();
    case Kind::Click:
        return static_cast<KelClick *>(e)->Text();
    case Kind::Text:
        return static_cast<QLineEdit *>(e)->text();
    }
    return QString();
}

void KelParam::setValue(const QVariant &value, const QString &text)
{
    // With the header current (m_current 0), editorAt answers null and nothing is set.
    setValueAt(m_current, value, text);
}

void KelParam::setValueAt(int row, const QVariant &value, const QString &text)
{
    QWidget *e = editorAt(row);
    if (!e)
        return;
    RowState &s = m_rows[row - 1];
    switch (kindOf(s.def.editor)) {
    case Kind::Combo: {
        // Storing into pending emits no rowValueChanged; the combo's own signal fires once the
        // list is loaded and the value is set.
        if (s.listLoaded)
            static_cast<KelCombo *>(e)->setValue(value);
        else
            s.pending = value;
        break;
    }
    case Kind::Number:
        static_cast<KelNumber *>(e)->setValue(value);
        break;
    case Kind::Date:
        static_cast<KelDate *>(e)->setValue(value);
        break;
    case Kind::Click: {
        auto *k = static_cast<KelClick *>(e);
        k->setValue(value);
        // For example, value 42 with an empty text shows "42"; the signal is emitted here because
        // makeEditor connects no change signal of the browse box.
        k->setText(text.isEmpty() ? vtext::cstr(value) : text);
        emit rowValueChanged(row);
        break;
    }
    case Kind::Text:
        // The text box's textChanged, connected in makeEditor, sends rowValueChanged when the text
        // actually changes.
        static_cast<QLineEdit *>(e)->setText(vtext::cstr(value));
        break;
    }
}

void KelParam::CmbRefresh()
{
    for (RowState &s : m_rows) {
        if (kindOf(s.def.editor) == Kind::Combo)
            loadCombo(s);
    }
}

void KelParam::clickBrowse(int row)
{
    // The cast gives null for a row that is not a browse cell or does not exist, and then nothing
    // happens.
    if (auto *k = qobject_cast<KelClick *>(editorAt(row)))
        k->click();
}

} // namespace vui
