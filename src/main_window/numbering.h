#pragma once
// Document numbering shared with the suite's other programs: a register's numbering settings, the
// next free number, the last number of a period, number formatting from a template, the closed
// month test, the empty-register test, the sortable number key and the template's parts.
//
// Every procedure takes the document table, the register table and, where a date is involved,
// the date column, so one module serves sales documents (fadok/swrsp/datawyst) and cash
// documents (kadok/swrka/data). Table and column names come from the program's fixed lists only.
//
// A number is fixed safely by calling NumerNowy inside the saving transaction: that transaction
// begins with the write lock (BEGIN IMMEDIATE), so no other station can store a document between
// the search for the free number and the insert, and a failed save rolls the number back with the
// document. NumerNowy refuses to run outside such a transaction and never shows anything while it
// holds the lock: what it has to say comes back to the caller, who shows it after the commit or
// rollback. An editor shows NumerPropozycja before saving (no lock, nothing shown).

#include "forms_common/records.h"

#include <QString>
#include <QVariant>

struct NumeracjaRejestru {
    bool NumAuto = false;
    bool NumEdycja = false;
    bool NumMiesieczna = false;
    QString NumSzablon;
};

// What the free-number search gives: the number ("" when the register is not numbered
// automatically, "?" when no number can be formed), and what it has to tell the user (messages and
// trapped errors), to be shown with notices.show() once no transaction is open.
struct NumerNowyWynik {
    QString numer;
    // NumerNowy ran outside a write transaction on BaseDatabase: nothing was numbered (numer is
    // "?") and notices hold the refusal.
    bool odmowa = false;
    DeferredNotices notices;
};

// The procedures below that report or show something have a silent form taking DeferredNotices
// (for use inside a transaction) and a showing form for callers with no transaction open.
bool NumerSzablonOdczyt(const QString &registerTable, const QVariant &key, NumeracjaRejestru &out);
bool NumerSzablonOdczyt(const QString &registerTable, const QVariant &key, NumeracjaRejestru &out,
    DeferredNotices &notices);
QString NumberUtworz(qint32 number, const QVariant &date, const QString &szablon);
QString NumberUtworz(
    qint32 number, const QVariant &date, const QString &szablon, DeferredNotices &notices);
QString NumerOstatni(const QString &documentTable, const QString &registerTable,
    const QString &dateColumn, qint32 key, const QVariant &date, qint32 &lastNumber,
    QVariant &lastDate);
QString NumerOstatni(const QString &documentTable, const QString &registerTable,
    const QString &dateColumn, qint32 key, const QVariant &date, qint32 &lastNumber,
    QVariant &lastDate, DeferredNotices &notices);
// The next free number, fixed inside the caller's write transaction on BaseDatabase (see above).
NumerNowyWynik NumerNowy(const QString &documentTable, const QString &registerTable,
    const QString &dateColumn, qint32 key, const QVariant &date);
// The same search as a proposal for an editor: runs with or without a transaction, takes no lock
// and shows nothing. A proposal is not reserved: the save fixes the number with NumerNowy.
NumerNowyWynik NumerPropozycja(const QString &documentTable, const QString &registerTable,
    const QString &dateColumn, qint32 key, const QVariant &date);
bool ZamknietyRejestr(const QString &documentTable, const QString &registerTable,
    const QVariant &key, quint8 month, qint16 year);
bool ZamknietyRejestr(const QString &documentTable, const QString &registerTable,
    const QVariant &key, quint8 month, qint16 year, DeferredNotices &notices);
bool PustaKartoteka(
    const QString &documentTable, const QString &registerTable, const QVariant &key, qint32 &count);
bool NumerKlucz(const QString &documentTable, const QString &registerTable, const QVariant &key,
    const QString &number, QString &outKey);
// Sets the second and third part and the free text from a template; parts it does not set keep
// what they held.
void NumSzablonRozbierz(const QString &szablon, QString &part2, QString &part3, QString &freeText);
QString NumSzablonSklej(
    const QString &part1, const QString &part2, const QString &part3, const QString &freeText);
QString NumerOstatniKartoteki(const QString &documentTable, const QString &registerTable,
    const QString &dateColumn, qint32 key, QVariant &lastDate);
QString NumerOstatniKartoteki(const QString &documentTable, const QString &registerTable,
    const QString &dateColumn, qint32 key, QVariant &lastDate, DeferredNotices &notices);

// The part selectors' values and shown texts.
struct SzablonCzesc {
    QString value;
    QString text;
};
QList<SzablonCzesc> NumSzablonCzesci(); // "", "/Miesiąc", "/Rok[2]", "/Rok[4]"

// The sequence value of a stored number: the digits it starts with.
qint32 NumerWartosc(const QString &number);
// The register key column of a register table: "ind" + its last three letters.
QString NumerKolumnaKlucza(const QString &registerTable);

// The sortable key of a document: year (4), month (2) and the sequence value in ten digits.
constexpr int NumerKluczCyfry = 10;
constexpr int NumerKluczDlugosc = 6 + NumerKluczCyfry;

inline const QString NumerBrakSzablonu = QStringLiteral("?");
// The free-number search reached the largest running number (%1: that number as formed).
inline const QString NumerPrzepelnienie = QStringLiteral(
    "Nie można nadać kolejnego numeru dokumentu: numer %1 ma największą dopuszczalną wartość. "
    "Popraw numer tego dokumentu lub wpisz numer nowego dokumentu ręcznie.");
inline const QString NumerBlednaData = QStringLiteral("? - Błędna data");
inline const QString NumerBlad = QStringLiteral("? - błąd");
// The description of NumerNowy's refusal outside a write transaction.
inline const QString NumerPozaTransakcja
    = QStringLiteral("Numer dokumentu można ustalić tylko podczas zapisu dokumentu.");
