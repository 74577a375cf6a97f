#pragma once
// dajFADOK, "Wczytaj z dokumentu sprzedaży": the picker from which the sales document editor
// takes a saved sales document of any register the user may see, whole ("dokument") or by its
// lines ("pozycje"), to build a new document or a correction. Quick filters (register, kind,
// buyer's name, number, issue date), stored filters shared with the list ("Dokumenty
// sprzedaży"), header sorting and the lines of the selected document; no sums, no period and no
// rights of its own. The queries live in fadokquery.h.

#include "platform/ui/protocols.h"

#include <QWidget>

class CoolBar;
class QLineEdit;
class QPushButton;
class QSplitter;

namespace vui {
class DataGrid;
class KelCombo;
class KelDate;
class QueryListModel;
} // namespace vui

class DajFadok : public QWidget, public vui::PickerWindow, public vui::BaseChangeTarget {
    Q_OBJECT

public:
    explicit DajFadok(QWidget *parent = nullptr);
    ~DajFadok() override;

    // ---- the list-window protocol as the pickers have it
    QString RegSection() const override;
    vui::DataGrid *grid() override { return m_grid; }
    vui::QueryListModel *DataSource() override { return m_data; }
    // Stops while no register above 0 is chosen. queryHaving, opisFiltr and nazwaFiltr are not
    // used.
    void KarRefresh(bool useFilter, const QString &query = QString(),
        const QString &queryHaving = QString(), const QString &opisFiltr = QString(),
        const QString &nazwaFiltr = QString()) override;
    void KarSaveParam(const QString &opcja) override;
    void BaseChange() override;
    void GridRefresh() override;

    void cmdWybierz_Click();
    // Hands the current document to the opener: "dokument" or "pozycje". The picker hides only
    // when the opener took it.
    void Wpisz(const QString &opcja);
    void cmdZamknij_Click();
    void headClick(int column, bool ctrl);
    void PozRefresh();
    // The kinds present in the chosen register's documents.
    void DokumentyLista();
    void KolumnyUstaw();

    QString SortOrder;
    QString UserFiltrWhere;

    vui::KelCombo *cmbRejestr() const { return m_cmbRejestr; }
    vui::KelCombo *cmbDokum() const { return m_cmbDokum; }
    vui::DataGrid *lineGrid() const { return m_lineGrid; }
    vui::QueryListModel *lineData() const { return m_lineData; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void load();
    void place();
    void registerChanged();
    qint32 rejestr() const;

    CoolBar *m_bar = nullptr;
    vui::KelCombo *m_cmbRejestr = nullptr;
    vui::KelCombo *m_cmbDokum = nullptr;
    QLineEdit *m_txtNazwa = nullptr;
    QLineEdit *m_txtNumer = nullptr;
    vui::KelDate *m_txtDatawyst = nullptr;
    QPushButton *m_cmdWybierz = nullptr;
    QPushButton *m_cmdWpisz = nullptr;
    QPushButton *m_cmdZamknij = nullptr;
    QSplitter *m_cool = nullptr;
    vui::DataGrid *m_grid = nullptr;
    vui::QueryListModel *m_data = nullptr;
    vui::DataGrid *m_lineGrid = nullptr;
    vui::QueryListModel *m_lineData = nullptr;
    bool m_loading = false;
};
