// The checks before a save: one table of cases over a valid document changed one way each (the
// first failing check, its message, icon and focus, the questions asked and their answers), and
// the questions about the stored documents (an earlier issue date, a closed stored document) and
// the real look-ups on a database made by the structure tool.

#include "core/connection.h"
#include "core/usersfixture.h"
#include "forms_common/records.h"
#include "main_window/workingstate.h"
#include "platform/text/vb.h"
#include "sales_document/savechecks.h"
#include "support/uiharness.h"

#include <QtTest>

#include <functional>

using salesdoc::Korekta;
using salesdoc::LineRow;
using salesdoc::SaveCheckInput;
using salesdoc::SaveCheckResult;
using salesdoc::SaveCheckServices;
using uitest::ScriptedPrompts;
using vtext::Currency;

namespace {

// The stored data the fakes answer from.
struct Stored {
    // Answer of the period fake; false makes check 4 fail without a box of its own.
    bool periodOk = true;
    bool monthClosed = false;
    // Payment form without a due term: check 10 does not ask.
    bool bezTerminu = false;
    // Makes every correction lookup return false, which check 12 treats as a stop without a
    // message.
    bool lookupFails = false;
    // (kind, number) of a corrected document -> its correction.
    QHash<QString, Korekta> corrections;
    QStringList lookedUp; // "kind|number" of each correction look-up
};

// The services capture s by reference, so the Stored must outlive every call through them, as each
// test's local Stored does. The period fake reports the date's year and month, which are later
// compared as 2024 and 3.
SaveCheckServices fakes(Stored &s)
{
    SaveCheckServices f;
    f.okres = [&s](const QDate &date, qint16 &year, quint8 &month) {
        year = qint16(date.year());
        month = quint8(date.month());
        return s.periodOk;
    };
    f.zamkniety = [&s](qint32, quint8, qint16) { return s.monthClosed; };
    f.bezTerminu = [&s](qint32) { return s.bezTerminu; };
    f.bylKorygowany
        = [&s](qint32, const QString &kind, const QString &number, std::optional<Korekta> &k) {
              // The key is recorded before a failure is simulated, so correctionLookups sees every
              // attempt, failed or not.
              s.lookedUp << kind + QLatin1Char('|') + number;
              if (s.lookupFails)
                  return false;
              const auto it = s.corrections.constFind(kind + QLatin1Char('|') + number);
              // A key missing from corrections leaves k untouched and still returns true, meaning
              // "looked up, not corrected".
              if (it != s.corrections.constEnd())
                  k = *it;
              return true;
          };
    return f;
}

LineRow line(const char *netto, const char *brutto)
{
    LineRow r;
    r.lp = QStringLiteral("1");
    r.nazwa = QStringLiteral("Usługa");
    r.wartoscNetto = QString::fromUtf8(netto);
    r.wartoscBrutto = QString::fromUtf8(brutto);
    return r;
}

// An invoice that passes every check.
SaveCheckInput valid()
{
    SaveCheckInput in;
    in.indrsp = 1;
    in.podstawaVat = QStringLiteral("NETTO");
    in.numer = QStringLiteral("7/2024");
    in.datawyst = QDate(2024, 3, 14);
    in.datasprz = QDate(2024, 3, 14);
    in.konIndkon = 5;
    in.indfpl = 1;
    in.dniEnabled = true;
    in.dni = QStringLiteral("14");
    in.terPlat = QStringLiteral("28.03.2024");
    in.indwal = QStringLiteral("PLN");
    in.razVAT = *Currency::parse(QStringLiteral("23,00"));
    in.inddok = QStringLiteral("FVAT");
    in.uwagi = QString();
    // Two lines, both positive on both bases, so check 17 only fires when a case adds a line.
    in.poz = { line("100,00", "123,00"), line("50,00", "61,50") };
    return in;
}

// Turns the invoice into a correction of FVAT 3/2024. The remarks carry a reason after the prompt,
// so check 16 passes unless a case changes them, and the single negative line shows that check 17
// skips corrections.
void asCorrection(SaveCheckInput &in)
{
    in.inddok = QStringLiteral("KFVAT");
    in.korInddok = QStringLiteral("FVAT");
    in.korNumer = QStringLiteral("3/2024");
    in.korDatawyst = QDate(2024, 3, 1);
    in.uwagi = QStringLiteral("Powód korekty: zwrot towaru");
    in.poz = { line("-100,00", "-123,00") };
}

// Question texts shared by several cases, compared exactly with the last box shown.
const QString kAsk8
    = QStringLiteral("Dokument nie ma ustalonego terminu płatności. Chcesz zapisać dokument?");
const QString kAsk10
    = QStringLiteral("Dokument nie ma określonego terminu płatności. Zapisać dokument?");
const QString kAsk17
    = QStringLiteral("Dokument zawiera pozycje o zerowej lub ujemnej wartości. Zapisać dokument?");
const QString kKurs = QStringLiteral(
    "Dla dokumentów w walutach obcych wymagane jest wprowadznie kursu, celem obliczenia wartości "
    "podatku VAT wyrażonego w PLN. Wprowadź kurs waluty i spróbuj ponownie");

struct Case {
    using Change = std::function<void(SaveCheckInput &, Stored &)>;
    Case(const char *n, Change ch, QList<vui::Answer> a, int c, QString m = {},
        vui::Icon i = vui::Icon::None, QString f = {})
        : name(n)
        , change(std::move(ch))
        , answers(std::move(a))
        , check(c)
        , message(std::move(m))
        , icon(i)
        , focus(std::move(f))
    {
    }
    const char *name;
    Change change;
    QList<vui::Answer> answers; // to the questions asked, in order
    // The number of the check the save stops at, as SaveCheckResult::check reports it.
    int check; // 0: passes
    // Compared with the last box in the prompt log; when empty, no box is expected at all.
    QString message; // the last box shown (empty: none of ours)
    vui::Icon icon;
    // The field SaveChecks asks to focus; empty means none.
    QString focus;
};

} // namespace

class TestSaveChecks : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function, so box titles can be compared with the program title.
    void init() { vui::setProgramTitle(QStringLiteral("Velonis VAT")); }

    // One table over valid(): each case changes the input or the fakes once, then the loop checks
    // where SaveChecks stops, the boxes and answers, the focus and the extra result fields. The
    // cases are listed in the order the checks run, starting with 18 and 19.
    void checksInOrder()
    {
        using A = vui::Answer;
        using I = vui::Icon;
        namespace f = salesdoc::focus;
        const QList<Case> cases {
            { "valid", {}, {}, 0, {} },
            { "18 no kind, checked first",
                [](auto &in, auto &) {
                    // The number is cleared too: kind is checked first, so the box is about the
                    // kind, not the number.
                    in.inddok.clear();
                    in.numer.clear();
                },
                {}, 18, QStringLiteral("Wprowadź rodzaj dokumentu i spróbuj ponownie."),
                I::Information, f::Dok },
            { "19 no currency",
                [](auto &in, auto &) {
                    in.indwal.clear();
                    in.numer.clear();
                },
                {}, 19, QStringLiteral("Wprowadź walutę dokumentu i spróbuj ponownie."),
                I::Information, f::Indwal },
            { "1 no number",
                [](auto &in, auto &) {
                    in.numer.clear();
                    in.konIndkon = 0; // a later failure does not show
                },
                {}, 1, QStringLiteral("Wprowadź numer dokumentu i spróbuj ponownie."),
                I::Information, {} },
            { "2 no issue date", [](auto &in, auto &) { in.datawyst = QDate(); }, {}, 2,
                QStringLiteral("Wprowadź datę wystawienia dokumentu i spróbuj ponownie."),
                I::Information, f::Datawyst },
            { "3 no sale date", [](auto &in, auto &) { in.datasprz = QDate(); }, {}, 3,
                QStringLiteral("Wprowadź datę sprzedaży i spróbuj ponownie."), I::Information,
                f::Datasprz },
            { "4 no period (its own message)", [](auto &, auto &s) { s.periodOk = false; }, {}, 4,
                {} },
            { "5 closed month", [](auto &, auto &s) { s.monthClosed = true; }, {}, 5,
                QStringLiteral("Dokument należy do zamkniętego miesiąca. Zapis zabroniony."),
                I::Exclamation, {} },
            { "6 no buyer", [](auto &in, auto &) { in.konIndkon = 0; }, {}, 6,
                QStringLiteral("Wprowadź nabywcę (kontrahenta) i spróbuj ponownie."),
                I::Information, {} },
            { "7 no payment form, No", [](auto &in, auto &) { in.indfpl.reset(); }, { A::No }, 7,
                QStringLiteral("Dokument nie ma określonego sposobu zapłaty. Chcesz zdefiniować "
                               "teraz formy płatności?"),
                I::Question, {} },
            { "8 days 0, No", [](auto &in, auto &) { in.dni = QStringLiteral("0"); }, { A::No }, 8,
                kAsk8, I::Question, f::Dni },
            { "8 days not a number, Yes", [](auto &in, auto &) { in.dni = QStringLiteral("abc"); },
                { A::Yes }, 0, kAsk8, I::Question },
            { "8 not asked with the days box disabled",
                [](auto &in, auto &) {
                    // With the days box disabled, an empty value asks nothing.
                    in.dni.clear();
                    in.dniEnabled = false;
                },
                {}, 0, {} },
            { "9 no lines", [](auto &in, auto &) { in.poz = { LineRow() }; }, {}, 9,
                QStringLiteral("Wprowadź pozycje dokumentu i spróbuj ponownie."), I::Information,
                {} },
            { "10 no term text, No", [](auto &in, auto &) { in.terPlat.clear(); }, { A::No }, 10,
                kAsk10, I::Question, f::Terplat },
            { "10 no term text, Yes", [](auto &in, auto &) { in.terPlat.clear(); }, { A::Yes }, 0,
                kAsk10, I::Question },
            { "10 skipped for a form without due term",
                [](auto &in, auto &s) {
                    in.terPlat.clear();
                    s.bezTerminu = true;
                },
                {}, 0, {} },
            { "11 EUR with VAT 0 needs no rate",
                [](auto &in, auto &) {
                    // A foreign currency with VAT 0 has no VAT to convert, so no rate is asked
                    // for.
                    in.indwal = QStringLiteral("EUR");
                    in.razVAT = Currency();
                },
                {}, 0, {} },
            { "11 EUR with VAT and no rate",
                [](auto &in, auto &) { in.indwal = QStringLiteral("EUR"); }, {}, 11, kKurs,
                I::Exclamation, f::Kurs },
            { "11 EUR with VAT and rate 0",
                [](auto &in, auto &) {
                    in.indwal = QStringLiteral("EUR");
                    // A rate of 0 is treated like a missing rate.
                    in.kurs = 0.0;
                },
                {}, 11, kKurs, I::Exclamation, f::Kurs },
            { "11 EUR with a rate",
                [](auto &in, auto &) {
                    in.indwal = QStringLiteral("EUR");
                    in.kurs = 4.3215;
                },
                {}, 0, {} },
            { "11 zł is the home currency",
                [](auto &in, auto &) { in.indwal = QStringLiteral("zł"); }, {}, 0, {} },
            { "11 pln in lower case is not",
                [](auto &in, auto &) { in.indwal = QStringLiteral("pln"); }, {}, 11, kKurs,
                I::Exclamation, f::Kurs },
            { "12 corrected",
                [](auto &, auto &s) {
                    // The fake finds a correction under the document's current kind and number.
                    s.corrections.insert(QStringLiteral("FVAT|7/2024"),
                        Korekta { QStringLiteral("KFVAT"), QStringLiteral("1/2024") });
                },
                {}, 12,
                QStringLiteral("Dokument był korygowany dokumentem: KFVAT Numer 1/2024. Dokument "
                               "nie może zostać poprawiony. Popraw lub usuń korektę dokumentu."),
                I::Information, {} },
            { "12 corrected under its stored number and kind",
                [](auto &in, auto &s) {
                    // The opened kind and number differ from the current ones, and the correction
                    // is stored only under them, so the lookup must use these too.
                    in.popNumer = QStringLiteral("6/2024");
                    in.popInddok = QStringLiteral("FVNP");
                    s.corrections.insert(QStringLiteral("FVNP|6/2024"),
                        Korekta { QStringLiteral("KFVNP"), QStringLiteral("2/2024") });
                },
                {}, 12,
                QStringLiteral("Dokument był korygowany dokumentem: KFVNP Numer 2/2024. Dokument "
                               "nie może zostać poprawiony. Popraw lub usuń korektę dokumentu."),
                I::Information, {} },
            { "12 a failed look-up stops the save", [](auto &, auto &s) { s.lookupFails = true; },
                {}, 12, {} },
            { "13 correction without corrected kind",
                [](auto &in, auto &) {
                    asCorrection(in);
                    in.korInddok.clear();
                },
                {}, 13,
                QStringLiteral(
                    "Wprowadź nazwę dokumentu podlegającego korekcie i spróbuj ponownie."),
                I::Information, f::DokKor },
            { "14 correction without corrected number",
                [](auto &in, auto &) {
                    asCorrection(in);
                    in.korNumer.clear();
                },
                {}, 14,
                QStringLiteral(
                    "Wprowadź numer dokumentu podlegającego korekcie i spróbuj ponownie."),
                I::Information, f::KorNumer },
            { "15 correction without corrected date",
                [](auto &in, auto &) {
                    asCorrection(in);
                    in.korDatawyst = QDate();
                },
                {}, 15,
                QStringLiteral("Wprowadź datę wystawienia dokumentu podlegającego korekcie i "
                               "spróbuj ponownie."),
                I::Information, f::KorDatawyst },
            { "16 remarks empty",
                [](auto &in, auto &) {
                    asCorrection(in);
                    // Remarks of spaces only count as empty.
                    in.uwagi = QStringLiteral("  ");
                },
                {}, 16, QStringLiteral("W polu: Uwagi wpisz powód korekty i spróbuj ponownie."),
                I::Information, f::Uwagi },
            { "16 remarks the bare prompt",
                [](auto &in, auto &) {
                    asCorrection(in);
                    // The prompt with nothing after it is no reason.
                    in.uwagi = QStringLiteral("Powód korekty:");
                },
                {}, 16, QStringLiteral("W polu: Uwagi wpisz powód korekty i spróbuj ponownie."),
                I::Information, f::Uwagi },
            { "16 remarks as the refusal left them",
                [](auto &in, auto &) {
                    asCorrection(in);
                    in.uwagi = salesdoc::PowodKorektyPrompt;
                },
                {}, 16, QStringLiteral("W polu: Uwagi wpisz powód korekty i spróbuj ponownie."),
                I::Information, f::Uwagi },
            { "16 a reason typed after the prompt; no check 17 for a correction",
                [](auto &in, auto &) { asCorrection(in); }, {}, 0, {} },
            { "17 net basis, net 0, No", [](auto &in, auto &) { in.poz << line("0,00", "0,00"); },
                { A::No }, 17, kAsk17, I::Question, {} },
            { "17 net basis, net 0, Yes", [](auto &in, auto &) { in.poz << line("0,00", "0,00"); },
                { A::Yes }, 0, kAsk17, I::Question },
            { "17 net basis ignores the gross column",
                [](auto &in, auto &) { in.poz << line("10,00", "0,00"); }, {}, 0, {} },
            { "17 gross basis reads the gross column",
                [](auto &in, auto &) {
                    in.podstawaVat = QStringLiteral("BRUTTO");
                    in.poz << line("10,00", "-1,00");
                },
                { A::No }, 17, kAsk17, I::Question, {} },
            { "17 gross basis ignores the net column",
                [](auto &in, auto &) {
                    in.podstawaVat = QStringLiteral("BRUTTO");
                    in.poz << line("0,00", "1,00");
                },
                {}, 0, {} },
            { "17 an empty value cell counts as 0",
                [](auto &in, auto &) { in.poz << line("", "1,00"); }, { A::No }, 17, kAsk17,
                I::Question, {} },
            { "8 Yes then 10 Yes then 17 No: questions in order",
                [](auto &in, auto &) {
                    in.dni.clear();
                    in.terPlat.clear();
                    // Each question answered Yes lets the checks go on; the No to the third stops
                    // at 17, so all three questions appear in order.
                    in.poz << line("-5,00", "-6,15");
                },
                { A::Yes, A::Yes, A::No }, 17, kAsk17, I::Question, {} },
        };

        // For each case: build the input, apply the change, queue the answers, run, then check
        // result and prompt log.
        for (const Case &c : cases) {
            const QByteArray name = c.name;
            SaveCheckInput in = valid();
            Stored stored;
            if (c.change)
                c.change(in, stored);
            ScriptedPrompts prompts;
            // Information and warning boxes are answered OK, questions as the case says.
            QList<vui::Answer> answers = c.answers;
            const bool expectBox = !c.message.isEmpty();
            const int questions = int(answers.size());
            for (const vui::Answer a : answers)
                prompts.answer(a);
            // A non-question box is always the last one shown, so its Ok goes after all answers to
            // questions.
            if (expectBox && c.icon != vui::Icon::Question)
                prompts.answer(vui::Answer::Ok);

            const SaveCheckResult r = salesdoc::SaveChecks(in, fakes(stored));

            QVERIFY2(r.pass == (c.check == 0), name);
            // The message carries the check actually reached, to make a wrong stop readable.
            QVERIFY2(r.check == c.check, name + " stopped at " + QByteArray::number(r.check));
            QVERIFY2(r.focus == c.focus, name + " focus " + r.focus.toUtf8());
            // Every queued answer must be used; a leftover means a question was not asked.
            QVERIFY2(prompts.pending() == 0, name);
            const auto &asked = prompts.asked();
            // The boxes shown are the questions plus, for an information or warning stop, the one
            // closing box.
            QVERIFY2(int(asked.size()) == questions + (expectBox && c.icon != vui::Icon::Question),
                name + " asked " + prompts.texts().join(QLatin1Char('|')).toUtf8());
            if (expectBox) {
                QVERIFY2(asked.last().text == c.message, name + " " + asked.last().text.toUtf8());
                QVERIFY2(asked.last().icon == c.icon, name);
                // The title may be the program title set in init or empty.
                QVERIFY2(asked.last().title == QStringLiteral("Velonis VAT")
                        || asked.last().title.isEmpty(),
                    name);
                if (c.icon == vui::Icon::Question) {
                    QVERIFY2(asked.last().buttons == vui::Buttons::YesNo, name);
                    // Questions default to No, so pressing Enter does not save.
                    QVERIFY2(asked.last().defaultButton == vui::Answer::No, name);
                } else {
                    QVERIFY2(asked.last().buttons == vui::Buttons::Ok, name);
                }
            }
            if (r.check == 16) {
                // On check 16 the result carries the remarks to put back (the bare prompt) and tab
                // 2 to switch to; every other outcome leaves both unset.
                QVERIFY2(r.uwagi == salesdoc::PowodKorektyPrompt, name);
                QVERIFY2(r.tab == 2, name);
            } else {
                QVERIFY2(!r.uwagi && r.tab == -1, name);
            }
            // Nothing in the table asks for the payment forms dictionary, including check 7
            // answered No.
            QVERIFY2(!r.openPaymentForms, name);
            if (r.pass) {
                // The period fake reports the date's year and month, so a passing save carries
                // 2024 and March.
                QCOMPARE(r.year, qint16(2024));
                QCOMPARE(r.month, quint8(3));
            }
        }
    }

    // Check 7 stops whatever the answer; Yes asks for the payment forms dictionary.
    void paymentFormYesOpensDictionary()
    {
        SaveCheckInput in = valid();
        in.indfpl.reset();
        Stored stored;
        ScriptedPrompts prompts;
        // The answer is matched to the question by a text fragment.
        prompts.answer(vui::Answer::Yes, QStringLiteral("sposobu zapłaty"));
        const SaveCheckResult r = salesdoc::SaveChecks(in, fakes(stored));
        // Check 7 still stops the save on Yes; the Yes only adds the request to open the
        // dictionary.
        QVERIFY(!r.pass);
        QCOMPARE(r.check, 7);
        QVERIFY(r.openPaymentForms);
        QVERIFY(r.focus.isEmpty());
    }

    // An edited document keeping its number and kind is looked up once; a renumbered one also
    // under the number it was opened with.
    void correctionLookups()
    {
        Stored stored;
        SaveCheckInput in = valid();
        // Opened and current kind and number are the same, so one lookup is enough.
        in.popNumer = in.numer;
        in.popInddok = in.inddok;
        QVERIFY(salesdoc::SaveChecks(in, fakes(stored)).pass);
        QCOMPARE(stored.lookedUp, QStringList { QStringLiteral("FVAT|7/2024") });

        stored.lookedUp.clear();
        // After a renumbering the lookups run under the current number, then the one the document
        // was opened with.
        in.popNumer = QStringLiteral("5/2024");
        QVERIFY(salesdoc::SaveChecks(in, fakes(stored)).pass);
        QCOMPARE(stored.lookedUp,
            (QStringList { QStringLiteral("FVAT|7/2024"), QStringLiteral("FVAT|5/2024") }));
    }

    // The stored-data questions and the real look-ups on a database.
    void storedDocuments()
    {
        // The harness supplies a database and the prompt queue; resetCore and openAsCurrent make
        // that file the current BaseDatabase for the checks below.
        uitest::UiHarness h;
        usersfixture::resetCore();
        usersfixture::openAsCurrent(h.databasePath());
        auto exec = [](const char *sql, const QVariantList &params = {}) {
            BaseDatabase.execute(QString::fromUtf8(sql), params);
        };
        exec("INSERT INTO swrsp (Indrsp, nazwa, NumAuto, NumEdycja, NumSzablon, NumMiesieczna) "
             "VALUES (1, 'Rejestr 1', -1, 0, 'Numer/Rok[4]', 0)");
        // BezTerminu 0 for form 1 and -1 for form 2 give the two answers of bezTerminu checked
        // below.
        exec("INSERT INTO swfpl (Indfpl, nazwa, BezTerminu, AutoRozlicz) VALUES (1, 'przelew', 0, "
             "0)");
        exec("INSERT INTO swfpl (Indfpl, nazwa, BezTerminu, AutoRozlicz) VALUES (2, 'gotówka', "
             "-1, -1)");

        // Collects errors reported by the silent look-ups instead of showing them; it must stay
        // empty while the look-ups succeed.
        DeferredNotices notices;
        // No document in the year: nothing earlier to compare with.
        QCOMPARE(salesdoc::WczesniejszaDataSprawdz(1, QDate(2024, 3, 14), notices),
            salesdoc::WczesniejszaData {});

        // Three documents of register 1: 1/2024 on 10.03 open, 2/2024 on 20.03 with the closed
        // mark -1, and 3/2024 on 21.03 correcting 1/2024.
        exec("INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Datasprz, Rok, Miesiac, Wskzam) "
             "VALUES (1, 'FVAT', '1/2024', ?, ?, 2024, 3, 0)",
            { QDate(2024, 3, 10), QDate(2024, 3, 10) });
        exec("INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Datasprz, Rok, Miesiac, Wskzam) "
             "VALUES (1, 'FVAT', '2/2024', ?, ?, 2024, 3, -1)",
            { QDate(2024, 3, 20), QDate(2024, 3, 20) });
        exec("INSERT INTO fadok (Indrsp, Inddok, Numer, Datawyst, Datasprz, Rok, Miesiac, "
             "KorIndrsp, KorInddok, KorNumer) VALUES (1, 'KFVAT', '3/2024', ?, ?, 2024, 3, 1, "
             "'FVAT', '1/2024')",
            { QDate(2024, 3, 21), QDate(2024, 3, 21) });

        // The last document by number value (3/2024 of 21.03) decides.
        const salesdoc::WczesniejszaData earlier
            = salesdoc::WczesniejszaDataSprawdz(1, QDate(2024, 3, 14), notices);
        QVERIFY(earlier.wczesniejsza);
        QCOMPARE(earlier.ostatnia, QDate(2024, 3, 21));
        // A date equal to the last one is not earlier.
        QVERIFY(!salesdoc::WczesniejszaDataSprawdz(1, QDate(2024, 3, 21), notices).wczesniejsza);
        QVERIFY(notices.isEmpty());

        const QString text = QStringLiteral(
            "Data dokumentu jest wcześniejsza od daty ostanio wystawionego dokumentu. Ostatni "
            "dokument wystawiono z datą: 21.03.2024. Zapisać dokument?");
        QCOMPARE(salesdoc::WczesniejszaDataTekst(earlier.ostatnia), text);
        // The answers are queued in order and matched by the full text, so the first question gets
        // No and the second Yes.
        h.prompts().answer(vui::Answer::No, text).answer(vui::Answer::Yes, text);
        QVERIFY(!salesdoc::WczesniejszaDataPytanie(earlier));
        QVERIFY(salesdoc::WczesniejszaDataPytanie(earlier));
        QCOMPARE(h.prompts().asked().last().defaultButton, vui::Answer::No);
        // With nothing earlier, no question is asked and the save may go on.
        QVERIFY(salesdoc::WczesniejszaDataPytanie(salesdoc::WczesniejszaData {})); // no question

        // The closed-month mark of the stored document; a document no longer stored is open.
        QVERIFY(salesdoc::ZamknietyDokumentSprawdz(1, QStringLiteral("2/2024"), notices));
        // 1/2024 has Wskzam 0, so it is open.
        QVERIFY(!salesdoc::ZamknietyDokumentSprawdz(1, QStringLiteral("1/2024"), notices));
        QVERIFY(!salesdoc::ZamknietyDokumentSprawdz(1, QStringLiteral("9/2024"), notices));
        QVERIFY(notices.isEmpty());
        QCOMPARE(salesdoc::ZamknietyDokumentTekst(QStringLiteral("2/2024")),
            QStringLiteral("Dokument nr 2/2024 należy do zamkniętego miesiąca. Zapis zabroniony."));

        // The silent forms run under the write lock.
        {
            // The same checks must also answer inside an open write transaction on BaseDatabase.
            dao::Transaction t(BaseDatabase);
            QVERIFY(salesdoc::WczesniejszaDataSprawdz(1, QDate(2024, 3, 14), notices).wczesniejsza);
            QVERIFY(salesdoc::ZamknietyDokumentSprawdz(1, QStringLiteral("2/2024"), notices));
        }

        const SaveCheckServices real = salesdoc::DefaultSaveCheckServices();
        std::optional<Korekta> k;
        // 1/2024 is named as the corrected document by 3/2024, so its correction is found.
        QVERIFY(real.bylKorygowany(1, QStringLiteral("FVAT"), QStringLiteral("1/2024"), k));
        QVERIFY(k);
        QCOMPARE(k->inddok, QStringLiteral("KFVAT"));
        QCOMPARE(k->numer, QStringLiteral("3/2024"));
        QVERIFY(real.bylKorygowany(1, QStringLiteral("FVAT"), QStringLiteral("2/2024"), k));
        QVERIFY(!k);
        // Register 0 (a reference typed by hand) is never looked up.
        QVERIFY(real.bylKorygowany(0, QStringLiteral("FVAT"), QStringLiteral("1/2024"), k));
        QVERIFY(!k);
        QVERIFY(!real.bezTerminu(1));
        QVERIFY(real.bezTerminu(2));
        // Form 0 has no row, so it counts as having a due term.
        QVERIFY(!real.bezTerminu(0));

        // The period and the closed month: a month with a closed document is closed.
        exec("INSERT INTO dboko (Rok, Miesiac) VALUES (2024, 3)");
        qint16 year = 0;
        quint8 month = 0;
        QVERIFY(real.okres(QDate(2024, 3, 14), year, month));
        QCOMPARE(year, qint16(2024));
        QCOMPARE(month, quint8(3));
        h.prompts().answer(vui::Answer::Ok, QStringLiteral("okresów obliczeniowych"));
        QVERIFY(!real.okres(QDate(2024, 4, 1), year, month));
        // March is closed because it holds 2/2024 with the closed mark; April has no such
        // document.
        QVERIFY(real.zamkniety(1, 3, 2024));
        QVERIFY(!real.zamkniety(1, 4, 2024));

        // A failed look-up is reported and stops the save.
        exec("ALTER TABLE fadok RENAME TO fadok_stary");
        QVERIFY(!real.bylKorygowany(1, QStringLiteral("FVAT"), QStringLiteral("1/2024"), k));
        QVERIFY(salesdoc::ZamknietyDokumentSprawdz(1, QStringLiteral("1/2024"), notices));
        QVERIFY(notices.hasErrors());
        // The table gets its name back before the harness's final check.
        exec("ALTER TABLE fadok_stary RENAME TO fadok");
        h.verify();
    }
};

QTEST_MAIN(TestSaveChecks)
#include "test_savechecks.moc"
