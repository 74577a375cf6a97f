#pragma once
// The list windows of the master data (contractors, products, classification symbols) share one
// design, kept here; karswkon/karswpro/karswkla only configure it.
//
// - The rules without a window: the quick filter turned into bound conditions (every typed text a
//   prefix LIKE with the user's * and ? as wildcards, never SQL text), and the test whether a
//   contractor or a product is named by a document.
// - KarList: the window. A band bar of quick filters with the five buttons, a read-only grid over
//   a QueryListModel (grid column i = select item i, column 0 the key the print command reads),
//   the sort order, the stored filter kept with its bound values, the record editor it opens
//   (recordeditor.h), the delete, the layouts kept per caption, and the list-window protocol the
//   main window, the filter and find dialogs, the timer and the report module drive.
//
// The database has no relationship rules, so a delete would orphan the documents that name a
// contractor or a product (and the document list's join would then hide them): such a delete is
// refused, the test and the delete running in one write transaction.

#include "forms_common/listscaffold.h" // KarHeadOrder
#include "main_window/windowcatalog.h"
#include "master_data/recordeditor.h"
#include "platform/db/database.h"
#include "platform/ui/protocols.h"
#include "platform/ui/querymodel.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include <functional>

class CoolBar;
class QLineEdit;
class QPushButton;

namespace vui {
class DataGrid;
class KelCombo;
} // namespace vui

// ---- rules without a window --------------------------------------------------------------------

// One text box of the quick filter: a non-empty text is a prefix match of field.
struct KarFiltrTekst {
    QString control; // "txtSymbol"
    QString label; // the band's label ("Symbol")
    QString field; // "swkon.symbol"
    QString opis; // "Symbol = "
    // A text beginning with a digit 0-9 is matched against this field instead (the contractors'
    // "Nazwa, nip": a number searches the tax number); empty: no such switch.
    QString digitField;
    QString digitOpis;
};

// The quick filter's conditions: " AND "-joined, each with "?" for its bound value.
struct KarSzybki {
    QStringList conditions;
    QVariantList params;
    QString opis; // "Grupa = Hurt; Symbol = K; "
};

// The conditions of the quick filter. groupField: the combo's field ("swkon.indgko"; compared
// with "= ?"), groupValue its value (Null: no group), groupText its shown text; texts[i] is the
// text of boxes[i]. A text is matched as a prefix: the user's * and ? stay wildcards, the
// percent sign, the underscore and the backslash match themselves, and an apostrophe is a
// character like any other.
KarSzybki KarSzybkiFiltr(const QString &groupField, const QString &groupOpis,
    const QVariant &groupValue, const QString &groupText, const QList<KarFiltrTekst> &boxes,
    const QStringList &texts);

// A table and field of a document that names a dictionary row.
struct KarUzycie {
    QString table;
    QString field;
};
// The documents that name a contractor (fadok, zmdok, trdok, mgdok, kadok) and a product (the
// lines fapoz, zmpoz, mgpoz and both products of trdok).
const QList<KarUzycie> &KontrahentUzycia();
const QList<KarUzycie> &ProduktUzycia();
// Whether any of them names the key. Tables the database does not have are passed over.
// Throws dao::Error.
bool KarWUzyciu(dao::Database &db, const QList<KarUzycie> &uses, const QVariant &key);

// What a delete did.
enum class KarUsunWynik {
    Usunieto, // the row is gone
    WUzyciu, // named by a document: nothing deleted
};
// Deletes the row of table whose keyField equals key, in one write transaction with the in-use
// test (no uses: no test). Throws dao::Error (rolled back).
KarUsunWynik KarUsun(dao::Database &db, const QString &table, const QString &keyField,
    const QVariant &key, const QList<KarUzycie> &uses);

// ---- what the list windows and the pickers share ---------------------------------------------

// The read-only grid of a list or picker over its data source, both named and owned by owner,
// the columns as given and their widths in twips.
void KarMakeGrid(QWidget *owner, const QString &gridName, const QString &dataName,
    const QList<vui::GridColumn> &columns, const QList<int> &widths, vui::QueryListModel *&data,
    vui::DataGrid *&grid);
// The query of a list or picker: the select items (column i = item i), FROM, the key, the fixed
// condition and the quick filter's conditions, and, when not empty, the stored filter (" And
// ( ... )" with "?" for each value): its values were handed to owner with its text and are bound
// at every refresh, never read back as SQL.
vui::QuerySpec KarQuerySpec(const QStringList &select, const QString &from, const QString &keyField,
    const QString &where, const KarSzybki &quick, const QString &storedFilter, QWidget *owner);
// The data source and the group combo put on the open database at loading, the combo filled
// without raising its change (a failure reported under the caption's Form_Load).
void KarOpenSources(vui::QueryListModel *data, vui::KelCombo *group, const QString &caption);
// Runs the query in the sort order, the grid keeping its first visible column; a failure is
// reported under the caption's KarRefresh.
void KarRunQuery(vui::QuerySpec q, const QString &order, const QString &caption,
    vui::QueryListModel *data, vui::DataGrid *grid);
// The grid font size setting ("Rozmiar czcionki ..."): a number above 0 becomes the point size
// of the grid's cells and header; anything else leaves the grid as it is.
void KarGridFont(vui::DataGrid *grid, const QString &setting);
// KarSaveParam of a list or picker: "0" puts resetOrder in order at once (refresh re-queries)
// and says the standard column widths come with the next opening; then, for both, the order, the
// band widths and the column layout are saved under the caption.
void KarSaveLayout(const QString &opcja, QString &order, const QString &resetOrder,
    const QString &caption, CoolBar *bar, vui::DataGrid *grid, const std::function<void()> &refresh,
    QWidget *owner);

// ---- the window ----------------------------------------------------------------------------

// What a list window is made of.
struct KarListConfig {
    QString name; // "karSWKON"
    QString caption; // "Kontrahenci": also RegSection and the settings' names
    QString barName; // "collSWKON"
    QString gridName; // "gridSWKON"
    QString dataName; // "dataSWKON"

    // The columns: captions and formats, widths (twips), hidden ones.
    QList<vui::GridColumn> columns;
    QList<int> widths;
    QList<int> hiddenColumns;
    // The base query: select items (column i = item i), FROM, the fixed condition, the key.
    QStringList select;
    QString from;
    QString where;
    QString keyField; // "swkon.indkon": column 0, the row key
    QString nameField; // the select item whose value names the row in the delete question

    // The group combo of the quick filter.
    QString groupLabel; // "&Grupa"
    QString groupSql;
    QString groupSlownik;
    QString groupField; // "swkon.indgko"
    QString groupOpis; // "Grupa = "
    QList<KarFiltrTekst> texts;

    QString resetOrder; // KarSaveParam("0"): "1 DESC" or "3"
    // Contractors: F4 edits, Del deletes, F5 re-queries, and Shift/Ctrl/Alt + click adds the row to
    // the selected rows. The others: Ctrl+Enter edits.
    bool fullGridKeys = false;
    // KarRefreshRow freezes painting (the contractors).
    bool freezeOnRefreshRow = false;

    // The record editor and the way it is loaded.
    QString editorName; // "dokSWKON"
    WindowFactory editorFactory;

    // The delete: the table and key, the documents that may name a row, the question for a row
    // (by its row in the data source) and the refusal for a row in use.
    QString table; // "swkon"
    QString tableKey; // "indkon"
    QList<KarUzycie> uses;
    std::function<QString(vui::QueryListModel *, int row)> deleteQuestion;
    std::function<QString(vui::QueryListModel *, int row)> inUseMessage;
};

class KarList : public QWidget, public vui::ListWindow, public vui::BaseChangeTarget {
    Q_OBJECT

public:
    explicit KarList(KarListConfig config, QWidget *parent = nullptr);
    ~KarList() override;

    // ---- the list-window protocol
    QString RegSection() const override { return m_cfg.caption; }
    QString FiltrOpis() const override { return KarOpisSzybki + KarOpisFiltr; }
    vui::DataGrid *grid() override { return m_grid; }
    vui::QueryListModel *DataSource() override { return m_data; }
    void KarRefresh(bool useFilter, const QString &query = QString(),
        const QString &queryHaving = QString(), const QString &opisFiltr = QString(),
        const QString &nazwaFiltr = QString()) override;
    void KarRefreshRow(
        const QString &opcja, const QVariant &key, const QDate &date = QDate()) override;
    void KarSaveParam(const QString &opcja) override;
    void BaseChange() override;
    void GridRefresh() override;
    void cmdNowy_Click() override;
    void cmdPopraw_Click() override;
    void cmdUsun_Click() override;

    // Wybierz: the quick filter alone (drops a stored filter).
    void cmdWybierz_Click();
    // A header click (ctrl: the Ctrl key held).
    void headClick(int column, bool ctrl);
    // The window became, or stopped being, the main window's active child.
    void activated();
    void deactivated();

    // The window's state, under the names the rest of the program uses.
    QString KarOrder;
    QString KarQuery; // " And ( ... )" with "?" for each value; the values are kept per window
    QString KarOpisFiltr;
    QString KarNazwaFiltr;
    QString KarOpisSzybki;
    QPointer<RecordEditorWindow> KarEditor;

    const KarListConfig &config() const { return m_cfg; }
    vui::KelCombo *cmbGrupa() const { return m_cmbGrupa; }
    CoolBar *bar() const { return m_bar; }
    // The current row's key (Null on an empty list).
    QVariant currentKey() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void open();
    // The bands' widths need the window's real width (a list opens maximised): before the first
    // show they would all fall back to their minimum widths and cut their labels.
    void placeBands();
    void gridKey(int key, Qt::KeyboardModifiers modifiers);
    void gridMouseUp(Qt::MouseButton button, const QPoint &pos);
    QString settingOrder() const { return QStringLiteral("Order ") + m_cfg.caption; }

    KarListConfig m_cfg;
    bool m_bandsPending = false;
    CoolBar *m_bar = nullptr;
    vui::KelCombo *m_cmbGrupa = nullptr;
    QList<QLineEdit *> m_texts;
    QPushButton *m_cmdWybierz = nullptr;
    QPushButton *m_cmdNowy = nullptr;
    QPushButton *m_cmdPopraw = nullptr;
    QPushButton *m_cmdUsun = nullptr;
    QPushButton *m_cmdZamknij = nullptr;
    vui::DataGrid *m_grid = nullptr;
    vui::QueryListModel *m_data = nullptr;
    bool m_active = false;
    bool m_opening = false;
};
