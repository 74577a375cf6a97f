#pragma once
// "Kreator zmiany cen produktów": raises or lowers the net sale or purchase prices of all
// products or of one group by a percentage, derives one from the other, or moves the products to
// another discount group and recomputes their three price levels, all in one transaction. The
// rules are kreatorrules.h's; this is the window.

#include "dictionaries/kreator.h"
#include "dictionaries/kreatorrules.h"

class QRadioButton;

namespace vui {
class KelCombo;
class KelNumber;
} // namespace vui

namespace kre {

class KreCeny : public WizardFrame {
    Q_OBJECT

public:
    explicit KreCeny(QWidget *parent = nullptr);

    // The summary of the check page.
    QString ParametryZmiany() const;
    // Applies the change; true on success (the check page stays otherwise).
    bool ZmienCeny();
    // The settings as chosen in the window.
    ZmianaCen zmiana() const;

protected:
    QString operationPage() const override;
    QString title(const QString &page) const override { return cenyTitle(page); }
    bool pageCheck(const QString &page) override;
    void entered(const QString &page) override;
    QString summary() const override { return ParametryZmiany(); }
    bool apply() override { return ZmienCeny(); }
    QString successText() const override;

private:
    struct Rule {
        Regula regula;
        QRadioButton *option = nullptr;
        vui::KelNumber *box = nullptr;
    };
    void addRule(QWidget *panel, Regula regula, const char *option, const QString &optionText,
        const QString &label, const char *box, const QString &unit, int top);
    void select(Regula regula);
    const Rule &chosenRule() const;

    QRadioButton *opCenysp = nullptr;
    QRadioButton *opCenyzak = nullptr;
    QRadioButton *opRabat = nullptr;
    vui::KelCombo *cmbGrupa = nullptr;
    vui::KelCombo *cmbRabat = nullptr;
    QList<Rule> m_rules;
};

} // namespace kre
