#pragma once
// The small queries of the print-outs: a document's VAT table, the reference to a corrected
// document, the register's footer, who issued a document, the company's town, the total in the
// document's currency, the payment term, a bank account and the month sums of the accounting
// note. A document is named by its register key and number; values are always bound.
//
// VAT in the footer ("STOPKA") is computed per rate on the exact decimal sums and rounded to the
// grosz, halves away from zero, by the same function the document editor uses; the VAT in złoty
// is the VAT times the exchange rate at the four decimals the document keeps, rounded the same
// way. The table is the one every złoty figure of a document is taken from (PlnTabelaVat).

#include "document_lists/zloty.h"
#include "platform/db/database.h"
#include "platform/text/currency.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <functional>
#include <optional>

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
    std::exception_ptr failure; // not yet reported (tellLater)
};

// "Stawka VAT X pozycji dokumentu nie występuje w słowniku stawek VAT. Uzupełnij słownik i
// spróbuj ponownie." (several keys: "Stawki VAT X, Y ... nie występują ...")
QString RepVatMissingText(const QStringList &rates);

// Reads the table; a failure is reported (ErrorReport with an empty name), missing rates are
// told to the user; both answer ok false. With tellLater (a read of a print-out, which no message
// may hold open) the table keeps both for RepVatTell instead.
RepVatTable RepVatTotals(dao::Database &db, qint32 reg, const QString &number, const QString &basis,
    const QString &method, bool tellLater = false);
// Tells what a table read with tellLater keeps: the failure through the error reporter (empty
// name), else the missing rates (exclamation).
void RepVatTell(const RepVatTable &table);

// "do dokumentu: <kind name> Nr <number> z dnia <date>" for a kind beginning "KF", else "". A
// failure is reported with an empty name; given `kept`, it is kept there instead (RepTellFailure).
QString RepCorrectedRef(dao::Database &db, qint32 reg, const QString &number, const QString &kind,
    std::exception_ptr *kept = nullptr);

// Reports a failure kept for after a print-out's read under the procedure's name, once (the
// pointer is emptied); nothing for none.
void RepTellFailure(std::exception_ptr &failure, const QString &procedure);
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

// A document's totals in złoty (zloty.h): for a document whose amounts are in a foreign currency
// (linecalc::walutaKwot), per VAT rate of its table the net and the VAT converted at its rate,
// rounded to the grosz (the VAT is the "VAT w PLN" its print-out shows), the gross their sum; for
// any other document its stored totals. nullopt when it cannot be converted (no rate: none, or
// not above 0) or is not found.
struct RepPlnTotals {
    vtext::Currency net;
    vtext::Currency vat;
    vtext::Currency gross;
};
std::optional<RepPlnTotals> RepDocumentPln(dao::Database &db, qint32 reg, const QString &number);

// The documents kept in a foreign currency that a query covers, read with its FROM and WHERE
// text (`scope`, "FROM fadok ... WHERE ...", naming the documents "fadok") and its values, in
// document order, each with its złoty figures and its lines' (PlnCzytaj); and the names ("FVAT
// 4/2026") of those without a rate.
struct RepForeignDocuments {
    QList<PlnDokument> documents;
    QStringList unconverted;
};
RepForeignDocuments RepConvertDocuments(
    dao::Database &db, const QString &scope, const QVariantList &params);

// "Nieujęte w sumach (nie można przeliczyć na PLN): FVAT 4/2026, KFVAT 1/2026": a report's words
// for the documents in a foreign currency it could not count; empty for none.
QString RepUnconvertedText(const QStringList &documents);

// The accounting note's sums of a month: part "towary", "uslugi" or the whole; register 0 or
// less for all; pro-formas ("FPRO") are not sales and are left out. Sums are Null (invalid) when
// no line matches. Every sum is in złoty (zloty.h): the whole adds the documents' złoty figures, a
// part its lines' shares of them, so that goods and services add up to the whole; a document
// that cannot be converted is left out of the sums, and the whole's note names it
// (RepUnconvertedText). For the whole of a register whose VAT is computed in the footer, note gets
// the warning text too.
struct RepNoteTotals {
    QVariant net;
    QVariant vat;
    QVariant gross;
};
void RepNoteSums(dao::Database &db, const QString &part, qint32 reg, const QString &period,
    RepNoteTotals &sums, QString &note);

// One read transaction of the connection while it lives (a savepoint of one already open): a
// print-out's złoty figures, written into the connection's temporary tables (PlnZapisz), and the
// query that joins them read one state of the file, so that another station's save (an edit
// deletes and inserts its document's header) cannot fall between them. It writes nothing of the
// file; another station's save waits for it only while it lives: nothing that may wait for the
// user (a message) or write a default into the file is done under it. It ends when end() is
// called or it is destroyed, on every path, exceptions included; a release that fails is rolled
// back. On a database that is not open it does nothing.
class RepRead {
public:
    explicit RepRead(dao::Database &db);
    ~RepRead();
    void end();
    RepRead(const RepRead &) = delete;
    RepRead &operator=(const RepRead &) = delete;

private:
    dao::Database &m_db;
    bool m_open = false;
};

// A seam for tests: called inside a print-out's read, after its documents in a foreign currency
// were converted and before its query runs (the print run's record source and the accounting
// note's sums). An empty hook (the default) does nothing.
void RepBetweenReadsInstall(std::function<void()> hook);
void RepBetweenReads();
// A seam for tests: called by the print run as soon as its read has ended, before the design is
// styled and filled: where another station's save lands between the reads of one print. An
// empty hook (the default) does nothing.
void RepAfterReadInstall(std::function<void()> hook);
void RepAfterRead();
