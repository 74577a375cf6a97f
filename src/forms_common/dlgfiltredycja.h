#pragma once
// dlgFiltrEdycja, "Definicja filtra": names a stored filter and builds its conditions on the
// columns of one list or picker window: per condition a column, a comparison offered by the
// column's field type, a value and the logical operator that joins it to the conditions before
// it. "&Zapisz" takes the edited condition into the list, OK stores the filter (the store format
// of filters.h) and hides the window so that its caller can read txtNazwa.

#include "forms_common/filters.h"

#include <QDialog>
#include <QPointer>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace vui {
class KelCombo;
class KelDate;
class KelList;
class KelNumber;
} // namespace vui

class DlgFiltrEdycja : public QDialog {
    Q_OBJECT

public:
    explicit DlgFiltrEdycja(QWidget *parent = nullptr);

    QLineEdit *txtNazwa;
    vui::KelList *lstWarunek;
    QGroupBox *fraWlas;
    vui::KelCombo *cmbOperlog;
    vui::KelCombo *cmbKolumna;
    vui::KelCombo *cmbOperpor;
    QLineEdit *txtWartosc;
    vui::KelNumber *numWartosc;
    vui::KelDate *datWartosc;
    vui::KelCombo *cmbWartosc;
    QPushButton *cmdNowy;
    QPushButton *cmdDodaj;
    QPushButton *cmdUsun;
    QPushButton *cmdZapisz;
    QPushButton *cmdAnuluj;

    // opcja "Nowy" prepares a new filter; anything else ("Popraw") the stored filter nazwaFiltra
    // of the target window's section.
    void Odczyt(const QString &opcja, QWidget *oknoKar, const QString &nazwaFiltra);

    // The working list of conditions (for the window's caller and tests).
    const QList<FilterCondition> &conditions() const { return m_conditions; }

    // Takes the edited condition into the list; false (after a message) when it is incomplete.
    bool WarunekZapisz();
    // Stores the filter; false when nothing was stored.
    bool FiltrZapisz();

public slots:
    // Anuluj: asks about unsaved changes first.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void WarunekNowy();
    void WarunekUsun();
    void WarunkiRefresh();
    void WarunekEnable(bool enable);
    void WartoscEnable();
    void WartoscPokaz(int column);
    void UstawOperator(int column);
    void showSelected();
    void columnChosen();
    void markChanged(bool condition);
    int selectedCondition() const;
    int chosenColumn() const;
    dao::FieldType columnType(int column) const;
    QString lineOf(int position) const;
    QString section() const;
    const QStringList &pola();

    QPointer<QWidget> m_target;
    QString m_formerName;
    QStringList m_pola;
    QList<FilterCondition> m_conditions;
    bool m_showing = false; // a condition is being shown by code: no change marks
    bool m_closing = false;
};

// The refusal of a text that is no number as the value of a number column.
QString FiltrNumberRefusedText(const QString &column);
