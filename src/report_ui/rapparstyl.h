#pragma once
// The report style editor rapParStyl ("Styl raportów"): the frame of the report header, the
// company logo, the report lines and the fonts of thirteen kinds of element, with a miniature
// page previewing them. It edits a working copy of the style; OK stores what changed (with
// "Standard" only the flag, so the last own style stays stored) after checking the user may
// write, and puts it into the program's RapStyl. Anuluj stores nothing.

#include "report_ui/stylrules.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace vui {
class KelColor;
class KelCombo;
class KelList;
} // namespace vui

// A shape of the preview: a border (style 0 none, 1 solid, 3 dashed, 4 dotted; width in pixels;
// colour) and a fill that may be transparent.
class StylShape : public QWidget {
public:
    explicit StylShape(QWidget *parent, const char *name);
    int borderStyle = 1;
    int borderWidth = 1;
    QColor borderColor = Qt::black;
    QColor fillColor; // invalid: transparent

protected:
    void paintEvent(QPaintEvent *event) override;
};

class rapParStyl : public QDialog {
    Q_OBJECT
public:
    explicit rapParStyl(QWidget *parent = nullptr);

    void PokazStyl();
    void PokazElement();
    static ElementStyle ParsujElement(const QString &text) { return ::ParsujElement(text); }
    void ZapiszElement();
    void KopiujCzcionke();
    void StylStandardowy();

    // The working style.
    const StylRaportu &styl() const { return m_styl; }

    QTabWidget *tabPar;
    vui::KelCombo *cmbObraStylLini;
    vui::KelCombo *cmbObraBrubLini;
    vui::KelColor *colObraKolLini;
    vui::KelColor *colObraKolTla;
    QCheckBox *cbObraCien;
    vui::KelCombo *cmbLogoMiejsce;
    QCheckBox *cbLogoRamka;
    vui::KelColor *colLogoKolRamki;
    QCheckBox *cbLogoCien;
    vui::KelList *listElementy;
    QLineEdit *txtWlasWidok;
    QToolButton *cbWlasBold;
    QToolButton *cbWlasItalic;
    QToolButton *cbWlasUnder;
    vui::KelColor *colWlasKolor;
    vui::KelCombo *cmbLinieStyl;
    vui::KelColor *colLinie;
    QCheckBox *cbStandard;
    QPushButton *cmdZapisz;
    QPushButton *cmdAnuluj;
    QPushButton *cmdPodglad;
    QWidget *picStrona;

private:
    void showControls();
    void showPreview();
    // A change the user made: apply writes the changed field, then the preview follows and
    // "Standard" is unticked.
    void userChanged(const std::function<void()> &apply);
    void standardClicked(bool checked);
    void zapisz();
    void podglad();
    QString &selectedElement();
    QList<QLabel *> samples(int element) const;
    void styleSamples(int element);

    StylRaportu m_styl;
    StylRaportu m_read; // as stored when the editing began: OK writes what differs from it
    bool m_loading = false;
};
