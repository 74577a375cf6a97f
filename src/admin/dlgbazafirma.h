#pragma once
// The company data dialog: the one dbfir row of the database (identification, address, contact,
// print-out header lines) and the company's logo, kept as the picture file's bytes followed by
// one 0 byte (the form LogoRead strips again). A save writes the fields the user changed
// since the read, and the logo only when it was changed.

#include "forms_common/records.h"
#include "platform/db/database.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QPair>
#include <QVariant>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace vui {
class KelCombo;
class KelDate;
} // namespace vui

namespace firma {

// A change of the stored logo: none, removed, or the bytes of a picture file.
struct LogoZmiana {
    enum class Rodzaj { Brak, Usun, Plik } rodzaj = Rodzaj::Brak;
    QByteArray bajty; // the file's bytes (Plik)
};

// The stored form of a picture file: its bytes and one 0 byte.
QByteArray LogoPostac(const QByteArray &file);

// Writes the fields (name, value; dbfir's columns) and the logo change into the first dbfir row,
// adding it when the table is empty, in one write transaction: two stations saving into an empty
// table add one row. Throws dao::Error (nothing written).
void Zapisz(dao::Database &db, const RecordFields &pola, const LogoZmiana &logo);

} // namespace firma

class dlgBazaFirma : public QDialog {
    Q_OBJECT

public:
    explicit dlgBazaFirma(QWidget *parent = nullptr);

    void Odczyt();
    void UstawOsoba();
    void WczytajLogo();
    bool Zapisz();

    QTabWidget *tabDane;
    QRadioButton *obFirma;
    QRadioButton *obOsoba;
    QLabel *labNazwa;
    QPlainTextEdit *txtNazwa;
    vui::KelDate *txtDataur;
    vui::KelCombo *cmbDokRodzaj;
    vui::KelCombo *cmbIndusk;
    QLabel *picLogo;
    QPushButton *cmdLogo;
    QPushButton *cmdLogoUsun;
    QPushButton *cmdZapisz;
    QPushButton *cmdZamknij;
    QPushButton *cmdZastosuj;

    // The text boxes by field (txtSkrot ... txtNaglowek3).
    QLineEdit *pole(const QString &field) const;

private:
    void zmiana();
    bool pokazLogo(const QImage &image);
    // The fields as the controls show them now, in dbfir's form.
    RecordFields pokazane() const;

    struct Pole {
        QString field;
        QLineEdit *box;
    };
    QList<Pole> m_pola;
    bool m_tylkoOdczyt = false;
    bool m_wczytywanie = false;
    // The pending logo: the chosen file's path, or removal.
    firma::LogoZmiana::Rodzaj m_logo = firma::LogoZmiana::Rodzaj::Brak;
    QString m_logoPlik;
    // The fields as shown after the read or the last save: a save writes only what differs.
    ShownFields m_pokazane;
};
