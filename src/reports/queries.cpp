/*
 * Reads the figures that print-outs need from fadok and the tables joined to it, always with bound
 * values. Most readers swallow a failure and return an empty or partly built result through
 * firstText and quiet. RepVatTotals builds the VAT table from PlnTabelaVat and either tells its
 * problems at once or keeps them for RepVatTell. RepNoteSums first converts the month's
 * foreign-currency documents (RepConvertDocuments, then PlnZapisz) and then runs a sums query
 * joined to those figures. Both steps run under one RepRead savepoint so that they see one state
 * of the file. Two test hooks, held in function-local statics, run between and after those reads.
 */
#include "reports/queries.h"

#include "core/errorreport.h"
#include "core/trap.h"
#include "document_lists/fadokquery.h"
#include "document_lists/zloty.h"
#include "forms_common/records.h"
#include "main_window/documentkinds.h"
#include "platform/text/vb.h"
#include "platform/ui/prompts.h"
#include "sales_document/amounts.h"
#include "sales_document/linecalc.h"
#include "sales_document/totals.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

vtext::Currency currencyOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.canConvert<vtext::Currency>() && v.typeId() == qMetaTypeId<vtext::Currency>())
        return v.value<vtext::Currency>();
    return vtext::Currency::fromDouble(v.toDouble());
}

// The first column of the first row as text; "" for no row, Null or a failure.
QString firstText(dao::Database &db, const QString &sql, const QVariantList &params)
{
    try {
        const QVariant v = db.scalar(sql, params);
        return v.isValid() && !v.isNull() ? vtext::cstr(v) : QString();
    } catch (const std::exception &) {
        return QString();
    }
}

// Runs f and drops any std::exception it throws. Whatever f assigned before the throw stays, so
// each caller sets its result's default before the call and returns whatever was reached.
template <typename F> void quiet(F &&f)
{
    try {
        f();
    } catch (const std::exception &) {
    }
}

} // namespace

QString RepVatMissingText(const QStringList &rates)
{
    return (rates.size() == 1 ? QStringLiteral("Stawka VAT ") + rates.first()
                       + QStringLiteral(" pozycji dokumentu nie występuje w słowniku stawek VAT.")
                              : QStringLiteral("Stawki VAT ") + rates.join(QStringLiteral(", "))
                       + QStringLiteral(" pozycji dokumentu nie występują w słowniku stawek VAT."))
        + QStringLiteral(" Uzupełnij słownik i spróbuj ponownie.");
}

RepVatTable RepVatTotals(dao::Database &db, qint32 reg, const QString &number, const QString &basis,
    const QString &method, bool tellLater)
{
    RepVatTable t;
    try {
        // The rate at the four decimals the editor keeps ("0.0000"); none for złoty.
        std::optional<vtext::Currency> kurs;
        dao::Recordset doc = db.openRecordset(
            QStringLiteral("SELECT kurs, indwal FROM fadok WHERE indrsp = ? And numer = ?"),
            { reg, number });
        // With no document row, or a document in the home currency, kurs stays empty and the table
        // is computed as for złoty.
        if (!doc.eof() && !salesdoc::homeCurrency(doc.value(1).toString()))
            kurs = PlnKurs(doc.value(0));
        doc.close();
        // The table is the one every złoty figure of the document is taken from (zloty.h).
        const QList<PlnStawka> rows = PlnTabelaVat(PlnCzytajPozycje(db, reg, number), method,
            basis, salesdoc::swvatRates(db), kurs);
        for (const PlnStawka &r : rows) {
            // A row with no procent goes only to missingRates. It is left out of rows and of
            // total, and it makes ok false below.
            if (!r.procent) {
                t.missingRates << r.stawka;
                continue;
            }
            t.rows << RepVatRow { r.stawka, r.netto, r.vat, r.brutto, r.vatPln };
            t.total += r.brutto;
        }
    } catch (const std::exception &) {
        // Rows read before the failure stay in the table, but the total is zeroed. ok becomes
        // false through failure.
        t.failure = std::current_exception();
        t.total = {};
    }
    t.ok = !t.failure && t.missingRates.isEmpty();
    // Reported at once unless the caller asked to tell later. Either way the same table, failure
    // included, is returned.
    if (!tellLater)
        RepVatTell(t);
    return t;
}

void RepVatTell(const RepVatTable &table)
{
    if (table.failure) {
        // A copy, because RepTellFailure empties the pointer it is given while the table is const.
        // Calling RepVatTell twice on one table therefore reports the failure twice.
        std::exception_ptr failure = table.failure;
        RepTellFailure(failure, QString());
        return; // a table that failed is not checked for its rates
    }
    if (!table.missingRates.isEmpty())
        vui::msgBox(
            RepVatMissingText(table.missingRates), vui::Buttons::Ok, vui::Icon::Exclamation);
}

void RepTellFailure(std::exception_ptr &failure, const QString &procedure)
{
    if (!failure)
        return;
    // The caller's pointer is emptied before rethrowing, so a second call with the same variable
    // reports nothing.
    const std::exception_ptr kept = std::exchange(failure, nullptr);
    try {
        std::rethrow_exception(kept);
    } catch (const std::exception &e) {
        ErrorSetFrom(e);
        ErrorReport(procedure);
    }
}

QString RepCorrectedRef(dao::Database &db, qint32 reg, const QString &number, const QString &kind,
    std::exception_ptr *kept)
{
    // Only kinds beginning "KF" have a reference. Any other kind, or a document that is not found,
    // gives "".
    if (!kind.startsWith(QLatin1String("KF")))
        return QString();
    QString text;
    try {
        dao::Recordset rs
            = db.openRecordset(QStringLiteral("SELECT KorInddok, Kornumer, Kordatawyst FROM fadok "
                                              "WHERE indrsp = ? And numer = ?"),
                { reg, number });
        if (rs.eof())
            return text;
        const QVariant date = rs.value(2);
        // A Null date leaves the text ending in " z dnia ". Everything is built in one assignment,
        // so a failure while building leaves text empty.
        text = QStringLiteral("do dokumentu: ") + DokumentNazwa(rs.value(0).toString())
            + QStringLiteral(" Nr ") + rs.value(1).toString() + QStringLiteral(" z dnia ")
            + (date.isNull() ? QString() : vtext::formatShortDate(date.toDate()));
    } catch (const std::exception &) {
        std::exception_ptr failure = std::current_exception();
        // With kept, the failure is stored for the caller to report later with RepTellFailure, and
        // nothing is told now.
        if (kept)
            *kept = failure;
        else
            RepTellFailure(failure, QString());
        // what was read before the failure stays, as a trapped procedure leaves it
    }
    return text;
}

QString RepRegisterFooter(dao::Database &db, qint32 reg)
{
    return firstText(db, QStringLiteral("SELECT Stopka FROM swrsp WHERE indrsp = ?"), { reg });
}

QString RepIssuedBy(dao::Database &db, qint32 reg, const QString &number)
{
    return firstText(db,
        QStringLiteral("SELECT CONCAT(dboso.imie, ' ', dboso.Nazwisko) FROM fadok, dboso WHERE "
                       "fadok.indrsp = ? And fadok.numer = ? And fadok.Indoso = dboso.Indoso"),
        { reg, number });
}

QString RepDocumentCurrency(dao::Database &db, qint32 reg, const QString &number)
{
    const QString code = firstText(db,
        QStringLiteral("SELECT Indwal FROM fadok WHERE indrsp = ? And numer = ?"), { reg, number })
                             .trimmed();
    // " EUR " gives "EUR". An empty or home-currency code, or a failed read, gives "PLN".
    return code.isEmpty() || salesdoc::homeCurrency(code) ? QStringLiteral("PLN") : code;
}

QString RepCompanyTown(dao::Database &db)
{
    return firstText(db, QStringLiteral("SELECT dbfir.Miejscowosc FROM dbfir"), {});
}

vtext::Currency RepCurrencyTotal(dao::Database &db, qint32 reg, const QString &number)
{
    vtext::Currency total;
    // The document's own total in the currency, as it was saved and shown.
    bool stored = false;
    quiet([&] {
        const QVariant v = db.scalar(
            QStringLiteral("SELECT WartBruttoWal FROM fadok WHERE indrsp = ? And numer = ?"),
            { reg, number });
        if (v.isValid() && !v.isNull()) {
            total = currencyOf(v);
            stored = true;
        }
    });
    if (stored)
        return total;
    // A document saved without it: its lines' stored values in the currency, or for a line
    // without one its quantity × price.
    quiet([&] {
        dao::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT coalesce(fapoz.BruttoWal, fapoz.ilosc * fapoz.cenawal) FROM "
                           "fapoz WHERE fapoz.indrsp = ? And fapoz.numer = ?"),
            { reg, number });
        for (; !rs.eof(); rs.moveNext())
            total += currencyOf(rs.value(0));
    });
    return total;
}

QString RepPaymentTerm(dao::Database &db, qint32 reg, const QString &number)
{
    QString text;
    quiet([&] {
        dao::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT swfpl.BezTerminu, swfpl.Nazwa, fadok.Terdni, fadok.Terplat FROM "
                           "fadok, swfpl WHERE fadok.indrsp = ? And fadok.numer = ? And "
                           "fadok.Indfpl = swfpl.Indfpl"),
            { reg, number });
        if (rs.eof())
            return;
        const QString name = rs.value(1).toString();
        // A form of payment without a term shows its name only. Otherwise, Terdni 14 gives
        // "<name>, termin płatności: 14 dni - " followed by Terplat's text, and Terdni of 0 or
        // less leaves the days part out.
        if (rs.value(0).toBool()) {
            text = name;
            return;
        }
        text = name + QStringLiteral(", termin płatności: ");
        if (rs.value(2).toInt() > 0)
            text += QString::number(rs.value(2).toInt()) + QStringLiteral(" dni - ");
        text += rs.value(3).toString();
    });
    return text;
}

QString RepBankAccount(dao::Database &db, qint32 accountKey)
{
    QString text;
    quiet([&] {
        dao::Recordset rs
            = db.openRecordset(QStringLiteral("SELECT Bank, CONCAT(RachLk, ' ', RachBank, ' ', "
                                              "Rachunek) FROM swrch WHERE indrch = ?"),
                { accountKey });
        // Gives "Bank, RachLk RachBank Rachunek". No account, or a failure, gives "".
        if (!rs.eof())
            text = rs.value(0).toString() + QStringLiteral(", ") + rs.value(1).toString();
    });
    return text;
}

std::optional<RepPlnTotals> RepDocumentPln(dao::Database &db, qint32 reg, const QString &number)
{
    std::optional<RepPlnTotals> out;
    quiet([&] {
        const QVariant rowid = db.scalar(
            QStringLiteral("SELECT rowid FROM fadok WHERE indrsp = ? And numer = ?"), { reg, number });
        if (!rowid.isValid() || rowid.isNull())
            return;
        const QList<PlnDokument> d = PlnCzytaj(db, { rowid.toLongLong() });
        // nullopt when the document is missing or not converted. Of the converted amounts, a
        // missing one becomes 0.
        if (d.isEmpty() || !d.first().przeliczony)
            return;
        const PlnKwoty &k = d.first().kwoty;
        out = RepPlnTotals { k.netto.value_or(vtext::Currency()), k.vat.value_or(vtext::Currency()),
            k.brutto.value_or(vtext::Currency()) };
    });
    return out;
}

RepForeignDocuments RepConvertDocuments(
    dao::Database &db, const QString &scope, const QVariantList &params)
{
    const QString doc = QStringLiteral("fadok");
    QList<qint64> rowids;
    // scope is spliced in after the select list and must end in its WHERE conditions, since " And
    // " and the foreign-currency condition are appended. DISTINCT keeps one row per document when
    // scope joins its lines. The order is year, month, numeric number and then name. Failures are
    // not caught here; they reach the caller.
    dao::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT DISTINCT fadok.rowid, fadok.Rok, fadok.Miesiac, Val(fadok.Numer), "
                       "%1 ")
                .arg(FadokNazwaSql(doc))
            + scope + QStringLiteral(" And ") + FadokWalutaObcaSql(doc)
            + QStringLiteral(" ORDER BY 2, 3, 4, 5"),
        params);
    for (; !rs.eof(); rs.moveNext())
        rowids << rs.value(0).toLongLong();
    rs.close();
    RepForeignDocuments found;
    found.documents = PlnCzytaj(db, rowids);
    // Every document is kept in documents, converted or not. Only the names of those not converted
    // are added to unconverted.
    for (const PlnDokument &d : found.documents)
        if (!d.przeliczony)
            found.unconverted << d.nazwa();
    return found;
}

namespace {

// Each hook lives in a function-local static, set by its Install function and empty until then.
std::function<void()> &betweenReads()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void()> &afterRead()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

RepRead::RepRead(dao::Database &db)
    : m_db(db)
{
    // On a closed database m_open stays false, so end and the destructor do nothing. If the
    // SAVEPOINT itself throws, m_open also stays false and the exception leaves the constructor.
    if (!m_db.isOpen())
        return;
    m_db.execute(QStringLiteral("SAVEPOINT repread"));
    m_open = true;
}

RepRead::~RepRead()
{
    end();
}

void RepRead::end()
{
    if (!m_open)
        return;
    // Cleared first so that a second end, or the destructor after end, does nothing, even when the
    // release below fails.
    m_open = false;
    try {
        m_db.execute(QStringLiteral("RELEASE repread"));
        return;
    } catch (const std::exception &) {
        // Nothing of the file was written: undone, the read ends all the same.
    }
    // The release failed: rolling back to the savepoint and then releasing it still ends the read.
    // Failures here are dropped.
    try {
        m_db.execute(QStringLiteral("ROLLBACK TO repread"));
        m_db.execute(QStringLiteral("RELEASE repread"));
    } catch (const std::exception &) {
    }
}

void RepBetweenReadsInstall(std::function<void()> hook)
{
    betweenReads() = std::move(hook);
}

void RepBetweenReads()
{
    if (betweenReads())
        betweenReads()();
}

void RepAfterReadInstall(std::function<void()> hook)
{
    afterRead() = std::move(hook);
}

void RepAfterRead()
{
    if (afterRead())
        afterRead()();
}

QString RepUnconvertedText(const QStringList &documents)
{
    if (documents.isEmpty())
        return QString();
    // {"FVAT 4/2026", "KFVAT 1/2026"} gives the prefix followed by "FVAT 4/2026, KFVAT 1/2026".
    return QStringLiteral("Nieujęte w sumach (nie można przeliczyć na PLN): ")
        + documents.join(QStringLiteral(", "));
}

void RepNoteSums(dao::Database &db, const QString &part, qint32 reg, const QString &period,
    RepNoteTotals &sums, QString &note)
{
    // The note sums sales: a pro-forma is an offer and stays out (as in every sales report).
    sums = RepNoteTotals();
    quint8 month = 0;
    qint16 year = 0;
    OkresSplit(period, month, year);
    const bool goods = part == QLatin1String("towary");
    const bool services = part == QLatin1String("uslugi");
    // The order of params follows the placeholders of scope: month, year, then Rodzaj for a part,
    // then the register last when reg > 0.
    QVariantList params { int(month), int(year) };
    // The documents of the month, or their lines of goods or of services: each in złoty
    // (zloty.h), the documents kept in a foreign currency joined to their figures.
    QString scope;
    QString sums3;
    // A part sums its lines' złoty shares, taken through fapoz joined to the product group's
    // Rodzaj. The whole sums the documents' złoty figures.
    if (goods || services) {
        scope = QStringLiteral("FROM fapoz LEFT JOIN fadok ON fadok.indrsp = fapoz.indrsp And "
                               "fadok.numer = fapoz.numer, swpro, swgpr WHERE fapoz.Miesiac = ? "
                               "And fapoz.rok = ? And fapoz.indpro = swpro.indpro And "
                               "swpro.indgpr = swgpr.indgpr And swgpr.Rodzaj = ? And "
                               "fapoz.Inddok IS NOT 'FPRO'");
        params << (goods ? QStringLiteral("Towary") : QStringLiteral("Usługi"));
        if (reg > 0)
            scope += QStringLiteral(" And fapoz.indrsp = ?");
        sums3 = QStringLiteral("sum(%1), sum(%2), sum(%3) ")
                    .arg(PlnPozycjaSql(QStringLiteral("WartNetto")),
                        PlnPozycjaSql(QStringLiteral("WartVAT")),
                        PlnPozycjaSql(QStringLiteral("WartBrutto")));
    } else {
        scope = QStringLiteral("FROM fadok WHERE fadok.Miesiac = ? And fadok.rok = ? And "
                               "fadok.Inddok IS NOT 'FPRO'");
        if (reg > 0)
            scope += QStringLiteral(" And fadok.indrsp = ?");
        sums3 = QStringLiteral("sum(%1), sum(%2), sum(%3) ")
                    .arg(PlnDokumentSql(QStringLiteral("WartNetto")),
                        PlnDokumentSql(QStringLiteral("WartVAT")),
                        PlnDokumentSql(QStringLiteral("WartBrutto")));
    }
    if (reg > 0)
        params << reg;
    QStringList unconverted;
    quiet([&] {
        // The figures and the sums that join them read one state of the file: a document saved
        // in between would have no figures and its own amounts would be summed as złoty.
        RepRead read(db);
        // Reads the same scope and params, so exactly the documents being summed are converted and
        // written before the sums query joins them.
        const RepForeignDocuments foreign = RepConvertDocuments(db, scope, params);
        unconverted = foreign.unconverted;
        PlnZapisz(db, foreign.documents);
        RepBetweenReads();
        // The joins go after the FROM list, before its WHERE.
        const qsizetype where = scope.indexOf(QLatin1String(" WHERE "));
        const QString joined = scope.left(where)
            + (goods || services ? PlnPozycjeJoin : PlnDokumentyJoin) + scope.mid(where);
        dao::Recordset rs = db.openRecordset(QStringLiteral("SELECT ") + sums3 + joined, params);
        // The savepoint is released as soon as the sums query is open and before its row is read.
        // Nothing after this point runs under the read.
        read.end();
        // No row leaves all three sums Null, as set at the start.
        if (rs.eof())
            return;
        // Each sum on its own: in the footer a line stores no VAT, and none is no 0,00.
        const auto sum = [&](int i) {
            return rs.value(i).isNull() ? QVariant() : QVariant::fromValue(currencyOf(rs.value(i)));
        };
        sums.net = sum(0);
        sums.vat = sum(1);
        sums.gross = sum(2);
    });
    // If the conversion step failed, unconverted stays empty and the note names nothing.
    note = RepUnconvertedText(unconverted);
    // Parts get no footer warning; only the whole goes on to the register check.
    if (goods || services)
        return;
    quiet([&] {
        dao::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT PodstawaVAT, SposobVAT FROM swrsp WHERE indrsp = ?"), { reg });
        // The warning is added only when the register's SposobVAT is "STOPKA". PodstawaVAT "NETTO"
        // selects which pair of values the text says is missing.
        if (rs.eof() || rs.value(1).toString() != QLatin1String("STOPKA"))
            return;
        // Any unconverted-documents note comes first, separated from the warning by ". ".
        if (!note.isEmpty())
            note += QStringLiteral(". ");
        note += QStringLiteral(
                    "Uwaga: Podatek VAT w dokumentach rejestru obliczny jest w stopce dokumentu. ")
            + (rs.value(0).toString() == QLatin1String("NETTO")
                    ? QStringLiteral(" Kwota VAT oraz Wartość brutto nie są obliczne dla pozycji "
                                     "dokumentów, przez co nie mogą być wykazane w raporcie. ")
                    : QStringLiteral(" Wartość netto oraz Kwota VAT nie są obliczne dla pozycji "
                                     "dokumentów, przez co nie mogą być wykazane w raporcie. "));
    });
}
