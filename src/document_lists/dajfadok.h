#pragma once
// dajFADOK, "Wczytaj z dokumentu sprzedaży": the picker from which the sales document editor
// takes a saved sales document of any register the user may see, whole ("dokument") or by its
// lines ("pozycje"), to build a new document or a correction. Quick filters (register, kind,
// buyer's name, number, issue date), stored filters shared with the list ("Dokumenty
// sprzedaży"), header sorting and the lines of the selected document; no sums, no period and no
// rights of its own. The queries live in fadokquery.h.

#include "document_lists/listwindow.h"

class QLineEdit;

namespace vui {
class KelDate;
} // namespace vui

class DajFadok : public DokPicker {
    Q_OBJECT

public:
    explicit DajFadok(QWidget *parent = nullptr);

    QString RegSection() const override;

    void cmdWybierz_Click() override;
    // Hands the current document to the opener: "dokument" or "pozycje". The picker hides only
    // when the opener took it.
    void Wpisz(const QString &opcja) override;
    void PozRefresh() override;
    // The kinds present in the chosen register's documents.
    void DokumentyLista() override;
    void KolumnyUstaw() override;

    // The order under the name the sales document windows have always given it.
    QString &SortOrder = KarOrder;

    vui::KelCombo *cmbRejestr() const { return m_cmbRejestr; }
    vui::KelCombo *cmbDokum() const { return m_cmbDokum; }

protected:
    // Nothing is asked while no register above 0 is chosen.
    bool czyta() const override { return rejestr() > 0; }
    vui::QuerySpec zapytanie(const QString &order, const QVariantList &userParams) const override;
    void load() override;

private:
    void build();
    void place();
    qint32 rejestr() const;

    vui::KelCombo *m_cmbDokum = nullptr;
    QLineEdit *m_txtNazwa = nullptr;
    QLineEdit *m_txtNumer = nullptr;
    vui::KelDate *m_txtDatawyst = nullptr;
};
