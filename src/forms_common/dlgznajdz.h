#pragma once
// dlgZnajdz, "Znajdź w tablicy": finds a text in one column or in every field of a list window's
// rows, from the current row down, and selects the row it finds. It stays open for further
// searches; a search that reaches the end beeps, and the next one asks whether to start again
// from the top. Unless quick search is ticked the grid follows the search and the cancel button
// or the close box stop it.

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vui {
class DataGrid;
class KelCombo;
} // namespace vui

class DlgZnajdz : public QDialog {
    Q_OBJECT

public:
    explicit DlgZnajdz(QWidget *parent = nullptr);
    ~DlgZnajdz() override;

    QLabel *labSzukaj;
    QLineEdit *txtSzukaj;
    QLabel *labKolumna;
    vui::KelCombo *cmbKolumna;
    QCheckBox *cbUkryj;
    QPushButton *cmdSzukaj;
    QPushButton *cmdAnuluj;

    // Chooses the target (a visible picker, else the active window) and lists its columns.
    void KolumnyWczytaj();
    // One search.
    void Znajdz();

    QWidget *target() const { return m_target.data(); }
    bool searching() const { return m_searching; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void unload();
    void forgetEnd();

    QPointer<QWidget> m_target;
    QPointer<vui::DataGrid> m_grid;
    bool m_searching = false;
    bool m_stop = false;
    bool m_pastEnd = false; // the last search ran off the end and nothing moved since
    bool m_moving = false;
    bool m_unloaded = false;
};

// The list command "&Znajdź": loads dlgZnajdz (once) over the active list window and shows it
// modeless, owned by the main window.
void ZnajdzShow();
