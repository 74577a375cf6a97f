/*
 * The fadokpf records of pro-forma takeovers are read, written, detached and renumbered here. Each
 * record is stored as several rows: one per cash entry, plus at most one bank row whose Indrka is
 * Null. czytaj folds those rows back into one Przejecie per document, pro-forma and detached mark.
 * The readers and the delete return without touching the database on a file lacking the table.
 * PrzejecieZapisz does not check for the table, so callers check PrzejeciaDostepne before writing.
 */
#include "sales_document/proformareceipts.h"

#include "platform/db/recordset.h"
#include "sales_document/records.h"
#include "platform/text/vb.h"

#include <map>
#include <tuple>

namespace salesdoc {

namespace {

// These two strings frame a receipt description such as "FPRO 3/2024 z 18.11.2024". The number
// lies between the prefix and the last " z ", and the date follows it.
const QString kPrefix = QStringLiteral("FPRO ");
const QString kData = QStringLiteral(" z ");

// The rows of the condition grouped into records: one per document, pro-forma and detached mark.
QList<Przejecie> czytaj(dao::Database &db, const QString &where, const QVariantList &params)
{
    if (!PrzejeciaDostepne(db))
        return {};
    dao::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT Indrsp, Numer, ProIndrsp, ProNumer, Odlaczony, Indrka, Rok, "
                       "Miesiac, KaNumer, BankLiczba, BankSuma FROM fadokpf WHERE ")
            + where + QStringLiteral(" ORDER BY rowid"),
        params);
    QList<Przejecie> out;
    // The key compares numbers in upper case, so rows spelled "3/2024a" and "3/2024A" join one
    // record. That record keeps the spelling of its first row.
    std::map<std::tuple<qint32, QString, qint32, QString, bool>, qsizetype> index;
    for (; !rs.eof(); rs.moveNext()) {
        Przejecie p;
        p.indrsp = rs.value(0).toInt();
        p.numer = rs.value(1).toString();
        p.proIndrsp = rs.value(2).toInt();
        p.proNumer = rs.value(3).toString();
        p.odlaczony = rs.value(4).toBool();
        const auto key
            = std::tuple(p.indrsp, p.numer.toUpper(), p.proIndrsp, p.proNumer.toUpper(), p.odlaczony);
        auto it = index.find(key);
        if (it == index.end()) {
            it = index.emplace(key, out.size()).first;
            out << p;
        }
        Przejecie &r = out[it->second];
        // A row with a Null Indrka is a bank row. More than one such row under a key adds up into
        // one count and one sum.
        if (rs.value(5).isNull()) {
            r.bankLiczba += rs.value(9).toInt();
            r.bankSuma += storedAmount(rs.value(10));
        } else {
            r.kasa << KluczKasowy { rs.value(5).toInt(), rs.value(6).toInt(), rs.value(7).toInt(),
                rs.value(8).toString() };
        }
    }
    return out;
}

} // namespace

bool PrzejeciaDostepne(dao::Database &db)
{
    return db.tableExists(PrzejeciaTabela);
}

QList<Przejecie> PrzejeciaDokumentu(dao::Database &db, qint32 indrsp, const QString &numer)
{
    return czytaj(db, QStringLiteral("Indrsp = ? AND Numer = ?"), { indrsp, numer });
}

QList<Przejecie> PrzejeciaProFormy(dao::Database &db, qint32 proIndrsp, const QString &proNumer)
{
    return czytaj(db, QStringLiteral("ProIndrsp = ? AND ProNumer = ? AND Odlaczony = 0"),
        { proIndrsp, proNumer });
}

void PrzejecieZapisz(dao::Database &db, const Przejecie &p)
{
    const QString sql = QStringLiteral(
        "INSERT INTO fadokpf (Indrsp, Numer, ProIndrsp, ProNumer, Odlaczony, Indrka, Rok, Miesiac, "
        "KaNumer, BankLiczba, BankSuma) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Odlaczony is stored as -1 or 0. czytaj reads it back with toBool, so -1 becomes true.
    const QVariant odlaczony = p.odlaczony ? -1 : 0;
    for (const KluczKasowy &k : p.kasa)
        db.execute(sql,
            { p.indrsp, p.numer, p.proIndrsp, p.proNumer, odlaczony, k.indrka, k.rok, k.miesiac,
                k.numer, QVariant(), QVariant() });
    // A record with no cash entries and a bank count of 0 writes no rows at all, so it cannot be
    // read back.
    if (p.bankLiczba > 0)
        db.execute(sql,
            { p.indrsp, p.numer, p.proIndrsp, p.proNumer, odlaczony, QVariant(), QVariant(),
                QVariant(), QVariant(), p.bankLiczba, QVariant::fromValue(p.bankSuma) });
}

void PrzejeciaDokumentuUsun(dao::Database &db, qint32 indrsp, const QString &numer)
{
    if (PrzejeciaDostepne(db))
        db.execute(QStringLiteral("DELETE FROM fadokpf WHERE Indrsp = ? AND Numer = ?"),
            { indrsp, numer });
}

void PrzejeciaProFormyOdlacz(dao::Database &db, qint32 proIndrsp, const QString &proNumer)
{
    if (PrzejeciaDostepne(db))
        db.execute(QStringLiteral("UPDATE fadokpf SET Odlaczony = -1 WHERE ProIndrsp = ? AND "
                                  "ProNumer = ? AND Odlaczony = 0"),
            { proIndrsp, proNumer });
}

void PrzejeciaPrzenumeruj(
    dao::Database &db, qint32 indrsp, const QString &stary, const QString &nowy)
{
    // An empty old number matches no stored document, and an unchanged one needs no update.
    if (stary.isEmpty() || stary == nowy || !PrzejeciaDostepne(db))
        return;
    // The same register and number are updated in two roles: as the document in Numer, and as the
    // pro-forma in ProNumer. So renumbering "FPRO 3" to "FPRO 4" moves both the records it owns
    // and the records naming it.
    db.execute(QStringLiteral("UPDATE fadokpf SET Numer = ? WHERE Indrsp = ? AND Numer = ?"),
        { nowy, indrsp, stary });
    // A detached record names a deleted pro-forma's number: it is nobody's to follow.
    db.execute(QStringLiteral("UPDATE fadokpf SET ProNumer = ? WHERE ProIndrsp = ? AND "
                              "ProNumer = ? AND Odlaczony = 0"),
        { nowy, indrsp, stary });
}

QString ProFormaPrzeniesiona(dao::Database &db, qint32 proIndrsp, const QString &proNumer,
    qint32 indrsp, const QStringList &wlasne)
{
    if (proNumer.isEmpty())
        return {};
    for (const Przejecie &p : PrzejeciaProFormy(db, proIndrsp, proNumer)) {
        // The caller's own numbers are skipped so that re-saving a document does not report that
        // it took over its own pro-forma.
        if (p.indrsp == indrsp && wlasne.contains(p.numer, Qt::CaseInsensitive))
            continue;
        const QString inddok = db.scalar(
            QStringLiteral("SELECT Inddok FROM fadok WHERE Indrsp = ? AND Numer = ?"),
            { p.indrsp, p.numer }).toString();
        // A record outlives its document only in a file another tool changed: it names nobody.
        if (!inddok.isEmpty())
            return inddok + QLatin1Char(' ') + p.numer;
    }
    return {};
}

QString ProFormaPrzeniesionaTekst(const QString &proNumer, const QString &dokument)
{
    return QStringLiteral("Wpłaty do Faktury Pro Forma Nr ") + proNumer
        + QStringLiteral(" zostały przeniesione do dokumentu ") + dokument
        + QStringLiteral(". Zapisać dokument?");
}

QString ProFormyNumer(const QString &dotyczy)
{
    // For example, with "FPRO 3/2024 z 18.11.2024" the prefix ends at 5 and the last " z " is at
    // 11, so mid(5, 6) gives "3/2024".
    if (!dotyczy.startsWith(kPrefix))
        return {};
    // The date follows the last " z ": a number may hold the word itself.
    const qsizetype end = dotyczy.lastIndexOf(kData);
    // lastIndexOf returns -1 when there is no " z ", which fails this test. A number starting
    // right at the separator yields an empty string.
    if (end < kPrefix.size())
        return {};
    return dotyczy.mid(kPrefix.size(), end - kPrefix.size());
}

QDate ProFormyData(const QString &dotyczy)
{
    if (ProFormyNumer(dotyczy).isEmpty())
        return {};
    // The ten characters after the last " z " are parsed as a date, for example "18.11.2024". Text
    // of any other form gives an invalid date.
    return QDate::fromString(
        dotyczy.mid(dotyczy.lastIndexOf(kData) + kData.size(), 10), QStringLiteral("dd.MM.yyyy"));
}

} // namespace salesdoc
