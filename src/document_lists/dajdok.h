#pragma once
// The pickers of the sibling programs' documents: orders (dajZMDOK), transport orders (dajTRDOK)
// and warehouse documents (dajMGDOK). The sales document editor opens one, presets it and takes
// the chosen document through its PickerOpener callback, as a new document ("dokument") or as
// lines only ("pozycje"). The pickers only read the sibling tables.
//
// One window serves the three: a band bar of quick filters, the document grid over the line grid,
// and the hand-back. The queries are built without a window (DajDokQuery, DajDokLinesQuery) so
// that the bench runs the same SQL; every typed text and chosen value is a bound parameter, so a
// number or a name holding an apostrophe is listed and handed like any other.

#include "core/access.h"
#include "document_lists/listwindow.h"
#include "platform/ui/gridquery.h"
#include "platform/ui/querymodel.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QWidget>

class QLineEdit;

namespace vui {
class KelCombo;
class KelDate;
} // namespace vui

enum class DajDokRodzaj { ZM, TR, MG };

// The quick filter of a picker.
struct DajDokFiltr {
    QVariant rejestr; // the chosen register (warehouse); Null: none
    // With no register chosen the orders picker lists the registers its combo lists: the same
    // limit on zmdok (its kind and the user's hidden registers).
    RegisterFilter wszystkie;
    QString numer; // typed prefix texts (* and ? are the user's wildcards)
    QString nazwa;
    QVariant dokum; // the chosen kind code
    QVariant status; // the chosen status (orders and transport orders)
    QDate data; // the warehouse document's date (invalid: none)
    QString userWhere; // the stored filter's condition (" AND ..."), values bound
    QVariantList userParams;
    QString order; // the order text ("1", "3 DESC", the number order)
};

// The number order of a picker's header click on column 3.
QString DajDokNumberOrder(DajDokRodzaj rodzaj);
// The document query. Throws dao::Error 3138 for an order text the window does not know.
vui::QuerySpec DajDokQuery(DajDokRodzaj rodzaj, const DajDokFiltr &f);
// The line query of one document (inddok: the warehouse document's kind; unused otherwise).
vui::QuerySpec DajDokLinesQuery(
    DajDokRodzaj rodzaj, const QVariant &rejestr, const QString &inddok, const QString &numer);

class DajDok : public DokPicker {
    Q_OBJECT

public:
    explicit DajDok(DajDokRodzaj rodzaj, QWidget *parent = nullptr);

    QString RegSection() const override;

    // ---- the presets (orders and transport orders)
    void UkryjStatus() override;
    void UkryjNrFaktury() override;
    void UkryjDotyczy() override;
    void UstawRodzaj(const QString &rodzaj) override;

    void cmdWybierz_Click() override;
    // Hands the current document back: "dokument" or "pozycje".
    void Wpisz(const QString &opcja) override;
    void PozRefresh() override;
    void DokumentyLista() override;
    // The orders picker's amount captions and statuses by the chosen register.
    void KolumnyUstaw() override;

    vui::KelCombo *registerCombo() const { return m_cmbRejestr; }

protected:
    // A warehouse that is not a number above 0 asks for nothing.
    bool czyta() const override;
    vui::QuerySpec zapytanie(const QString &order, const QVariantList &userParams) const override;
    void load() override;

private:
    void build();
    void place();
    QVariant currentValue(int column) const;
    QString settingOrder() const { return QStringLiteral("Order ") + windowTitle(); }

    DajDokRodzaj m_rodzaj;
    QString m_kind; // UstawRodzaj's kind
    vui::KelCombo *m_dokum = nullptr;
    vui::KelCombo *m_status = nullptr;
    QLineEdit *m_nazwa = nullptr;
    QLineEdit *m_numer = nullptr;
    vui::KelDate *m_txtData = nullptr;
};

// Loads the pickers by name ("dajZMDOK", "dajTRDOK", "dajMGDOK").
QWidget *DajDokCreate(DajDokRodzaj rodzaj);
