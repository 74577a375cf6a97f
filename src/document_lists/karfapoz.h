#pragma once
// karFAPOZ, "Pozycje dokumentów sprzedaży": the read-only list of the sales document lines of the
// current register and period, across documents. Quick filters on its bar (kind, number, product
// name, buyer's symbol, unit, VAT rate, accounting marker), stored filters, header sorting, the
// sums strip, find, mark and copy rows, and printing through the main window. It creates, changes
// and deletes nothing. The query itself lives in fapozquery.h.

#include "document_lists/fapozquery.h"
#include "document_lists/listwindow.h"

class QLineEdit;

namespace vui {
class KelCombo;
} // namespace vui

class KarFapoz : public DokLista {
    Q_OBJECT

public:
    explicit KarFapoz(QWidget *parent = nullptr);

    // Re-reads with the user filter and stays on the current line (no caller passes a key: the
    // lines have none of their own).
    void KarRefreshRow(
        const QString &opcja, const QVariant &key, const QDate &date = QDate()) override;
    void KarSumuj(bool show) override;
    void BaseChange() override;
    void RejestrChange() override;

    // The quick filter as the bar holds it now, with the working state.
    FapozFiltr filtr() const;
    // Shows and hides the amount columns by the current register's VAT basis and method.
    void KolumnyUstaw();

protected:
    DokListaZapytanie zapytanie() const override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void open();
    void fillKinds();

    vui::KelCombo *m_cmbDokum = nullptr;
    QLineEdit *m_txtNumer = nullptr;
    QLineEdit *m_txtNazwa = nullptr;
    QLineEdit *m_txtNazkon = nullptr;
    vui::KelCombo *m_cmbIndjed = nullptr;
    vui::KelCombo *m_cmbindvat = nullptr;
    vui::KelCombo *m_cmbIndwyr = nullptr;
    QPushButton *m_cmdWybierz = nullptr;
    QPushButton *m_cmdZamknij = nullptr;
};
