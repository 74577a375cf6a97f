#pragma once
// The pickers of the master data (dajSWKON, dajSWPRO, dajSWKLA) share one design, kept here;
// dajswkon/dajswpro/dajswkla only configure it.
//
// A picker is a tool window from which another window (its opener, oknoParent) takes one record:
// the opener loads it through the window registry, presets it (KarSetRow, StartIndksp), sets
// oknoParent and shows it owned by itself. "&Wpisz" (also Ctrl+Enter and a double click) opens
// the chosen row as a one-row snapshot of the whole table row, calls the opener's callback with
// it, closes it and hides the picker, which stays loaded with its filters, order and position
// until Esc or "Z&amknij" unloads it.
//
// Like the list windows it has quick filters (karlist.h's bound prefix patterns), a stored
// filter kept with its bound values, a sort order and layouts kept under its caption, and it
// opens the record editor of its table (recordeditor.h), owned by the picker.
//
// An opener that has gone (unloaded, closed or hidden, as a record editor hides after Zapisz)
// is never called: the hand-back then only hides the picker, so a row chosen later is not
// written into a window the user no longer sees.

#include "master_data/karlist.h"
#include "master_data/recordeditor.h"
#include "platform/ui/protocols.h"
#include "platform/ui/querymodel.h"

#include <QPointer>
#include <QRect>
#include <QString>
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

// The quick filter of a picker: as the list windows build it, with the group's condition at
// groupPosition among the text boxes' conditions (the pickers name the group after some boxes).
KarSzybki DajSzybkiFiltr(const QString &groupField, const QVariant &groupValue, int groupPosition,
    const QList<KarFiltrTekst> &boxes, const QStringList &texts);

// Where a picker stands at loading, all in pixels: 0.9 of the main window's height from a
// twentieth below its top; as wide as the button strip when 0.4 of the main window's width is
// less than that, else half the main window's width; at the main window's right edge, inset by a
// twentieth of the picker's own width.
QRect DajPlacement(const QRect &mainWindow, int buttonStripWidth);

// Grid columns with these captions (formats and alignments as the values give them).
QList<vui::GridColumn> DajKolumny(const QStringList &captions);

// The button strip's width (twips) a picker is never narrower than at loading.
inline constexpr int kDajButtonStripTwips = 5805;

// ---- the window ----------------------------------------------------------------------------

// What a picker is made of.
struct DajListConfig {
    QString name; // "dajSWKON"
    QString caption; // "Wpisz kontrahenta": also the settings' names
    QString regSection; // the stored filters' section, shared with the list window
    QString barName;
    QString gridName;
    QString dataName;

    QList<vui::GridColumn> columns;
    QList<int> widths; // twips
    // The base query: select items (column i = item i, column 0 the key), FROM, the condition.
    QStringList select;
    QString from;
    QString where;
    QString keyField; // "swkon.indkon"

    // The group (or kind) combo of the quick filter.
    QString groupName; // "cmbGrupa"
    QString groupLabel;
    QString groupSql;
    QString groupSlownik;
    QString groupField;
    int groupPosition = 0; // where its condition stands among the boxes'
    QList<KarFiltrTekst> texts;
    QString fixedWidthBox; // a box that keeps its own width when its band changes

    QString resetOrder; // KarSaveParam("0")
    bool fontKartoteki = false; // the list windows' font size instead of the dictionaries'
    QString menuKind; // "daj" or "dajusun"

    // The hand-back: the whole row of the key ("SELECT * FROM swkon WHERE indkon = ?") and the
    // opener's callback it goes to.
    QString handBackSql;
    std::function<void(vui::PickerOpener &, dao::Recordset &)> callback;

    // The record editor.
    QString editorName;
    WindowFactory editorFactory;
    // Popraw opens nothing while this column of the current row is empty.
    int poprawColumn = 0;
    // Run after Nowy has shown the editor.
    std::function<void(RecordEditorWindow *)> afterNowy;
};

class DajList : public QWidget, public vui::PickerWindow, public vui::BaseChangeTarget {
    Q_OBJECT

public:
    explicit DajList(DajListConfig config, QWidget *parent = nullptr);
    ~DajList() override;

    // ---- the list-window protocol as a picker has it (no FiltrOpis, no sums)
    QString RegSection() const override { return m_cfg.regSection; }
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

    // ---- the picker protocol
    void KarSetRow(const QVariant &key) override;

    // Wybierz (Enter): the quick filter alone, a stored filter dropped.
    void cmdWybierz_Click();
    // Wpisz (Ctrl+Enter, double click): hands the current row back and hides.
    void cmdWpisz_Click();
    // Z&amknij (Esc): unloads the picker.
    void cmdZamknij_Click();
    // A header click (ctrl: the Ctrl key held).
    void headClick(int column, bool ctrl);

    // The picker's state.
    QString KarOrder;
    QString KarQuery; // " And ( ... )" with "?" for each value, the values kept per window
    QPointer<RecordEditorWindow> KarEditor;

    const DajListConfig &config() const { return m_cfg; }
    vui::KelCombo *groupCombo() const { return m_group; }
    // The current row's key (Null on an empty list).
    QVariant currentKey() const;
    // Whether the opener can still take a row: loaded and shown.
    bool openerPresent() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The current row's value of a column (Null on an empty list).
    QVariant currentValue(int column) const;
    // The loading sequence (also BaseChange's).
    void load();

private:
    void build();
    void place();
    QString settingOrder() const { return QStringLiteral("Order ") + m_cfg.caption; }

    DajListConfig m_cfg;
    CoolBar *m_bar = nullptr;
    vui::KelCombo *m_group = nullptr;
    QList<QLineEdit *> m_texts;
    QPushButton *m_cmdWybierz = nullptr;
    QPushButton *m_cmdNowy = nullptr;
    QPushButton *m_cmdPopraw = nullptr;
    QPushButton *m_cmdWpisz = nullptr;
    QPushButton *m_cmdZamknij = nullptr;
    vui::DataGrid *m_grid = nullptr;
    vui::QueryListModel *m_data = nullptr;
    bool m_loading = false;
};
