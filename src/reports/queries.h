#pragma once
// The small queries of the print-outs: a document's VAT table, the reference to a corrected
// document, the register's footer, who issued a document, the company's town, the total in the
// document's currency, the payment term, a bank account and the month sums of the accounting
// note. A document is named by its register key and number; values are always bound.
//
// VAT in the footer ("STOPKA") is computed per rate on the exact decimal sums and rounded to the
// grosz, halves away from zero, by the same function the document editor uses; the VAT in złoty
// is the VAT times the exchange rate at the four decimals the document keeps, rounded the same
// way.

#include "platform/db/database.h"
#include "platform/text/currency.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct RepVatRow {
    QString rate; // VAT rate key (fapoz.Indvat)
    vtext::Currency net;
    vtext::Currency vat;
    vtext::Currency gross;
    vtext::Currency vatPln; // 0 for a document in złoty
};

struct RepVatTable {
    QList<RepVatRow> rows; // highest percentage first
    vtext::Currency total; // sum of the gross column
    QStringList missingRates; // rate keys of lines that have no VAT rate row: the table is wrong
    bool ok = true; // false after a failure or with missing rates (the print-out stops)
};

// "Stawka VAT X pozycji dokumentu nie występuje w słowniku stawek VAT. Uzupełnij słownik i
// spróbuj ponownie." (several keys: "Stawki VAT X, Y ... nie występują ...")
QString RepVatMissingText(const QStringList &rates);

// Reads the table; a failure is reported (ErrorReport with an empty name), missing rates are
// told to the user; both answer ok false.
RepVatTable RepVatTotals(dao::Database &db, qint32 reg, const QString &number, const QString &basis,
    const QString &method);

// "do dokumentu: <kind name> Nr <number> z dnia <date>" for a kind beginning "KF", else "".
QString RepCorrectedRef(dao::Database &db, qint32 reg, const QString &number, const QString &kind);
QString RepRegisterFooter(dao::Database &db, qint32 reg);
QString RepIssuedBy(dao::Database &db, qint32 reg, const QString &number);
QString RepCompanyTown(dao::Database &db);
// The document's total in its currency: the stored WartBruttoWal; for a document saved without it,
// the sum of its lines' stored BruttoWal (quantity × currency price for a line without one).
vtext::Currency RepCurrencyTotal(dao::Database &db, qint32 reg, const QString &number);
QString RepPaymentTerm(dao::Database &db, qint32 reg, const QString &number);
// The code of the document's own currency (fadok.Indwal); "PLN" for a document in złoty, one
// with no currency or one that is not found.
QString RepDocumentCurrency(dao::Database &db, qint32 reg, const QString &number);
QString RepBankAccount(dao::Database &db, qint32 accountKey);

// The accounting note's sums of a month: part "towary", "uslugi" or the whole; register 0 or
// less for all; pro-formas ("FPRO") are not sales and are left out. Sums are Null (invalid) when
// no line matches. For the whole of a register whose VAT is computed in the footer, note gets the
// warning text.
struct RepNoteTotals {
    QVariant net;
    QVariant vat;
    QVariant gross;
};
void RepNoteSums(dao::Database &db, const QString &part, qint32 reg, const QString &period,
    RepNoteTotals &sums, QString &note);
