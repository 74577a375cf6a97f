#pragma once
// karFADOK, "Dokumenty sprzedaży": the sales documents of the current register and period, with
// the lines of the selected one below them. Quick filters (kind, number, buyer's name or tax
// number, payment form), stored filters, header sorting, the sums strip, find, mark and copy
// rows and printing through the main window; "Nowy" and "Popraw" open the document editor,
// "Usuń" deletes the selected document with its lines, its order and transport-order links and
// its cash document (fadokusun.h, cashlink.h). The query lives in fadokquery.h.

#include "document_lists/fadokquery.h"
#include "document_lists/listwindow.h"

class DokFadok;
class QLineEdit;
class QSplitter;

namespace vui {
class KelCombo;
} // namespace vui

class KarFadok : public DokLista {
    Q_OBJECT

public:
    explicit KarFadok(QWidget *parent = nullptr);

    // key: the document number to stand on; date: its issue date (a date outside the chosen
    // month clears the period so that the document is listed).
    void KarRefreshRow(
        const QString &opcja, const QVariant &key, const QDate &date = QDate()) override;
    void KarSumuj(bool show) override;
    void BaseChange() override;
    void RejestrChange() override;
    void GridRefresh() override;
    void cmdNowy_Click() override;
    void cmdPopraw_Click() override;
    void cmdUsun_Click() override;

    // A double click in the master grid on a column (its caption decides the payment dialog).
    void dblClick(int column);
    // The lines of the current document.
    void PozRefresh();
    // The columns by the current register's settings.
    void KolumnyUstaw();
    // Hands the document numbered numer of the current register to the editor opened for it,
    // which reads its header and its lines (a document no longer stored is reported there).
    void DokumentPopraw(DokFadok *editor, const QString &numer);

    FadokFiltr filtr() const;

    // The list's order under the name the document list has always given it.
    QString &SortOrder = KarOrder;

    vui::DataGrid *lineGrid() const { return m_lineGrid; }
    vui::QueryListModel *lineData() const { return m_lineData; }

protected:
    DokListaZapytanie zapytanie() const override;
    void aktywne(bool on) override;
    bool mozeNowy() const override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void open(bool atLoad);
    void prawa(bool atLoad);
    void fillKinds();
    DokFadok *editor(const QString &tag);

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
    vui::DataGrid *m_lineGrid = nullptr;
    vui::QueryListModel *m_lineData = nullptr;
};
