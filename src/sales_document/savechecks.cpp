/*
 * Runs the checks that must pass before a sales document is saved, in a fixed order, stopping at
 * the first that fails. A failure returns a SaveCheckResult with pass false, its check number and,
 * for most checks, the message and the control to focus; stop() has already shown the message.
 * Database questions go through the SaveCheckServices callbacks: a missing okres fails check 4,
 * and a missing zamkniety, bezTerminu or bylKorygowany skips or softens its check.
 * DefaultSaveCheckServices connects them to the period, closed-month, payment-form and correction
 * look-ups. A pass returns the issue date's period year and month.
 */
#include "sales_document/savechecks.h"

#include "core/connection.h"
#include "core/periods.h"
#include "forms_common/records.h"
#include "main_window/numbering.h"
#include "platform/db/recordset.h"
#include "platform/text/vb.h"
#include "sales_document/printopen.h"

#include <stdexcept>

namespace salesdoc {

namespace {

// Compared exactly with podstawaVat to choose the gross column for the zero-or-negative value
// question.
const QString kBrutto = QStringLiteral("BRUTTO");

// Null, invalid and 0 are false; a value whose toInt fails reads as 0 and so is false too.
bool truthy(const QVariant &v)
{
    return v.isValid() && !v.isNull() && v.toInt() != 0;
}

// The smallest amount of a column over the grid's rows, an empty cell counting as 0 and a cell
// that is no number being passed over (as the grid's column minimum reads it).
vtext::Currency columnMin(const QList<LineRow> &rows, QString LineRow::*cell)
{
    // Example: cells "12,00", blank and "abc" give 0, because the blank counts as 0 and "abc" is
    // skipped. So check 17 is asked. An empty grid also gives 0.
    std::optional<vtext::Currency> smallest;
    for (const LineRow &row : rows) {
        const QString text = (row.*cell).trimmed();
        const std::optional<vtext::Currency> v = text.isEmpty()
            ? std::optional<vtext::Currency>(vtext::Currency())
            : parseAmount(text);
        if (v && (!smallest || *v < *smallest))
            smallest = v;
    }
    return smallest.value_or(vtext::Currency());
}

// Holds references to the caller's input and services, so a Run must not outlive the SaveChecks
// call that makes it.
class Run {
public:
    Run(const SaveCheckInput &in, const SaveCheckServices &services, QWidget *owner)
        : m_in(in)
        , m_services(services)
        , m_owner(owner)
    {
    }

    SaveCheckResult run()
    {
        // A stored document is always of a kind and in a currency: its print-out, numbering,
        // corrections and cash document all depend on them.
        if (m_in.inddok.isEmpty())
            return stop(18, QStringLiteral("Wprowadź rodzaj dokumentu i spróbuj ponownie."),
                vui::Icon::Information, focus::Dok);
        if (m_in.indwal.isEmpty())
            return stop(19, QStringLiteral("Wprowadź walutę dokumentu i spróbuj ponownie."),
                vui::Icon::Information, focus::Indwal);
        if (m_in.numer.isEmpty())
            return stop(1, QStringLiteral("Wprowadź numer dokumentu i spróbuj ponownie."),
                vui::Icon::Information);
        if (!m_in.datawyst.isValid())
            return stop(2,
                QStringLiteral("Wprowadź datę wystawienia dokumentu i spróbuj ponownie."),
                vui::Icon::Information, focus::Datawyst);
        if (!m_in.datasprz.isValid())
            return stop(3, QStringLiteral("Wprowadź datę sprzedaży i spróbuj ponownie."),
                vui::Icon::Information, focus::Datasprz);

        // okres fills year and month. A missing okres callback fails check 4 just as a refused
        // date does, and no message is shown from here.
        qint16 year = 0;
        quint8 month = 0;
        if (!m_services.okres || !m_services.okres(m_in.datawyst, year, month)) {
            SaveCheckResult r = failed(4);
            return r;
        }
        // Skipped when there is no zamkniety service.
        if (m_services.zamkniety && m_services.zamkniety(m_in.indrsp, month, year))
            return stop(5, ZamknietyMiesiacTekst, vui::Icon::Exclamation);
        if (m_in.konIndkon <= 0)
            return stop(6, QStringLiteral("Wprowadź nabywcę (kontrahenta) i spróbuj ponownie."),
                vui::Icon::Information);
        // The answer is returned in openPaymentForms; the save stops whichever button is pressed.
        if (!m_in.indfpl) {
            SaveCheckResult r = failed(7);
            r.message = QStringLiteral("Dokument nie ma określonego sposobu zapłaty. Chcesz "
                                       "zdefiniować teraz formy płatności?");
            r.icon = vui::Icon::Question;
            r.openPaymentForms = ask(r.message);
            return r;
        }
        // Asked only while the days box is enabled. Yes continues; No returns check 8 without
        // showing the text again.
        if (m_in.dniEnabled && vtext::val(m_in.dni) == 0.0) {
            const QString text = QStringLiteral(
                "Dokument nie ma ustalonego terminu płatności. Chcesz zapisać dokument?");
            if (!ask(text))
                return question(8, text, focus::Dni);
        }
        if (hasNoLines(m_in.poz))
            return stop(9, QStringLiteral("Wprowadź pozycje dokumentu i spróbuj ponownie."),
                vui::Icon::Information);
        // Dereferencing indfpl is safe here because check 7 has already returned when it was
        // empty. A payment form marked as needing no term skips the question.
        if (m_in.terPlat.isEmpty()
            && !(m_services.bezTerminu && m_services.bezTerminu(*m_in.indfpl))) {
            const QString text = QStringLiteral(
                "Dokument nie ma określonego terminu płatności. Zapisać dokument?");
            if (!ask(text))
                return question(10, text, focus::Terplat);
        }
        // Example: a document in a currency that homeCurrency rejects, with a VAT total of 23.00
        // and an empty or 0 rate, stops at 11. A VAT total of 0 or an empty VAT box needs no rate.
        if (!m_in.indwal.isEmpty() && !homeCurrency(m_in.indwal)
            && !m_in.razVAT.value_or(vtext::Currency()).isZero()
            && (!m_in.kurs || *m_in.kurs == 0.0))
            return stop(11,
                QStringLiteral("Dla dokumentów w walutach obcych wymagane jest wprowadznie kursu, "
                               "celem obliczenia wartości podatku VAT wyrażonego w PLN. Wprowadź "
                               "kurs waluty i spróbuj ponownie"),
                vui::Icon::Exclamation, focus::Kurs);
        // Runs for every kind, before the checks that apply only to corrections.
        if (const std::optional<SaveCheckResult> r = corrected())
            return *r;

        if (isCorrectionKind(m_in.inddok)) {
            if (m_in.korInddok.isEmpty())
                return stop(13,
                    QStringLiteral(
                        "Wprowadź nazwę dokumentu podlegającego korekcie i spróbuj ponownie."),
                    vui::Icon::Information, focus::DokKor);
            if (m_in.korNumer.isEmpty())
                return stop(14,
                    QStringLiteral(
                        "Wprowadź numer dokumentu podlegającego korekcie i spróbuj ponownie."),
                    vui::Icon::Information, focus::KorNumer);
            if (!m_in.korDatawyst.isValid())
                return stop(15,
                    QStringLiteral("Wprowadź datę wystawienia dokumentu podlegającego korekcie i "
                                   "spróbuj ponownie."),
                    vui::Icon::Information, focus::KorDatawyst);
            // Notes holding only the prompt text count as empty. The result also carries
            // PowodKorektyPrompt in uwagi and tab 2.
            const QString uwagi = m_in.uwagi.trimmed();
            if (uwagi.isEmpty() || uwagi == QStringLiteral("Powód korekty:")) {
                SaveCheckResult r = stop(16,
                    QStringLiteral("W polu: Uwagi wpisz powód korekty i spróbuj ponownie."),
                    vui::Icon::Information, focus::Uwagi);
                r.uwagi = PowodKorektyPrompt;
                r.tab = 2;
                return r;
            }
        } else {
            // For documents that are not corrections, the smallest line value on the register's
            // basis must be above 0, or the user is asked.
            const vtext::Currency smallest = columnMin(m_in.poz,
                m_in.podstawaVat == kBrutto ? &LineRow::wartoscBrutto : &LineRow::wartoscNetto);
            if (!(smallest > vtext::Currency())) {
                const QString text = QStringLiteral(
                    "Dokument zawiera pozycje o zerowej lub ujemnej wartości. Zapisać dokument?");
                if (!ask(text))
                    return question(17, text, QString());
            }
        }

        // Only a pass carries year and month; failures leave them at their defaults.
        SaveCheckResult ok;
        ok.year = year;
        ok.month = month;
        return ok;
    }

private:
    // The base of every failure; it shows nothing itself.
    static SaveCheckResult failed(int check)
    {
        SaveCheckResult r;
        r.pass = false;
        r.check = check;
        return r;
    }

    // Shows the message with OK only, then returns it, so the caller gets a text the user has
    // already seen.
    SaveCheckResult stop(
        int check, const QString &text, vui::Icon icon, const QString &control = {})
    {
        SaveCheckResult r = failed(check);
        r.message = text;
        r.icon = icon;
        r.focus = control;
        vui::msgBox(text, vui::Buttons::Ok, icon, vui::Answer::NoAnswer, QString(), m_owner);
        return r;
    }

    // Records a question the user has already answered No, without showing it again.
    static SaveCheckResult question(int check, const QString &text, const QString &control)
    {
        SaveCheckResult r = failed(check);
        r.message = text;
        r.icon = vui::Icon::Question;
        r.focus = control;
        return r;
    }

    // Yes and No, No the default; true for Yes.
    bool ask(const QString &text)
    {
        return vui::msgBox(text, vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No,
                   QString(), m_owner)
            == vui::Answer::Yes;
    }

    // A document some correction points to cannot be saved again. Looked up under its kind and
    // number as shown, and for an edited document also under its stored kind and number, so a
    // new number or kind does not hide the correction. A failed look-up stops the save.
    std::optional<SaveCheckResult> corrected()
    {
        // Without the service, no document counts as corrected.
        if (!m_services.bylKorygowany)
            return std::nullopt;
        // When popInddok is empty, the shown kind is paired with popNumer. A stored key equal to
        // the shown one is looked up only once.
        QList<QPair<QString, QString>> keys { { m_in.inddok, m_in.numer } };
        if (!m_in.popNumer.isEmpty()) {
            const QPair<QString, QString> stored {
                m_in.popInddok.isEmpty() ? m_in.inddok : m_in.popInddok, m_in.popNumer
            };
            if (stored != keys.first())
                keys << stored;
        }
        for (const auto &key : keys) {
            std::optional<Korekta> korekta;
            // A failed look-up returns check 12 with no message here; the default service has
            // already shown the error.
            if (!m_services.bylKorygowany(m_in.indrsp, key.first, key.second, korekta))
                return failed(12);
            if (korekta)
                return stop(12, KorygowanyTekst(*korekta), vui::Icon::Information);
        }
        return std::nullopt;
    }

    const SaveCheckInput &m_in;
    const SaveCheckServices &m_services;
    QWidget *m_owner;
};

} // namespace

SaveCheckResult SaveChecks(
    const SaveCheckInput &in, const SaveCheckServices &services, QWidget *owner)
{
    return Run(in, services, owner).run();
}

SaveCheckServices DefaultSaveCheckServices()
{
    SaveCheckServices s;
    s.okres = [](const QDate &date, qint16 &year, quint8 &month) {
        return OkresCheck(QVariant(date), year, month);
    };
    s.zamkniety = [](qint32 indrsp, quint8 month, qint16 year) {
        return ZamknietyRejestr(
            QStringLiteral("fadok"), QStringLiteral("swrsp"), QVariant(indrsp), month, year);
    };
    // An indfpl of 0 or below, a missing row and a failed read all give false, so the term is
    // still required.
    s.bezTerminu = [](qint32 indfpl) {
        if (indfpl <= 0)
            return false;
        bool bez = false;
        DeferredNotices notices;
        // A failed read leaves the term required: the question is asked rather than skipped.
        TrappedDeferred(QStringLiteral("OdczytBezTerminu"), notices, [&] {
            dao::Recordset rs = BaseDatabase.openRecordset(
                QStringLiteral("SELECT BezTerminu FROM swfpl WHERE indfpl = ?"), { indfpl });
            if (!rs.eof())
                bez = truthy(rs.value(0));
            rs.close();
        });
        return bez;
    };
    // Returns false only for Blad, after showing its text. Nie and Tak return true, with korekta
    // empty or set.
    s.bylKorygowany = [](qint32 indrsp, const QString &inddok, const QString &numer,
                          std::optional<Korekta> &korekta) {
        korekta.reset();
        QString kind;
        QString number;
        QString blad;
        switch (::BylKorygowany(BaseDatabase, indrsp, inddok, numer, kind, number, &blad)) {
        case Korygowany::Nie:
            return true;
        case Korygowany::Tak:
            korekta = Korekta { kind, number };
            return true;
        case Korygowany::Blad:
            break;
        }
        DeferredNotices notices;
        notices.error(QStringLiteral("BylKorygowany"), std::runtime_error(blad.toStdString()));
        notices.show();
        return false;
    };
    return s;
}

// ---- questions about the stored documents
// --------------------------------------------------------

WczesniejszaData WczesniejszaDataSprawdz(
    qint32 indrsp, const QDate &datawyst, DeferredNotices &notices)
{
    WczesniejszaData out;
    qint32 lastNumber = 0;
    QVariant lastDate;
    NumerOstatni(QStringLiteral("fadok"), QStringLiteral("swrsp"), QStringLiteral("datawyst"),
        indrsp, QVariant(datawyst), lastNumber, lastDate, notices);
    // No document in the period: nothing to compare with.
    if (lastNumber <= 0 || !lastDate.isValid() || lastDate.isNull())
        return out;
    const QDate last = lastDate.toDate();
    // Only a strictly earlier date is flagged; a document dated the same day as the last one
    // passes.
    if (last.isValid() && datawyst < last) {
        out.wczesniejsza = true;
        out.ostatnia = last;
    }
    return out;
}

QString WczesniejszaDataTekst(const QDate &ostatnia)
{
    return QStringLiteral("Data dokumentu jest wcześniejsza od daty ostanio wystawionego "
                          "dokumentu. Ostatni dokument wystawiono z datą: ")
        + vtext::formatShortDate(ostatnia) + QStringLiteral(". Zapisać dokument?");
}

// With no flag, returns true without asking; otherwise asks Yes/No with No as the default.
bool WczesniejszaDataPytanie(const WczesniejszaData &stan, QWidget *owner)
{
    if (!stan.wczesniejsza)
        return true;
    return vui::msgBox(WczesniejszaDataTekst(stan.ostatnia), vui::Buttons::YesNo,
               vui::Icon::Question, vui::Answer::No, QString(), owner)
        == vui::Answer::Yes;
}

// True when the stored row's Wskzam is set or when the read fails, so a failed read blocks the
// save as a closed document would. A number that is not found reads as open.
bool ZamknietyDokumentSprawdz(qint32 indrsp, const QString &popNumer, DeferredNotices &notices)
{
    bool closed = false;
    const bool ok = TrappedDeferred(QStringLiteral("ZapiszDokument"), notices, [&] {
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT Wskzam FROM fadok WHERE Indrsp = ? AND Numer = ?"),
            { indrsp, popNumer });
        if (!rs.eof())
            closed = truthy(rs.value(0));
        rs.close();
    });
    return closed || !ok;
}

QString KorygowanyTekst(const Korekta &korekta)
{
    return QStringLiteral("Dokument był korygowany dokumentem: ") + korekta.inddok
        + QStringLiteral(" Numer ") + korekta.numer
        + QStringLiteral(". Dokument nie może zostać poprawiony. Popraw lub usuń korektę "
                         "dokumentu.");
}

// Names the document and its existing correction, and asks for the new correction to be issued
// against the latest one.
QString KorygowanyJuzTekst(const QString &inddok, const QString &numer, const Korekta &korekta)
{
    return QStringLiteral("Dokument: ") + inddok + QStringLiteral(" Numer ") + numer
        + QStringLiteral(" był już korygowany dokumentem: ") + korekta.inddok
        + QStringLiteral(" Numer ") + korekta.numer
        + QStringLiteral(". Wystaw korektę do ostatniej korekty.");
}

QString ZamknietyDokumentTekst(const QString &popNumer)
{
    return QStringLiteral("Dokument nr ") + popNumer
        + QStringLiteral(" należy do zamkniętego miesiąca. Zapis zabroniony.");
}

} // namespace salesdoc
