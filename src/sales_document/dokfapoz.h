#pragma once
// dokFAPOZ, the line editor ("Pozycja dokumentu"): the small window in which one line of a sales
// document is entered or changed and handed back into the document editor's grid. One instance,
// loaded by the document editor's "Nowa"/"Popraw" and shown modeless, owned by it; the same
// window, loaded but hidden, recomputes every line after a change of the exchange rate.
//
// The opener's side (the line-editor protocol of vui::LineEditor): load the window (the
// constructor reads the document kind from the document editor it is given), set DokParent,
// parPozCen, parKurs and parWaluta, show it, call cmdNowa_Click. To show a grid row, write its
// cells into the public controls below (the price boxes' change handlers run as the user's typing
// would), set txtPozycja, pozIndpro, call OdczytCen(pozIndpro) and enable cmdDodaj.
//
// The window reaches the document editor only through vui::SalesDocumentEditor (WstawWiersz,
// SumujWartosc) and the editor's named controls "cmbDok" (the kind), "tabPoz" (the showing tab),
// "gridPoz" and "gridKor". The computation and the checks are linecalc.h's; this file holds the
// controls, the handlers that feed them and the database look-ups.

#include "platform/ui/protocols.h"
#include "sales_document/linecalc.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace vui {
class FlexGrid;
class KelClick;
class KelCombo;
class KelNumber;
} // namespace vui

class DokFapoz : public QWidget,
                 public vui::LineEditor,
                 public vui::PickerOpener,
                 public vui::RejestrChangeTarget,
                 public vui::BaseChangeTarget {
    Q_OBJECT

public:
    // Loads the window. dokument is the document editor whose kind the load reads (nullptr: the
    // loaded "dokFADOK"); it is not yet DokParent, which the opener sets afterwards.
    explicit DokFapoz(QWidget *dokument = nullptr);
    ~DokFapoz() override;

    // ---- the line-editor protocol
    // ----------------------------------------------------------------
    void setParPozCen(const QVariant &level) override; // 0-3; Null or anything else: 0
    void setParKurs(double rate) override; // the rate box's four-decimal value; 0: none
    void setParWaluta(const QString &currency) override;
    void setPozIndpro(qint32 indpro) override { m_pozIndpro = indpro; }
    qint32 pozIndpro() const override { return m_pozIndpro; }
    int parPozCen() const { return m_parPozCen; }
    double parKurs() const { return m_parKurs; }
    QString parWaluta() const { return m_parWaluta; }

    // Clears the window for a new line ("Nowa").
    void cmdNowa_Click() override;
    // Checks the line and hands it back into the document editor's grid ("Dodaj", Ctrl+Enter,
    // Alt+Enter, the rate change's replay). A refused line leaves everything as it was.
    void WpiszPozycje() override;
    // Product and classification pickers' callbacks.
    void WpiszSWPRO(dao::Recordset &rst) override;
    void WpiszSWKLA(dao::Recordset &rst) override;
    // A change of the register or of the database closes the window (its line belongs to the
    // previous register's document).
    void RejestrChange() override;
    void BaseChange() override;
    // Recomputes the line from the boxes.
    void ObliczWartosc() override;
    // Loads the product's five sale prices (all 0 when there is no such product or on failure).
    void OdczytCen(qint32 indpro) override;
    // Shows the price level the unit price matches (or "(brak)").
    void UstawPoziom();
    // "Zamknij": unloads the window.
    void cmdZamknij_Click();
    // The product picker (the picture button) and the classification picker (the symbol's
    // browse button); a picker nobody registered opens nothing.
    void cmdWpiszPro_Click();
    void txtSymksp_Click();

    const linecalc::ProductPrices &prices() const { return m_prices; }
    // Whether the rate code needs a classification: true when swvat says so or the flag cannot be
    // read, false for a missing row or a false/Null flag.
    static bool WymagaKlasyfikacji(const QString &indvat);
    // The accounting marker of the product's group; empty without a group or on failure.
    static QString WyroznikGrupy(qint32 indpro);

    // ---- controls (named as in the window's design) --------------------------------------------
    QLineEdit *txtPozycja = nullptr;
    QLineEdit *txtSymbol = nullptr;
    vui::KelCombo *cmbIndwks = nullptr;
    QPlainTextEdit *txtNazPro = nullptr;
    QToolButton *cmdWpiszPro = nullptr;
    vui::KelNumber *txtIlosc = nullptr;
    vui::KelCombo *cmbIndjed = nullptr;
    vui::KelNumber *txtCenanet = nullptr;
    vui::KelNumber *txtCenabr = nullptr;
    vui::KelCombo *cmbIndvat = nullptr;
    vui::KelNumber *txtCenawal = nullptr;
    vui::KelCombo *cmbPoziom = nullptr;
    vui::KelNumber *txtWartNetto = nullptr;
    vui::KelNumber *txtWartVAT = nullptr;
    vui::KelNumber *txtWartBrutto = nullptr;
    vui::KelCombo *cmbIndksp = nullptr;
    vui::KelClick *txtSymksp = nullptr;
    vui::KelNumber *txtWartNettoWal = nullptr;
    vui::KelNumber *txtWartVATWal = nullptr;
    vui::KelNumber *txtWartBruttoWal = nullptr;
    QPushButton *cmdZamknij = nullptr;
    QPushButton *cmdNowa = nullptr;
    QPushButton *cmdDodaj = nullptr;
    QLabel *lblCena = nullptr;
    QLabel *lblStawka = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWindow();
    void connectHandlers();
    void Form_Load(QWidget *dokument);
    void CenaPokaz();
    void PoziomZmiana();
    void txtCenanet_Change();
    void txtCenabr_Change();
    void txtCenawal_Change();
    void WierszWypelnij(vui::FlexGrid *grid, qint32 row);
    void dictionaryKey(const QString &name, int key);
    void unloadSteps();

    linecalc::Register reg() const;
    QString documentKind() const;
    int documentTab() const;
    vui::FlexGrid *documentGrid(const char *name) const;
    linecalc::LineState readLine() const;
    void writeLine(const linecalc::LineState &line);
    // Writes a box without running its change handler.
    void writeHeld(vui::KelNumber *box, const linecalc::Value &value);

    qint32 m_pozIndpro = 0;
    int m_parPozCen = 0;
    double m_parKurs = 0.0;
    QString m_parWaluta;
    QString m_kind; // the document kind at load
    linecalc::ProductPrices m_prices;
    int m_held = 0; // > 0 while the window writes its own boxes
    bool m_unloading = false;
    QPointer<QWidget> m_dajSWPRO;
    QPointer<QWidget> m_document; // the document editor the load read
};
