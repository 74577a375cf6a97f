#include "main_window/numbering.h"

#include "core/connection.h"
#include "core/trap.h"
#include "platform/db/database.h"
#include "platform/db/identifier.h"
#include "platform/db/sortkey.h"
#include "platform/text/vb.h"
#include "platform/ui/prompts.h"

#include <QDate>

#include <algorithm>
#include <limits>

namespace {

QDate dateOf(const QVariant &date)
{
    if (date.typeId() == QMetaType::QDate)
        return date.toDate();
    if (date.typeId() == QMetaType::QDateTime)
        return date.toDateTime().date();
    return QDate();
}

// The free-number search normally ends at its first candidate; the bound only guards against a
// register whose numbers were typed by hand far beyond the last one.
constexpr int kMaxCandidates = 1000000;

// The number's value as the document tables index it within a register's year and month: the last
// number is one index lookup instead of a sort of the whole period.
const QString kNumberValue = dao::numberValueSql(QStringLiteral("Numer"));

} // namespace

QString NumerKolumnaKlucza(const QString &registerTable)
{
    return QStringLiteral("ind") + registerTable.right(3);
}

namespace {

// The period's document with the highest number: its number (ost_numer) and date (ost_data).
dao::Recordset ostatniWOkresie(const QString &documentTable, const QString &registerTable,
    const QString &dateColumn, qint32 key, bool monthly, int month, int year)
{
    QString sql
        = QStringLiteral("SELECT numer AS [ost_numer], %1 AS [ost_data] FROM %2 WHERE %3 = ?")
              .arg(dao::plainIdentifier(dateColumn), dao::plainIdentifier(documentTable),
                  NumerKolumnaKlucza(dao::plainIdentifier(registerTable)));
    QVariantList params { key };
    if (monthly) {
        sql += QStringLiteral(" AND Miesiac = ? AND Rok = ?");
        params << month << year;
    } else {
        sql += QStringLiteral(" AND Rok = ?");
        params << year;
    }
    // Only the first row is read: the recordset would otherwise hold the whole period.
    sql += QStringLiteral(" ORDER BY ") + kNumberValue + QStringLiteral(" DESC LIMIT 1");
    return BaseDatabase.openRecordset(sql, params);
}

} // namespace

qint32 NumerWartosc(const QString &number)
{
    const double v = vtext::val(number);
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return qint32(vtext::roundHalfEven(v, 0));
}

bool NumerSzablonOdczyt(const QString &registerTable, const QVariant &key, NumeracjaRejestru &out)
{
    DeferredNotices notices;
    const bool result = NumerSzablonOdczyt(registerTable, key, out, notices);
    notices.show();
    return result;
}

bool NumerSzablonOdczyt(const QString &registerTable, const QVariant &key, NumeracjaRejestru &out,
    DeferredNotices &notices)
{
    if (key.isNull() || !key.isValid())
        return false;
    bool result = false;
    TrappedDeferred(QStringLiteral("NumerSzablonOdczyt:") + registerTable, notices, [&] {
        const QString table = dao::plainIdentifier(registerTable);
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, NumerKolumnaKlucza(table)),
            { key.toInt() });
        if (rs.eof()) {
            out.NumSzablon = QStringLiteral("Numer");
            return;
        }
        out.NumSzablon = rs.value(QStringLiteral("NumSzablon")).toString();
        out.NumMiesieczna = rs.value(QStringLiteral("NumMiesieczna")).toBool();
        out.NumEdycja = rs.value(QStringLiteral("NumEdycja")).toBool();
        out.NumAuto = rs.value(QStringLiteral("NumAuto")).toBool();
        result = !out.NumSzablon.isEmpty();
    });
    return result;
}

QString NumberUtworz(qint32 number, const QVariant &date, const QString &szablon)
{
    DeferredNotices notices;
    const QString result = NumberUtworz(number, date, szablon, notices);
    notices.show();
    return result;
}

QString NumberUtworz(
    qint32 number, const QVariant &date, const QString &szablon, DeferredNotices &notices)
{
    QString result = szablon;
    const bool ok = TrappedDeferred(QStringLiteral("NumberUtworz"), notices, [&] {
        const QDate d = dateOf(date);
        const int month = d.isValid() ? d.month() : 0;
        const int year = d.isValid() ? d.year() : 0;
        result.replace(QStringLiteral("Numer"), QString::number(number));
        if (result.contains(QStringLiteral("/Miesiąc"))) {
            if (month <= 0) {
                result = NumerBlednaData;
                return;
            }
            result.replace(
                QStringLiteral("Miesiąc"), (QStringLiteral("0") + QString::number(month)).right(2));
        }
        if (result.contains(QStringLiteral("/Rok[4]"))) {
            if (year <= 0) {
                result = NumerBlednaData;
                return;
            }
            result.replace(QStringLiteral("Rok[4]"), QString::number(year));
        }
        if (result.contains(QStringLiteral("/Rok[2]"))) {
            if (year <= 0) {
                result = NumerBlednaData;
                return;
            }
            result.replace(QStringLiteral("Rok[2]"), QString::number(year).right(2));
        }
    });
    return ok ? result : NumerBlad;
}

QString NumerOstatni(const QString &documentTable, const QString &registerTable,
    const QString &dateColumn, qint32 key, const QVariant &date, qint32 &lastNumber,
    QVariant &lastDate)
{
    DeferredNotices notices;
    const QString result = NumerOstatni(
        documentTable, registerTable, dateColumn, key, date, lastNumber, lastDate, notices);
    notices.show();
    return result;
}

QString NumerOstatni(const QString &documentTable, const QString &registerTable,
    const QString &dateColumn, qint32 key, const QVariant &date, qint32 &lastNumber,
    QVariant &lastDate, DeferredNotices &notices)
{
    NumeracjaRejestru settings;
    if (!NumerSzablonOdczyt(registerTable, key, settings, notices)) {
        notices.message(
            QStringLiteral("Brak definicji sposobu numeracji. Zdefiniuj sposób numeracji - "
                           "menu Narzędzia polecenie Parametry rejestru."),
            vui::Icon::Exclamation);
        return QString();
    }
    const QDate d = dateOf(date);
    const int year = d.isValid() ? d.year() : 0;
    const int month = d.isValid() ? d.month() : 0;
    if (settings.NumMiesieczna && month <= 0) {
        notices.message(
            QStringLiteral("Brak daty dokumentu. Przy numeracji miesięcznej wymagane jest "
                           "wprowadzenie daty wystawienia dokumentu."),
            vui::Icon::Information);
        return QString();
    }
    QString result;
    TrappedDeferred(
        QStringLiteral("NumerOstatni:%1:%2:%3").arg(documentTable, registerTable, dateColumn),
        notices, [&] {
            dao::Recordset rs = ostatniWOkresie(
                documentTable, registerTable, dateColumn, key, settings.NumMiesieczna, month, year);
            QVariant formatDate = date;
            if (rs.eof()) {
                lastNumber = 0;
                lastDate = QDate(2000, 12, 31);
            } else {
                lastNumber = NumerWartosc(rs.value(QStringLiteral("ost_numer")).toString());
                lastDate = rs.value(QStringLiteral("ost_data"));
                formatDate = lastDate;
            }
            result = NumberUtworz(lastNumber, formatDate, settings.NumSzablon, notices);
        });
    return result;
}

namespace {

// The free-number search: the last number of the date's period plus one, then on past every
// number the register already holds in any period.
NumerNowyWynik freeNumber(const QString &documentTable, const QString &registerTable,
    const QString &dateColumn, qint32 key, const QVariant &date)
{
    NumerNowyWynik out;
    out.numer = NumerBrakSzablonu;
    NumeracjaRejestru settings;
    if (!NumerSzablonOdczyt(registerTable, key, settings, out.notices))
        return out;
    if (!settings.NumAuto) {
        out.numer.clear();
        return out;
    }
    // Without the running number every candidate would be the same text.
    if (!settings.NumSzablon.contains(QStringLiteral("Numer")))
        return out;
    try {
        qint32 last = 0;
        QVariant lastDate;
        NumerOstatni(
            documentTable, registerTable, dateColumn, key, date, last, lastDate, out.notices);
        const QString sql = QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ? AND Numer = ?")
                                .arg(dao::plainIdentifier(documentTable),
                                    NumerKolumnaKlucza(dao::plainIdentifier(registerTable)));
        qint32 n = last;
        for (int pass = 0; pass < kMaxCandidates; ++pass) {
            // The running number ends where a 32-bit number does: beyond it the next number
            // would turn negative, so nothing is numbered and the user is told which number
            // stands in the way.
            if (n == std::numeric_limits<qint32>::max()) {
                // The period's last number as it stands (a number typed beyond the end counts
                // as the end), or the taken candidate the search climbed to.
                QString stoi = NumberUtworz(n, date, settings.NumSzablon, out.notices);
                if (pass == 0) {
                    const QDate d = dateOf(date);
                    dao::Recordset rs = ostatniWOkresie(documentTable, registerTable, dateColumn,
                        key, settings.NumMiesieczna, d.month(), d.year());
                    if (!rs.eof())
                        stoi = rs.value(QStringLiteral("ost_numer")).toString();
                }
                out.notices.message(NumerPrzepelnienie.arg(stoi), vui::Icon::Exclamation);
                return out;
            }
            ++n;
            const QString candidate = NumberUtworz(n, date, settings.NumSzablon, out.notices);
            if (BaseDatabase.scalar(sql, { key, candidate }).toInt() == 0) {
                out.numer = candidate;
                return out;
            }
        }
    } catch (const std::exception &) {
        // A failed search gives the marker, reported nowhere.
        verrors::errorClear();
    }
    return out;
}

} // namespace

NumerNowyWynik NumerNowy(const QString &documentTable, const QString &registerTable,
    const QString &dateColumn, qint32 key, const QVariant &date)
{
    // Outside the saving transaction two stations could take the same number, and a question
    // asked while it holds the lock would stop every other station: both are refused here.
    if (!BaseDatabase.inWriteTransaction()) {
        NumerNowyWynik out;
        out.numer = NumerBrakSzablonu;
        out.odmowa = true;
        out.notices.error(verrors::ErrorInfo { dao::err::NoTransaction, verrors::kProgramSource,
            NumerPozaTransakcja, QStringLiteral("NumerNowy"), QString() });
        return out;
    }
    return freeNumber(documentTable, registerTable, dateColumn, key, date);
}

NumerNowyWynik NumerPropozycja(const QString &documentTable, const QString &registerTable,
    const QString &dateColumn, qint32 key, const QVariant &date)
{
    return freeNumber(documentTable, registerTable, dateColumn, key, date);
}

bool ZamknietyRejestr(const QString &documentTable, const QString &registerTable,
    const QVariant &key, quint8 month, qint16 year)
{
    DeferredNotices notices;
    const bool closed = ZamknietyRejestr(documentTable, registerTable, key, month, year, notices);
    notices.show();
    return closed;
}

bool ZamknietyRejestr(const QString &documentTable, const QString &registerTable,
    const QVariant &key, quint8 month, qint16 year, DeferredNotices &notices)
{
    bool closed = true;
    if (key.isNull() || !key.isValid())
        return closed;
    TrappedDeferred(QStringLiteral("ZamknietyRejestr:") + documentTable, notices, [&] {
        // A month is closed when it holds a closed document (an empty month never is). The
        // condition is spelt as the document table's index of closed documents spells it, so the
        // answer is one lookup there, not a read of every document of the month.
        closed = BaseDatabase
                     .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2 = ? AND "
                                            "miesiac = ? AND rok = ? AND wskzam <> 0)")
                                 .arg(dao::plainIdentifier(documentTable),
                                     NumerKolumnaKlucza(dao::plainIdentifier(registerTable))),
                         { key.toInt(), int(month), int(year) })
                     .toInt()
            != 0;
    });
    return closed;
}

bool PustaKartoteka(
    const QString &documentTable, const QString &registerTable, const QVariant &key, qint32 &count)
{
    if (key.isNull() || !key.isValid())
        return true;
    bool empty = false;
    Trapped(QStringLiteral("ModPrgFun:PustaKartoteka:") + documentTable, [&] {
        const int n = BaseDatabase
                          .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                                      .arg(dao::plainIdentifier(documentTable),
                                          NumerKolumnaKlucza(dao::plainIdentifier(registerTable))),
                              { key.toInt() })
                          .toInt();
        if (n > 0)
            count = n;
        empty = n == 0;
    });
    return empty;
}

bool NumerKlucz(const QString &documentTable, const QString &registerTable, const QVariant &key,
    const QString &number, QString &outKey)
{
    try {
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT Rok, Miesiac FROM %1 WHERE %2 = ? AND Numer = ?")
                .arg(dao::plainIdentifier(documentTable),
                    NumerKolumnaKlucza(dao::plainIdentifier(registerTable))),
            { key, number });
        if (rs.eof())
            return false;
        // Ten digits hold every sequence value, so keys keep their order past 99,999.
        const qint32 value = std::max(NumerWartosc(number), 0);
        outKey = rs.value(0).toString() + (QStringLiteral("0") + rs.value(1).toString()).right(2)
            + QStringLiteral("%1").arg(value, NumerKluczCyfry, 10, QLatin1Char('0'));
        return outKey.size() == NumerKluczDlugosc;
    } catch (const std::exception &) {
        return false;
    }
}

namespace {

bool isPartToken(const QString &piece)
{
    return piece == QLatin1String("/Rok[2]") || piece == QStringLiteral("/Miesiąc")
        || piece == QLatin1String("/Rok[4]");
}

QString withoutSlashes(QString s)
{
    return s.remove(QLatin1Char('/'));
}

} // namespace

void NumSzablonRozbierz(const QString &szablon, QString &part2, QString &part3, QString &freeText)
{
    if (szablon.isEmpty())
        return;
    QString s = szablon;
    s.remove(QStringLiteral("Numer"));
    s += QLatin1Char('/');
    qsizetype slash = s.indexOf(QLatin1Char('/'), 1);
    if (slash < 0) {
        freeText = withoutSlashes(s);
        return;
    }
    QString piece = s.left(slash);
    if (!isPartToken(piece)) {
        freeText = withoutSlashes(piece);
        return;
    }
    part2 = piece;
    s = s.mid(slash);
    slash = s.indexOf(QLatin1Char('/'), 1);
    if (slash < 0) {
        freeText = withoutSlashes(s);
        return;
    }
    piece = s.left(slash);
    if (!isPartToken(piece)) {
        freeText = withoutSlashes(piece);
        return;
    }
    part3 = piece;
    s = withoutSlashes(s.mid(slash));
    if (!s.isEmpty())
        freeText = s;
}

QString NumSzablonSklej(
    const QString &part1, const QString &part2, const QString &part3, const QString &freeText)
{
    QString s = part1 + part2 + part3 + QLatin1Char('/') + freeText;
    s.replace(QStringLiteral("//"), QStringLiteral("/"));
    s.replace(QStringLiteral("//"), QStringLiteral("/"));
    if (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

QList<SzablonCzesc> NumSzablonCzesci()
{
    return { { QString(), QStringLiteral("(brak)") },
        { QStringLiteral("/Miesiąc"), QStringLiteral("Miesiąc") },
        { QStringLiteral("/Rok[2]"), QStringLiteral("Rok [2]") },
        { QStringLiteral("/Rok[4]"), QStringLiteral("Rok [4]") } };
}

QString NumerOstatniKartoteki(const QString &documentTable, const QString &registerTable,
    const QString &dateColumn, qint32 key, QVariant &lastDate)
{
    DeferredNotices notices;
    const QString result
        = NumerOstatniKartoteki(documentTable, registerTable, dateColumn, key, lastDate, notices);
    notices.show();
    return result;
}

QString NumerOstatniKartoteki(const QString &documentTable, const QString &registerTable,
    const QString &dateColumn, qint32 key, QVariant &lastDate, DeferredNotices &notices)
{
    QString result;
    TrappedDeferred(QStringLiteral("NumerOstatniKartoteki:%1:%2:%3")
                        .arg(documentTable, registerTable, dateColumn),
        notices, [&] {
            dao::Recordset rs = BaseDatabase.openRecordset(
                QStringLiteral("SELECT numer AS [ost_numer], %1 AS [ost_data] FROM %2 WHERE %3 = ? "
                               "ORDER BY Rok DESC, Miesiac DESC, %4 DESC LIMIT 1")
                    .arg(dao::plainIdentifier(dateColumn), dao::plainIdentifier(documentTable),
                        NumerKolumnaKlucza(dao::plainIdentifier(registerTable)), kNumberValue),
                { key });
            if (rs.eof()) {
                lastDate = QDate(2000, 12, 31);
                return;
            }
            result = rs.value(QStringLiteral("ost_numer")).toString();
            lastDate = rs.value(QStringLiteral("ost_data"));
        });
    return result;
}
