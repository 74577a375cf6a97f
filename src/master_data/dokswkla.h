#pragma once
// dokSWKLA, the editor of one classification symbol (table swkla): its kind from the dictionary
// of classification kinds, the symbol, a name and remarks. It follows the record-editor protocol
// of recordeditor.h and deletes nothing; the list and the picker delete rows.

#include "master_data/recordeditor.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vui {
class KelCombo;
}

class DokSwkla : public RecordEditorWindow {
    Q_OBJECT

public:
    explicit DokSwkla(QWidget *parent = nullptr);

    QString keyBoxName() const override { return QStringLiteral("txtLp"); }
    QString focusControlName() const override { return QStringLiteral("cmbIndksp"); }
    QString presetControlName() const override { return QStringLiteral("cmbIndksp"); }

    void KarOdczyt(const QString &opcja) override;
    bool KarZapisz(const QString &opcja) override;

    // The symbol box takes as many characters as the product's and the document line's copies
    // of the symbol hold.
    static constexpr int kSymkspLength = 20;

private:
    QLineEdit *txtLp = nullptr;
    vui::KelCombo *cmbIndksp = nullptr;
    QLineEdit *txtSymksp = nullptr;
    QPlainTextEdit *txtNazwa = nullptr;
    QPlainTextEdit *txtUwagi = nullptr;
    QPushButton *cmdZapisz = nullptr;
    QPushButton *cmdAnuluj = nullptr;
};

// The caption of a read or saved symbol.
QString SwklaCaption(const QString &kind, const QString &symbol);
