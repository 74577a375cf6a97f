#include "master_data/importwriter.h"

#include "master_data/prices.h"
#include "master_data/storedcheck.h"
#include "platform/db/database.h"
#include "platform/db/error.h"

namespace importdanych {

namespace {

const QString kSource = QStringLiteral("dlgImport");
constexpr int kListedRefusals = 20; // the closing message lists at most this many dropped rows

bool empty(const QVariant &v)
{
    return v.isNull() || !v.isValid()
        || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

QString brakParametru(const QString &which)
{
    return QStringLiteral("Ustaw parametry importu") + which
        + QStringLiteral(
            " i spróbuj ponownie. Jeżeli pole jest puste zdefiniuj parametry w odpowiednim "
            "słowniku.");
}

struct Uzycie {
    const char *table;
    const char *field;
};

// The documents that name a contractor or a product.
const QList<Uzycie> &uzycia(Slownik slownik)
{
    static const QList<Uzycie> kontrahenci = { { "fadok", "Indkon" }, { "zmdok", "Indkon" },
        { "trdok", "Indkon" }, { "mgdok", "Indkon" }, { "kadok", "Indkon" } };
    static const QList<Uzycie> produkty = { { "fapoz", "Indpro" }, { "zmpoz", "Indpro" },
        { "mgpoz", "Indpro" }, { "trdok", "Indpro" }, { "trdok", "Indpro2" } };
    return slownik == Slownik::Kontrahenci ? kontrahenci : produkty;
}

// A price cell as the money rule reads it: the amount (0 or below: none is written, the field
// keeps its default), or a refusal of the row added to odmowy. An amount beyond the money range
// fails the import as any value the field cannot take.
vtext::Currency money(const QStringList &cells, int column, QStringList &odmowy)
{
    const QString &cell = cells.value(column);
    const Kwota k = moneyValue(cell);
    const QString caption = kolumny(Slownik::Produkty).at(column).caption;
    switch (k.stan) {
    case Kwota::Stan::PozaZakresem:
        dao::raise(dao::err::ConversionError, kSource,
            QStringLiteral("(%1: %2)").arg(kolumny(Slownik::Produkty).at(column).field, cell));
    case Kwota::Stan::Niejasna:
        odmowy << QStringLiteral("„") + cell + QStringLiteral("” w kolumnie ")
                + caption.left(caption.indexOf(QStringLiteral(" [")))
                + QStringLiteral(" nie jest jedną kwotą w złotych.");
        return {};
    case Kwota::Stan::Liczba:
        break;
    }
    return k.wartosc;
}

// The new row: set into the appending recordset's buffer, which the table's check reads (and
// which refuses a value the field cannot take), and kept for the one INSERT that writes it.
struct NowyRekord {
    dao::Recordset &rs;
    QStringList cols;
    QVariantList values;
    void set(const QString &field, const QVariant &value)
    {
        rs.setValue(field, value);
        cols << field;
        values << value;
    }
};

void fillSwkon(NowyRekord &r, const QStringList &cells, const ParametryImportu &p,
    const QString &userCode, const QDateTime &teraz)
{
    const QList<Kolumna> &cols = kolumny(Slownik::Kontrahenci);
    for (int c = 1; c < cols.size(); ++c) {
        const QString &field = cols.at(c).field;
        if (field == QLatin1String("TerDni")) {
            const std::optional<qint32> days = daysValue(cells.value(c));
            if (!days)
                dao::raise(dao::err::ConversionError, kSource,
                    QStringLiteral("(%1: %2)").arg(field, cells.value(c)));
            r.set(field, *days);
        } else {
            r.set(field, cells.value(c));
        }
    }
    r.set(QStringLiteral("Aktywny"), true);
    r.set(QStringLiteral("Indgko"), p.indgko);
    r.set(QStringLiteral("Indfpl"), empty(p.indfpl) ? QVariant() : p.indfpl);
    // One spelling of a kind in the file, whatever the caller passed.
    QString symIde = p.symIde;
    for (const QString &kind : IdentyfikatorRodzaje()) {
        if (kind.compare(symIde, Qt::CaseInsensitive) == 0)
            symIde = kind;
    }
    r.set(QStringLiteral("SymIde"), EmptyToNull(symIde));
    r.set(QStringLiteral("TerPlat"), QStringLiteral("[data]"));
    r.set(QStringLiteral("Indoso"), userCode);
    r.set(QStringLiteral("Datazap"), teraz);
}

// False when the row is refused: a price that is no one amount (its text in odmowy).
bool fillSwpro(NowyRekord &r, const QStringList &cells, const ParametryImportu &p,
    const QString &userCode, const QDateTime &teraz, QStringList &odmowy)
{
    const vtext::Currency zakup = money(cells, 4, odmowy);
    const vtext::Currency netto = money(cells, 5, odmowy);
    if (!odmowy.isEmpty())
        return false;
    r.set(QStringLiteral("Indgpr"), p.indgpr);
    r.set(QStringLiteral("Indjed"), p.indjed);
    r.set(QStringLiteral("Indvat"), p.indvat);
    r.set(QStringLiteral("symbol"), cells.value(1));
    r.set(QStringLiteral("Numkat"), cells.value(2));
    r.set(QStringLiteral("nazwa"), cells.value(3));
    // A price is written only when above zero; otherwise the field keeps its default.
    if (zakup.raw() > 0)
        r.set(QStringLiteral("Cenazak"), QVariant::fromValue(zakup));
    if (netto.raw() > 0) {
        r.set(QStringLiteral("Cenanet"), QVariant::fromValue(netto));
        // The gross and level prices as the product editor derives them for a new product
        // typed with this VAT rate (the import names no rebate group), so that the product has
        // a price in a gross-basis register and for a buyer with a price level.
        const std::optional<prices::DerivedPrices> derived
            = prices::NewProductPrices(p.indvat, netto.toDouble());
        if (!derived || !derived->cenabr)
            dao::raise(dao::err::ConversionError, kSource,
                QStringLiteral("(Cenabr: %1)").arg(cells.value(5)));
        r.set(QStringLiteral("Cenabr"), prices::StoredPrice(derived->cenabr));
        for (int i = 0; i < 3; ++i)
            r.set(QStringLiteral("Cenanet%1").arg(i + 1),
                prices::StoredPrice(derived->levels[size_t(i)]));
    }
    r.set(QStringLiteral("Uwagi"), cells.value(6));
    r.set(QStringLiteral("Aktywny"), true);
    r.set(QStringLiteral("Indoso"), userCode);
    r.set(QStringLiteral("Datazap"), teraz);
    return true;
}

// The dictionary entries the parameters name.
QList<DictionaryEntry> wpisy(Slownik slownik, const ParametryImportu &p)
{
    const auto shown = [&p](int i) { return p.pokazane.value(i); };
    if (slownik == Slownik::Kontrahenci)
        return { { QStringLiteral("swgko"), QStringLiteral("Indgko"), p.indgko,
                     QStringLiteral("Grupa kontrahentów"), shown(0) },
            { QStringLiteral("swfpl"), QStringLiteral("Indfpl"), p.indfpl,
                QStringLiteral("Forma płatności"), shown(1) } };
    return { { QStringLiteral("swgpr"), QStringLiteral("Indgpr"), p.indgpr,
                 QStringLiteral("Grupa produktów"), shown(0) },
        { QStringLiteral("swjed"), QStringLiteral("Indjed"), p.indjed,
            QStringLiteral("Jednostka miary"), shown(1) },
        { QStringLiteral("swvat"), QStringLiteral("Indvat"), p.indvat, QStringLiteral("Stawka VAT"),
            shown(2) } };
}

QString insertSql(const QString &table, const QStringList &cols)
{
    QStringList names;
    for (const QString &c : cols)
        names << dao::quoteIdentifier(c);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, names.join(QStringLiteral(", ")),
            QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
}

} // namespace

QString brakujacyParametr(Slownik slownik, const ParametryImportu &p)
{
    if (slownik == Slownik::Kontrahenci)
        return empty(p.indgko) ? brakParametru(QString()) : QString();
    if (empty(p.indgpr))
        return brakParametru(QStringLiteral(" [grupa produktów]"));
    if (empty(p.indjed))
        return brakParametru(QStringLiteral(" [jednostka miary]"));
    if (p.indvat.isEmpty())
        return brakParametru(QStringLiteral(" [stawka vat]"));
    return QString();
}

qint64 liczbaWUzyciu(dao::Database &db, Slownik slownik)
{
    QStringList parts;
    for (const Uzycie &u : uzycia(slownik)) {
        const QString table = QString::fromLatin1(u.table);
        if (!db.tableExists(table))
            continue;
        const QString field = QString::fromLatin1(u.field);
        parts << QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL")
                     .arg(dao::quoteIdentifier(field), dao::quoteIdentifier(table));
    }
    if (parts.isEmpty())
        return 0;
    const QString key
        = slownik == Slownik::Kontrahenci ? QStringLiteral("Indkon") : QStringLiteral("Indpro");
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IN (%3)")
                    .arg(tablica(slownik), key, parts.join(QStringLiteral(" UNION "))))
        .toLongLong();
}

WynikImportu ImportZapisz(dao::Database &db, Slownik slownik, const SymRows &grid,
    const ParametryImportu &p, bool usun, const QString &userCode, const QDateTime &teraz)
{
    WynikImportu wynik;
    const QString table = tablica(slownik);
    const QString checkName = table.toUpper();
    int row = 0;
    QStringList sqlCols;
    QString sql;
    try {
        dao::Transaction t(db);
        if (const std::optional<DictionaryEntry> brak
            = MissingDictionaryEntry(db, wpisy(slownik, p))) {
            wynik.stan = WynikImportu::Stan::BrakWpisu;
            wynik.brakWpisu = MissingDictionaryEntryText(*brak,
                QStringLiteral("Wybierz inną pozycję w parametrach importu i zaimportuj dane "
                               "ponownie."));
            return wynik;
        }
        if (usun) {
            // Checked again under the write lock: another station may have used a row since the
            // dialog asked.
            const qint64 inUse = liczbaWUzyciu(db, slownik);
            if (inUse > 0) {
                wynik.stan = WynikImportu::Stan::WUzyciu;
                wynik.wUzyciu = inUse;
                return wynik;
            }
            db.execute(QStringLiteral("DELETE FROM ") + table);
        }
        dao::Recordset rs = db.openTable(table,
            slownik == Slownik::Kontrahenci ? QStringLiteral("Indkon = 0")
                                            : QStringLiteral("Indpro = 0"));
        for (row = 1; row < grid.rows(); ++row) {
            const QStringList cells = grid.rowCells(row);
            rs.addNew();
            NowyRekord r { rs, {}, {} };
            QStringList odmowy;
            if (slownik == Slownik::Kontrahenci) {
                fillSwkon(r, cells, p, userCode, teraz);
            } else if (!fillSwpro(r, cells, p, userCode, teraz, odmowy)) {
                rs.cancelUpdate();
                wynik.odrzucone << QStringLiteral("Wiersz ") + QString::number(row)
                        + QStringLiteral(": ") + odmowy.join(QLatin1Char(' '));
                continue;
            }
            DeferredNotices check;
            const bool passed = RstCheck(db, rs, checkName, check);
            rs.cancelUpdate();
            if (passed) {
                // Written by one prepared statement: the recordset's update would read every
                // new row back, which the import never looks at.
                if (r.cols != sqlCols) {
                    sqlCols = r.cols;
                    sql = insertSql(table, sqlCols);
                }
                db.execute(sql, r.values);
                ++wynik.zapisane;
                continue;
            }
            // A check that could not run is a failure, not a refusal of this row.
            if (check.hasErrors()) {
                wynik.bledy.append(check);
                throw dao::Error(0, kSource, check.texts().join(QLatin1Char('\n')));
            }
            for (const QString &text : check.texts())
                wynik.odrzucone << QStringLiteral("Wiersz ") + QString::number(row)
                        + QStringLiteral(": ") + text;
        }
        row = 0;
        rs.close();
        // An import that wrote no row changes nothing: the delete before it is rolled back too.
        if (wynik.zapisane == 0) {
            wynik.stan = WynikImportu::Stan::Odrzucono;
            return wynik;
        }
        t.commit();
    } catch (const std::exception &e) {
        const QString procedure
            = QStringLiteral("Błąd importu danych, rekord: ") + QString::number(row);
        DeferredNotices failure;
        failure.error(procedure, e);
        if (!wynik.bledy.isEmpty()) {
            // The check's own report first, then the import's.
            failure = wynik.bledy;
            failure.error(procedure, e);
        }
        wynik = WynikImportu();
        wynik.stan = WynikImportu::Stan::Blad;
        wynik.wiersz = row;
        wynik.bledy = failure;
    }
    return wynik;
}

QString tekstPytanieImport(const QString &nazwaSlownika)
{
    return QStringLiteral("Dane z tablicy symulacji zostaną wczytane do słownika: ") + nazwaSlownika
        + QStringLiteral(". Wczytać dane?");
}

QString tekstPytanieUsun(const QString &nazwaSlownika)
{
    return QStringLiteral("Usunąć przed importem dane ze słownika: ") + nazwaSlownika
        + QStringLiteral("?");
}

QString tekstPustaTablica()
{
    return QStringLiteral("Tablica symulacji nie zawiera danych. Sprawdź plik i separator, a "
                          "następnie powtórz symulację.");
}

QString tekstWUzyciu(const QString &nazwaSlownika, qint64 count)
{
    return QStringLiteral("Nie można usunąć danych ze słownika: ") + nazwaSlownika
        + QStringLiteral(". Liczba rekordów występujących w dokumentach: ") + QString::number(count)
        + QStringLiteral(".");
}

QString tekstPrzerwany(int row)
{
    return QStringLiteral("Import danych przerwany w wierszu ") + QString::number(row)
        + QStringLiteral(". Nie zapisano żadnych danych.");
}

QString tekstZakonczenie(const WynikImportu &wynik)
{
    if (wynik.stan == WynikImportu::Stan::Zapisano && wynik.odrzucone.isEmpty())
        return QStringLiteral("Dane zostały poprawnie zaimportowane.");
    // Success is never reported over refused rows without their count.
    QString text = wynik.stan == WynikImportu::Stan::Odrzucono
        ? QStringLiteral("Nie zaimportowano żadnego wiersza, dane w słowniku nie zostały zmienione.")
        : QStringLiteral("Zaimportowano wierszy: ") + QString::number(wynik.zapisane)
            + QStringLiteral(", pominięto wierszy: ") + QString::number(wynik.odrzucone.size())
            + QLatin1Char('.');
    if (wynik.odrzucone.isEmpty())
        return text;
    text += QStringLiteral("\n\nPominięte wiersze (") + QString::number(wynik.odrzucone.size())
        + QStringLiteral("):\n") + wynik.odrzucone.mid(0, kListedRefusals).join(QLatin1Char('\n'));
    if (wynik.odrzucone.size() > kListedRefusals)
        text += QStringLiteral("\n... i ")
            + QString::number(wynik.odrzucone.size() - kListedRefusals)
            + QStringLiteral(" innych.");
    return text;
}

} // namespace importdanych
