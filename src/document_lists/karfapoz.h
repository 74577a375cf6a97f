#pragma once
// karFAPOZ, "Pozycje dokumentów sprzedaży": the read-only list of the sales document lines of the
// current register and period, across documents. Quick filters on its bar (kind, number, product
// name, buyer's symbol, unit, VAT rate, accounting marker), stored filters, header sorting, the
// sums strip, find, mark and copy rows, and printing through the main window. It creates, changes
// and deletes nothing. The query itself lives in fapozquery.h.

#include "document_lists/fapozquery.h"
#include "platform/ui/protocols.h"

#include <QWidget>

class CoolBar;
class QLineEdit;
class QPushButton;
class SumsStrip;

namespace vui {
class DataGrid;
class KelCombo;
class QueryListModel;
} // namespace vui

class KarFapoz : public QWidget,
                 public vui::ListWindow,
                 public vui::BaseChangeTarget,
                 public vui::RejestrChangeTarget,
                 public vui::MonthChangeTarget {
    Q_OBJECT

public:
    explicit KarFapoz(QWidget *parent = nullptr);

    // ---- the list-window protocol
    QString RegSection() const override { return FapozCaption; }
    QString FiltrOpis() const override { return KarOpisSzybki + KarOpisFiltr; }
    vui::DataGrid *grid() override { return m_grid; }
    vui::QueryListModel *DataSource() override { return m_data; }
    // queryHaving is accepted and not used: the list has no sum columns to filter.
    void KarRefresh(bool useFilter, const QString &query = QString(),
        const QString &queryHaving = QString(), const QString &opisFiltr = QString(),
        const QString &nazwaFiltr = QString()) override;
    // Re-reads with the user filter and stays on the current line (no caller passes a key: the
    // lines have none of their own).
    void KarRefreshRow(
        const QString &opcja, const QVariant &key, const QDate &date = QDate()) override;
    void KarSumuj(bool show) override;
    void KarSaveParam(const QString &opcja) override;
    void BaseChange() override;
    void RejestrChange() override;
    void MonthChange() override;
    void GridRefresh() override;

    void cmdWybierz_Click();
    void headClick(int column, bool ctrl);
    void activated();
    void deactivated();

    // The quick filter as the bar holds it now, with the working state.
    FapozFiltr filtr() const;
    bool sumsShown() const;
    // Shows and hides the amount columns by the current register's VAT basis and method.
    void KolumnyUstaw();

    QString KarOrder;
    QString KarQuery; // " AND ( ... )" with "?" for each value (their values kept per window)
    QString KarOpisFiltr;
    QString KarNazwaFiltr;
    QString KarOpisSzybki;

    CoolBar *bar() const { return m_bar; }
    SumsStrip *strip() const { return m_strip; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void open();
    void fillKinds();
    void runSums();
    void gridMouseUp(Qt::MouseButton button, const QPoint &pos);

    CoolBar *m_bar = nullptr;
    vui::KelCombo *m_cmbDokum = nullptr;
    QLineEdit *m_txtNumer = nullptr;
    QLineEdit *m_txtNazwa = nullptr;
    QLineEdit *m_txtNazkon = nullptr;
    vui::KelCombo *m_cmbIndjed = nullptr;
    vui::KelCombo *m_cmbindvat = nullptr;
    vui::KelCombo *m_cmbIndwyr = nullptr;
    QPushButton *m_cmdWybierz = nullptr;
    QPushButton *m_cmdZamknij = nullptr;
    vui::DataGrid *m_grid = nullptr;
    vui::QueryListModel *m_data = nullptr;
    SumsStrip *m_strip = nullptr;
    bool m_opening = false;
    bool m_active = false;
    bool m_bandsPending = false;
};
