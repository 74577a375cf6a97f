/*
 * Writes the per-run fields of a loaded report design from the print dialog's parameters and the
 * database, choosing the work by template name. Reading and writing are split. RepFieldsRead
 * gathers database values into a RepFieldsData (a sales document's VAT table, corrected document,
 * footer, currency, issuer, payment and bank, or the accounting note's sums). RepFieldsFill then
 * writes those values and the dialog's parameters into the design's objects, and the overload
 * without data does both in turn. Almost every write runs inside step, so a missing object,
 * parameter or failing query skips only that write. The flag powtorz carries the original/copy
 * state across the repeated runs that RepCopyRuns counts.
 */
#include "reports/fields.h"

#include "core/connection.h"
#include "core/periods.h"
#include "core/regstore.h"
#include "main_window/documentkinds.h"
#include "main_window/workingstate.h"
#include "platform/report/error.h"
#include "platform/report/report.h"
#include "platform/text/vb.h"
#include "platform/ui/prompts.h"
#include "platform/ui/protocols.h"
#include "reports/catalogue.h"
#include "reports/queries.h"
#include "reports/reportcall.h"
#include "reports/words.h"
#include "sales_document/linecalc.h"

#include <QImage>

#include <cmath>
#include <exception>
#include <optional>

namespace {

// Grouped two-decimal pattern for sales-document amounts; the accounting note uses a space-grouped
// pattern of its own.
const QString kGrouped = QStringLiteral("#,##0.00");

std::function<QDate()> &todayClock()
{
    static std::function<QDate()> c;
    return c;
}

QDate today()
{
    // An empty clock means the system date; RepFieldsClockSet installs another one, which the
    // duplicate mark's date then uses.
    return todayClock() ? todayClock()() : QDate::currentDate();
}

// One step of a print-out: a design without the object, a value that is not there or a query
// that fails makes this step alone do nothing.
template <typename F> void step(F &&f)
{
    // Only std::exception is swallowed; any other throw leaves the print-out.
    try {
        f();
    } catch (const std::exception &) {
    }
}

QString money(const vtext::Currency &c)
{
    // The raw value is passed with a scale of 4, as the second argument states, and is printed
    // through kGrouped.
    return vtext::formatNumberExact(c.raw(), 4, kGrouped);
}

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// A report argument read as a whole number; nothing when it is none.
std::optional<qint32> longArg(const QVariant &v)
{
    bool ok = false;
    const qint32 n = v.toInt(&ok);
    // The value counts as absent when it is invalid, null or not convertible: "12" gives 12, while
    // "abc" gives nothing.
    if (!v.isValid() || v.isNull() || !ok)
        return std::nullopt;
    return n;
}

QString paramText(int position)
{
    const RepParam *p = RepParamAt(position);
    // The throw is meant for an enclosing step. In accountingNote it propagates out to the step
    // that wraps the whole call in RepFieldsFill.
    if (!p)
        throw std::runtime_error("parameter");
    return p->Tekst;
}

QVariant paramValue(int position)
{
    const RepParam *p = RepParamAt(position);
    if (!p)
        throw std::runtime_error("parameter");
    return p->Wartosc;
}

// The section holding VAT table row n (row 1 sits in the table's own section).
QString vatRowSection(int n)
{
    static const char *const first[]
        = { "", "", "Section9", "Section10", "Section11", "Section13" };
    // Callers pass only n ≥ 2. Rows 2–5 come from the table (5 → "Section13"), and from row 6 on
    // the name counts up from Section19: 6 → "Section19", 7 → "Section20".
    if (n >= 2 && n <= 5)
        return QString::fromLatin1(first[n]);
    return QStringLiteral("Section%1").arg(19 + n - 6);
}

bool isSalesDocument(const QString &t)
{
    static const QStringList names { QStringLiteral("rapDOKNP1"), QStringLiteral("rapDOKBP1"),
        QStringLiteral("rapDOKNS1"), QStringLiteral("rapDOKBS1"), QStringLiteral("rapDOKNP2"),
        QStringLiteral("rapDOKBP2"), QStringLiteral("rapDOKNS2"), QStringLiteral("rapDOKBS2"),
        QStringLiteral("rapDOKWD1"), QStringLiteral("rapDOKWD2") };
    return names.contains(t);
}

// ---- sales document -------------------------------------------------------------------------

} // namespace

int RepCopyRuns(const QString &copyMark)
{
    // "ory+kop" needs 2 runs and "ory+2kop" needs 3; any other mark prints once. copyMarks then
    // decides what each run shows.
    if (copyMark == QLatin1String("ory+kop"))
        return 2;
    return copyMark == QLatin1String("ory+2kop") ? 3 : 1;
}

namespace {

// This only unsuppresses marks, so a mark not chosen keeps the design's own setting. With
// "ory+2kop" the runs go: powtorz false → original, and powtorz becomes true; then copy with
// powtorz still true; then copy again. With "ory+kop" it is original, then copy with powtorz back
// to false.
void copyMarks(report::Report &r, bool &powtorz)
{
    QString v;
    step([&] { v = paramValue(3).toString(); });
    const QString ory = QStringLiteral("rapOryginal"), kop = QStringLiteral("rapKopia");
    const auto show = [&](const QString &name) { step([&] { r.setSuppressed(name, false); }); };
    if (v == QLatin1String("ory")) {
        show(ory);
    } else if (v == QLatin1String("kop")) {
        show(kop);
    } else if (v == QLatin1String("orykop")) {
        show(ory);
        show(kop);
    } else if (v == QLatin1String("ory+kop") || v == QLatin1String("ory+2kop")) {
        if (!powtorz) {
            show(ory);
            powtorz = true;
        } else {
            show(kop);
            powtorz = v == QLatin1String("ory+2kop");
        }
    }
}

const QList<std::pair<const char *, const char *>> &bilingualLabels()
{
    // An entry with a null English text has its label replaced outright ("Quantity" or "Unit").
    // Every other entry has its English appended to the text the design already holds.
    static const QList<std::pair<const char *, const char *>> labels {
        { "tytDokument", " / Invoice" },
        { "opisNumer", " / Number" },
        { "opisDatawyst1", " / Date of" },
        { "opisDatawyst2", " / issue" },
        { "opisDatasprz1", " / Date" },
        { "opisDatasprz2", " / of sale" },
        { "kolNabywca", " / Buyer" },
        { "opisPodstawa", " / Base of issue" },
        { "opisWYdane", " / Release document" },
        { "opisTest", " / Issued by" },
        { "kolNazwa", " / Description" },
        { "kolMenge", nullptr },
        { "kolUnit", nullptr },
        { "kolCenas", " / Unit" },
        { "kolCenasp", " / Price" },
        { "kolWartNet", " / Net" },
        { "kolWartNetto", " / Total" },
        { "kolKwota", " / VAT" },
        { "kolKwotaVAT", "/Amount" },
        { "kolWartoBrut", "/Gross" },
        { "kolBrutto", " / Total" },
        { "kolRaz", "/Total" },
    };
    return labels;
}

bool isIntraCommunity(const QString &t)
{
    return t == QLatin1String("rapDOKWD1") || t == QLatin1String("rapDOKWD2");
}

// What a sales document's fields read: the VAT table (its messages kept), the corrected
// document, the footer of the current register, the currency, the issuer and the payment, and
// for an intra-Community supply the company's town, the bank account and the total in the
// currency.
void readDocument(vui::ReportPrintDialog &dlg, const QString &t, RepFieldsData &d)
{
    // ParRap as read here: 0 register key, 1 number, 2 kind, 3 and 4 passed to RepVatTotals, 6
    // bank account key. Without a register key, only the footer and the intra-Community town and
    // bank are read.
    const QVariant *a = dlg.ParRap;
    const QString number = a[1].toString();
    const QString kind = a[2].toString();
    const std::optional<qint32> reg = longArg(a[0]);
    if (reg) {
        step([&] {
            d.vat = RepVatTotals(
                BaseDatabase, *reg, number, a[3].toString(), a[4].toString(), true);
        });
        step([&] {
            d.correctedRef
                = RepCorrectedRef(BaseDatabase, *reg, number, kind, &d.correctedRefFailure);
        });
        step([&] { d.currency = RepDocumentCurrency(BaseDatabase, *reg, number); });
        step([&] { d.issuedBy = RepIssuedBy(BaseDatabase, *reg, number); });
        step([&] { d.payment = RepPaymentTerm(BaseDatabase, *reg, number); });
    }
    // The footer comes from the current register SpRejestrBiezacy, not from the register in
    // ParRap[0].
    step([&] { d.footer = RepRegisterFooter(BaseDatabase, SpRejestrBiezacy.Indrsp); });
    if (!isIntraCommunity(t))
        return;
    step([&] { d.town = RepCompanyTown(BaseDatabase); });
    if (const std::optional<qint32> account = longArg(a[6]))
        step([&] { d.bank = RepBankAccount(BaseDatabase, *account); });
    // The currency total needs both the register and the rapDOKWD1 form; the "2" variant never
    // reads it.
    if (reg && t == QLatin1String("rapDOKWD1"))
        step([&] { d.currencyTotal = RepCurrencyTotal(BaseDatabase, *reg, number); });
}

bool salesDocument(vui::ReportPrintDialog &dlg, report::Report &r, const QString &t, bool &powtorz,
    const RepFieldsData &data)
{
    const QVariant *a = dlg.ParRap;
    const QString kind = a[2].toString();

    // The VAT table first: a document whose table cannot be printed truthfully prints nothing.
    const RepVatTable noTable;
    // When the VAT read failed, the empty table still drives the loop below, so rows 2 upward are
    // hidden and the PLN sum stays zero.
    const RepVatTable &vat = data.vat ? *data.vat : noTable;
    if (data.vat) {
        RepVatTell(vat);
        // A table that is not ok but names no missing rate still prints.
        if (!vat.ok && !vat.missingRates.isEmpty())
            return false; // the user was told which rate is missing
    }
    if (vat.rows.size() > RepVatTableRows) {
        vui::msgBox(RepVatTooManyRatesText(), vui::Buttons::Ok, vui::Icon::Exclamation);
        return false;
    }

    {
        // A failure stored while the corrected document was read is told to the user here, during
        // the fill, rather than during the read.
        std::exception_ptr failure = data.correctedRefFailure;
        RepTellFailure(failure, QString());
    }
    if (data.correctedRef)
        step([&] { r.setText(QStringLiteral("tytDoDokumentu"), *data.correctedRef); });
    step([&] { r.setText(QStringLiteral("tytDokument"), DokumentNazwa(kind)); });
    // With ParRap[5] set, the sale date prints as month and year under the label "Miesiąc".
    if (a[5].toBool()) {
        step([&] { r.setFormat(QStringLiteral("tytDatasprz"), QStringLiteral("monthYear")); });
        step([&] { r.setText(QStringLiteral("opisDatasprz1"), S("Miesiąc")); });
    }

    vtext::Currency plnSum;
    for (int n = 1; n <= RepVatTableRows; ++n) {
        const QString k = QString::number(n);
        // A row with a blank rate prints only its net and rate and adds nothing to the PLN sum.
        // Rows beyond the table's size hide their section from row 2 on, so row 1's section always
        // stays. For example, with two rates every row from 3 up is hidden.
        if (n <= vat.rows.size()) {
            const RepVatRow &row = vat.rows[n - 1];
            step([&] { r.setText(QStringLiteral("numNetto") + k, money(row.net)); });
            step([&] { r.setText(QStringLiteral("txtStawka") + k, row.rate); });
            if (!row.rate.trimmed().isEmpty()) {
                step([&] { r.setText(QStringLiteral("numVAT") + k, money(row.vat)); });
                step([&] { r.setText(QStringLiteral("numBrutto") + k, money(row.gross)); });
                step([&] { r.setText(QStringLiteral("numVATPLN") + k, money(row.vatPln)); });
                plnSum += row.vatPln;
            }
        } else if (n >= 2) {
            step([&] { r.setSuppressed(vatRowSection(n), true); });
        }
    }

    step([&] { r.setText(QStringLiteral("sumVATPLN"), money(plnSum)); });
    if (plnSum.isZero()) {
        step([&] { r.object(QStringLiteral("uwaStopka")).width = 4920; });
        QStringList hide { QStringLiteral("boxVatPLN"), QStringLiteral("kolVATPLN") };
        for (int n = 0; n <= RepVatTableRows; ++n)
            hide << QStringLiteral("linePLN%1").arg(n);
        for (int n = 1; n <= RepVatTableRows; ++n)
            hide << QStringLiteral("numVATPLN%1").arg(n);
        hide << QStringLiteral("txtKurs") << QStringLiteral("numKurs")
             << QStringLiteral("sumVATPLN");
        for (const QString &name : hide)
            step([&] { r.setSuppressed(name, true); });
    }

    if (data.footer)
        step([&] { r.setText(QStringLiteral("uwaStopka"), *data.footer); });
    // The amounts print in the unit they are kept in: złoty for an intra-Community supply (its
    // currency values have columns of their own), the document's own currency for every other
    // kind. A foreign currency is named after the amount due and after the amount in words.
    const QString currency = data.currency.value_or(QStringLiteral("PLN"));
    // linecalc::walutaKwot picks the unit the amounts are kept in from the kind and the document
    // currency; a missing currency is taken as PLN.
    const QString amountsIn = linecalc::walutaKwot(kind, currency);
    const bool inPln = amountsIn == QLatin1String("PLN");
    // rapDOKWD1 writes opisWaluta itself below, and only when its currency is not euro.
    if (t != QLatin1String("rapDOKWD1"))
        step([&] { r.setText(QStringLiteral("opisWaluta"), amountsIn); });
    if (data.vat)
        step([&] {
            // For amounts in PLN the words name no currency; otherwise they name the unit, for
            // example "USD".
            r.setText(QStringLiteral("txtSlownie"),
                S("Słownie: ") + KwotaSlownie(vat.total, inPln ? QString() : amountsIn));
        });
    if (data.issuedBy)
        step([&] { r.setText(QStringLiteral("rapWystawil"), *data.issuedBy); });
    if (data.payment)
        step([&] { r.setText(QStringLiteral("rapPlatnosc"), *data.payment); });

    copyMarks(r, powtorz);

    step([&] {
        // Only the exact text "Tak" prints the duplicate line, dated with today(). A missing
        // parameter throws and skips the whole step.
        if (paramText(4) != QLatin1String("Tak"))
            return;
        r.setText(QStringLiteral("tytDuplikat"),
            S("DUPLIKAT DOKUMENTU - data wystawienia: ") + vtext::formatShortDate(today()));
        r.setSuppressed(QStringLiteral("tytDuplikat"), false);
    });

    if (isIntraCommunity(t)) {
        if (data.town)
            step([&] { r.setText(QStringLiteral("tytMiejsce"), *data.town); });
        step([&] {
            // The replacements are case-sensitive and applied in list order. "przelew " keeps its
            // trailing space, so it does not also catch "przelewem", which has an entry of its
            // own.
            static const QList<std::pair<QString, QString>> glosses {
                { S("Gotówka"), S("Gotówka (cash)") }, { S("gotówka"), S("gotówka (cash)") },
                { S("gotówką"), S("gotówką (cash)") }, { S("Przelew"), S("Przelew (transfer)") },
                { S("przelew "), S("przelew (transfer) ") },
                { S("przelewem"), S("przelewem (transfer)") }
            };
            QString text = r.text(QStringLiteral("rapPlatnosc"));
            for (const auto &[pl, en] : glosses)
                text.replace(pl, en);
            r.setText(QStringLiteral("rapPlatnosc"), text);
        });
        if (data.bank)
            step([&] { r.setText(QStringLiteral("rapBank"), *data.bank); });
        if (t == QLatin1String("rapDOKWD1")) {
            // The form is laid out for euro; a supply invoiced in another currency names its own
            // wherever the form names the currency.
            const QString due = currency == QLatin1String("PLN") ? QStringLiteral("EUR") : currency;
            if (due != QLatin1String("EUR")) {
                step([&] { r.setText(QStringLiteral("opisWaluta"), due); });
                step([&] { r.setText(QStringLiteral("kolCenasp"), S("jedn. ") + due); });
                step([&] { r.setText(QStringLiteral("kolWartNetto"), due); });
            }
            if (const std::optional<vtext::Currency> &total = data.currencyTotal) {
                // The total printed is the amount the words state.
                step([&] { r.setText(QStringLiteral("numRazemWal"), money(*total)); });
                step([&] {
                    r.setText(QStringLiteral("txtSlownie"),
                        S("Słownie (in words): ") + KwotaSlownie(*total, due));
                });
            }
        }
    }

    // Variant "2" names such as rapDOKNP2 print the "1" design but get the English labels here;
    // rapDOKWD2 is excluded.
    if (t.endsWith(QLatin1Char('2')) && t != QLatin1String("rapDOKWD2")) {
        for (const auto &[name, english] : bilingualLabels())
            step([&] {
                const QString n = QString::fromLatin1(name);
                if (!english)
                    r.setText(n,
                        n == QLatin1String("kolMenge") ? QStringLiteral("Quantity")
                                                       : QStringLiteral("Unit"));
                else
                    r.setText(n, r.text(n) + QString::fromLatin1(english));
            });
    }
    return true;
}

// ---- the other print-outs -------------------------------------------------------------------

void registerHeading(report::Report &r, const QString &name)
{
    step([&] { r.setText(QStringLiteral("ptyRejestr"), QStringLiteral("Rejestr: ") + name); });
}

// The note's sums of one register, or of every register the user may see: with registers
// hidden from the user the whole is the sum of the visible ones.
void noteSums(const QString &part, qint32 regKey, const QString &period,
    const QList<qint32> &hidden, RepNoteTotals &sums, QString &note)
{
    // A hidden register sums to nothing. A visible register, or any key when nothing is hidden, is
    // summed by one call that also fills note. Only "all registers" with hidden ones loops over
    // the visible registers, and in that case note is left untouched.
    if (regKey > 0 && hidden.contains(regKey)) {
        sums = RepNoteTotals(); // a register hidden from the user adds nothing
        return;
    }
    if (regKey > 0 || hidden.isEmpty()) {
        RepNoteSums(BaseDatabase, part, regKey, period, sums, note);
        return;
    }
    sums = RepNoteTotals();
    // Null values are skipped, and the first non-null value starts the sum: net values null, 10
    // and 5 give 15.
    const auto add = [](QVariant &sum, const QVariant &v) {
        if (!v.isValid() || v.isNull())
            return;
        const vtext::Currency c = v.value<vtext::Currency>();
        sum = QVariant::fromValue(
            sum.isValid() && !sum.isNull() ? sum.value<vtext::Currency>() + c : c);
    };
    dao::Recordset rs
        = BaseDatabase.openRecordset(QStringLiteral("SELECT Indrsp FROM swrsp WHERE NOT ")
            + RepHiddenRegistersIn(QStringLiteral("Indrsp"), hidden)
            + QStringLiteral(" ORDER BY Indrsp"));
    for (; !rs.eof(); rs.moveNext()) {
        RepNoteTotals one;
        QString registerNote; // a note of one register does not speak for all of them
        RepNoteSums(BaseDatabase, part, rs.value(0).toInt(), period, one, registerNote);
        add(sums.net, one.net);
        add(sums.vat, one.vat);
        add(sums.gross, one.gross);
    }
}

// The note's three parts and the objects of their net, VAT and gross sums.
const std::array<std::pair<const char *, std::array<const char *, 3>>, 3> &noteParts()
{
    // The order matters: readNote keeps the note of the last part, "razem", as the whole's note.
    static const std::array<std::pair<const char *, std::array<const char *, 3>>, 3> parts { {
        { "towary", { "numNettow", "numVATtow", "numBrutow" } },
        { "uslugi", { "numNetusl", "numVATusl", "numBruusl" } },
        { "razem", { "sumNetto0", "sumVAT0", "sumBrutto0" } },
    } };
    return parts;
}

// What the accounting note's fields read: the three parts of the month chosen, of the register
// chosen, and the whole's note.
void readNote(const std::optional<QList<qint32>> &hidden, RepFieldsData &d)
{
    // With no hidden-register list (reading it failed, or it was never read), no sums are read and
    // the note prints its bare design.
    if (!hidden)
        return;
    QVariant reg;
    QString period;
    try {
        reg = paramValue(1);
        period = paramValue(2).toString();
    } catch (const std::exception &) {
        return;
    }
    // A register parameter that is not a whole number, such as "... (wszystkie)", becomes 0 and so
    // stands for every visible register.
    const qint32 regKey = longArg(reg).value_or(0);
    for (size_t i = 0; i < noteParts().size(); ++i)
        step([&] {
            RepNoteTotals sums;
            QString partNote;
            noteSums(QString::fromLatin1(noteParts()[i].first), regKey, period, *hidden, sums,
                partNote);
            // Entries stay empty when their step throws; accountingNote skips those parts.
            d.noteSums[i] = sums;
            if (i + 1 == noteParts().size())
                d.note = partNote;
        });
}

void accountingNote(report::Report &r, const RepFieldsData &data)
{
    registerHeading(r, paramText(1));
    step([&] { r.setText(QStringLiteral("rapFiltr"), S("za miesiąc: ") + paramText(2)); });
    for (size_t i = 0; i < noteParts().size(); ++i) {
        const std::optional<RepNoteTotals> &sums = data.noteSums[i];
        if (!sums)
            continue;
        const std::array<const char *, 3> &objects = noteParts()[i].second;
        const QVariant values[3] = { sums->net, sums->vat, sums->gross };
        for (size_t k = 0; k < objects.size(); ++k)
            if (values[k].isValid() && !values[k].isNull())
                step([&] {
                    const QVariant &v = values[k];
                    // Values that are not Currency are converted through a double before the exact
                    // format.
                    const qint64 raw = v.metaType() == QMetaType::fromType<vtext::Currency>()
                        ? v.value<vtext::Currency>().raw()
                        : vtext::Currency::fromDouble(v.toDouble()).raw();
                    r.setText(QString::fromLatin1(objects[k]),
                        vtext::formatNumberExact(raw, 4, QStringLiteral("# ##0.00")));
                });
    }
    step([&] { r.setText(QStringLiteral("uwaUwagi"), data.note); });
}

// The sender's distance from the envelope's left edge (the logo's left in the design).
constexpr int kEnvelopeInset = 300;

void envelope(report::Report &r, const QString &opcja)
{
    const QString box = QStringLiteral("Box1"), adr = QStringLiteral("adrAdres");
    // The margins are zeroed first because a4Height subtracts them.
    r.page().leftMargin = r.page().rightMargin = r.page().topMargin = r.page().bottomMargin = 0;
    const bool preview = opcja == QLatin1String("Podglad");
    if (!preview)
        step([&] { r.setSuppressed(box, true); });
    step([&] { r.object(adr).font.color = QColor(Qt::black); });

    const auto a4Height = [&] {
        // 209 mm in twips is 209 / 25.4 × 1440 ≈ 11849, less the zeroed margins.
        return float(209 / 25.4 * 1440) - float(r.page().topMargin + r.page().bottomMargin);
    };
    step([&] {
        const QString f = paramValue(2).toString();
        struct Size {
            const char *name;
            double bottom, right;
            int font;
        };
        // Sizes are in twips (1440 per inch); DL gives bottom 4.33 × 1440 ≈ 6235 and right 8.66 ×
        // 1440 ≈ 12470. A size that matches neither the table nor "A4" leaves the box as designed.
        static const Size sizes[]
            = { { "#10", 5940, 13680, 13 }, { "DL", 4.33 * 1440, 8.66 * 1440, 12 },
                  { "B5", 6.93 * 1440, 9.84 * 1440, 14 }, { "C5", 6.37 * 1440, 8.98 * 1440, 14 },
                  { "C6", 4.49 * 1440, 6.37 * 1440, 12 }, { "B0", 5.19 * 1440, 8.66 * 1440, 14 } };
        report::ReportObject &b = r.object(box);
        for (const Size &s : sizes)
            if (f == QLatin1String(s.name)) {
                b.setBottom(int(std::lround(s.bottom)));
                b.setRight(int(std::lround(s.right)));
                r.object(adr).font.size = s.font;
                return;
            }
        if (f == QLatin1String("A4")) {
            b.setBottom(int(std::lround(a4Height())));
            b.setRight(r.sectionWidth(QStringLiteral("Section2")));
            r.object(adr).font.size = 16;
        }
    });
    step([&] {
        const report::ReportObject &b = r.object(box);
        report::ReportObject &o = r.object(adr);
        // For DL, left = 12470 / 3 = 4156 and width = min(11467, 12470 − 4156 − 300) = 8014.
        o.top = b.bottom() / 2;
        o.left = b.right() / 3;
        // 2 × Right / 2.175 from a third of the envelope would reach past its right edge (and
        // from the end of the page past the sheet's): a long name wraps within the envelope,
        // as far from its right edge as the sender stands from its left.
        o.width = qMin(int(std::lround(2.0 * b.right() / 2.175)),
            b.right() - o.left - kEnvelopeInset);
    });

    int dy = 0, dx = 0;
    QString feed;
    step([&] {
        feed = paramValue(3).toString();
        const float h = float(r.object(box).bottom());
        float d = 0;
        // For DL, "C" centres on the sheet, giving (11849 − 6235) / 2 ≈ 2807, while "P" shifts by
        // ≈ 5614. A negative shift becomes 0, and any other feed leaves dy at 0.
        if (feed == QLatin1String("C"))
            d = (a4Height() - h) / 2;
        else if (feed == QLatin1String("P"))
            d = a4Height() - h;
        dy = d < 0 ? 0 : int(std::lround(d));
    });
    if (feed == QLatin1String("C") || feed == QLatin1String("P"))
        step([&] { r.object(adr).top += dy; });
    step([&] {
        // With "K" the address moves right by the gap between the section and the box; dx carries
        // the same offset to the sender.
        if (paramValue(4).toString() == QLatin1String("K")) {
            const int d = r.sectionWidth(QStringLiteral("Section2")) - r.object(box).right();
            r.object(adr).left += d;
            dx = d;
        }
    });

    step([&] {
        const QString sender = paramValue(5).toString();
        double shiftMm = 0;
        step([&] { shiftMm = paramValue(6).toDouble(); });
        // This converts millimetres to twips (1440 / 25.4 ≈ 56.69): a 5 mm shift gives 283.
        const int s = int(std::lround(shiftMm * 56.69));
        const QStringList lines { QStringLiteral("nagRap1"), QStringLiteral("nagRap2"),
            QStringLiteral("nagRap3") };
        const QString logo = QStringLiteral("picLogo");
        const QStringList withLogo = QStringList(lines) << logo;
        // With "N" the sender lines move left by the logo's width into its place and the logo is
        // hidden. With "L" the lines and the logo move together. Any other value hides all of
        // them.
        if (sender == QLatin1String("N")) {
            int logoWidth = 0;
            step([&] { logoWidth = r.object(logo).width; });
            for (const QString &n : lines)
                step([&] {
                    report::ReportObject &o = r.object(n);
                    o.top += dy;
                    o.left = o.left - logoWidth + dx + (shiftMm != 0 ? s : 0);
                });
            step([&] { r.setSuppressed(logo, true); });
        } else if (sender == QLatin1String("L")) {
            for (const QString &n : withLogo)
                step([&] {
                    report::ReportObject &o = r.object(n);
                    o.top += dy;
                    o.left += dx + (shiftMm != 0 ? s : 0);
                });
        } else {
            for (const QString &n : withLogo)
                step([&] { r.setSuppressed(n, true); });
        }
    });
    // Each envelope carries the sender's logo, so it is set with the details, not the page header
    // (the style left picLogo shown only when the logo is printed).
    step([&] {
        // The logo is read only when picLogo is still shown; image data that does not decode
        // leaves the design's picture.
        if (r.isSuppressed(QStringLiteral("picLogo")))
            return;
        const QImage logo = QImage::fromData(LogoRead(BaseDatabase));
        if (!logo.isNull())
            r.setFormatCallback(QStringLiteral("Section3"), [logo](report::FormatContext &c) {
                c.setPicture(QStringLiteral("picLogo"), logo);
            });
    });
    // In preview the box outline is moved by the same offsets, so it still frames the shifted
    // address.
    if (preview)
        step([&] {
            report::ReportObject &b = r.object(box);
            b.top += dy;
            b.left += dx;
        });
}

// The two-column product list: one picture object per record, read from the product's picture
// path; only the first hundred products get their picture.
void productPictures(report::Report &r)
{
    // "<Dokumenty>" in a picture path is replaced by the folder taken from the settings.
    r.setPathResolver([](const QString &path) {
        QString p = path;
        p.replace(QStringLiteral("<Dokumenty>"), RegSettings().FolderDokumenty);
        return p;
    });
    r.setFormatCallback(QStringLiteral("Section3"), [](report::FormatContext &c) {
        const int n = c.recordNumber();
        // Records 1–100 keep their picture. Record 101 shows the message once, and every record
        // from 101 on has picRys suppressed.
        if (n < 101)
            return;
        if (n == 101)
            vui::msgBox(
                S("Przekroczony zakres pozycji raportu. Raport może zawierać do 100 pozycji. "
                  "Dla pozycji większych od 100 rysunki nie są drukowane. Zmniejsz liczbę "
                  "pozycji raportu i spróbuj ponownie."),
                vui::Buttons::Ok, vui::Icon::Information);
        c.object(QStringLiteral("picRys")).suppressed = true;
    });
}

} // namespace

void RepFieldsClockSet(std::function<QDate()> c)
{
    todayClock() = std::move(c);
}

QString RepVatTooManyRatesText()
{
    return S(
        "Dokument zawiera więcej stawek VAT niż mieści tabela wydruku. Wydruk dokumentu został "
        "przerwany.");
}

RepFieldsData RepFieldsRead(vui::ReportPrintDialog &dlg, const QString &t,
    const std::optional<QList<qint32>> &hiddenRegisters)
{
    RepFieldsData d;
    // Only sales documents and rapSPNOT1 read anything; every other template gets an empty
    // RepFieldsData.
    if (isSalesDocument(t))
        readDocument(dlg, t, d);
    else if (t == QLatin1String("rapSPNOT1"))
        readNote(hiddenRegisters, d);
    return d;
}

bool RepFieldsFill(vui::ReportPrintDialog &dlg, report::Report &r, const QString &t,
    const QString &opcja, bool &powtorz)
{
    // the user's hidden registers before the read: reading them may write the user's default list
    std::optional<QList<qint32>> hidden;
    if (t == QLatin1String("rapSPNOT1"))
        step([&] { hidden = RepHiddenRegisters(); });
    RepFieldsData data;
    {
        std::optional<RepRead> read;
        // The RepRead lives only for the block around the read and ends before the fill. If
        // opening it fails, the read still runs without it.
        step([&] { read.emplace(BaseDatabase); });
        data = RepFieldsRead(dlg, t, hidden);
    }
    return RepFieldsFill(dlg, r, t, opcja, powtorz, data);
}

bool RepFieldsFill(vui::ReportPrintDialog &dlg, report::Report &r, const QString &t,
    const QString &opcja, bool &powtorz, const RepFieldsData &data)
{
    // Only a sales document can return false, stopping the print.
    if (isSalesDocument(t))
        return salesDocument(dlg, r, t, powtorz, data);

    if (t == QLatin1String("rapDOKWZ1")) {
        step([&] {
            r.setText(QStringLiteral("tytDoDokumentu"),
                QStringLiteral("do dokumentu: ") + DokumentNazwa(dlg.ParRap[2].toString())
                    + QStringLiteral(" Nr ") + dlg.ParRap[1].toString());
        });
    } else if (t.startsWith(QLatin1String("rapFADOK")) && t.size() == 9 && t[8] >= QLatin1Char('1')
        && t[8] <= QLatin1Char('4')) {
        // The mask decides where the register heading comes from: FADOK uses the current register,
        // SPDOK uses parameter 1. Any other mask writes no heading.
        if (dlg.MasSzab == QLatin1String("FADOK")) {
            registerHeading(r, SpRejestrBiezacy.Nazwa);
            if (SpRejestrBiezacy.MiesiacVAT) {
                step([&] { r.setText(QStringLiteral("kolDatasprz"), S("Miesiąc sprz.")); });
                step([&] {
                    r.setFormat(QStringLiteral("datDatasprz"), QStringLiteral("monthYear"));
                });
            }
        } else if (dlg.MasSzab == QLatin1String("SPDOK")) {
            step([&] { registerHeading(r, paramText(1)); });
        }
    } else if (t == QLatin1String("rapFAPOZ1") || t == QLatin1String("rapFAPOZ2")) {
        registerHeading(r, SpRejestrBiezacy.Nazwa);
    } else if (t == QLatin1String("rapSPNAR1") || t == QLatin1String("rapSPNAR2")
        || t == QLatin1String("rapGRPRO1") || t == QLatin1String("rapSPPRO1")
        || t == QLatin1String("rapSPWYR1") || t == QLatin1String("rapGRKON1")) {
        // The summary by contractor is headed like its twin by product.
        step([&] { registerHeading(r, paramText(1)); });
    } else if (t == QLatin1String("rapSPKON1") || t == QLatin1String("rapSPKON2")
        || t == QLatin1String("rapSPKON3")) {
        // The title is replaced before the heading; each write has its own step, so a failed title
        // still leaves the heading.
        step([&] { r.setTitle(RepReportTitle(t, r.title())); });
        step([&] { registerHeading(r, paramText(1)); });
    } else if (t == QLatin1String("rapSPNOT1")) {
        step([&] { accountingNote(r, data); });
    } else if (t == QLatin1String("rapWIKON1")) {
        // rapWIKON2 prints the same design but keeps these two sections shown.
        step([&] { r.setSuppressed(QStringLiteral("Section8"), true); });
        step([&] { r.setSuppressed(QStringLiteral("Section10"), true); });
    } else if (t == QLatin1String("rapKOKON1")) {
        envelope(r, opcja);
    } else if (t == QLatin1String("rapSWPRO3")) {
        step([&] { productPictures(r); });
    }
    return true;
}
