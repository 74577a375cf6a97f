#pragma once
// dokSWPRO, the product editor: one row of swpro on four pages ("&Nazwa", "&Kalkulacja ceny",
// "&Rysunek", "N&otatki"). It follows the record-editor protocol of recordeditor.h; what is its
// own: the three questions about a missing group, unit or VAT rate, the dictionaries opened by
// the Insert key, the classification picker (dajSWKLA, through the window catalogue), the
// picture page (picture.h) and the price boxes, whose rules live in prices.h without a widget.
//
// What is stored is what the window shows: the net price on the first page and the sale price on
// the calculation page are one value, every save first finishes the input of the focused price
// box, and a picture that cannot be shown keeps its stored path until "&Usuń" or a new choice.

#include "master_data/prices.h"
#include "master_data/recordeditor.h"

#include <QString>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace vui {
class KelClick;
class KelCombo;
class KelNumber;
} // namespace vui

class DokSwpro : public RecordEditorWindow, public vui::PickerOpener {
    Q_OBJECT

public:
    explicit DokSwpro(QWidget *parent = nullptr);

    QString keyBoxName() const override { return QStringLiteral("txtIndpro"); }
    QString focusControlName() const override { return QStringLiteral("txtSymbol"); }
    QString presetControlName() const override { return QStringLiteral("cmbGrupa"); }

    void KarOdczyt(const QString &opcja) override;
    bool KarZapisz(const QString &opcja) override;

    // The classification picker's choice: the kind and the symbol of the swkla row.
    void WpiszSWKLA(dao::Recordset &rst) override;

    // Shows the picture whose stored path is picRysunek's tooltip.
    void WczytajRysunek();
    void cmdRysunek_Click();
    void cmdLogoUsun_Click();
    void cmdPodglad_Click();
    // The browse button of txtSymksp.
    void txtSymksp_Click();

    // The price logic behind the boxes (tests read its flags).
    const prices::PriceCalc &priceCalc() const { return m_prices; }

protected:
    // Finishes the input of the focused price box (its leave action) before every save.
    void beforeSave() override;

private:
    void buildWindow();
    void buildNamePage(QWidget *page);
    void buildPricePage(QWidget *page);
    void buildPicturePage(QWidget *page);
    void wirePriceBox(vui::KelNumber *box, prices::Box id);
    // Shows the price logic's values in the boxes; a box changed by a recomputation counts as
    // changed data unless the window is being filled.
    void showPrices(bool markChanged);
    // A change the prices refused (a price would not fit its column): the boxes show the prices
    // kept and the user is told.
    void priceRefused();
    void clearPicture();
    // The caption of a saved product.
    QString productCaption(const QString &symbol) const;
    bool dictionaryMissing(vui::KelCombo *combo, const QString &field, const QString &dictionary);

    prices::PriceCalc m_prices;
    std::array<vui::KelNumber *, prices::kBoxCount> m_priceBoxes {};
    bool m_filling = false; // reading or clearing: the boxes' reactions are held back
    QVariant m_group; // the rebate group the prices follow, for a refused change of the combo

    QTabWidget *tabSWKON = nullptr;
    QLineEdit *txtIndpro = nullptr;
    QLineEdit *txtSymbol = nullptr;
    vui::KelCombo *cmbGrupa = nullptr;
    QPlainTextEdit *txtNazwa = nullptr;
    vui::KelCombo *cmbJedn = nullptr;
    vui::KelNumber *txtCenaspnet = nullptr;
    vui::KelCombo *cmbStawka = nullptr;
    vui::KelNumber *txtCenabr = nullptr;
    QLineEdit *txtNumkat = nullptr;
    vui::KelCombo *cmbKlasyf = nullptr;
    vui::KelClick *txtSymksp = nullptr;
    vui::KelNumber *txtCenazak = nullptr;
    vui::KelNumber *txtCenasp = nullptr;
    vui::KelNumber *txtNarzut = nullptr;
    vui::KelCombo *cmbIndgrb = nullptr;
    std::array<vui::KelNumber *, 3> txtUpust {};
    std::array<vui::KelNumber *, 3> txtCenaspN {};
    std::array<vui::KelNumber *, 3> txtNarzutN {};
    QLabel *picRysunek = nullptr;
    QPushButton *cmdRysunek = nullptr;
    QPushButton *cmdLogoUsun = nullptr;
    QToolButton *cmdPodglad = nullptr;
    QPlainTextEdit *txtUwagi = nullptr;
    QCheckBox *cbAktywny = nullptr;
    QPushButton *cmdZapisz = nullptr;
    QPushButton *cmdAnuluj = nullptr;
};
