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
// document.

#include <QString>
#include <QVariant>

struct NumeracjaRejestru {
    bool NumAuto = false;
    bool NumEdycja = false;
    bool NumMiesieczna = false;
    QString NumSzablon;
};

bool NumerSzablonOdczyt(const QString &registerTable, const QVariant &key, NumeracjaRejestru &out);
QString NumberUtworz(qint32 number, const QVariant &date, const QString &szablon);
QString NumerOstatni(const QString &documentTable, const QString &registerTable,
                     const QString &dateColumn, qint32 key, const QVariant &date,
                     qint32 &lastNumber, QVariant &lastDate);
QString NumerNowy(const QString &documentTable, const QString &registerTable,
                  const QString &dateColumn, qint32 key, const QVariant &date);
bool ZamknietyRejestr(const QString &documentTable, const QString &registerTable,
                      const QVariant &key, quint8 month, qint16 year);
bool PustaKartoteka(const QString &documentTable, const QString &registerTable,
                    const QVariant &key, qint32 &count);
bool NumerKlucz(const QString &documentTable, const QString &registerTable, const QVariant &key,
                const QString &number, QString &outKey);
// Sets the second and third part and the free text from a template; parts it does not set keep
// what they held.
void NumSzablonRozbierz(const QString &szablon, QString &part2, QString &part3, QString &freeText);
QString NumSzablonSklej(const QString &part1, const QString &part2, const QString &part3,
                        const QString &freeText);
QString NumerOstatniKartoteki(const QString &documentTable, const QString &registerTable,
                              const QString &dateColumn, qint32 key, QVariant &lastDate);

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
inline const QString NumerBlednaData = QStringLiteral("? - Błędna data");
inline const QString NumerBlad = QStringLiteral("? - błąd");
