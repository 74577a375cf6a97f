#pragma once
// The two shapes every document window here takes, written once.
//
// - DokLista: a list window of the current register and period (the documents, the document
//   lines). A band bar of quick filters over a master grid with the sums strip below it; the
//   list-window protocol with the register, period and database broadcasts; the refresh that
//   keeps or drops the stored filter, binds its values, falls back to the first column for an
//   order the query refuses and recomputes the sums. A window gives its controls, its filter's
//   query (zapytanie) and what only it does (the editor commands, the lines below the master).
// - DokPicker: a picker of a saved document (sales documents, the sibling programs' documents).
//   The quick filters, a master grid over the selected document's lines, Wybierz/Wpisz/Zamknij,
//   the picker's keys and closing, and the hand-back of a document with its lines to the opener.
//
// The state keeps the names the rest of the program uses for a list (KarOrder, KarQuery, ...).

#include "forms_common/listscaffold.h"
#include "platform/db/recordset.h"
#include "platform/ui/gridquery.h"
#include "platform/ui/protocols.h"
#include "platform/ui/querymodel.h"

#include <QString>
#include <QVariantList>
#include <QWidget>

#include <functional>

class CoolBar;
class QPushButton;
class SumsStrip;

namespace vui {
class DataGrid;
class KelCombo;
} // namespace vui

// What a list window and a picker hold alike, over the protocol each takes part in: the bar, the
// master grid and its data source, the order and the stored filter's condition, and the header
// click that sorts.
template <class Protokol> class DokOkno : public QWidget, public Protokol {
public:
    vui::DataGrid *grid() override { return m_grid; }
    vui::QueryListModel *DataSource() override { return m_data; }

    // A header click (ctrl: the Ctrl key held): the new order, then the list again with its
    // filter.
    void headClick(int column, bool ctrl)
    {
        if (KarHeadOrder(KarOrder, m_grid, column, ctrl, m_numberColumn, m_numberOrder))
            this->KarRefresh(true);
    }

    QString KarOrder;
    QString KarQuery; // " And ( ... )" with "?" for each value (their values kept per window)

protected:
    using QWidget::QWidget;

    int m_numberColumn = -1; // the header click on it sorts by m_numberOrder
    QString m_numberOrder;
    CoolBar *m_bar = nullptr;
    vui::DataGrid *m_grid = nullptr;
    vui::QueryListModel *m_data = nullptr;
};

// ---- the list windows --------------------------------------------------------------------------

// What a list window fixes once.
struct DokListaUstawienia {
    QString name; // "karFADOK"
    QString caption; // also RegSection and the settings' names
    QString barName; // "coolFADOK"
    QString menu; // the grid's pop-up ("kardok", "pozycje")
    int numberColumn = -1; // the header click on it sorts by numberOrder
    QString numberOrder;
    QString resetOrder; // KarSaveParam("0")
};

// The list's query from the quick filter as the bar holds it now.
struct DokListaZapytanie {
    QString opis; // the quick filter's description ("Dokument = FVAT; ")
    // The query for an order text with the stored filter's condition and values.
    std::function<vui::QuerySpec(
        const QString &order, const QString &userWhere, const QVariantList &userParams)>
        zapytanie;
    QString sumy; // the sums row's select over the same tables
};

class DokLista : public DokOkno<vui::ListWindow>,
                 public vui::BaseChangeTarget,
                 public vui::RejestrChangeTarget,
                 public vui::MonthChangeTarget {
public:
    // ---- the list-window protocol
    QString RegSection() const override { return m_ust.caption; }
    QString FiltrOpis() const override { return KarOpisSzybki + KarOpisFiltr; }
    // queryHaving is accepted and not used: the lists filter no sum columns.
    void KarRefresh(bool useFilter, const QString &query = QString(),
        const QString &queryHaving = QString(), const QString &opisFiltr = QString(),
        const QString &nazwaFiltr = QString()) override;
    void KarSaveParam(const QString &opcja) override;
    void MonthChange() override;
    void GridRefresh() override;

    // Wybierz: the quick filter alone (drops a stored filter).
    void cmdWybierz_Click();
    // The window became, or stopped being, the workspace's active window.
    void activated();
    void deactivated();
    bool sumsShown() const;

    QString KarOpisFiltr;
    QString KarNazwaFiltr;
    QString KarOpisSzybki;

    CoolBar *bar() const { return m_bar; }
    SumsStrip *strip() const { return m_strip; }

protected:
    DokLista(DokListaUstawienia ustawienia, QWidget *parent);

    // The query of the quick filter as the bar holds it now.
    virtual DokListaZapytanie zapytanie() const = 0;
    // What the window adds when it becomes (true) or stops being (false) the active one.
    virtual void aktywne(bool on) { Q_UNUSED(on); }
    // Whether the grid's pop-up offers "Nowy".
    virtual bool mozeNowy() const { return false; }

    // Once the bar holds its bands and the grid is made: the sums strip, the grid's header clicks
    // and pop-up, the window's keys and its column (body: the grid, or what holds it; first:
    // Alt+Left's filter).
    void zbuduj(QWidget *body, QWidget *first);
    // The sums of the rows the list holds now.
    void runSums();
    // The bands' widths now, or once the window is shown with its real width.
    void pasmaUstaw();

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

    DokListaUstawienia m_ust;
    SumsStrip *m_strip = nullptr;
    bool m_opening = false;

private:
    void gridMouseUp(Qt::MouseButton button, const QPoint &pos);

    bool m_active = false;
    bool m_bandsPending = false;
};

// ---- the pickers -------------------------------------------------------------------------------

class DokPicker : public DokOkno<vui::PickerWindow>, public vui::BaseChangeTarget {
public:
    ~DokPicker() override;

    // ---- the list-window protocol as the pickers have it
    // Stops where the window asks for nothing (czyta false). queryHaving, opisFiltr and
    // nazwaFiltr are not used.
    void KarRefresh(bool useFilter, const QString &query = QString(),
        const QString &queryHaving = QString(), const QString &opisFiltr = QString(),
        const QString &nazwaFiltr = QString()) override;
    void KarSaveParam(const QString &opcja) override;
    void BaseChange() override;
    void GridRefresh() override;

    virtual void cmdWybierz_Click() = 0;
    // Hands the current document to the opener: "dokument" or "pozycje".
    virtual void Wpisz(const QString &opcja) = 0;
    void cmdZamknij_Click();
    // Re-reads the line grid for the current document.
    virtual void PozRefresh() = 0;
    // The kinds present in the chosen register's documents (the chosen one kept while listed).
    virtual void DokumentyLista() = 0;
    // The columns by the chosen register.
    virtual void KolumnyUstaw() = 0;

    vui::DataGrid *lineGrid() const { return m_lineGrid; }
    vui::QueryListModel *lineData() const { return m_lineData; }

protected:
    DokPicker(const QString &name, const QString &caption, QWidget *parent);

    // Whether the chosen register lets the picker ask for documents at all.
    virtual bool czyta() const { return true; }
    // The document query of the quick filter as the bar holds it now.
    virtual vui::QuerySpec zapytanie(
        const QString &order, const QVariantList &userParams) const = 0;
    // Opening and a change of database.
    virtual void load() = 0;

    // After the filter bands: the buttons band, the two grids and the window's column.
    struct Siatki {
        QString grid, data;
        QList<vui::GridColumn> columns;
        QString lineGrid, lineData;
        QList<vui::GridColumn> lineColumns;
    };
    void zbuduj(int buttonsWidth, const Siatki &siatki);
    // A register chosen: its columns, its kinds, its documents.
    void registerChanged();
    // A kind or a date chosen: the kinds again, then the documents.
    void filtrZmiana();
    // Opens the document (dokSql) and its lines (pozSql) by keys and hands both to the opener
    // through wpisz; the picker hides when the opener took them.
    void przekaz(const QString &dokSql, const QString &pozSql, const QVariantList &keys,
        const std::function<bool(vui::PickerOpener *, dao::Recordset &, dao::Recordset &)> &wpisz);

    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QString m_resetOrder;
    vui::KelCombo *m_cmbRejestr = nullptr; // the first filter (Alt+Left)
    QPushButton *m_cmdWybierz = nullptr;
    QPushButton *m_cmdWpisz = nullptr;
    QPushButton *m_cmdZamknij = nullptr;
    vui::DataGrid *m_lineGrid = nullptr;
    vui::QueryListModel *m_lineData = nullptr;
    bool m_loading = false;
};
