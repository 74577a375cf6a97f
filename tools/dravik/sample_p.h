#pragma once
// Internals of the sample generator shared by its source files.

#include "dravik/sample.h"
#include "platform/text/currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <random>

namespace dravik::sample {

using vtext::Currency;

// A deterministic generator: the same seed gives the same database (today's date aside).
class Random {
public:
    explicit Random(quint32 seed)
        : m_engine(seed)
    {
    }
    int range(int low, int high) // both ends included
    {
        return std::uniform_int_distribution<int>(low, high)(m_engine);
    }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_engine) < p; }
    template <typename T> const T &pick(const QList<T> &list)
    {
        return list.at(range(0, int(list.size()) - 1));
    }
    QString digits(int count);

private:
    std::mt19937 m_engine;
};

// amount × numerator ÷ denominator rounded to whole grosze, halves to even, computed exactly
// (prices, values and VAT of the sample are such ratios: a VAT rate in percent, a quantity in
// halves, an exchange rate in ten-thousandths).
Currency scaled(Currency amount, qint64 numerator, qint64 denominator);
// Whole złoty.
inline Currency zloty(qint64 value)
{
    return Currency::fromRaw(value * Currency::kScale);
}

// Tax and bank numbers with valid check digits.
QString nipDigits(Random &rng); // ten digits
QString formatNip(const QString &digits); // "123-456-32-18"
QString regonDigits(Random &rng); // nine digits
struct BankAccount {
    QString checkDigits; // two digits
    QString bank; // eight digits
    QString account; // sixteen digits
    QString accountGrouped() const; // in groups of four
};
BankAccount bankAccount(Random &rng, const QString &bank);

// A document number from a numbering template ("Numer/Miesiąc/Rok[4]/FV").
QString formatNumber(const QString &numberTemplate, int sequence, const QDate &date);

// A small 2:1 bitmap, stored as the company logo is stored: the file's bytes and one 0 byte.
QByteArray logoFile();

struct Contractor {
    int id = 0;
    QString name;
    QString address; // one line, as documents keep it
    QString ident; // "NIP: ..." as documents keep it
    bool foreign = false;
    int paymentForm = 0;
    int days = 0;
};

struct Product {
    int id = 0;
    QVariant symbol, name, unit, vatCode, kindCode, kindSymbol, marker;
    int rate = 0; // VAT percent
    bool service = false;
    Currency purchase, net, gross;
};

struct Register {
    int id = 0;
    QString name;
    QString kinds; // the kind list as stored
    QString basis; // NETTO or BRUTTO
    QString method; // POZYCJA or STOPKA
    QString numberTemplate;
    bool monthly = false;
    QString currency; // empty: PLN documents
    QString invoiceKind; // FVAT, FWDT, FPRO
    QString correctionKind; // empty: none
};

// What the parts of the generator share.
struct Context {
    Context(dao::Database &database, const SampleOptions &o)
        : db(database)
        , options(o)
        , rng(o.seed)
        , today(QDate::currentDate())
        , firstDay(today.year() - 1, 1, 1)
        , siblingCount(std::max(5, o.documents / 50))
    {
    }
    dao::Database &db;
    const SampleOptions &options;
    Random rng;
    QDate today;
    QDate firstDay; // 1 January of the previous year
    QList<Contractor> domestic;
    QList<Contractor> foreign;
    QList<Product> products;
    QList<Product> goods; // products that are not services
    QList<Register> registers;
    // Invoices of the first register, for the links of orders and cash documents.
    struct DocumentRef {
        int registerId;
        QString number;
        QString kind;
        QDate date;
        Currency gross;
        int contractor;
    };
    QList<DocumentRef> linkable; // invoices orders may point to
    QList<DocumentRef> paidInCash; // settled at once in cash: cash receipts point to them
    QList<DocumentRef> paidTransfers; // paid by transfer: bank entries point to them
    int siblingCount = 0; // documents of each sibling program
};

void writeCompany(Context &c);
void writeDictionaries(Context &c);
void writeRegisters(Context &c);
void writeContractors(Context &c);
void writeProducts(Context &c);
void writeDocuments(Context &c);
void writeSiblings(Context &c);

// "INSERT INTO table (a, b) VALUES (?, ?)": one text per table, so the statement is prepared once.
QString insertSql(const char *table, const char *columns);
// Inserts one row; columns as for insertSql.
void insertRow(Context &c, const char *table, const char *columns, const QVariantList &values);
QVariant money(Currency value);
// A date and clock time as stored (the stored text has no zone; building it without the local
// zone spares a time-zone lookup per row).
QVariant stamp(const QDate &date, int hour, int minute);

// Names of the months in Polish, 1-based.
QString monthName(int month);

} // namespace dravik::sample
