/*
 * Builds the report catalogue: a static table that maps each report mask to its parameter labels
 * and its templates (design, paper, title). RepTemplateList looks up the dialog's mask, adds one
 * parameter per label through addParam in table order, so the label order fixes each parameter's
 * position, fills the grid, and then adds the templates. RepExportName and RepReportTitle derive
 * names from the dialog arguments and from parameters. RepVisibleRegisters is a scope guard: it
 * rewrites the first WHERE "Rejestr" parameter so that hidden registers are left out of a run, and
 * its destructor puts the parameter back.
 */
#include "reports/catalogue.h"

#include "core/access.h"
#include "core/basepar.h"
#include "core/connection.h"
#include "core/user.h"
#include "main_window/workingstate.h"
#include "platform/ui/cursor.h"
#include "platform/ui/kelparam.h"
#include "platform/ui/protocols.h"
#include "platform/report/report.h"
#include "reports/designs.h"
#include "reports/params.h"
#include "reports/reportcall.h"

#include <memory>
#include <optional>

namespace {

// One printable layout of a mask: the design name passed to RepTemplateAdd, the paper code, and
// the title shown in the list.
struct Template {
    const char *design;
    const char *paper;
    const char *title;
};

struct MaskEntry {
    const char *mask;
    // Each label's index plus one is its parameter position; RepReportTitle relies on "Tytuł
    // raportu" being second for SPKON.
    std::vector<const char *> params; // labels in position order
    std::vector<Template> templates;
};

const char *const A4 = "A4";
const char *const A4L = "A4<->";

// Every sales-document mask offers its two own designs, followed by the shared WZ
// warehouse-document design.
std::vector<Template> documentTemplates(const char *one, const char *two)
{
    return { { one, A4, "Dokument sprzedaży" },
        { two, A4, "Dokument sprzedaży - polsko/angielski" },
        { "rapDOKWZ1", A4, "Dokument magazynowy WZ" } };
}

// These lists are shared by several masks, so changing one changes every mask that uses it.
const std::vector<const char *> kDocParams { "Od numeru", "Do numeru", "Oryginał, Kopia",
    "Duplikat", "Tylko różnice korekty" };
const std::vector<const char *> kSaleParams { "Rejestr", "Od daty", "Do daty", "Dokument",
    "Grupa produktów", "Produkt", "Grupa kontrahentów", "Kontrahent", "Sortuj wg kolumny",
    "Porządek sortowania" };
const std::vector<const char *> kSummaryParams { "Rejestr", "Od daty", "Do daty", "Grupa produktów",
    "Grupa kontrahentów", "Jednostaka miary", "Stawka podatku VAT", "Sortuj wg kolumny",
    "Porządek sortowania" };

// Built once on first use. The order of the entries fixes the order of RepMasks, and findMask
// returns the first entry with a given mask.
const std::vector<MaskEntry> &masks()
{
    static const std::vector<MaskEntry> m {
        { "DOKNP", kDocParams, documentTemplates("rapDOKNP1", "rapDOKNP2") },
        { "DOKBP", kDocParams, documentTemplates("rapDOKBP1", "rapDOKBP2") },
        { "DOKNS", kDocParams, documentTemplates("rapDOKNS1", "rapDOKNS2") },
        { "DOKBS", kDocParams, documentTemplates("rapDOKBS1", "rapDOKBS2") },
        { "DOKWD", kDocParams,
            { { "rapDOKWD1", A4, "Dokument sprzedaży WDT - płatne w EUR" },
                { "rapDOKWD2", A4, "Dokument sprzedaży WDT - płatne w PLN" },
                { "rapDOKWZ1", A4, "Dokument magazynowy WZ" } } },
        { "FADOK", {},
            { { "rapFADOK1", A4, "Dokument, Wartość netto, VAT, brutto" },
                { "rapFADOK2", A4L, "Dokument, Kontrahent, Wart.netto, VAT, brutto" },
                { "rapFADOK4", A4L, "Dokument, NIP, Nazwa, adres kontr., Netto, VAT, Brutto" },
                { "rapFADOK3", A4L, "Dokument, Kontrahent, Zapłacono, Do zapłaty" } } },
        { "WIKON",
            { "Zakres drukowania", "Format koperty", "Podawanie", "Kierunek drukowania",
                "Dane nadawcy", "Przesunięcie danych nadawcy[mm]" },
            { { "rapWIKON1", A4, "Wizytówka - Dane podstawowe" },
                { "rapWIKON2", A4, "Wizytówka - Pełna" },
                { "rapKOKON1", A4L, "Adres na kopercie" } } },
        { "SWKON", {},
            { { "rapSWKON1", A4, "NIP, Nazwa, Adres" },
                { "rapSWKON2", A4L, "NIP, Nazwa, Adres, Telefon, Faks" },
                { "rapSWKON3", A4, "NIP, Nazwa, Adres, Telefon, E-Mail" },
                { "rapSWKON4", A4L, "NIP, Nazwa, Adres, Telefon, E-Mail, Bank" } } },
        { "WIPRO", { "Zakres drukowania" }, { { "rapWIPRO1", A4, "Wywieszka - Standard" } } },
        { "SWPRO", {},
            { { "rapSWPRO1", A4, "Symbol, Nazwa, Cena netto, St.VAT, Cena brutto" },
                { "rapSWPRO2", A4, "Nr katal., Nazwa, Cena netto, St.VAT, Cena brutto" },
                { "rapSWPRO3", A4, "Symbol, Nr katal., Nazwa, Cena, Rysunek - 2 kolumny" } } },
        { "SWKLA", {}, { { "rapSWKLA1", A4, "Klasyfikacja, Symbol, Nazwa, Uwagi" } } },
        { "FAPOZ", {},
            { { "rapFAPOZ1", A4, "Dokument, Kontrahent, Produkt, Wart netto" },
                { "rapFAPOZ2", A4, "Dokument, Kontrahent, Produkt, Wart brutto" } } },
        { "SPDOK",
            { "Rejestr", "Od daty", "Do daty", "Dokument", "Grupa kontrahentów", "Kontrahent",
                "Sortuj wg kolumny", "Porządek sortowania" },
            { { "rapFADOK1", A4, "Dokument, Wart.netto, VAT, brutto" },
                { "rapFADOK2", A4L, "Dokument, Kontrahent, Wart.netto, VAT, Brutto" },
                { "rapFADOK4", A4L, "Dokument, NIP, Nazwa, adres kontr., Netto, VAT, Brutto" },
                { "rapFADOK3", A4L, "Dokument, Kontrahent, Zapłacono, Do zapłaty" } } },
        { "SPKON",
            { "Rejestr", "Tytuł raportu", "Od daty", "Do daty", "Dokument", "Płatność",
                "Grupa kontrahentów", "Kontrahent", "Sortuj wg kolumny", "Porządek sortowania" },
            { { "rapSPKON1", A4, "Dokument, Wartość netto, VAT, brutto" },
                { "rapSPKON3", A4L, "Dokument, Nazwa towaru/usługi, Wartość netto, VAT, brutto" },
                { "rapSPKON2", A4L, "Dokument, Kontrahent, Zapłacono, Do zapłaty" } } },
        { "SPPRO", kSaleParams,
            { { "rapSPPRO1", A4, "Dokument, Kontrahent, Wartość netto, VAT, brutto" } } },
        { "SPWYR", kSaleParams,
            { { "rapSPWYR1", A4, "Dokument, Kontrahent, Ilość, j.m., Wartość netto" } } },
        { "SPNAR", { "Rejestr", "Rok" },
            { { "rapSPNAR1", A4, "Rok, Miesiąc, Wartość Netto, VAT, Brutto" },
                { "rapSPNAR2", A4L, "Rok, Miesiąc, Netto, VAT, Brutto, Narastająco" } } },
        { "SPNOT", { "Rejestr", "Miesiąc" },
            { { "rapSPNOT1", A4, "Wartość Netto, VAT, Brutto" } } },
        { "GRPRO", kSummaryParams,
            { { "rapGRPRO1", A4, "Nazwa produktu, Liczba sprzedaży, Ilość, Jm, Netto" } } },
        { "GRKON", kSummaryParams,
            { { "rapGRKON1", A4, "Nazwa kontrahenta, Liczba sprzedaży, Wartość netto" } } },
    };
    return m;
}

const MaskEntry *findMask(const QString &mask)
{
    for (const MaskEntry &e : masks())
        if (mask == QLatin1String(e.mask))
            return &e;
    return nullptr;
}

// An exact, case-sensitive match against each listed mask.
bool in(const QString &mask, std::initializer_list<const char *> list)
{
    for (const char *m : list)
        if (mask == QLatin1String(m))
            return true;
    return false;
}

// A fixed list in the "LIST key;text|key;text" form that the combo parameters use.
const QString kDocumentKinds = QStringLiteral(
    "LIST FVAT;Faktura VAT|KFVAT;Korekta Faktury VAT|FWDT;Faktura VAT WDT|KFWDT;Korekta Faktury "
    "VAT WDT|FPRO;Pro Forma|NOTA;Nota księgowa");

QString sortList(const QString &mask)
{
    const QString texts[10] = { QStringLiteral("Rodzaj dokumentu"),
        QStringLiteral("Numer dokumentu"), QStringLiteral("Data wystawienia"),
        QStringLiteral("Nazwa kontrahenta"), QStringLiteral("Wartość Netto"),
        QStringLiteral("Kwota VAT"), QStringLiteral("Wartość brutto"), QStringLiteral("Zapłacono"),
        QStringLiteral("Do zapłaty"), QStringLiteral("Data zapłaty") };
    // Pairs values[i] with texts[i] for all ten texts, so every value list passed in must have at
    // least ten entries; the default list begins "LIST 2;Rodzaj dokumentu|3;Numer dokumentu".
    const auto build = [&](const QList<int> &values) {
        QStringList entries;
        for (int i = 0; i < 10; ++i)
            entries << QString::number(values[i]) + QLatin1Char(';') + texts[i];
        return QStringLiteral("LIST ") + entries.join(QLatin1Char('|'));
    };
    if (mask == QLatin1String("SPDOK"))
        return build({ 2, 3, 4, 9, 11, 12, 13, 14, 15, 21 });
    if (mask == QLatin1String("SPWYR"))
        return QStringLiteral(
            "LIST 4;Rodzaj dokumentu|6,5;Numer dokumentu|5;Data wystawienia|8;Symbol "
            "kontrahenta|9;Nazwa kontrahenta|13,5;Nazwa towaru/usługi|21,9,5;Wartość Netto");
    if (mask == QLatin1String("GRPRO"))
        return QStringLiteral(
            "LIST 1;Liczba sprzedaży|2;Symbol produktu|3;Nazwa produktu|4;Ilość|5;Jednostka "
            "miary|6;Średnia cena netto|7;Stawka VAT|8;Średnia cena brutto|9;Wartość "
            "netto|10;Wartość VAT|11;Wartość brutto");
    if (mask == QLatin1String("GRKON"))
        return QStringLiteral("LIST 1;Liczba sprzedaży|2;Symbol kontrahenta|3;Nazwa "
                              "kontrahenta|4;Wartość sp.netto|5;Kwota VAT|6;Wartość sp.brutto");
    // Used for every other mask that has a sort parameter, which here means SPKON and SPPRO; it
    // differs from SPDOK's list from the fourth value on.
    return build({ 2, 3, 4, 8, 9, 10, 11, 12, 13, 17 });
}

// A report argument as a whole number (a key), when it is one.
std::optional<qint64> argKey(const QVariant &v)
{
    bool ok = false;
    const qint64 k = v.toLongLong(&ok);
    // Invalid, null and non-numeric values all give nullopt: "12" gives 12 and "abc" gives
    // nullopt.
    if (!v.isValid() || v.isNull() || !ok)
        return std::nullopt;
    return k;
}

// The registers a report offers: those the user may see.
QString registerList()
{
    // For example, hidden registers 3 and 7 add "WHERE NOT Indrsp IN (3, 7) "; with none hidden
    // there is no WHERE clause and every register is listed.
    const QString hidden = RepHiddenRegistersIn(QStringLiteral("Indrsp"), RepHiddenRegisters());
    return QStringLiteral("SELECT Indrsp, Nazwa FROM swrsp ")
        + (hidden.isEmpty() ? QString() : QStringLiteral("WHERE NOT ") + hidden + QLatin1Char(' '))
        + QStringLiteral("ORDER BY Nazwa COLLATE POLISH, Indrsp ");
}

void addParam(vui::ReportPrintDialog &dlg, const QString &mask, const QString &label)
{
    const QString L = label;
    const QString none;
    const QVariant missing;
    // In these masks the register condition goes on the line table, fapoz, rather than on the
    // document table.
    const bool linesMask = in(mask, { "SPPRO", "SPWYR", "SPNOT", "GRPRO", "GRKON" });
    // Every report with a date range joins the documents: a line's date is its document's, and
    // the condition on the document lets the query read the documents of the range first.
    const QString dateField = QStringLiteral("fadok.datawyst");
    // Forwards to RepParamAdd with the label fixed and 0 as the seventh argument; the first flag
    // is passed through as given.
    const auto add = [&](bool remember, const char *clause, const char *editor, const QVariant &def,
                         const char *type, const QString &field, const char *op,
                         const QString &list, const QString &empty) {
        RepParamAdd(remember, L, QString::fromLatin1(clause), QString::fromLatin1(editor), def,
            QString::fromLatin1(type), 0, field, QString::fromLatin1(op), list, empty);
    };
    const auto lbl = [&](const char *text) { return L == QString::fromUtf8(text); };

    // A label matching none of the branches below adds no parameter.
    if (lbl("Od numeru") || lbl("Do numeru")) {
        // A dialog register that is not a number lists the numbers of register 0.
        const QString reg = QString::number(argKey(dlg.ParRap[0]).value_or(0));
        // The numbers are listed in the same year, month and number-value order that RepDocRange
        // walks, so a range picked here is read in the same order when printed. The default is the
        // dialog's own document, and it is not remembered.
        add(false, "WHERE", "COMBO", dlg.ParRap[1], "TEXT", QStringLiteral("fadok"), "",
            QStringLiteral("SELECT numer, numer FROM fadok WHERE indrsp = ") + reg
                + QStringLiteral(" ORDER BY rok, miesiac, Val(numer)"),
            none);
    } else if (lbl("Oryginał, Kopia")) {
        add(true, "", "COMBO", QStringLiteral("(brak)"), "TEXT", none, "",
            QStringLiteral("LIST brak;(brak)|ory;Oryginał|kop;Kopia|orykop;Oryginał/Kopia|ory+kop;"
                           "Oryginał+Kopia|ory+2kop;Oryginał+2xKopia"),
            none);
    } else if (lbl("Duplikat") || lbl("Tylko różnice korekty")) {
        add(true, "", "COMBO", QStringLiteral("Nie"), "TEXT", none, "",
            QStringLiteral("LIST Nie;Nie|Tak;Tak"), none);
    } else if (lbl("Zakres drukowania")) {
        add(true, "PARAM", "COMBO", QStringLiteral("Z"), "TEXT", none, "",
            QStringLiteral("LIST Z;Wskazany wiersz|W;Wszystkie"), none);
    } else if (lbl("Format koperty")) {
        add(true, "PARAM", "COMBO", QStringLiteral("#10"), "TEXT", none, "",
            QStringLiteral(
                "LIST #10;#10 4 1/8 x 9 1/2\u201D|DL;DL 110 x 220 mm|C6;C6 114 x 162 "
                "mm|B0; B0 132 x 220 mm|C5;C5 162 x 229 mm|B5;B5 176 x 250 mm|A4;A4 210 x 297 mm"),
            none);
    } else if (lbl("Podawanie")) {
        add(true, "PARAM", "COMBO", QStringLiteral("L"), "TEXT", none, "",
            QStringLiteral("LIST L;Z lewej strony|C;Wyśrodkowane|P;Z prawej strony"), none);
    } else if (lbl("Kierunek drukowania")) {
        add(true, "PARAM", "COMBO", QStringLiteral("P"), "TEXT", none, "",
            QStringLiteral("LIST P;Od początku strony|K;Od końca strony"), none);
    } else if (lbl("Dane nadawcy")) {
        add(true, "PARAM", "COMBO", QStringLiteral("B"), "TEXT", none, "",
            QStringLiteral("LIST B;(brak)|N;Nazwa, adres, telefon|L;Logo, nazwa, adres"), none);
    } else if (lbl("Przesunięcie danych nadawcy[mm]")) {
        add(true, "PARAM", "NUMBER", QVariant(0), "NUMER", none, "", none, none);
    } else if (lbl("Rejestr")) {
        // The default is the current register, and the empty entry stands for all registers;
        // RepVisibleRegisters later rewrites this WHERE parameter so that hidden registers stay
        // out.
        add(false, "WHERE", "COMBO", QVariant(SpRejestrBiezacy.Indrsp), "NUMBER",
            linesMask ? QStringLiteral("fapoz.Indrsp") : QStringLiteral("fadok.Indrsp"), "=",
            registerList(), QStringLiteral("... (wszystkie)"));
    } else if (lbl("Tytuł raportu")) {
        add(true, "PARAM", "TEXT", missing, "TEXT", none, "", none, none);
    } else if (lbl("Od daty")) {
        add(true, "WHERE", "DATE", missing, "DATE", dateField, ">=", none, none);
    } else if (lbl("Do daty")) {
        add(true, "WHERE", "DATE", missing, "DATE", dateField, "<=", none, none);
    } else if (lbl("Dokument")) {
        add(true, "WHERE", "COMBO", missing, "TEXT",
            mask == QLatin1String("SPPRO") ? QStringLiteral("fapoz.inddok")
                                           : QStringLiteral("fadok.inddok"),
            "=", kDocumentKinds, QStringLiteral("..."));
    } else if (lbl("Płatność")) {
        add(true, "WHERE", "COMBO", missing, "NUMBER",
            QStringLiteral("fadok.WartBrutto - fadok.Zaplacono"), ">",
            QStringLiteral("LIST 0;Niezapłacone"), QStringLiteral("..."));
    } else if (lbl("Grupa kontrahentów")) {
        add(true, "WHERE", "COMBO", missing, "NUMBER", QStringLiteral("swkon.Indgko"), "=",
            QStringLiteral(
                "SELECT Indgko, Nazwa FROM swgko ORDER BY Nazwa COLLATE POLISH, Indgko "),
            QStringLiteral("..."));
    } else if (lbl("Kontrahent")) {
        // A CLICK parameter has no list; RepParamPick opens the contractor picker for this label,
        // and the product picker for "Produkt".
        add(false, "WHERE", "CLICK", missing, "NUMBER", QStringLiteral("fadok.indkon"), "=", none,
            none);
    } else if (lbl("Grupa produktów")) {
        add(true, "WHERE", "COMBO", missing, "NUMBER", QStringLiteral("swpro.Indgpr"), "=",
            QStringLiteral(
                "SELECT Indgpr, Nazwa FROM swgpr ORDER BY Nazwa COLLATE POLISH, Indgpr "),
            QStringLiteral("..."));
    } else if (lbl("Produkt")) {
        add(false, "WHERE", "CLICK", missing, "NUMBER", QStringLiteral("fapoz.indpro"), "=", none,
            none);
    } else if (lbl("Rok")) {
        add(true, "WHERE", "COMBO", missing, "NUMBER", QStringLiteral("fadok.Rok"), "=",
            QStringLiteral("SELECT DISTINCT Rok, CStr(Rok) FROM dboko ORDER BY Rok "),
            QStringLiteral("..."));
    } else if (lbl("Miesiąc")) {
        // Defaults to the current period written as month, dot, year.
        add(true, "PARAM", "COMBO",
            QString::number(OkresMiesiac) + QLatin1Char('.') + QString::number(OkresRok), "STRING",
            QStringLiteral("fapoz.Rok"), "=", OkresComboSql, none);
    } else if (lbl("Jednostaka miary")) {
        add(true, "WHERE", "COMBO", missing, "TEXT", QStringLiteral("fapoz.Indjed"), "=",
            QStringLiteral("SELECT Indjed, Indjed FROM swjed ORDER BY Indjed "),
            QStringLiteral("..."));
    } else if (lbl("Stawka podatku VAT")) {
        add(true, "WHERE", "COMBO", missing, "TEXT", QStringLiteral("fapoz.Indvat"), "=",
            QStringLiteral("SELECT Indvat, Indvat FROM swvat ORDER BY Wartosc DESC "),
            QStringLiteral("..."));
    } else if (lbl("Sortuj wg kolumny")) {
        // The default sort key is 5 for SPWYR and 3 for every other mask.
        add(true, "ORDER", "COMBO",
            mask == QLatin1String("SPWYR") ? QStringLiteral("5") : QStringLiteral("3"), "TEXT",
            none, "", sortList(mask), none);
    } else if (lbl("Porządek sortowania")) {
        // The summary masks GRPRO and GRKON sort descending by default; all other masks sort
        // ascending.
        add(true, "SORT", "COMBO",
            in(mask, { "GRPRO", "GRKON" }) ? QStringLiteral("DESC") : QStringLiteral("ASC"), "TEXT",
            none, "", QStringLiteral("LIST ASC;Rosnąco|DESC;Malejąco"), none);
    }
}

} // namespace

bool RepIsDocumentMask(const QString &mask)
{
    // Only the five sales-document masks; these are the masks that print a batch of documents and
    // pick an account for each.
    return in(mask, { "DOKNP", "DOKBP", "DOKNS", "DOKBS", "DOKWD" });
}

const QStringList &RepMasks()
{
    // The list is built once, in table order.
    static const QStringList list = [] {
        QStringList l;
        for (const MaskEntry &e : masks())
            l << QString::fromLatin1(e.mask);
        return l;
    }();
    return list;
}

void RepTemplateList(vui::ReportPrintDialog &dlg)
{
    // The busy cursor stays up for the whole build, including the early return for an unknown
    // mask.
    vui::BusyCursor busy;
    const QString mask = dlg.MasSzab;
    const MaskEntry *entry = findMask(mask);
    // A mask that is not in the table leaves the dialog with no parameters and no templates.
    if (!entry)
        return;
    // Each step runs in its own guard, so one failing parameter is dropped without stopping the
    // rest or the template list.
    const auto quiet = [](auto &&f) {
        try {
            f();
        } catch (const std::exception &) {
        }
    };
    for (const char *label : entry->params)
        quiet([&] { addParam(dlg, mask, QString::fromUtf8(label)); });
    if (!entry->params.empty())
        quiet([&] {
            if (vui::KelParam *grid = dlg.parParam()) {
                // The dialog is not necessarily a widget; without one, the grid is filled with an
                // empty title.
                const auto *w = dynamic_cast<QWidget *>(&dlg);
                RepParamFill(*grid, w ? w->windowTitle() : QString());
            }
        });
    for (const Template &t : entry->templates)
        RepTemplateAdd(dlg, QString::fromLatin1(t.design), QString::fromLatin1(t.paper),
            QString::fromUtf8(t.title));

    if (RepIsDocumentMask(mask)) {
        // The mail context for a document is the contractor in argument 7, with 0 when that
        // argument is not a number.
        RepMailContextSet(QStringLiteral("swkon"), qint32(argKey(dlg.ParRap[7]).value_or(0)));
        // The proposed name of an exported document; a database open read-only keeps its value.
        quiet([&] {
            // Saved under "rap" followed by the user code and "ExpPlik"; the value is "FVAT Nr "
            // plus the document number.
            if (BaseDatabase.isOpen() && !BaseDatabase.readOnly())
                BaseParSave(BaseDatabase,
                    QStringLiteral("rap") + UserCode + QStringLiteral("ExpPlik"),
                    QStringLiteral("FVAT Nr ") + dlg.ParRap[1].toString());
        });
    } else if (mask == QLatin1String("WIKON")) {
        // For WIKON the contractor key is argument 0.
        RepMailContextSet(QStringLiteral("swkon"), qint32(argKey(dlg.ParRap[0]).value_or(0)));
    }
}

QString RepReportTitle(const QString &templateName, const QString &designTitle)
{
    // Only rapSPKON templates take their title from parameter 2, which is "Tytuł raportu" in the
    // SPKON list; an empty title falls back to the design's title.
    if (templateName.startsWith(QLatin1String("rapSPKON")))
        if (const RepParam *p = RepParamAt(2)) {
            const QString title = p->Wartosc.toString();
            if (!title.isEmpty())
                return title;
        }
    return designTitle;
}

QString RepExportName(const vui::ReportPrintDialog &dlg, const QString &templateName)
{
    if (RepIsDocumentMask(dlg.MasSzab)) {
        // A document with no number gets no export name; otherwise the kind comes first, or "FVAT"
        // when there is no kind, so kind "KFVAT" with number "15" gives "KFVAT Nr 15".
        const QString number = dlg.ParRap[1].toString();
        if (number.isEmpty())
            return QString();
        const QString kind = dlg.ParRap[2].toString();
        return (kind.isEmpty() ? QStringLiteral("FVAT") : kind) + QStringLiteral(" Nr ") + number;
    }
    // Other masks are named by the design's title, after RepReportTitle; a design that cannot be
    // loaded gives an empty name.
    const std::unique_ptr<report::Report> design = RepObject(templateName);
    return design ? RepReportTitle(templateName, design->title()) : QString();
}

QList<qint32> RepHiddenRegisters()
{
    return ListWykluczenia(QStringLiteral("swrsp"));
}

QString RepHiddenRegistersIn(const QString &field, const QList<qint32> &hidden)
{
    if (hidden.isEmpty())
        return QString();
    QStringList keys;
    for (const qint32 key : hidden)
        keys << QString::number(key);
    // For field "fadok.Indrsp" and hidden keys 3 and 7 this gives "fadok.Indrsp IN (3, 7)"; an
    // empty list gives an empty string, which callers treat as "nothing to exclude".
    return field + QStringLiteral(" IN (") + keys.join(QStringLiteral(", ")) + QLatin1Char(')');
}

RepVisibleRegisters::RepVisibleRegisters()
{
    auto &params = RepParams();
    // Positions start at 1. Only the first "Rejestr" parameter with a WHERE clause is handled,
    // because every path through it returns.
    for (size_t i = 1; i < params.size(); ++i) {
        RepParam &p = params[i];
        if (p.Nazwa != QLatin1String("Rejestr") || p.Klauzula != QLatin1String("WHERE"))
            continue;
        // an unreadable list throws: the run stops rather than print every register
        const QList<qint32> hidden = RepHiddenRegisters();
        m_hidden = hidden;
        const QString in = RepHiddenRegistersIn(p.Pole, hidden);
        // With no hidden registers the parameter is left alone, and the destructor restores
        // nothing unless m_position was set earlier.
        if (in.isEmpty())
            return;
        m_position = int(i);
        m_field = p.Pole;
        m_type = p.Typ;
        m_operator = p.Operator;
        // Saves the parameter's own field, type, operator and value for the destructor to put
        // back.
        m_value = p.Wartosc;
        // No value, a null value or a blank value means that all registers were chosen.
        const bool every = !p.Wartosc.isValid() || p.Wartosc.isNull()
            || p.Wartosc.toString().trimmed().isEmpty();
        bool ok = false;
        const qint64 chosen = p.Wartosc.toLongLong(&ok);
        if (!every && !(ok && hidden.contains(qint32(chosen)))) {
            m_position = 0; // a visible register stays the parameter's own condition
            return;
        }
        // "(<field> IN (hidden)) = 0": every register but the hidden ones; a hidden register
        // chosen all the same compares with -1, which no row gives
        p.Pole = QLatin1Char('(') + in + QLatin1Char(')');
        p.Typ = QStringLiteral("NUMBER");
        p.Operator = QStringLiteral("=");
        // The line added for "all registers" is remembered, so that description can remove it from
        // the run's description.
        p.Wartosc = every ? 0 : -1;
        if (every)
            m_added = p.Nazwa + QStringLiteral(" = ") + p.Tekst;
        return;
    }
}

QString RepVisibleRegisters::description(const QString &built) const
{
    if (m_added.isEmpty())
        return built;
    QStringList parts = built.split(QStringLiteral("; "));
    // Removes only the first exact match; for example, with m_added "Rejestr = A", the text
    // "Rejestr = A; Od daty = B" becomes "Od daty = B".
    parts.removeOne(m_added);
    return parts.join(QStringLiteral("; "));
}

RepVisibleRegisters::~RepVisibleRegisters()
{
    auto &params = RepParams();
    // Nothing is restored when the parameter was not rewritten, or when the list no longer reaches
    // that position.
    if (m_position <= 0 || size_t(m_position) >= params.size())
        return;
    RepParam &p = params[size_t(m_position)];
    p.Pole = m_field;
    p.Typ = m_type;
    p.Operator = m_operator;
    p.Wartosc = m_value;
}
