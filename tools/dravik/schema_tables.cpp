/*
 * Every table of the shared database is declared here as a compact list of columns and indexes,
 * and table() turns each into a TableSchema. It maps each Col's Kind to a dao field type, derives
 * the required, empty-text and default rules from the key and the flags, and gives each index a
 * name prefixed by its table's. buildSchemas runs once, on the first call to tableSchemas, whose
 * function-local static keeps the result for the program's lifetime. tableDefinitions copies out
 * only the dao definitions, and sortKeyColumns names the one column kept alongside a sort-key
 * column.
 */
#include "dravik/structure.h"

// The tables of the suite's shared database. Text widths, number types, keys and indexes are
// those the programs rely on; tools/dravik/README.md explains the choices made where the programs
// only needed "a text" or "a number".

namespace dravik {
namespace {

// Column kinds as the schema lists write them. Counter is the only kind that marks an
// auto-numbered field, and Text is the only kind whose size is kept.
enum Kind {
    Counter,
    Text,
    Memo,
    Long,
    Integer,
    Byte,
    Boolean,
    Currency,
    Single,
    Double,
    Date,
    LongBinary
};

// Field flags beyond the key rule (key fields are always required and refuse an empty text).
enum Flag { kRequired = 1, kNoEmpty = 2 };

// size matters only for Text; table() stores 0 for every other kind. flags is a bitwise
// combination of Flag values.
struct Col {
    const char *name;
    Kind kind;
    int size = 0;
    int flags = 0;
};

// Without a name, the index is named after its fields joined by '_'. An expression term would put
// parentheses and spaces into that name, which is why the expression indexes give their own.
struct Idx {
    const char *fields; // comma-separated; a term with '(' is an expression (see IndexDef)
    bool unique = false;
    const char *name = nullptr; // the name after "table_" when a term is an expression
    const char *where = nullptr; // a partial index's condition
};

// Counter and Long both map to Long; table() records the counter property separately. The return
// after the switch is reached only for a value outside the enum.
dao::FieldType fieldType(Kind kind)
{
    switch (kind) {
    case Counter:
    case Long:
        return dao::FieldType::Long;
    case Text:
        return dao::FieldType::Text;
    case Memo:
        return dao::FieldType::Memo;
    case Integer:
        return dao::FieldType::Integer;
    case Byte:
        return dao::FieldType::Byte;
    case Boolean:
        return dao::FieldType::Boolean;
    case Currency:
        return dao::FieldType::Currency;
    case Single:
        return dao::FieldType::Single;
    case Double:
        return dao::FieldType::Double;
    case Date:
        return dao::FieldType::Date;
    case LongBinary:
        return dao::FieldType::LongBinary;
    }
    return dao::FieldType::Text;
}

// Empty parts are dropped, so a trailing comma adds no field. Spaces are not trimmed, so lists are
// written without them. An expression such as "CAST(Numer AS REAL)" has no comma and stays one
// term.
QStringList splitFields(const char *list)
{
    return QString::fromLatin1(list).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// A null key gives a table with no primary key, as for fapoz, kadok and dbfir. Its rows are then
// reached only through its listed indexes, if any.
TableSchema table(const char *name, const char *key, std::initializer_list<Col> cols,
    std::initializer_list<Idx> indexes = {})
{
    TableSchema t;
    t.def.name = QString::fromLatin1(name);
    // With no key, primaryKey stays empty, so no column counts as a key field below.
    if (key)
        t.primaryKey = splitFields(key);
    for (const Col &c : cols) {
        dao::FieldDef f;
        f.name = QString::fromLatin1(c.name);
        f.type = fieldType(c.kind);
        // Memo and the other kinds get size 0 even if a size was listed.
        f.size = c.kind == Text ? c.size : 0;
        f.counter = c.kind == Counter;
        // Key names are matched without regard to case, so a key written as "indprg" matches a
        // column of either spelling.
        const bool inKey = t.primaryKey.contains(f.name, Qt::CaseInsensitive);
        // For example, swkon's nazwa is required through kRequired alone. Indkon there is required
        // both as a key and as a counter.
        f.required = inKey || f.counter || (c.flags & kRequired);
        // Every text accepts an empty text unless it is a key or must name something: the
        // import and the grids write texts as they stand.
        f.allowZeroLength = !(inKey || (c.flags & kNoEmpty));
        // A Yes/No field is never Null: a new row is False until set.
        if (c.kind == Boolean)
            f.defaultValue = false;
        t.def.fields << f;
    }
    // Each index keeps its field terms in order, whether it is unique, and its optional partial
    // condition.
    for (const Idx &i : indexes) {
        IndexDef x;
        x.fields = splitFields(i.fields);
        x.unique = i.unique;
        if (i.where)
            x.where = QString::fromLatin1(i.where);
        // For example, fadok's {"Indrsp,Datawyst"} becomes "fadok_Indrsp_Datawyst", while the
        // named expression index becomes "fadok_Indrsp_Rok_NumerWartosc".
        x.name = t.def.name + QLatin1Char('_')
            + (i.name ? QString::fromLatin1(i.name) : x.fields.join(QLatin1Char('_')));
        t.indexes << x;
    }
    return t;
}

QList<TableSchema> buildSchemas()
{
    // The order of this list is the order tableSchemas and tableDefinitions return. A composite
    // key such as fadok's "Indrsp,Numer" makes a document number unique within its register. The
    // document-line tables have no key, so several lines may share a number and position, each
    // with a non-unique index on those columns. Any column in one of these tables that is listed
    // in a sort-key pair must also be declared here with the LongBinary kind.
    return {
        table("dbpar", "Indpar", { { "Indpar", Text, 50 }, { "wartosc", Text, 255 } }),
        table("dboso", "Indoso",
            { { "Indoso", Text, 2 }, { "nazwisko", Text, 20 }, { "Imie", Text, 30 },
                { "Aktywny", Boolean }, { "Admin", Boolean }, { "Telefon", Text, 50 },
                { "Email", Text, 50 }, { "haslo", Text, 50 } }),
        table("dbupr", "Indoso,Indprg",
            { { "Indoso", Text, 2 }, { "Indprg", Text, 2 }, { "Poziom", Text, 5 } }),
        table("dbprg", "indprg",
            { { "indprg", Text, 2 }, { "VerMajor", Integer }, { "VerMinor", Integer },
                { "Nazwa", Text, 50 } }),
        table("dblnk", "serial",
            { { "serial", Counter }, { "Kartoteka", Text, 50 }, { "Tablica", Text, 20 },
                { "Rejestr", Long }, { "Numer", Text, 30 }, { "Pozycja", Long },
                { "nazwa", Text, 255 }, { "plik", Text, 255 } },
            { { "Tablica,Rejestr,Numer,Pozycja" } }),
        table("swkon", "Indkon",
            { { "Indkon", Counter }, { "symbol", Text, 20 }, { "Aktywny", Boolean },
                { "Indgko", Long }, { "Poziom", Byte }, { "Indfpl", Long }, { "SymIde", Text, 5 },
                { "NumIde", Text, 20 }, { "nazwa", Text, 255, kRequired | kNoEmpty },
                { "Skrot", Text, 60 }, { "Kod", Text, 10 }, { "Miejscowosc", Text, 40 },
                { "Ulica", Text, 40 }, { "Nrdomu", Text, 15 }, { "Bank", Text, 60 },
                { "RachLk", Text, 2 }, { "RachBank", Text, 8 }, { "Rachunek", Text, 60 },
                { "TerDni", Integer }, { "TerPlat", Text, 30 }, { "NumZew", Text, 20 },
                { "Telefon", Text, 150 }, { "Faks", Text, 50 }, { "Www", Text, 255 },
                { "Email", Text, 255 }, { "Uwagi", Text, 255 }, { "Indoso", Text, 2 },
                { "Datazap", Date } },
            { { "Indgko" }, { "NumZew" }, { "nazwa" }, { "symbol" }, { "NumIde" } }),
        table("swpko", "Indpko",
            { { "Indpko", Counter }, { "Indkon", Long }, { "Imie", Text, 20 },
                { "nazwisko", Text, 30 }, { "Stanowisko", Text, 50 }, { "Telefon", Text, 50 },
                { "Email", Text, 50 }, { "Indoso", Text, 2 }, { "Datazap", Date } },
            { { "Indkon" } }),
        table("swkla", "lp",
            { { "lp", Counter }, { "Indksp", Text, 10 }, { "Symksp", Text, 20 },
                { "nazwa", Text, 255 }, { "Uwagi", Text, 255 }, { "Indoso", Text, 2 },
                { "Datazap", Date } },
            { { "Indksp" } }),
        table("swpro", "Indpro",
            { { "Indpro", Counter }, { "symbol", Text, 24 }, { "Aktywny", Boolean },
                { "Indgpr", Long }, { "Indjed", Text, 10 }, { "Indvat", Text, 5 },
                { "Indksp", Text, 10 }, { "Indgrb", Long }, { "Symksp", Text, 20 },
                { "nazwa", Text, 255 }, { "Numkat", Text, 30 }, { "Cenazak", Currency },
                { "Cenanet", Currency }, { "Cenabr", Currency }, { "Cenanet1", Currency },
                { "Cenanet2", Currency }, { "Cenanet3", Currency }, { "Uwagi", Text, 255 },
                { "Rysunek", Text, 255 }, { "Indoso", Text, 2 }, { "Datazap", Date } },
            { { "Indgpr" }, { "Indvat" }, { "symbol" }, { "nazwa" }, { "Numkat" } }),
        // fadok: (Indrsp, Datawyst) serves the register print and the reports over a date range,
        // which would otherwise read every document of the register.
        table("fadok", "Indrsp,Numer",
            { { "Indrsp", Long }, { "Inddok", Text, 5 }, { "Numer", Text, 20 },
                { "Datawyst", Date }, { "Datasprz", Date }, { "KorIndrsp", Long },
                { "KorInddok", Text, 5 }, { "KorNumer", Text, 20 }, { "KorDatawyst", Date },
                { "Indfpl", Long }, { "TerDni", Integer }, { "TerPlat", Text, 50 },
                { "TerData", Date }, { "Indkon", Long }, { "Nazkon", Text, 255 },
                { "Adrkon", Text, 255 }, { "Idekon", Text, 30 }, { "Podstawa", Text, 50 },
                { "Wydane", Text, 50 }, { "Odebral", Text, 50 }, { "Indrch", Long },
                { "Indwal", Text, 3 }, { "Kurs", Double }, { "WartNettoWal", Currency },
                { "WartVATWal", Currency }, { "WartBruttoWal", Currency },
                { "WartNetto", Currency }, { "WartVAT", Currency }, { "WartBrutto", Currency },
                { "Zaplacono", Currency }, { "Datazaplaty", Date }, { "Uwagi", Text, 255 },
                { "Indsds", Long }, { "Miesiac", Byte }, { "Rok", Integer }, { "Indoso", Text, 2 },
                { "Datazap", Date }, { "Zalacznik", Integer }, { "Wskzam", Boolean },
                // The buyer's name as a Polish sort key (see sortKeyColumns).
                { "NazkonKlucz", LongBinary } },
            { { "Indrsp,Rok,Miesiac" }, { "Rok,Miesiac" }, { "KorIndrsp,KorInddok,KorNumer" },
                { "Indkon" }, { "Indrsp,NazkonKlucz,Indkon,Indfpl" }, { "Indrsp,Datawyst" },
                // The number order (the list's, and the last number of a month or a year that
                // numbering looks up) read from an index instead of sorting the whole period.
                // CAST(Numer AS REAL) orders the program's numbers ("12", "12/05/2026", " 7",
                // "12.5") as Val does, with built-in SQL only, so the sqlite3 tool still writes
                // the table. Queries spell the same expression, with COLLATE BINARY (the index's
                // collation, which a newer SQLite would not assume through the CAST of a NOCASE
                // column), for SQLite to use these indexes.
                { "Indrsp,Rok,Miesiac,CAST(Numer AS REAL)", false,
                    "Indrsp_Rok_Miesiac_NumerWartosc" },
                { "Indrsp,Rok,CAST(Numer AS REAL)", false, "Indrsp_Rok_NumerWartosc" },
                // Only the closed documents: whether a register's month is closed (asked by
                // every save) is then one lookup, not a read of each document of the month.
                { "Indrsp,Rok,Miesiac", false, "Indrsp_Rok_Miesiac_Zamkniete", "Wskzam <> 0" } }),
        table("fapoz", nullptr,
            { { "Indrsp", Long }, { "Inddok", Text, 5 }, { "Numer", Text, 20 },
                { "Datawyst", Date }, { "Pozycja", Integer }, { "WskKor", Boolean },
                { "Indpro", Long }, { "Symbol", Text, 24 }, { "Nazwa", Text, 255 },
                { "Ilosc", Double }, { "Indjed", Text, 10 }, { "Cenanet", Currency },
                { "Cenabr", Currency }, { "Cenawal", Currency }, { "NettoWal", Currency },
                { "VATWal", Currency }, { "BruttoWal", Currency }, { "Indvat", Text, 5 },
                { "WartNetto", Currency }, { "WartBrutto", Currency }, { "WartVAT", Currency },
                { "Indksp", Text, 10 }, { "Symksp", Text, 20 }, { "Indwks", Text, 3 },
                { "Miesiac", Byte }, { "Rok", Integer } },
            { { "Indrsp,Numer,Pozycja,WskKor" }, { "Indpro" }, { "Rok,Miesiac" } }),
        table("swjed", "Indjed", { { "Indjed", Text, 10 }, { "nazwa", Text, 30 } }),
        table("dboko", "Miesiac,Rok",
            { { "Miesiac", Byte }, { "Rok", Integer }, { "nazwa", Text, 20 } }),
        table("swgpr", "Indgpr",
            { { "Indgpr", Counter }, { "nazwa", Text, 30 }, { "Rodzaj", Text, 6 },
                { "Indwks", Text, 3 }, { "EdycjaNazwy", Boolean }, { "EdycjaJm", Boolean } }),
        table("swvat", "Indvat",
            { { "Indvat", Text, 5 }, { "nazwa", Text, 30 }, { "wartosc", Single },
                { "Wymksp", Boolean } }),
        table("swksp", "Indksp", { { "Indksp", Text, 10 }, { "nazwa", Text, 50 } }),
        table("swwal", "Indwal", { { "Indwal", Text, 3 }, { "nazwa", Text, 20 } }),
        table("swgko", "Indgko", { { "Indgko", Counter }, { "nazwa", Text, 20 } }),
        table("swgrb", "Indgrb",
            { { "Indgrb", Counter }, { "nazwa", Text, 30 }, { "rabat1", Double },
                { "rabat2", Double }, { "rabat3", Double } }),
        table("swrch", "Indrch",
            { { "Indrch", Counter }, { "nazwa", Text, 30 }, { "Bank", Text, 50 },
                { "RachLk", Text, 2 }, { "RachBank", Text, 8 }, { "Rachunek", Text, 50 } }),
        table("swfpl", "Indfpl",
            { { "Indfpl", Counter }, { "nazwa", Text, 30 }, { "AutoRozlicz", Boolean },
                { "BezTerminu", Boolean } }),
        table("swdni", "Inddni", { { "Inddni", Integer }, { "nazwa", Text, 30 } }),
        table("swwks", "Indprg,Indwks",
            { { "Indprg", Text, 2 }, { "Indwks", Text, 3 }, { "nazwa", Text, 30 } }),
        table(
            "swsds", "Indsds", { { "Indsds", Counter }, { "nazwa", Text, 30 }, { "Tresc", Memo } }),
        table("swrsp", "Indrsp",
            { { "Indrsp", Counter }, { "nazwa", Text, 20 }, { "Dokumenty", Text, 50 },
                { "Oznaczenie", Text, 20 }, { "PodstawaVAT", Text, 10 }, { "SposobVAT", Text, 10 },
                { "MiesiacVAT", Boolean }, { "Indwal", Text, 3 }, { "Startwal", Text, 3 },
                { "NumAuto", Boolean }, { "NumEdycja", Boolean },
                { "NumSzablon", Text, 30, kRequired | kNoEmpty }, { "NumMiesieczna", Boolean },
                { "StartDok", Text, 5 }, { "Startfpl", Long }, { "Startdni", Integer },
                { "Startter", Text, 50 }, { "Startrch", Long }, { "Startblok", Boolean },
                { "Stopka", Text, 255 }, { "KasaIndrka", Long }, { "KasaKPIndopk", Long },
                { "KasaKWIndopk", Long }, { "KasaAutoMod", Boolean } },
            { { "nazwa" } }),
        table("dbfir", nullptr,
            { { "OsobaFizyczna", Boolean }, { "nazwa", Text, 255 }, { "Skrot", Text, 60 },
                { "NIP", Text, 13 }, { "NIPU", Text, 13 }, { "Regon", Text, 20 },
                { "PESEL", Text, 11 }, { "Dataur", Date }, { "DokRodzaj", Text, 10 },
                { "DokNumer", Text, 20 }, { "Kraj", Text, 20 }, { "Wojewodztwo", Text, 40 },
                { "Powiat", Text, 40 }, { "Gmina", Text, 40 }, { "Ulica", Text, 40 },
                { "Nrdomu", Text, 10 }, { "Nrlokalu", Text, 10 }, { "Kod", Text, 10 },
                { "Miejscowosc", Text, 40 }, { "Poczta", Text, 40 }, { "Indusk", Long },
                { "Telefon", Text, 150 }, { "Faks", Text, 50 }, { "Www", Text, 255 },
                { "Email", Text, 255 }, { "Naglowek1", Text, 255 }, { "Naglowek2", Text, 255 },
                { "Naglowek3", Text, 255 }, { "Logo", LongBinary } }),
        table("zmdok", "Indrzm,Numer",
            { { "Indrzm", Long }, { "Inddok", Text, 5 }, { "Numer", Text, 20 },
                { "Datawyst", Date }, { "Indrsp", Long }, { "numrsp", Text, 20 },
                { "Dotyczy", Text, 255 }, { "Indkon", Long }, { "Nazkon", Text, 255 },
                { "Adrkon", Text, 255 }, { "Wartosc", Currency }, { "Terdost", Text, 50 },
                { "Indspd", Long }, { "Indstz", Long }, { "rodzaj", Text, 5 },
                { "Uwagi", Text, 255 }, { "Miesiac", Byte }, { "Rok", Integer },
                { "Indoso", Text, 2 }, { "Wskzam", Boolean } },
            { { "Indrsp,numrsp" } }),
        table("zmpoz", nullptr,
            { { "Indrzm", Long }, { "Numer", Text, 20 }, { "Pozycja", Integer }, { "Indpro", Long },
                { "Symbol", Text, 24 }, { "Numkat", Text, 30 }, { "Nazwa", Text, 255 },
                { "Ilosc", Double }, { "Indjed", Text, 10 }, { "Cena", Currency },
                { "Wartosc", Currency }, { "Uwagi", Text, 255 } },
            { { "Indrzm,Numer,Pozycja" } }),
        table("swrzm", "indrzm",
            { { "indrzm", Long }, { "nazwa", Text, 30 }, { "rodzaj", Text, 5 },
                { "PodstawaVAT", Text, 10 } }),
        table("swstz", "indstz",
            { { "indstz", Long }, { "nazwa", Text, 30 }, { "rodzaj", Text, 20 } }),
        table("swspd", "Indspd", { { "Indspd", Long }, { "Nazwa", Text, 30 } }),
        table("trdok", "indrtr,Numer",
            { { "indrtr", Long }, { "Inddok", Text, 5 }, { "Numer", Text, 20 },
                { "Datawyst", Date }, { "Indrsp", Long }, { "numrsp", Text, 20 },
                { "Trasa", Text, 255 }, { "Towar", Text, 255 }, { "Samrej", Text, 20 },
                { "Indkon", Long }, { "Nazkon", Text, 255 }, { "Adrkon", Text, 255 },
                { "Nazplat", Text, 255 }, { "Adrplat", Text, 255 }, { "Ideplat", Text, 30 },
                { "Uwagiplat", Text, 255 }, { "Netto", Currency }, { "Indwal", Text, 3 },
                { "Indvat", Text, 5 }, { "Indfpl", Long }, { "Indtrp", Integer },
                { "Indstr", Long }, { "Usluga", Text, 255 }, { "Indpro", Long },
                { "Netto2", Currency }, { "Usluga2", Text, 255 }, { "Indpro2", Long },
                { "Indvat2", Text, 5 }, { "Uwagi", Text, 255 }, { "Miesiac", Byte },
                { "Rok", Integer }, { "Indoso", Text, 2 }, { "Wskzam", Boolean } }),
        table("trpoz", nullptr,
            { { "indrtr", Long }, { "Numer", Text, 20 }, { "Pozycja", Integer },
                { "Zaroz", Text, 1 }, { "Indkra", Text, 3 }, { "Data", Date }, { "Godz", Date },
                { "Godzdo", Text, 20 }, { "Indmzl", Long }, { "Miejsce", Text, 255 },
                { "Towar", Text, 255 }, { "Kontakt", Text, 255 }, { "Uwagi", Text, 255 } },
            { { "indrtr,Numer,Pozycja" } }),
        table("swrtr", "indrtr",
            { { "indrtr", Long }, { "nazwa", Text, 30 }, { "rodzaj", Text, 5 },
                { "Naglowek4", Text, 255 }, { "Naglowek5", Text, 255 } }),
        table("swstr", "indstr", { { "indstr", Long }, { "nazwa", Text, 30 } }),
        table("swtrp", "indtrp", { { "indtrp", Integer }, { "nazwa", Text, 50 } }),
        table("mgdok", "Indrmg,Inddok,Numer",
            { { "Indrmg", Long }, { "Rodzaj", Text, 5 }, { "Inddok", Text, 5 },
                { "Numer", Text, 20 }, { "Data", Date }, { "Indkon", Long },
                { "Nazkon", Text, 255 }, { "WartNetto", Currency }, { "Podstawa", Text, 50 },
                { "Uwagi", Text, 255 }, { "Indsdm", Long }, { "Miesiac", Byte }, { "Rok", Integer },
                { "Indoso", Text, 2 }, { "Wskzam", Boolean } }),
        table("mgpoz", nullptr,
            { { "Indrmg", Long }, { "Inddok", Text, 5 }, { "Numer", Text, 20 },
                { "Pozycja", Integer }, { "Indpro", Long }, { "symbol", Text, 24 },
                { "Ilosc", Double }, { "Cenazak", Currency }, { "WartNetto", Currency },
                { "Uwagi", Text, 255 }, { "Indwks", Text, 3 }, { "ZInddok", Text, 5 },
                { "ZNumer", Text, 20 }, { "ZPozycja", Integer }, { "ZData", Date } },
            { { "Indrmg,Inddok,Numer,Pozycja" } }),
        table("swrmg", "indrmg", { { "indrmg", Long }, { "nazwa", Text, 30 } }),
        table("kadok", nullptr,
            { { "indrka", Long }, { "numer", Text, 20 }, { "data", Date }, { "Inddok", Text, 5 },
                { "Indopk", Long }, { "Dotyczy", Text, 100 }, { "Indkon", Long },
                { "Nazkon", Text, 255 }, { "SaldoPocz", Currency }, { "Ma", Currency },
                { "Wn", Currency }, { "SaldoKonc", Currency }, { "miesiac", Byte },
                { "rok", Integer }, { "Indoso", Text, 2 }, { "Datazap", Date },
                { "ZRodzaj", Text, 5 }, { "ZRejestr", Long }, { "ZNumer", Text, 20 },
                { "Uwagi", Text, 255 }, { "Numrap", Text, 20 }, { "Wskzam", Boolean } },
            { { "indrka,rok,miesiac,numer" }, { "ZRodzaj,ZRejestr,ZNumer" } }),
        // The program's own record of the cash and bank entries a document took over from a
        // pro-forma (sales_document/proformareceipts.h): a row per cash entry by its key, and a
        // row with a Null Indrka for the bank lines' count and sum.
        table("fadokpf", nullptr,
            { { "Indrsp", Long }, { "Numer", Text, 20 }, { "ProIndrsp", Long },
                { "ProNumer", Text, 20 }, { "Odlaczony", Boolean }, { "Indrka", Long },
                { "Rok", Integer }, { "Miesiac", Byte }, { "KaNumer", Text, 20 },
                { "BankLiczba", Long }, { "BankSuma", Currency } },
            { { "Indrsp,Numer" }, { "ProIndrsp,ProNumer" } }),
        table("swrka", "indrka",
            { { "indrka", Long }, { "nazwa", Text, 30 }, { "Waluta", Text, 3 },
                { "NumSzablon", Text, 30 }, { "NumAuto", Boolean }, { "NumEdycja", Boolean },
                { "NumMiesieczna", Boolean } }),
        table("swopk", "indopk",
            { { "indopk", Long }, { "nazwa", Text, 50 }, { "rodzaj", Text, 5 } }),
        table("bapoz", nullptr,
            { { "Wn", Currency }, { "Ma", Currency }, { "ZRodzaj", Text, 5 }, { "ZRejestr", Long },
                { "ZNumer", Text, 20 } },
            { { "ZRodzaj,ZRejestr,ZNumer" } }),
        table("swusk", "indusk", { { "indusk", Long }, { "nazwa", Text, 100 } }),
        table("swbio", "Indbio", { { "Indbio", Long }, { "Nazwisko", Text, 50 } }),
    };
}

} // namespace

// The list is built on first use, and a function-local static makes that happen once even with
// concurrent callers. The returned reference stays valid until the program ends.
const QList<TableSchema> &tableSchemas()
{
    static const QList<TableSchema> schemas = buildSchemas();
    return schemas;
}

// Each entry pairs a table and a text column with the binary column that holds that text's Polish
// sort key. Here there is only fadok's Nazkon, kept in NazkonKlucz, which also leads the
// Indrsp,NazkonKlucz,Indkon,Indfpl index.
const QList<SortKeyColumn> &sortKeyColumns()
{
    static const QList<SortKeyColumn> columns {
        { QStringLiteral("fadok"), QStringLiteral("Nazkon"), QStringLiteral("NazkonKlucz") },
    };
    return columns;
}

// Each call builds a new list in schema order, holding only the field definitions; primary keys
// and indexes are left out.
QList<dao::TableDef> tableDefinitions()
{
    QList<dao::TableDef> defs;
    for (const TableSchema &t : tableSchemas())
        defs << t.def;
    return defs;
}

} // namespace dravik
