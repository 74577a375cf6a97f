#pragma once
// The stored form of a sales document, without widgets and without the database: the fadok row
// (the header) and the fapoz rows (the lines) built from a plain copy of the editor's state and
// its grid rows. The save puts each field into a new row of its table in the order given (the
// table check then names the first refused field the way the user expects) and writes nothing
// else; a field missing from a Record is left unset, so the row takes the table's default.
//
// Rules kept here so the save and its tests share them:
// - a correction (a kind beginning "KF") stores, for each line, the line after the correction and
//   then the line before it (WskKor True) with its quantity and values negated, so the sum of the
//   lines is the correction itself;
// - the currency fields are stored only for "FWDT" and "KFWDT";
// - under the footer method a line stores no VAT and only the value on the register's basis;
// - a line with VAT 0 and a blank rate code stores Null VAT and gross;
// - with the register's "Miesiąc dostawy" the sale date is the last day of its month;
// - the rate is stored as the four-decimal value the rate box shows (4.3215 stays 4.3215).

#include "platform/text/currency.h"
#include "sales_document/amounts.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace salesdoc {

// One field as the save sets it; an invalid QVariant is Null.
struct RecordField {
    QString name;
    QVariant value;
};
using Record = QList<RecordField>;

// Whether the record sets the field (case-insensitive, as the database compares field names).
bool recordHas(const Record &record, const QString &name);
// The field's value; an invalid QVariant when it is Null or not set.
QVariant recordValue(const Record &record, const QString &name);
// A stored amount as read back: a Currency as it is, any other number at four decimals, Null as 0.
vtext::Currency storedAmount(const QVariant &v);

// The editor's state at the moment of the save, copied from its controls and form state.
struct DocumentSnapshot {
    // The current register (SpRejestr...).
    qint32 indrsp = 0;
    QString podstawaVat; // "BRUTTO" or anything else (net basis)
    QString sposobVat; // "STOPKA" or anything else (per line)
    bool miesiacVat = false; // the register's "Miesiąc dostawy"

    QString inddok; // cmbDok's kind code; empty = none chosen
    QString numer; // txtNumer at the moment the row is written
    QDate datawyst;
    QDate datasprz; // as typed; the record moves it to the month's end when miesiacVat is on

    // The corrected document (corrections only).
    qint32 popKorIndrsp = 0;
    QString korInddok; // cmbDokKor
    QString korNumer; // txtKorNumer
    QDate korDatawyst; // txtKorDatawyst

    std::optional<qint32> indfpl; // cmbIndfpl
    QString dni; // the text of cmbDni
    QString terPlat; // cmbTerplat's text
    QDate terminData; // TerminData

    qint32 konIndkon = 0;
    QString konNazwa;
    QString konAdres;
    QString konIdentyfikator;

    QString podstawa; // txtPodstawa
    QString wydane; // txtWydane
    QString odebral; // cmbUprawniony's text (the record keeps its first 50 characters)
    std::optional<qint32> indrch; // cmbIndrch; nullopt = none chosen
    QString indwal; // cmbIndwal; empty = none chosen
    std::optional<double> kurs; // txtKurs; nullopt = empty box

    // The six total boxes as they hold them (nullopt = an empty box).
    std::optional<vtext::Currency> razNetto;
    std::optional<vtext::Currency> razVAT;
    std::optional<vtext::Currency> razBrutto;
    std::optional<vtext::Currency> razNettoWal;
    std::optional<vtext::Currency> razVATWal;
    std::optional<vtext::Currency> razBruttoWal;

    // A saved document opened for editing (PopNumer not empty): its paid amount and payment date
    // are kept as they were stored.
    bool edited = false;
    vtext::Currency popZaplacono;
    QDate popDatazaplaty;
    // A new document whose days read 0 and whose payment form settles at once (asked before the
    // save begins).
    bool settlesAtOnce = false;

    QString uwagi; // txtUwagi
    std::optional<qint32> indsds; // cmbIndsds; nullopt = "(brak)"
    QString userCode; // the logged-in user
    QDateTime now; // the moment of the save
    int attachments = 0; // entries of lstZrodlo
};

// A new document whose payment form settles at once: stored as paid in full on its issue date.
bool paidAtOnce(const DocumentSnapshot &doc);

// A correction kind: begins "KF".
bool isCorrectionKind(const QString &inddok);
// A kind that keeps currency values: "FWDT" or "KFWDT".
bool keepsCurrencyValues(const QString &inddok);

// The sale date as stored: with miesiacVat the last day of its month (12.02.2024 -> 29.02.2024,
// 31.01.2024 stays), else unchanged. An invalid date stays invalid.
QDate storedSaleDate(const QDate &datasprz, bool miesiacVat);

// TerDni: the days box's whole number when it reads a number above 0, else nullopt (Null).
std::optional<qint32> storedDays(const QString &dni);

// The fadok row.
Record fadokRecord(const DocumentSnapshot &doc);

// The fapoz rows of the lines of gridPoz (poz) and, for a correction, gridKor (kor), in the order
// they are written. No lines (an empty "L.p." in the first row) gives no rows. A cell that should
// hold a number and does not throws dao::Error 3421 naming the line and the column, so the save
// stores nothing rather than a wrong value.
QList<Record> fapozRecords(
    const DocumentSnapshot &doc, const QList<LineRow> &poz, const QList<LineRow> &kor);

} // namespace salesdoc
