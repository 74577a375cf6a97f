#pragma once
// The margins editor rapParMargin ("Marginesy"): report margins per printer and template width,
// kept in the settings store (RegPrintKeyRead/RegPrintKeySave), and a scaled sheet of the chosen
// printer's paper showing the area it cannot print on, the template's width and the margins.
// Choosing a printer makes it the program's current printer, on OK and on Anuluj alike.

#include "report_ui/marginrules.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QPushButton;
class QWidget;

namespace vui {
class KelCombo;
class KelUpDown;
} // namespace vui

class rapParMargin : public QDialog {
    Q_OBJECT
public:
    explicit rapParMargin(QWidget *parent = nullptr);

    // Loads the stored values of the chosen printer and width and draws the sheet.
    void RysujPapier();
    // The printer's unprintable margins in twips (left, top, right, bottom).
    PrinterPage MarginesyDrukarki() const;
    // 15, 15 and 15 in the top, bottom and left boxes.
    void MarginesyStandard();

    QComboBox *cmbPrinter;
    vui::KelCombo *cmbSzerSzab;
    vui::KelUpDown *upGorny;
    vui::KelUpDown *upDolny;
    vui::KelUpDown *upLewy;
    vui::KelUpDown *upPrawy;
    QCheckBox *cbStandard;
    QPushButton *cmdZapisz;
    QPushButton *cmdAnuluj;
    QWidget *picPapier;
    QFrame *shCien;
    QFrame *shRaport;
    QFrame *linLewy;
    QFrame *linGorny;
    QFrame *linDolny;
    QFrame *linPrawy;

    // The drawing in twips of the dialog (the paper box's coordinates), for the checks.
    QRect paperTwips() const { return m_paper; }
    QRect templateTwips() const { return m_template; }

private:
    void choosePrinter();
    void edited(bool top, bool left);
    void standardToggled(bool checked);
    void placeTemplate();
    void placeShapes();
    QString printerInList() const;
    PrinterPage currentPage() const;

    const QRect m_box { 2340, 1365, 2115, 1815 };
    QRect m_paper;
    QRect m_template;
    int m_lines[4] = { 0, 0, 0, 0 }; // left x, top y, right x, bottom y
    int m_templateWidth = 0;
    int m_pageWidth = 0;
    double m_horizontal = 0;
    double m_vertical = 0;
    bool m_loading = false;
    bool m_hasPrinters = false;
};
