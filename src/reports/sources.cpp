#include "reports/sources.h"

#include "core/connection.h"
#include "core/trap.h"
#include "document_lists/fadokquery.h"
#include "document_lists/fapozquery.h"
#include "document_lists/zloty.h"
#include "forms_common/records.h"
#include "platform/ui/gridquery.h"
#include "platform/ui/prompts.h"
#include "platform/ui/protocols.h"
#include "platform/ui/querymodel.h"
#include "platform/ui/windows.h"
#include "reports/params.h"
#include "reports/queries.h"
#include "reports/reportcall.h"
#include "reports/style.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

enum class Family { None, A, B, C, D, E, F, G, H, I, J, K, L, M, N, O };

bool oneOf(const QString &name, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}

Family familyOf(const QString &t, const QString &mask)
{
    if (oneOf(t,
            { "rapDOKNP1", "rapDOKBP1", "rapDOKNS1", "rapDOKBS1", "rapDOKNP2", "rapDOKBP2",
                "rapDOKNS2", "rapDOKBS2", "rapDOKWD1", "rapDOKWD2" }))
        return Family::A;
    if (t == QLatin1String("rapDOKWZ1"))
        return Family::B;
    if (oneOf(t, { "rapFADOK1", "rapFADOK2", "rapFADOK3", "rapFADOK4" }))
        return mask == QLatin1String("FADOK") ? Family::C : Family::G;
    if (oneOf(t,
            { "rapFAPOZ1", "rapFAPOZ2", "rapSWKON1", "rapSWKON2", "rapSWKON3", "rapSWKON4",
                "rapSWPRO1", "rapSWPRO2", "rapSWPRO3", "rapSWKLA1" }))
        return Family::C;
    if (t == QLatin1String("rapWIPRO1"))
        return Family::D;
    if (oneOf(t, { "rapSPKON1", "rapSPKON2" }))
        return Family::H;
    if (t == QLatin1String("rapSPKON3"))
        return Family::I;
    if (t == QLatin1String("rapSPPRO1"))
        return Family::J;
    if (t == QLatin1String("rapSPWYR1"))
        return Family::K;
    if (oneOf(t, { "rapSPNAR1", "rapSPNAR2" }))
        return Family::L;
    if (t == QLatin1String("rapSPNOT1"))
        return Family::M;
    if (t == QLatin1String("rapGRPRO1"))
        return Family::N;
    if (t == QLatin1String("rapGRKON1"))
        return Family::O;
    if (oneOf(t, { "rapWIKON1", "rapWIKON2" }))
        return Family::F;
    if (t == QLatin1String("rapKOKON1"))
        return Family::E;
    return Family::None;
}

QString listWindowOf(const QString &t)
{
    if (t.startsWith(QLatin1String("rapFADOK")))
        return QStringLiteral("karFADOK");
    if (t.startsWith(QLatin1String("rapFAPOZ")))
        return QStringLiteral("karFAPOZ");
    if (t.startsWith(QLatin1String("rapSWKON")) || t == QLatin1String("rapKOKON1")
        || t.startsWith(QLatin1String("rapWIKON")))
        return QStringLiteral("karSWKON");
    if (t.startsWith(QLatin1String("rapSWPRO")) || t == QLatin1String("rapWIPRO1"))
        return QStringLiteral("karSWPRO");
    if (t == QLatin1String("rapSWKLA1"))
        return QStringLiteral("karSWKLA");
    return QString();
}

std::optional<qint64> keyOf(const QVariant &v)
{
    bool ok = false;
    const qint64 k = v.toLongLong(&ok);
    if (!v.isValid() || v.isNull() || !ok)
        return std::nullopt;
    return k;
}

// ---- amounts in złoty --------------------------------------------------------------------------
// Every sum a sales report makes across documents is in złoty. A document kept in a foreign
// currency counts with the figures of the one rule (zloty.h): a report of documents takes its
// złoty totals, a report of lines each line's share of them, joined from the connection's tables
// "dokpln" and "pozpln" that the record source fills for the documents the report covers. One
// without a rate shows no amounts and the report names it.

// The document amounts of the reports of documents, in złoty.
const QString kDocumentAmounts = PlnDokumentSql(QStringLiteral("WartNetto"))
    + QStringLiteral(" As [WartNetto], ") + PlnDokumentSql(QStringLiteral("WartVAT"))
    + QStringLiteral(" As [WartVAT], ") + PlnDokumentSql(QStringLiteral("WartBrutto"))
    + QStringLiteral(" As [WartBrutto], ") + PlnDokumentSql(QStringLiteral("Zaplacono"))
    + QStringLiteral(" As [Zaplacono], ") + PlnDokumentSql(QStringLiteral("DoZaplaty"))
    + QStringLiteral(" As [DoZaplaty]");

// A line's three amounts in złoty, under their column names, in the order given ("N", "V", "B").
QString lineAmounts(const char *order)
{
    QStringList items;
    for (const char *c = order; *c; ++c) {
        const QString name = *c == 'N' ? QStringLiteral("WartNetto")
            : *c == 'V'                ? QStringLiteral("WartVAT")
                                       : QStringLiteral("WartBrutto");
        items << PlnPozycjaSql(name) + QStringLiteral(" As [") + name + QLatin1Char(']');
    }
    return items.join(QStringLiteral(", "));
}

// The sums of lines in złoty, with their names given.
QString lineSums(const char *net, const char *vat, const char *gross)
{
    return QStringLiteral("sum(%1) As [%2], sum(%3) As [%4], sum(%5) As [%6]")
        .arg(PlnPozycjaSql(QStringLiteral("WartNetto")), QString::fromLatin1(net),
            PlnPozycjaSql(QStringLiteral("WartVAT")), QString::fromLatin1(vat),
            PlnPozycjaSql(QStringLiteral("WartBrutto")), QString::fromLatin1(gross));
}

// ---- fixed texts -------------------------------------------------------------------------------
// Every value a report prints or adds up is the stored one of the line or the document (rounded
// to the grosz as the document shows it), never quantity × price worked out again: ten lines of
// 3 × 0,0050 zł stored at 0,02 each add up to 0,20.
// The reports over document lines read the documents first ("fadok CROSS JOIN fapoz"): the date
// and register conditions select a few documents through fadok's indexes, and their lines come
// by the line index; led by the lines SQLite would read every line of the register.

const QString kSelectA = QStringLiteral(
    "SELECT fapoz.WskKor, fapoz.Pozycja, fapoz.Symbol, fapoz.Nazwa, CStr(Abs(fapoz.Ilosc)) As "
    "[AbsIlosc], fapoz.Indjed, fapoz.cenanet, fapoz.cenabr, fapoz.cenawal, coalesce(CASE WHEN ? = "
    "'BRUTTO' THEN fapoz.BruttoWal ELSE fapoz.NettoWal END, fapoz.ilosc * fapoz.cenawal) As "
    "[WartWal], fapoz.Indvat, fapoz.Indksp, fapoz.Symksp, fapoz.WartNetto As "
    "[fapoz.WartNetto], fapoz.WartVAT As [fapoz.WartVAT], fapoz.WartBrutto As [fapoz.Wartbrutto], "
    "fadok.Inddok, fadok.Numer, fadok.Datawyst, fadok.Datasprz, fadok.Indkon, fadok.Nazkon, "
    "fadok.Adrkon, fadok.Idekon, fadok.WartNetto As [fadok.WartNetto], fadok.WartVAT As "
    "[fadok.WartVAT], fadok.Wartbrutto As [fadok.Wartbrutto], fadok.Indwal, fadok.Kurs, "
    "fadok.Terplat, fadok.Terdni, fadok.Odebral, fadok.Podstawa, fadok.Wydane, fadok.Uwagi, "
    "swsds.Tresc FROM fapoz INNER JOIN ( fadok LEFT JOIN swsds ON fadok.Indsds = swsds.Indsds ) "
    "ON fapoz.indrsp = fadok.indrsp And fapoz.numer = fadok.numer ");

const QString kSelectB = QStringLiteral(
    "SELECT fapoz.Pozycja, fapoz.Symbol, fapoz.Nazwa, CStr(Abs(fapoz.Ilosc)) As [AbsIlosc], "
    "fapoz.Indjed, fadok.Numer, fadok.Datawyst, fadok.Datasprz, fadok.Indkon, fadok.Nazkon, "
    "fadok.Adrkon, fadok.Idekon, fadok.Uwagi FROM fapoz, fadok, swpro, swgpr WHERE fapoz.indrsp = "
    "fadok.indrsp And fapoz.numer = fadok.numer And fapoz.indpro = swpro.indpro And swpro.indgpr = "
    "swgpr.indgpr And swgpr.Rodzaj = 'Towary'");

const QString kSelectF = QStringLiteral(
    "SELECT swkon.indkon, swkon.Aktywny, swgko.nazwa As [swgko.Nazwa], swkon.SymIde, swkon.NumIde, "
    "swkon.Symbol, swkon.Nazwa As [swkon.Nazwa], swkon.Kod, swkon.Miejscowosc, swkon.Ulica, "
    "swkon.NrDomu, swkon.Telefon As [swkon.Telefon], swkon.Faks, swkon.Email As [swkon.Email], "
    "swkon.Www, swkon.Bank, swkon.Rachunek, swkon.Uwagi, swpko.Stanowisko, swpko.Imie, "
    "swpko.Nazwisko, swpko.Telefon As [swpko.Telefon], swpko.Email As [swpko.Email] FROM swgko "
    "INNER JOIN ( swkon LEFT JOIN swpko ON swkon.Indkon = swpko.Indkon) ON swgko.indgko = "
    "swkon.indgko ");

// Days past the due date while something is still to pay.
const QString kPoter = QStringLiteral(
    "iif(fadok.WartBrutto - fadok.Zaplacono > 0, julianday(date('now', 'localtime')) - "
    "julianday(fadok.TerData), null) As [Poter]");

const QString kFromGH = QStringLiteral("FROM fadok, swkon, swfpl ");
const QString kSelectG
    = QStringLiteral(
          "SELECT fadok.Indrsp, fadok.Inddok, fadok.Numer, fadok.Datawyst, fadok.Datasprz, "
          "fadok.Indkon, swkon.Symbol, fadok.Idekon, fadok.Nazkon, fadok.Adrkon, ")
    + kDocumentAmounts + QStringLiteral(", fadok.TerDni, fadok.TerPlat, ") + kPoter
    + QStringLiteral(
        ", swfpl.Nazwa, fadok.TerData, fadok.Datazaplaty, fadok.Podstawa, fadok.Wydane, "
        "fadok.Uwagi, fadok.Indsds, fadok.Miesiac, fadok.Rok, fadok.Indoso, fadok.Wskzam, "
        "fadok.Indrch ")
    + kFromGH + PlnDokumentyJoin + QLatin1Char(' ');

const QString kSelectH = QStringLiteral("SELECT fadok.Indrsp, fadok.Inddok, fadok.Numer, "
                                        "fadok.Datawyst, fadok.Datasprz, fadok.Indkon, "
                                        "swkon.Symbol, fadok.Nazkon, ")
    + kDocumentAmounts
    + QStringLiteral(
        ", fadok.TerDni, "
        "fadok.TerPlat, swfpl.Nazwa, fadok.Datazaplaty, fadok.Podstawa, fadok.Wydane, fadok.Uwagi, "
        "fadok.Miesiac, fadok.Rok, fadok.Indoso, fadok.Wskzam, fadok.Indrch ")
    + kFromGH + PlnDokumentyJoin + QLatin1Char(' ');

const QString kWhereGH
    = QStringLiteral("WHERE fadok.Indkon = swkon.Indkon And fadok.Indfpl = swfpl.Indfpl ");

const QString kColumnsI
    = QStringLiteral("SELECT fadok.Indrsp, fadok.Inddok, fadok.Numer, fadok.Datawyst, "
                     "fadok.Datasprz, fadok.Indkon, "
                     "swkon.Symbol, fadok.Nazkon, fapoz.Nazwa As [fapoz.Nazwa], ")
    + lineAmounts("NVB")
    + QStringLiteral(
        ", fadok.TerDni, fadok.TerPlat, swfpl.Nazwa As [swfpl.Nazwa], "
        "fadok.Datazaplaty, fadok.Podstawa, fadok.Wydane, fadok.Uwagi, fadok.Miesiac, fadok.Rok, "
        "fadok.Indoso, fadok.Wskzam, fadok.Indrch ");
const QString kFromI = QStringLiteral("FROM fadok CROSS JOIN fapoz, swkon, swfpl ");
const QString kSelectI = kColumnsI + kFromI + PlnPozycjeJoin + QLatin1Char(' ');
const QString kWhereI = QStringLiteral(
    "WHERE fadok.Indkon = swkon.Indkon And fadok.Indfpl = swfpl.Indfpl And fadok.Indrsp = "
    "fapoz.Indrsp And fadok.Numer = fapoz.Numer ");

const QString kLineColumns
    = QStringLiteral(
          "fapoz.inddok, fapoz.datawyst, fapoz.numer, fapoz.Pozycja, swkon.Symbol As "
          "[swkon.Symbol], "
          "swkon.Nazwa As [swkon.Nazwa], fapoz.Wskkor, fapoz.Indpro, fapoz.Symbol As "
          "[fapoz.Symbol], "
          "fapoz.Nazwa As [fapoz.Nazwa], fapoz.Ilosc, fapoz.Indjed, fapoz.Cenanet, fapoz.Indvat, "
          "fapoz.cenabr, ")
    + lineAmounts("BVN")
    + QStringLiteral(", fapoz.Indksp, fapoz.Symksp, "
                     "fapoz.indwks");
const QString kFromJ = QStringLiteral("FROM fadok CROSS JOIN fapoz, swkon, swpro ");
const QString kSelectJ
    = QStringLiteral("SELECT ") + kLineColumns + QLatin1Char(' ') + kFromJ + PlnPozycjeJoin + QLatin1Char(' ');
const QString kWhereJ = QStringLiteral(
    "WHERE fapoz.indrsp = fadok.indrsp And fapoz.numer = fadok.numer And fadok.indkon = "
    "swkon.indkon And fapoz.indpro = swpro.indpro ");

// Lines of a marker of this program, lines without a marker ("(brak)"), and lines whose marker
// has no row of this program (its code, an empty name): every line is in the report once.
const QString kColumnsK
    = QStringLiteral("SELECT fapoz.Rok, fapoz.Miesiac, Val(fapoz.Numer) AS [Lp], fapoz.inddok, "
                     "fapoz.datawyst, "
                     "fapoz.numer, fapoz.Pozycja, swkon.Symbol As [swkon.Symbol], swkon.Nazwa As "
                     "[swkon.Nazwa], "
                     "fapoz.Wskkor, fapoz.Indpro, fapoz.Symbol As [fapoz.Symbol], fapoz.Nazwa As "
                     "[fapoz.Nazwa], "
                     "fapoz.Ilosc, fapoz.Indjed, fapoz.Cenanet, fapoz.Indvat, fapoz.cenabr, ")
    + lineAmounts("BVN")
    + QStringLiteral(
        ", fapoz.Indksp, fapoz.Symksp, iif(fapoz.indwks IS NULL OR "
        "fapoz.indwks = '', NULL, "
        "fapoz.indwks) As [indwks], iif(fapoz.indwks IS NULL OR fapoz.indwks = '', '(brak)', "
        "coalesce(swwks.Nazwa, '')) As [swwks.Nazwa] ");
const QString kFromK = QStringLiteral(
    "FROM fadok CROSS JOIN fapoz ON fapoz.indrsp = fadok.indrsp And fapoz.numer = fadok.numer "
    "INNER JOIN swkon ON fadok.indkon = swkon.indkon INNER JOIN swpro ON fapoz.indpro = "
    "swpro.indpro LEFT JOIN swwks ON fapoz.indwks = swwks.indwks And swwks.Indprg = 'FA' ");
const QString kSelectK = kColumnsK + kFromK + PlnPozycjeJoin + QLatin1Char(' ');

// Documents of a month without a period row still count, under an empty period name.
const QString kFromL = QStringLiteral(
    "FROM fadok LEFT JOIN dboko ON fadok.Miesiac = dboko.Miesiac And fadok.Rok = dboko.Rok ");
const QString kSelectL = QStringLiteral("SELECT fadok.Rok, fadok.Miesiac, dboko.Nazwa, sum(")
    + PlnDokumentSql(QStringLiteral("WartNetto")) + QStringLiteral(") As [SumaNetto], sum(")
    + PlnDokumentSql(QStringLiteral("WartVAT")) + QStringLiteral(") As [SumaVAT], sum(")
    + PlnDokumentSql(QStringLiteral("WartBrutto")) + QStringLiteral(") As [SumaBrutto] ") + kFromL
    + PlnDokumentyJoin + QLatin1Char(' ');

const QString kSums
    = QStringLiteral(", ") + lineSums("SumaNetto", "SumaVAT", "SumaBrutto") + QLatin1Char(' ');
// The accounting note's lines, each with its document (for its currency and rate).
const QString kLinesM = QStringLiteral(
    "fapoz LEFT JOIN fadok ON fadok.Indrsp = fapoz.Indrsp And fadok.Numer = fapoz.Numer");
const QString kLinesPlnM = kLinesM + PlnPozycjeJoin;

const QString kFromNO = QStringLiteral("FROM fadok CROSS JOIN fapoz, swpro, swgpr, swkon ");
const QString kSelectN
    = QStringLiteral(
          "SELECT count(*) As [Liczba], fapoz.Symbol, fapoz.Nazwa, sum(fapoz.Ilosc) As [Ilosc], "
          "fapoz.Indjed, avg(fapoz.Cenanet) As [Cenanet],  fapoz.Indvat, avg(fapoz.cenabr) As "
          "Cenabr, ")
    + lineSums("WartNetto", "WartVAT", "WartBrutto") + QLatin1Char(' ') + kFromNO + PlnPozycjeJoin
    + QLatin1Char(' ');
const QString kSelectO = QStringLiteral("SELECT count(*) As [Liczba], swkon.Symbol, swkon.Nazwa, ")
    + lineSums("WartNetto", "WartVAT", "WartBrutto") + QLatin1Char(' ') + kFromNO + PlnPozycjeJoin
    + QLatin1Char(' ');
const QString kWhereNO = QStringLiteral(
    "WHERE fapoz.Indrsp = fadok.Indrsp And fapoz.Numer = fadok.Numer And fapoz.Indpro = "
    "swpro.Indpro And swpro.Indgpr = swgpr.Indgpr And fadok.Indkon = swkon.Indkon ");

const QString kDocOrderG = QStringLiteral("ORDER BY fadok.rok, fadok.miesiac, Val(fadok.numer)");
const QString kDocOrderGDesc
    = QStringLiteral("ORDER BY fadok.rok DESC, fadok.miesiac DESC, Val(fadok.numer) DESC");
const QString kDocOrderJ
    = QStringLiteral("ORDER BY fapoz.rok, fapoz.miesiac, Val(fapoz.numer), fapoz.pozycja ");
const QString kDocOrderJDesc = QStringLiteral(
    "ORDER BY fapoz.Rok DESC, fapoz.Miesiac DESC, Val(fapoz.Numer) DESC, fapoz.Pozycja DESC ");

// The sort entries of the sales-by-contractor list name columns of that record source; another
// record source orders by its own column of the same meaning. 0: none there (default order).
int mappedColumn(const QString &templateName, int column)
{
    struct Map {
        int from;
        int toI;
        int toJ;
    };
    static const Map maps[] = { { 2, 2, 1 }, { 4, 4, 2 }, { 8, 8, 6 }, { 9, 10, 18 },
        { 10, 11, 17 }, { 11, 12, 16 }, { 12, 0, 0 }, { 13, 0, 0 }, { 17, 16, 0 } };
    for (const Map &m : maps)
        if (m.from == column)
            return templateName == QLatin1String("rapSPKON3") ? m.toI : m.toJ;
    return 0;
}

// A condition on the documents alone: every field it names is one of fadok's.
bool onDocuments(const RepCondition &c)
{
    static const QRegularExpression tableRef(QStringLiteral("(\\w+)\\."));
    bool any = false;
    for (auto it = tableRef.globalMatch(c.field); it.hasNext();) {
        if (it.next().captured(1).compare(QLatin1String("fadok"), Qt::CaseInsensitive) != 0)
            return false;
        any = true;
    }
    return any;
}

// The lines of the documents in an order of the documents (a line's date is its document's),
// when the conditions are the documents' own: the documents are sorted alone and their lines
// read after each one through the line index, in the order of positions the sort of the joined
// rows kept (the sort keeps rows of one key in the order it got them). Sorting the joined rows
// sorted every wide line row, in temporary files. "LIMIT -1 OFFSET 0" keeps SQLite from merging
// the sorted documents into the join (it would sort the joined rows again); CROSS JOINs keep the
// documents the outer loop. `lines` joins the rest to fadok. Empty when the conditions name
// other tables or there is no order of the documents.
QString documentsFirst(
    const QString &columns, const QString &lines, RepParamQuery pq, const QString &documentOrder)
{
    if (documentOrder.isEmpty())
        return QString();
    for (RepCondition &c : pq.where) {
        // The lines' register is their document's (the join's condition).
        if (c.field.compare(QLatin1String("fapoz.Indrsp"), Qt::CaseInsensitive) == 0)
            c.field = QStringLiteral("fadok.Indrsp");
        if (!onDocuments(c))
            return QString();
    }
    const QString cond = pq.whereSql();
    return columns + QStringLiteral("FROM (SELECT fadok.rowid As [r] FROM fadok ")
        + (cond.isEmpty() ? QString() : QStringLiteral("WHERE ") + cond + QLatin1Char(' '))
        + documentOrder
        + QStringLiteral(" LIMIT -1 OFFSET 0) As [d] CROSS JOIN fadok ON fadok.rowid = d.r ")
        + lines;
}

// The order of a line report as an order of the documents alone; empty when it has none. The
// order by number and position has none: the lines of two documents of one number value (across
// registers, or "K/1" beside "1") take turns by position.
QString documentOrderOf(Family f, const QString &order)
{
    if (f == Family::I && (order == kDocOrderG || order == kDocOrderGDesc))
        return order;
    if (f == Family::K
        && (order == QLatin1String("ORDER BY 5") || order == QLatin1String("ORDER BY 5 ASC")
            || order == QLatin1String("ORDER BY 5 DESC"))) // the date, first sort of the list
        return QStringLiteral("ORDER BY fadok.Datawyst") + order.mid(10);
    return QString();
}

// The parameters' order as the family takes it: "by document number" is the document order.
QString familyOrder(
    Family f, const QString &templateName, const QString &order, const QString &defaultOrder)
{
    if (order.isEmpty())
        return defaultOrder;
    const bool lines = f == Family::J;
    if (order == QLatin1String("ORDER BY 3 ASC"))
        return lines ? kDocOrderJ : kDocOrderG;
    if (order == QLatin1String("ORDER BY 3 DESC"))
        return lines ? kDocOrderJDesc : kDocOrderGDesc;
    if (f == Family::I || f == Family::J) {
        static const QRegularExpression single(QStringLiteral("^ORDER BY (\\d+)( ASC| DESC)?$"));
        const auto m = single.match(order);
        if (!m.hasMatch())
            return defaultOrder;
        const int to = mappedColumn(templateName, m.captured(1).toInt());
        return to ? QStringLiteral("ORDER BY %1%2").arg(to).arg(m.captured(2)) : defaultOrder;
    }
    return order;
}

// The select items named as the designs bind them: an unaliased "table.column" is named by its
// column, or by "table.column" when another item of the list has that column name too (SQLite
// would otherwise name a joined column by its whole text).
QStringList namedColumns(const QStringList &items)
{
    static const QRegularExpression qualified(QStringLiteral("^\\s*(\\w+)\\.(\\w+)\\s*$"));
    const auto bareName = [](const QString &item) {
        const QString expr = vui::stripAlias(item).trimmed();
        if (expr != item.trimmed()) { // aliased: the alias without its brackets
            QString alias = item.mid(item.lastIndexOf(QLatin1Char(' ')) + 1).trimmed();
            return alias.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        }
        const auto m = qualified.match(expr);
        return m.hasMatch() ? m.captured(2) : expr;
    };
    QHash<QString, int> counts;
    for (const QString &item : items)
        ++counts[bareName(item).toLower()];
    QStringList named;
    for (const QString &item : items) {
        const auto m = qualified.match(item);
        if (!m.hasMatch()) {
            named << item;
            continue;
        }
        const QString name = counts.value(m.captured(2).toLower()) > 1
            ? m.captured(1) + QLatin1Char('.') + m.captured(2)
            : m.captured(2);
        named << item.trimmed() + QStringLiteral(" As [") + name + QLatin1Char(']');
    }
    return named;
}

// The same for the first select list of a query text "SELECT ... FROM ...".
QString withNames(const QString &sql)
{
    const qsizetype from = sql.indexOf(QLatin1String(" FROM "));
    if (!sql.startsWith(QLatin1String("SELECT ")) || from < 0)
        return sql;
    const QStringList items = vui::splitSelectList(sql.mid(7, from - 7));
    return QStringLiteral("SELECT ") + namedColumns(items).join(QStringLiteral(", "))
        + sql.mid(from);
}

// ---- pro-formas and the Polish order -----------------------------------------------------------

// A pro-forma is an offer, not a sale: the sales reports and summaries leave it out of their rows
// and sums, unless the report was asked for a kind ("Pro Forma" lists them) or is the register
// print-out of a register that issues nothing but pro-formas.
bool kindChosen(const RepParamQuery &pq)
{
    for (const RepCondition &c : pq.where)
        if (c.field.endsWith(QLatin1String(".inddok"), Qt::CaseInsensitive))
            return true;
    return false;
}

bool proFormaRegister(const RepParamQuery &pq)
{
    for (const RepCondition &c : pq.where) {
        if (!c.field.endsWith(QLatin1String(".indrsp"), Qt::CaseInsensitive)
            || c.op != QLatin1String("="))
            continue;
        QString kinds;
        try {
            kinds = BaseDatabase
                        .scalar(QStringLiteral("SELECT Dokumenty FROM swrsp WHERE Indrsp = ?"),
                            { c.value })
                        .toString()
                        .toUpper();
        } catch (const std::exception &) {
            return false; // an unreadable register is treated as a sales register
        }
        // The register's kinds are codes in one text; a correction's code holds its kind's.
        if (!kinds.contains(QLatin1String("FPRO")))
            return false;
        for (const char *sale : { "FVAT", "FWDT", "FVNP", "NOTA" })
            if (kinds.contains(QLatin1String(sale)))
                return false;
        return true;
    }
    return false;
}

RepCondition notProForma(const QString &table)
{
    // A document without a kind stays in ("IS NOT" is true for Null); the kind codes are written
    // in capitals. A plain comparison keeps the line reports' speed.
    return { table + QStringLiteral(".Inddok"), QStringLiteral("IS NOT"), QStringLiteral("FPRO") };
}

const QString kPolish = QStringLiteral(" COLLATE POLISH");

// Dates are ISO texts, whose binary order is their order (and the one the indexes give).
bool isDateItem(const QString &item)
{
    QString name = vui::stripAlias(item).trimmed();
    name = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1).toLower();
    return name == QLatin1String("datawyst") || name == QLatin1String("datasprz")
        || name == QLatin1String("terdata") || name == QLatin1String("datazaplaty");
}

// The order of a report in the program's Polish order, as the lists sort: a position of the
// select list takes the Polish collation (a number compares as a number whatever the collation),
// except a date's. Terms that are expressions stay as they are. "ORDER BY 9 DESC" becomes
// "ORDER BY 9 COLLATE POLISH DESC".
QString polishOrder(const QString &order, const QString &selectText)
{
    static const QLatin1String orderBy("ORDER BY ");
    if (!order.startsWith(orderBy))
        return order;
    const qsizetype from = selectText.indexOf(QLatin1String(" FROM "));
    const QStringList items
        = vui::splitSelectList(selectText.mid(7, from < 0 ? -1 : from - 7)); // after "SELECT "
    static const QRegularExpression term(
        QStringLiteral("^(\\d+)(\\s+(ASC|DESC))?$"), QRegularExpression::CaseInsensitiveOption);
    QStringList terms;
    for (const QString &t : order.mid(orderBy.size()).split(QLatin1Char(','))) {
        const QString trimmed = t.trimmed();
        const auto m = term.match(trimmed);
        const int column = m.hasMatch() ? m.captured(1).toInt() : 0;
        if (column < 1 || column > items.size() || isDateItem(items.at(column - 1)))
            terms << trimmed;
        else
            terms << m.captured(1) + kPolish + m.captured(2);
    }
    return orderBy + terms.join(QStringLiteral(", "));
}

// A list's query with its own order as the list window shows it: its positions in the Polish
// order (the list's key query orders them so), its expressions as they are.
QString listSql(vui::QuerySpec q)
{
    QStringList terms;
    for (const vui::SortTerm &t : q.order) {
        if (t.column == 0)
            terms << t.expression.trimmed();
        else
            terms << QString::number(t.column) + kPolish
                    + (t.descending ? QStringLiteral(" DESC") : QString());
    }
    q.order.clear();
    QString sql = q.sql();
    if (!terms.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
    return sql;
}

vui::ListWindow *listWindow(const QString &name)
{
    return vui::windows().find<vui::ListWindow>(name);
}

} // namespace

namespace {

// The documents kept in a foreign currency that a report covers, found with the report's own
// FROM and WHERE text: their złoty figures and their lines' go into the connection's tables the
// report's query joins (PlnZapisz); the names of those it could not convert go into the
// description. A failure refuses the print (printed without those figures the report would add
// up amounts of other currencies as złoty) and is kept for the report (RepSourceTell).
void convertDocuments(
    const QString &scope, const QVariantList &params, RepSource &src, QString &description)
{
    QStringList left;
    try {
        const RepForeignDocuments found = RepConvertDocuments(BaseDatabase, scope, params);
        PlnZapisz(BaseDatabase, found.documents);
        left = found.unconverted;
    } catch (const std::exception &) {
        src.failure = std::current_exception();
        src.refused = true;
        return;
    }
    const QString text = RepUnconvertedText(left);
    if (!text.isEmpty())
        description += (description.trimmed().isEmpty() ? QString() : QStringLiteral("; ")) + text;
}

RepSource build(vui::ReportPrintDialog &dlg, const QString &t, QStringList &headerLines,
    QString &description)
{
    RepSource src;
    const Family f = familyOf(t, dlg.MasSzab);
    if (f == Family::None)
        return src;

    const auto quiet = [](auto &&fn) {
        try {
            fn();
        } catch (const std::exception &) {
        }
    };
    quiet([&] {
        if (f == Family::A) {
            const QString kind = dlg.ParRap[2].toString();
            RepHeaderLines(BaseDatabase, headerLines, QStringLiteral("dokument"), dlg.ParRap[6],
                kind == QLatin1String("FWDT") || kind == QLatin1String("KFWDT"));
        } else {
            RepHeaderLines(BaseDatabase, headerLines, QString(), QVariant(), false);
        }
    });

    const qint64 reg = keyOf(dlg.ParRap[0]).value_or(0);
    const QString number = dlg.ParRap[1].toString();
    const bool rowOnly = RepParamValue(1).toString() == QLatin1String("Z");

    switch (f) {
    case Family::A: {
        src.sql = kSelectA + QStringLiteral(" WHERE fadok.indrsp = ? And fadok.numer = ? ");
        // A line's value in the currency is the stored one, of the register's basis (the price
        // in the currency is net or gross by it); a line stored without it (a line before a
        // correction) is quantity × price.
        src.params = { dlg.ParRap[3].toString(), reg, number };
        const RepParam *onlyDiff = RepParamAt(5);
        const bool diff = onlyDiff
            && (onlyDiff->Tekst == QLatin1String("Tak")
                || (onlyDiff->Tekst.isEmpty()
                    && onlyDiff->Wartosc.toString() == QLatin1String("Tak")));
        if (dlg.ParRap[2].toString().startsWith(QLatin1String("KF")) && diff) {
            // A correction's before- and after-line share a position: only the positions whose
            // lines do not cancel out.
            src.sql += QStringLiteral(
                " And fapoz.Pozycja IN (SELECT fapoz.Pozycja FROM fapoz WHERE fapoz.indrsp = ? And "
                "fapoz.numer = ? GROUP BY fapoz.Pozycja HAVING sum(fapoz.Ilosc*fapoz.Cenanet) <> 0 "
                "Or sum(fapoz.Ilosc * fapoz.Cenabr) <> 0 )");
            src.params << reg << number;
        }
        src.sql += QStringLiteral(" ORDER BY fapoz.Wskkor DESC, fapoz.Pozycja ");
        return src;
    }
    case Family::B:
        src.sql = kSelectB
            + QStringLiteral(" And fapoz.wskkor = 0 And fadok.indrsp = ? And fadok.numer = ? ")
            + QStringLiteral(" ORDER BY fapoz.Pozycja ");
        src.params = { reg, number };
        return src;
    case Family::C:
    case Family::D:
    case Family::E:
    case Family::F: {
        vui::ListWindow *list = listWindow(listWindowOf(t));
        if (!list || !list->DataSource())
            return src;
        vui::QuerySpec q = list->DataSource()->query();
        QString filter;
        quiet([&] { filter = list->FiltrOpis(); });
        const QString keyField = t == QLatin1String("rapWIPRO1") ? QStringLiteral("swpro.indpro")
                                                                 : QStringLiteral("swkon.indkon");
        const bool pick = rowOnly && f != Family::C;
        const std::optional<qint64> key = keyOf(dlg.ParRap[0]);
        if (pick && !key)
            return src; // no row under the cursor: nothing to print
        if (f == Family::F) {
            QString where = SqlWherePart(q);
            src.params = q.params;
            if (pick) {
                where += (where.isEmpty() ? QStringLiteral("WHERE ") : QStringLiteral(" And "))
                    + QStringLiteral("swkon.indkon = ? ");
                src.params << *key;
            }
            src.sql = kSelectF + where + QLatin1Char(' ') + SqlOrderPart(q);
            description = filter;
            return src;
        }
        if (pick) {
            q.where = q.where.trimmed().isEmpty() ? keyField + QStringLiteral(" = ?")
                                                  : QStringLiteral("(") + q.where
                    + QStringLiteral(") And ") + keyField + QStringLiteral(" = ?");
            q.params << *key;
        }
        // The document lists hold each row's amounts in its document's own unit; their
        // print-outs add them up, in złoty.
        const bool documents
            = listWindowOf(t) == QLatin1String("karFADOK") && q.columns == FadokSelect();
        const bool lines
            = listWindowOf(t) == QLatin1String("karFAPOZ") && q.columns == FapozSelect();
        if (f == Family::C && (documents || lines)) {
            const QString scope = QStringLiteral("FROM ") + q.from + QStringLiteral(" WHERE 1 = 1")
                + (q.where.trimmed().isEmpty()
                        ? QString()
                        : QStringLiteral(" And (") + q.where + QLatin1Char(')'));
            q.columns = documents ? FadokSelectPln() : FapozSelectPln();
            q.from += documents ? PlnDokumentyJoin : PlnPozycjeJoin;
            description = QLatin1Char(' ') + filter;
            convertDocuments(scope, q.params, src, description);
            if (src.refused)
                return src;
        } else if (f != Family::E) {
            description = QLatin1Char(' ') + filter;
        }
        src.sql = listSql(q);
        src.params = q.params;
        return src;
    }
    default:
        break;
    }

    // The sales reports: fixed text plus the parameters' conditions and order.
    RepParamQuery pq;
    if (RepHasParams()) {
        pq = RepParamSql(t);
        if (pq.failed()) {
            src.refusal = RepParamErrorText(pq.failedLabel);
            src.refused = true;
            return src;
        }
        description = pq.description;
    }
    if (!kindChosen(pq) && !(f == Family::G && proFormaRegister(pq)))
        pq.where << notProForma(f == Family::M ? QStringLiteral("fapoz") : QStringLiteral("fadok"));
    const QString cond = pq.whereSql();
    const QString andCond
        = cond.isEmpty() ? QString() : QStringLiteral(" And ") + cond + QLatin1Char(' ');
    src.params = pq.params();

    // The designs by contractor and by product bring a group's rows together in the group's
    // order; a sort column the user chose (not the document order the list starts on) places
    // the groups by their first rows.
    if (f == Family::H || f == Family::I || f == Family::J) {
        const QString familyDefault = f == Family::J ? kDocOrderJ : kDocOrderG;
        src.sorted = familyOrder(f, t, pq.order, familyDefault) != familyDefault;
    }

    // The report's documents and lines, as its query reads them: where its documents kept in
    // a foreign currency are looked for.
    QString scope;
    QVariantList scopeParams = src.params;
    switch (f) {
    case Family::G:
        scope = kFromGH + kWhereGH + andCond;
        src.sql = kSelectG + kWhereGH + andCond
            + polishOrder(familyOrder(f, t, pq.order, kDocOrderG), kSelectG);
        break;
    case Family::H:
        scope = kFromGH + kWhereGH + andCond;
        src.sql = kSelectH + kWhereGH + andCond
            + polishOrder(familyOrder(f, t, pq.order, kDocOrderG), kSelectH);
        break;
    case Family::I: {
        scope = kFromI + kWhereI + andCond;
        const QString order = polishOrder(familyOrder(f, t, pq.order, kDocOrderG), kColumnsI);
        src.sql = documentsFirst(kColumnsI,
            QStringLiteral("CROSS JOIN fapoz CROSS JOIN swkon CROSS JOIN swfpl") + PlnPozycjeJoin
                + QLatin1Char(' ') + kWhereI,
            pq,
            documentOrderOf(f, order));
        if (src.sql.isEmpty())
            src.sql = kSelectI + kWhereI + andCond + order;
        break;
    }
    case Family::J:
        scope = kFromJ + kWhereJ + andCond;
        src.sql = kSelectJ + kWhereJ + andCond
            + polishOrder(familyOrder(f, t, pq.order, kDocOrderJ), kSelectJ);
        break;
    case Family::K: {
        scope = kFromK + QStringLiteral("WHERE 1 = 1") + andCond;
        const QString order = pq.order.isEmpty() ? kDocOrderJ : polishOrder(pq.order, kColumnsK);
        src.sql = documentsFirst(kColumnsK,
            QStringLiteral(
                "CROSS JOIN fapoz ON fapoz.indrsp = fadok.indrsp And fapoz.numer = fadok.numer "
                "CROSS JOIN swkon ON fadok.indkon = swkon.indkon CROSS JOIN swpro ON "
                "fapoz.indpro = swpro.indpro LEFT JOIN swwks ON fapoz.indwks = swwks.indwks And "
                "swwks.Indprg = 'FA'")
                + PlnPozycjeJoin + QLatin1Char(' '),
            pq, documentOrderOf(f, order));
        if (src.sql.isEmpty())
            src.sql = kSelectK
                + (cond.isEmpty() ? QString() : QStringLiteral("WHERE ") + cond + QLatin1Char(' '))
                + order;
        break;
    }
    case Family::L:
        scope = kFromL + QStringLiteral("WHERE 1 = 1") + andCond;
        src.sql = kSelectL
            + (cond.isEmpty() ? QString() : QStringLiteral("WHERE ") + cond + QLatin1Char(' '))
            + QStringLiteral(
                "GROUP BY fadok.Miesiac, fadok.Rok, dboko.Nazwa ORDER BY fadok.Rok, fadok.Miesiac");
        break;
    case Family::M: {
        quint8 month = 0;
        qint16 year = 0;
        OkresSplit(RepParamValue(2), month, year);
        const QString period
            = andCond + QStringLiteral(" And fapoz.Miesiac = ? And fapoz.Rok = ? ");
        QVariantList partParams = src.params;
        partParams << int(month) << int(year);
        scope = QStringLiteral("FROM ") + kLinesM + QStringLiteral(" WHERE 1 = 1") + period;
        scopeParams = partParams;
        // SQLite cannot take a collation on the order of a compound select's positions: the
        // union is ordered from outside.
        src.sql = QStringLiteral("SELECT * FROM (SELECT ' Sprzedaż wg rejestrów' As [Rodzaj], "
                                 "CStr(fapoz.Indrsp) As "
                                 "[Rejestr], swrsp.nazwa As [Nazwa]")
            + kSums + QStringLiteral("FROM ") + kLinesPlnM
            + QStringLiteral(", swrsp WHERE fapoz.Indrsp = swrsp.Indrsp") + period
            + QStringLiteral("GROUP BY fapoz.Indrsp, swrsp.Nazwa ")
            + QStringLiteral(
                "UNION SELECT ' Sprzedaż wg wyróżników', fapoz.Indwks, coalesce(swwks.nazwa, '')")
            + kSums + QStringLiteral("FROM ") + kLinesPlnM
            + QStringLiteral(" LEFT JOIN swwks ON fapoz.Indwks = swwks.Indwks And "
                             "swwks.Indprg = 'FA' WHERE 1 = 1")
            + period + QStringLiteral("GROUP BY fapoz.Indwks, swwks.Nazwa ")
            + QStringLiteral("UNION SELECT 'Rejestr sprzedaży VAT', fapoz.Indvat, swvat.nazwa")
            + kSums + QStringLiteral("FROM ") + kLinesPlnM
            + QStringLiteral(", swvat WHERE fapoz.Indvat = swvat.Indvat") + period
            + QStringLiteral("GROUP BY fapoz.Indvat, swvat.Nazwa) ORDER BY 1 COLLATE POLISH, 2 "
                             "COLLATE POLISH, 3 COLLATE POLISH");
        src.params = partParams + partParams + partParams;
        break;
    }
    case Family::N:
        scope = kFromNO + kWhereNO + andCond;
        src.sql = kSelectN + kWhereNO + andCond
            + QStringLiteral("GROUP BY fapoz.Symbol, fapoz.Nazwa, fapoz.Indjed, fapoz.Indvat ")
            + (pq.order.isEmpty()
                    ? QStringLiteral("ORDER BY fapoz.Nazwa COLLATE POLISH, fapoz.Indjed "
                                     "COLLATE POLISH, fapoz.Indvat COLLATE POLISH")
                    : polishOrder(pq.order, kSelectN));
        break;
    case Family::O:
        scope = kFromNO + kWhereNO + andCond;
        src.sql = kSelectO + kWhereNO + andCond
            + QStringLiteral("GROUP BY swkon.Symbol, swkon.Nazwa ")
            + (pq.order.isEmpty() ? QStringLiteral("ORDER BY swkon.Nazwa COLLATE POLISH")
                                  : polishOrder(pq.order, kSelectO));
        break;
    default:
        break;
    }
    // The figures of the report's documents in a foreign currency, for its query to join;
    // every report names what it left out of its sums.
    if (!scope.isEmpty())
        convertDocuments(scope, scopeParams, src, description);
    return src;
}

} // namespace

RepSource RepRecordSource(vui::ReportPrintDialog &dlg, const QString &t, QStringList &headerLines,
    QString &description, bool tellLater)
{
    RepSource src = build(dlg, t, headerLines, description);
    src.sql = withNames(src.sql);
    if (!tellLater)
        RepSourceTell(src);
    return src;
}

void RepSourceTell(RepSource &source)
{
    if (!source.refusal.isEmpty()) {
        const QString text = std::exchange(source.refusal, QString());
        vui::msgBox(text, vui::Buttons::Ok, vui::Icon::Exclamation);
    }
    RepTellFailure(source.failure, QStringLiteral("RepRecordSource"));
}
