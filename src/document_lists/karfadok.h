#pragma once
// karFADOK, "Dokumenty sprzedaży": the sales documents of the current register and period, with
// the lines of the selected one below them. Quick filters (kind, number, buyer's name or tax
// number, payment form), stored filters, header sorting, the sums strip, find, mark and copy
// rows and printing through the main window; "Nowy" and "Popraw" open the document editor,
// "Usuń" deletes the selected document with its lines, its order and transport-order links and
// its cash document (fadokusun.h, cashlink.h). The query lives in fadokquery.h.

#include "document_lists/fadokquery.h"
#include "platform/ui/protocols.h"

#include <QWidget>

class CoolBar;
class DokFadok;
class QLineEdit;
class QPushButton;
class QSplitter;
class SumsStrip;

namespace vui {
class DataGrid;
class KelCombo;
class QueryListModel;
} // namespace vui

class KarFadok : public QWidget,
                 public vui::ListWindow,
                 public vui::BaseChangeTarget,
                 public vui::RejestrChangeTarget,
                 public vui::MonthChangeTarget {
    Q_OBJECT

public:
    explicit KarFadok(QWidget *parent = nullptr);

    // ---- the list-window protocol
    QString RegSection() const override { return FadokCaption; }
    QString FiltrOpis() const override { return SzybkiFiltrOpis + UserFiltrOpis; }
    vui::DataGrid *grid() override { return m_grid; }
    vui::QueryListModel *DataSource() override { return m_data; }
    // queryHaving is accepted and not used.
    void KarRefresh(bool useFilter, const QString &query = QString(),
        const QString &queryHaving = QString(), const QString &opisFiltr = QString(),
        const QString &nazwaFiltr = QString()) override;
    // key: the document number to stand on; date: its issue date (a date outside the chosen
    // month clears the period so that the document is listed).
    void KarRefreshRow(
        const QString &opcja, const QVariant &key, const QDate &date = QDate()) override;
    void KarSumuj(bool show) override;
    void KarSaveParam(const QString &opcja) override;
    void BaseChange() override;
    void RejestrChange() override;
    void MonthChange() override;
    void GridRefresh() override;
    void cmdNowy_Click() override;
    void cmdPopraw_Click() override;
    void cmdUsun_Click() override;

    void cmdWybierz_Click();
    void headClick(int column, bool ctrl);
    // A double click in the master grid on a column (its caption decides the payment dialog).
    void dblClick(int column);
    void activated();
    void deactivated();
    // The lines of the current document.
    void PozRefresh();
    // The columns by the current register's settings.
    void KolumnyUstaw();

    FadokFiltr filtr() const;
    bool sumsShown() const;

    QString SortOrder;
    QString UserFiltrWhere; // " And ( ... )" with "?" for each value (kept with the window)
    QString UserFiltrOpis;
    QString UserFiltrNazwa;
    QString SzybkiFiltrOpis;

    vui::DataGrid *lineGrid() const { return m_lineGrid; }
    vui::QueryListModel *lineData() const { return m_lineData; }
    SumsStrip *strip() const { return m_strip; }
    CoolBar *bar() const { return m_bar; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void open(bool atLoad);
    void prawa(bool atLoad);
    void fillKinds();
    void runSums();
    DokFadok *editor(const QString &tag);
    void gridMouseUp(Qt::MouseButton button, const QPoint &pos);

    CoolBar *m_bar = nullptr;
    vui::KelCombo *m_cmbDokum = nullptr;
    QLineEdit *m_txtNumer = nullptr;
    QLineEdit *m_txtNazwa = nullptr;
    vui::KelCombo *m_cmbForma = nullptr;
    QPushButton *m_cmdWybierz = nullptr;
    QPushButton *m_cmdNowy = nullptr;
    QPushButton *m_cmdPopraw = nullptr;
    QPushButton *m_cmdUsun = nullptr;
    QPushButton *m_cmdZamknij = nullptr;
    QSplitter *m_cool = nullptr;
    vui::DataGrid *m_grid = nullptr;
    vui::QueryListModel *m_data = nullptr;
    vui::DataGrid *m_lineGrid = nullptr;
    vui::QueryListModel *m_lineData = nullptr;
    SumsStrip *m_strip = nullptr;
    bool m_opening = false;
    bool m_active = false;
    bool m_bandsPending = false;
};
