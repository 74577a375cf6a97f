#pragma once
// The import of contractors and products from a delimited text file ("Import danych
// słownikowych"), opened modally from the main window's "&Importuj...". Two stages: the
// simulation reads the file into the grid gridSym, which is exactly what will be written; the
// import then writes the grid's rows into swkon or swpro with the parameters of the sheet
// tabParam. The rules (file checks, cell cleaning, numbers, money, writing) live apart from the
// window in importreader.h and importwriter.h.
//
// The file is read and checked on a worker thread, its progress in the counter, and the simulation
// yields to the window system at intervals, so "Przerwij" (also Enter), the dictionary combo,
// "Symuluj import danych" and closing stay usable throughout; each of the last three first stops
// the running reading or simulation and takes effect once it has unwound.

#include "master_data/importwriter.h"

#include <QDialog>
#include <QTableView>

#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class WorkYield;

namespace vui {
class KelCombo;
class KelParam;
} // namespace vui

// The simulation grid: the unbound grid's members the import uses (counts, cells by row and
// column with the captions in row 0, clearing, column widths in twips, the top row) over a
// model of its rows, with no widget item per cell.
class SymGrid : public QTableView {
    Q_OBJECT

public:
    explicit SymGrid(QWidget *parent = nullptr);

    importdanych::SymRows *model() const { return m_rows; }

    int rows() const { return m_rows->rows(); }
    void setRows(int count) { m_rows->setRows(count); }
    int cols() const { return m_rows->cols(); }
    void setCols(int count);
    QString textMatrix(int row, int column) const { return m_rows->textMatrix(row, column); }
    bool setTextMatrix(int row, int column, const QString &text)
    {
        return m_rows->setTextMatrix(row, column, text);
    }
    void clear() { m_rows->clear(); }
    int colWidthTwips(int column) const;
    void setColWidthTwips(int column, int twips);
    // The first data row on show (1 when there is none).
    int topRow() const;
    void setTopRow(int row);

private:
    importdanych::SymRows *m_rows;
};

class dlgImport : public QDialog {
    Q_OBJECT

public:
    explicit dlgImport(QWidget *parent = nullptr);
    ~dlgImport() override;

    // A simulation is running (it yields between its steps).
    bool running() const { return m_running; }
    // The least time between two yields of the simulation (ms); 0 yields after every line.
    void setYieldInterval(int ms) { m_yieldMs = ms; }
    // Readings of a file still running on their workers, those given up by Przerwij included.
    static int readingsRunning();

signals:
    // The simulation is about to yield, with the rows taken so far.
    void symulacjaKrok(int rows);
    // The reading of the file is being waited for, with how far it got (per cent).
    void czytanieKrok(int procent);

protected:
    void reject() override;

private:
    enum class Potem { Nic, Symulacja, Slownik, Zamknij };

    void SlownikUstaw();
    void Symulacja();
    // The file read and checked on a worker while the window runs; a Przerwany result when
    // stopped, nullopt when the dialog went meanwhile.
    std::optional<importdanych::PlikImportu> czytajPlik(
        const QString &path, const QString &separator);
    // Runs what was asked while a simulation or reading ran.
    void wykonaj(Potem potem);
    void ImportSWKON();
    void ImportSWPRO();
    void cbRoznice_Click();
    void cmdPrzegladaj_Click();
    void cmdSymulacja_Click();
    void cmdStop_Click();
    void cmdImport_Click();
    void cmdAnuluj_Click();
    void cmbSlownik_Change();

    // Stops a running simulation and runs the step once it has ended; false when none runs.
    bool stopThen(Potem potem);
    QString separator() const;
    QString nazwaSlownika() const;
    importdanych::Slownik slownik() const;
    void zapisz(importdanych::Slownik slownik, const importdanych::ParametryImportu &p);
    void paramRow(const QString &label, const QString &name, const QVariant &value,
        const QString &valueType, const QString &tag, const QString &list,
        const QString &emptyText);

    QLabel *labSlownik;
    vui::KelCombo *cmbSlownik;
    QLabel *Label1;
    QLineEdit *txtPlik;
    QPushButton *cmdPrzegladaj;
    QLabel *Label6;
    QRadioButton *rbPrzecinek;
    QRadioButton *rbSrednik;
    QRadioButton *rbTabulator;
    QRadioButton *rbInny;
    QLineEdit *txtSeparator;
    QTabWidget *SSTab1;
    QLabel *Label3;
    QLabel *Label7;
    QLabel *Label4;
    QLabel *Label5;
    QLabel *Label2;
    vui::KelParam *tabParam;
    QCheckBox *cbRoznice;
    SymGrid *gridSym;
    QLabel *labLicznik;
    QPushButton *cmdSymulacja;
    QPushButton *cmdStop;
    QCheckBox *cbUsun;
    QPushButton *cmdImport;
    QPushButton *cmdAnuluj;

    bool m_stop = false;
    bool m_running = false;
    Potem m_potem = Potem::Nic;
    int m_yieldMs = 40;
};
