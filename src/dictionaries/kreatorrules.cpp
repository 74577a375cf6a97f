/*
 * Holds the wizard logic that needs no window: stepping between pages, page titles, the check-page
 * summaries, the arithmetic for one product's prices, and the two database changes. przelicz turns
 * one product's stored fields into optional new values. ZmienCeny walks the product table inside
 * one workspace transaction and feeds each row to przelicz. It turns each present value into a
 * stored amount with storedPrice and writes the gross price through grossOf. ZmienStawkeVAT first
 * collects the matching keys and net prices, then updates each row by key inside a
 * dao::Transaction. storedPrice and grossOf throw a dao::Error when a value cannot be stored,
 * which aborts the change.
 */
#include "dictionaries/kreatorrules.h"

#include "master_data/prices.h"
#include "platform/db/error.h"
#include "platform/text/currency.h"

#include <QHash>

namespace kre {

namespace {

// Separates the three lines of both summaries; they use CR LF, not a bare newline.
const QString kCrLf = QStringLiteral("\r\n");

// One rule's wording around the percentage: the text before it and the unit after it, kept as
// UTF-16 literals for QString::fromUtf16.
struct RuleText {
    const char16_t *text;
    const char16_t *unit;
};

// The rule's words in the summary, in the order of Regula.
constexpr RuleText kRules[] = {
    { u"Nowa cena sprzedaży = Cena sprzedaży + ", u"% Ceny sprzedaży" },
    { u"Nowa cena sprzedaży = Cena zakupu + ", u"% Ceny zakupu" },
    { u"Nowa cena zakupu = Cena zakupu + ", u"% Ceny zakupu" },
    { u"Nowa cena zakupu = Cena sprzedaży — ", u"% Ceny sprzedaży" },
    { u"Nowa cena zakupu = Cena sprzedaży — ", u"% Ceny zakupu" },
};

// Shared by both wizards' title tables for the check page, as kTitleKoniec is for the closing
// panel.
const QString kTitleSprawdz
    = QStringLiteral("Sprawdź ustawione parametry kreatora. Kliknij Zmień aby dokonać zmiany cen.");
const QString kTitleKoniec = QStringLiteral("Kliknij Zamknij aby zakończyć pracę kreatora.");

} // namespace

// Example with operationPage "Cenyzak": "Start" gives "Grupa", then "Cenyzak", then "Sprawdz".
// "Sprawdz" matches no branch and returns itself.
QString nextPage(const QString &page, const QString &operationPage)
{
    if (page == kStart)
        return kGrupa;
    if (page == kGrupa)
        return operationPage;
    if (page == operationPage)
        return kSprawdz;
    return page;
}

// kSprawdz is tested before the operation page, so the check page steps back to whatever operation
// page the caller passes now. "Start" matches nothing and returns itself.
QString previousPage(const QString &page, const QString &operationPage)
{
    if (page == kGrupa)
        return kStart;
    if (page == kSprawdz)
        return operationPage;
    if (page == operationPage)
        return kGrupa;
    return page;
}

// Rabat breaks out of the switch instead of returning, so the trailing return covers Rabat and any
// value outside the enum.
QString operationPage(Operacja operacja)
{
    switch (operacja) {
    case Operacja::Cenysp:
        return QStringLiteral("Cenysp");
    case Operacja::Cenyzak:
        return QStringLiteral("Cenyzak");
    case Operacja::Rabat:
        break;
    }
    return QStringLiteral("Rabat");
}

// Only the two sale-price rules give Cenysp; every other Regula gives Cenyzak. Rabat is never
// returned.
Operacja operationOf(Regula regula)
{
    return regula == Regula::SpSprzedaz || regula == Regula::SpZakup ? Operacja::Cenysp
                                                                     : Operacja::Cenyzak;
}

QString cenyTitle(const QString &page)
{
    // Built once, on the first call. The operation-page keys match what operationPage returns, and
    // an unknown page gives an empty QString from value().
    static const QHash<QString, QString> titles {
        { kStart,
            QStringLiteral("Ten kreator pomoże Ci zmienić ceny produktów. Kliknij Dalej> aby "
                           "przejść do następnej planszy.") },
        { kGrupa,
            QStringLiteral("Wybierz grupę produktów, dla której zmienione zostaną ceny. Kliknij "
                           "Dalej> aby przejść do następnej planszy.") },
        { QStringLiteral("Cenysp"),
            QStringLiteral("Wybierz sposób obliczenia cen sprzedaży. Kliknij Dalej> aby przejść "
                           "do następnej planszy.") },
        { QStringLiteral("Cenyzak"),
            QStringLiteral("Wybierz sposób obliczenia cen zakupu. Kliknij Dalej> aby przejść do "
                           "następnej planszy.") },
        { QStringLiteral("Rabat"),
            QStringLiteral(
                "Wybierz grupę rabatową. Kliknij Dalej> aby przejść do następnej planszy.") },
        { kSprawdz, kTitleSprawdz },
        { kKoniec, kTitleKoniec },
    };
    return titles.value(page);
}

QString vatTitle(const QString &page)
{
    // The same lookup as cenyTitle, with the single operation page "Stawka". A price-wizard page
    // such as "Cenysp" gets an empty title.
    static const QHash<QString, QString> titles {
        { kStart,
            QStringLiteral("Ten kreator pomoże Ci zmienić stawki podatku VAT. Kliknij Dalej> aby "
                           "przejść do następnej planszy.") },
        { kGrupa,
            QStringLiteral("Wybierz grupę produktów, dla której zmieniona zostanie stawka podatku "
                           "VAT. Kliknij Dalej> aby przejść do następnej planszy.") },
        { QStringLiteral("Stawka"),
            QStringLiteral("Ustaw starą i nową stawke podaku VAT. Kliknij Dalej> aby przejść do "
                           "następnej planszy.") },
        { kSprawdz, kTitleSprawdz },
        { kKoniec, kTitleKoniec },
    };
    return titles.value(page);
}

QString cenySummary(Operacja operacja, Regula regula, const QString &grupaShown,
    const QString &percentShown, const QString &rabatShown)
{
    QString operation;
    QString rule;
    switch (operacja) {
    case Operacja::Cenysp:
    case Operacja::Cenyzak: {
        operation = operacja == Operacja::Cenysp ? QStringLiteral("Zmiana cen sprzedaży")
                                                 : QStringLiteral("Zmiana cen zakupu");
        // Indexes kRules by the enum's ordinal, so kRules must stay in Regula's declaration order.
        // Example: ZakSprzedaz with percentShown "10" gives "Wg zależności: Nowa cena zakupu =
        // Cena sprzedaży — 10% Ceny sprzedaży".
        const RuleText &r = kRules[int(regula)];
        rule = QStringLiteral("Wg zależności: ") + QString::fromUtf16(r.text) + percentShown
            + QString::fromUtf16(r.unit);
        break;
    }
    // regula and percentShown are ignored here; the combo's shown text goes into the line as it
    // is.
    case Operacja::Rabat:
        operation = QStringLiteral("Zmiana grupy rabatowej");
        rule = QStringLiteral("Nowa grupa: ") + rabatShown;
        break;
    }
    return QStringLiteral("Operacja: ") + operation + kCrLf + QStringLiteral("Zakres zmian: ")
        + grupaShown + kCrLf + rule;
}

QString vatSummary(const QString &grupaShown, const QString &staraShown, const QString &nowaShown)
{
    return QStringLiteral("Operacja: Zmiana stawki podatku VAT") + kCrLf
        + QStringLiteral("Zakres zmian: ") + grupaShown + kCrLf + QStringLiteral("Zmiana stawki z ")
        + staraShown + QStringLiteral(" na ") + nowaShown;
}

// An empty optional in the result means "leave the field as stored". Example: SpSprzedaz, p = 10,
// Cenanet 200, and an Indgrb whose rebates are {5, 10, 0}. cenanet becomes 200 × 110 / 100 = 220,
// and the levels become 209, 198 and 220.
NoweCeny przelicz(const ZmianaCen &zmiana, const QVariant &cenazak, const QVariant &cenanet,
    const QVariant &indgrb, const Rabaty &rabaty)
{
    NoweCeny out;
    const std::optional<double> zak = prices::ValueOf(cenazak);
    const std::optional<double> net = prices::ValueOf(cenanet);
    const double p = zmiana.procent;
    // Each level is the base reduced by that level's percentage. It writes into out through the
    // captured reference.
    const auto levelsFrom = [&](double base, const std::array<double, 3> &r) {
        for (size_t i = 0; i < 3; ++i)
            out.poziomy[i] = base * (100.0 - r[i]) / 100.0;
    };
    // Treats an invalid value, Null or empty text as no group; otherwise the value goes through
    // toLongLong and is narrowed to qint32.
    const auto groupOf = [](const QVariant &v) -> std::optional<qint32> {
        if (!v.isValid() || v.isNull() || v.toString().isEmpty())
            return std::nullopt;
        return qint32(v.toLongLong());
    };

    // The discount operation writes only the group and the levels, never Cenazak or Cenanet. With
    // no group the rebates are zero, so each level equals the current net price. With no net price
    // no level is written.
    if (zmiana.operacja == Operacja::Rabat) {
        out.zmienGrupe = true;
        const std::optional<qint32> group = groupOf(zmiana.rabat);
        out.indgrb = group ? QVariant(*group) : QVariant();
        if (net)
            levelsFrom(*net, group ? rabaty(*group) : std::array<double, 3> { 0.0, 0.0, 0.0 });
        return out;
    }

    // Each rule writes at most one target, and only when its source price is present.
    switch (zmiana.regula) {
    case Regula::SpSprzedaz:
        if (net)
            out.cenanet = *net * (100.0 + p) / 100.0;
        break;
    case Regula::SpZakup:
        // A product without a purchase price keeps its sale prices.
        if (zak && *zak > 0)
            out.cenanet = *zak * (100.0 + p) / 100.0;
        break;
    case Regula::ZakZakup:
        if (zak)
            out.cenazak = *zak * (100.0 + p) / 100.0;
        break;
    case Regula::ZakSprzedaz:
        if (net)
            out.cenazak = *net * (100.0 - p) / 100.0;
        break;
    // Compare with ZakSprzedaz for p = 20 and Cenanet 120: ZakSprzedaz gives 120 × 80 / 100 = 96,
    // and this rule gives 100 × 120 / 120 = 100.
    case Regula::ZakSprzedaz2:
        if (net)
            out.cenazak = 100.0 * *net / (100.0 + p);
        break;
    }
    // Levels follow only a new net price, at the product's stored group. A purchase-price rule,
    // SpZakup with Cenazak ≤ 0, or a product without a group leaves the three levels as stored.
    if (out.cenanet) {
        if (const std::optional<qint32> group = groupOf(indgrb))
            levelsFrom(*out.cenanet, rabaty(*group));
    }
    return out;
}

namespace {

// The one failure for any value that cannot be stored. Because it throws instead of returning,
// ZmienCeny's catch rolls back every row already edited.
[[noreturn]] void beyondRange()
{
    throw dao::Error(6, QStringLiteral("kreCeny"),
        QStringLiteral("Przepełnienie: nowa cena nie mieści się w zakresie kwot."));
}

} // namespace

QVariant storedPrice(double value)
{
    // When round4 gives no value the change fails; otherwise the rounded number is carried as a
    // currency amount.
    const prices::Value v = prices::round4(value);
    if (!v)
        beyondRange();
    return QVariant::fromValue(vtext::Currency::fromDouble(*v));
}

namespace {

// The gross price stored beside a stored net price at a VAT code.
QVariant grossOf(const QVariant &net, const QVariant &vatCode)
{
    // A net price that ValueOf cannot read gives a Null gross price rather than an error.
    const prices::Value value = prices::ValueOf(net);
    if (!value)
        return QVariant();
    // A gross price beyond the range fails the change, never stores Null.
    const prices::Value gross = prices::grossPrice(value, vatCode.toString());
    if (!gross)
        beyondRange();
    return storedPrice(*gross);
}

} // namespace

bool ZmienCeny(
    dao::Workspace &workspace, dao::Database &db, const ZmianaCen &zmiana, DeferredNotices &notices)
{
    // A discount group's percentages are read once per run, not once per product.
    QHash<qint32, std::array<double, 3>> known;
    // A caching wrapper handed to przelicz. The first request for a group reads it from db; later
    // requests reuse the array for the rest of this call.
    const Rabaty rabaty = [&](qint32 indgrb) {
        auto it = known.find(indgrb);
        if (it == known.end())
            it = known.insert(indgrb, prices::OdczytRabat(db, indgrb));
        return *it;
    };
    // An invalid or Null grupa opens the whole table with no filter; otherwise only rows with that
    // Indgpr are opened.
    const bool all = !zmiana.grupa.isValid() || zmiana.grupa.isNull();
    const QString where = all ? QString() : QStringLiteral("Indgpr = ?");
    const QVariantList params = all ? QVariantList() : QVariantList { zmiana.grupa };

    // Begun before the table is opened, so every row's edit belongs to one transaction; each exit
    // below either commits or rolls back.
    workspace.beginTrans();
    try {
        dao::Recordset rs
            = db.openTable(QStringLiteral("swpro"), where, params, QStringLiteral("Indpro"));
        bool saved = true;
        while (!rs.eof()) {
            // Read before edit(), so przelicz starts from the stored prices of the current row.
            const NoweCeny n = przelicz(zmiana, rs.value(QStringLiteral("Cenazak")),
                rs.value(QStringLiteral("Cenanet")), rs.value(QStringLiteral("Indgrb")), rabaty);
            rs.edit();
            if (n.zmienGrupe)
                rs.setValue(QStringLiteral("Indgrb"), n.indgrb);
            if (n.cenazak)
                rs.setValue(QStringLiteral("Cenazak"), storedPrice(*n.cenazak));
            // Cenabr is computed from the already rounded net amount, not the raw double, at the
            // row's Indvat.
            if (n.cenanet) {
                const QVariant net = storedPrice(*n.cenanet);
                rs.setValue(QStringLiteral("Cenanet"), net);
                // The gross price follows the net one, as the product editor keeps it.
                rs.setValue(
                    QStringLiteral("Cenabr"), grossOf(net, rs.value(QStringLiteral("Indvat"))));
            }
            static const QString kLevels[3] = { QStringLiteral("Cenanet1"),
                QStringLiteral("Cenanet2"), QStringLiteral("Cenanet3") };
            for (size_t i = 0; i < 3; ++i)
                if (n.poziomy[i])
                    rs.setValue(kLevels[i], storedPrice(*n.poziomy[i]));
            // A failed check cancels this row's pending edit and ends the loop. The rollback below
            // then undoes the rows already updated, and the message stays in notices for the
            // caller.
            if (!RstCheck(db, rs, QStringLiteral("SWPRO"), notices)) {
                rs.cancelUpdate();
                saved = false;
                break;
            }
            rs.update();
            rs.moveNext();
        }
        rs.close();
        // The recordset is closed before either the rollback or the commit.
        if (!saved) {
            workspace.rollback();
            return false;
        }
        workspace.commitTrans();
        return true;
    } catch (...) {
        workspace.rollback();
        throw;
    }
}

qint64 ZmienStawkeVAT(
    dao::Database &db, const QVariant &grupa, const QString &stara, const QString &nowa)
{
    // stara is always the first bound parameter; the group condition and its value are appended
    // only when a group is given.
    const bool all = !grupa.isValid() || grupa.isNull();
    QString where = QStringLiteral("Indvat = ?");
    QVariantList params { stara };
    if (!all) {
        where += QStringLiteral(" AND Indgpr = ?");
        params << grupa;
    }
    // The net price stays and the gross price follows it at the new rate, product by product, all
    // or none.
    dao::Transaction t(db);
    // All matching rows are read into this list, and the recordset is closed at the end of its
    // scope, before any UPDATE is issued.
    QList<std::pair<QVariant, QVariant>> products; // Indpro, Cenanet
    {
        dao::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT Indpro, Cenanet FROM swpro WHERE ") + where, params);
        for (; !rs.eof(); rs.moveNext())
            products.append({ rs.value(0), rs.value(1) });
    }
    for (const auto &[indpro, net] : products) {
        // A product without a net price has no gross price to follow it.
        if (net.isNull() || !net.isValid())
            db.execute(
                QStringLiteral("UPDATE swpro SET Indvat = ? WHERE Indpro = ?"), { nowa, indpro });
        else
            db.execute(QStringLiteral("UPDATE swpro SET Indvat = ?, Cenabr = ? WHERE Indpro = ?"),
                { nowa, grossOf(net, nowa), indpro });
    }
    t.commit();
    // The count of rows the query matched; each one received exactly one UPDATE.
    return products.size();
}

} // namespace kre
