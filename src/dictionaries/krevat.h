#pragma once
// "Kreator zmiany stawek podatku VAT": gives the products of one group, or all products, that
// have one VAT rate code another code, in one statement. It leaves the rate page only with two
// different codes, so no product can get an empty code.

#include "dictionaries/kreator.h"

class QRadioButton;

namespace vui {
class KelCombo;
}

namespace kre {

class KreVAT : public WizardFrame {
    Q_OBJECT

public:
    explicit KreVAT(QWidget *parent = nullptr);

    QString ParametryZmiany() const;
    bool ZmienStawkeVAT();

protected:
    QString operationPage() const override { return QStringLiteral("Stawka"); }
    QString title(const QString &page) const override;
    bool pageCheck(const QString &page) override;
    void entered(const QString &page) override;
    QString summary() const override { return ParametryZmiany(); }
    bool apply() override { return ZmienStawkeVAT(); }
    QString successText() const override;

private:
    QRadioButton *opStawka = nullptr;
    vui::KelCombo *cmbGrupa = nullptr;
    vui::KelCombo *cmbindvat = nullptr;
    vui::KelCombo *cmbindvat2 = nullptr;
};

} // namespace kre
