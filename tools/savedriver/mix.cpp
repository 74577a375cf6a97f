// The "mix" mode: a workstation that, in turn, saves new invoices, edits recent ones in the sales
// document editor, deletes the register's last document as the document list does, and tries to
// change documents of a closed month, while another station does the same on the same file.
//
// Each invoice carries an identity in its "Wydane" field: "<station>-n<i>" when it is issued,
// "<station>-e<i>" after an edit, whose "Podstawa" field then holds the identity the editor had
// opened (its parent). Every edit that is stored is printed with its parent and identity, so the
// caller sees whether two edits were stored over the same opened version (one replacing the
// other unseen). The choices come from a fixed sequence per station: a run repeats.
//
// The questions expected here are answered as a careful user would: the delete is confirmed; a
// document that is not the last one is not edited instead; a document changed elsewhere since it
// was opened is neither saved as new nor reopened (the edit is given up); a hole in the numbering
// is saved all the same (the caller finds the hole); messages are read. Any other question counts
// as unexpected and fails the run.

#include "core/connection.h"
#include "core/user.h"
#include "document_lists/fadokusun.h"
#include "driver.h"
#include "invoices.h"
#include "main_window/mdimenu.h"
#include "main_window/numbering.h"
#include "main_window/workingstate.h"
#include "platform/db/recordset.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/modal.h"
#include "platform/ui/windows.h"
#include "sales_document/amounts.h"
#include "sales_document/dokfadok.h"
#include "sales_document/fadoklines.h"

#include <QLineEdit>
#include <QPointer>
#include <QThread>

namespace savedriver {

namespace {

// A fixed sequence of choices for one station.
class Dice {
public:
    explicit Dice(const QString &seed)
        : m_state(qHash(seed) | 1u)
    {
    }
    int below(int n)
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return int(m_state % quint32(n));
    }

private:
    quint32 m_state;
};

// The kind of the last question the script answered.
enum class Asked { Nothing, Confirm, NotTheLast, ChangedEdit, ChangedDelete, Gap, Closed };
Asked g_asked = Asked::Nothing;

std::optional<vui::Answer> answer(const vui::MessageRequest &r)
{
    const auto has = [&r](const char *text) { return r.text.contains(QString::fromUtf8(text)); };
    if (has("zostanie usunięty. Usunąć dokument?")) {
        g_asked = Asked::Confirm;
        return vui::Answer::Yes;
    }
    if (has("Usunięty może zostać tylko ostatni dokument")) {
        g_asked = Asked::NotTheLast;
        return vui::Answer::No;
    }
    if (has("po otwarciu go do poprawy")) {
        g_asked = Asked::ChangedEdit;
        return r.buttons == vui::Buttons::YesNoCancel ? vui::Answer::Cancel : vui::Answer::No;
    }
    if (has("na innym stanowisku")) {
        g_asked = Asked::ChangedDelete;
        return vui::Answer::Ok;
    }
    if (has("utraty ciągłości numeracji")) {
        // Saved all the same, as a hurried user would: the hole stays for the caller to find.
        g_asked = Asked::Gap;
        return vui::Answer::Yes;
    }
    if (has("zamkniętego miesiąca")) {
        g_asked = Asked::Closed;
        return vui::Answer::Ok;
    }
    return std::nullopt;
}

QStringList numbers(const QString &sql, const QVariantList &params)
{
    QStringList out;
    dao::Recordset rs = BaseDatabase.openRecordset(sql, params);
    for (; !rs.eof(); rs.moveNext())
        out << rs.value(0).toString();
    rs.close();
    return out;
}

class Mix {
public:
    Mix(MdiMenu &main, int lines, const QString &station)
        : m_lines(lines)
        , m_station(station)
        , m_dice(station)
        , m_indrsp(SpRejestrBiezacy.Indrsp)
        , m_catalogue(readCatalogue(BaseDatabase, m_indrsp))
        , m_date(issueDate(m_indrsp))
    {
        m_editor = vui::windows().load<DokFadok>(
            QStringLiteral("dokFADOK"), [] { return new DokFadok; });
        if (m_editor) {
            vui::setWindowTag(m_editor, vui::kTagPopraw);
            vui::showOwned(m_editor, &main);
        }
    }

    bool ready() const
    {
        return m_editor && !m_catalogue.buyers.isEmpty() && !m_catalogue.products.isEmpty();
    }

    bool step(int i)
    {
        g_asked = Asked::Nothing;
        const int roll = i < 3 ? 0 : m_dice.below(20);
        if (roll < 7)
            return issue(i);
        if (roll < 14)
            return edit(i);
        if (roll < 18)
            return removeLast(i);
        return touchClosed(i);
    }

    QString tally() const
    {
        return QStringLiteral("saved=%1 edited=%2 conflicts=%3 deleted=%4 kept=%5 closed=%6")
            .arg(m_saved)
            .arg(m_edited)
            .arg(m_conflicts)
            .arg(m_deleted)
            .arg(m_kept)
            .arg(m_closed);
    }

private:
    bool issue(int i)
    {
        salesdoc::SaveRequest req = invoice(m_catalogue, m_station, i, m_lines, m_date);
        req.doc.wydane = m_station + QStringLiteral("-n%1").arg(i);
        const std::optional<salesdoc::SaveOutcome> out = saveInvoice(req);
        if (!out || !out->saved()) {
            complain(QStringLiteral("nowy dokument nie został zapisany"));
            return false;
        }
        ++m_saved;
        say(QStringLiteral("saved %1 id=%2").arg(out->numer, req.doc.wydane));
        return true;
    }

    // Opens the document in the editor as the list does; false when it is no longer stored (its
    // error report then belongs to the race, not to a fault).
    bool open(const QString &numer)
    {
        m_editor->setZmieniony(false);
        const int reports = g_reports;
        m_editor->PoprawFADOK(m_indrsp, numer);
        if (m_editor->stan().PopNumer == numer)
            return true;
        g_reports = reports;
        say(QStringLiteral("gone %1").arg(numer));
        return false;
    }

    // One of the register's four newest documents of this driver, changed in its lines and its
    // "Wydane" and saved, with the other station working meanwhile.
    bool edit(int i)
    {
        const QStringList recent = numbers(
            QStringLiteral("SELECT Numer FROM fadok WHERE Indrsp = ? AND Uwagi LIKE ? AND "
                           "Wskzam = 0 ORDER BY Rok DESC, Miesiac DESC, CAST(Numer AS REAL) DESC "
                           "LIMIT 4"),
            { m_indrsp, kMarker + QLatin1Char('%') });
        if (recent.isEmpty())
            return issue(i);
        const QString numer = recent.at(m_dice.below(int(recent.size())));
        if (!open(numer))
            return true;
        const QString parent = m_editor->txtWydane()->text();
        const QString id = m_station + QStringLiteral("-e%1").arg(i);
        m_editor->txtWydane()->setText(id);
        m_editor->txtPodstawa()->setText(parent);
        const QList<salesdoc::LineRow> rows
            = invoice(m_catalogue, m_station, 1000 + i, m_lines, m_date).poz;
        vui::FlexGrid *grid = m_editor->gridPoz();
        if (grid->rows() - 1 == rows.size()) {
            for (int r = 0; r < rows.size(); ++r)
                for (const salesdoc::LineColumn &c : salesdoc::lineColumns())
                    fadok::GridCellAtSet(grid, r + 1, *c.caption, rows.at(r).*c.cell);
            m_editor->SumujWartosc();
        }
        m_editor->setZmieniony(true);
        // The user looks at the document a moment before saving it.
        QThread::msleep(ulong(m_dice.below(25)));
        if (m_editor->ZapiszDokument()) {
            ++m_edited;
            say(QStringLiteral("edited %1 parent=%2 id=%3").arg(numer, parent, id));
            return true;
        }
        if (g_asked == Asked::ChangedEdit) {
            ++m_conflicts;
            say(QStringLiteral("conflict %1").arg(numer));
            return true;
        }
        complain(QStringLiteral("poprawa dokumentu %1 nie została zapisana").arg(numer));
        return false;
    }

    static FadokUsunKoniec remove(const QString &numer)
    {
        return FadokUsunZPytaniami(FadokUsunArgsBiezace(numer), SpRejestrBiezacy.NumEdycja, {});
    }

    // The register's last number of the month, deleted as the list deletes it.
    bool removeLast(int i)
    {
        qint32 last = 0;
        QVariant lastDate;
        const QString numer = NumerOstatni(QStringLiteral("fadok"), QStringLiteral("swrsp"),
            QStringLiteral("datawyst"), m_indrsp, m_date, last, lastDate);
        if (last <= 0)
            return issue(i);
        const FadokUsunKoniec koniec = remove(numer);
        if (koniec == FadokUsunKoniec::Usunieto) {
            ++m_deleted;
            say(QStringLiteral("deleted %1").arg(numer));
            return true;
        }
        if (koniec != FadokUsunKoniec::Zaniechano || g_asked == Asked::NotTheLast) {
            ++m_kept;
            say(QStringLiteral("kept %1").arg(numer));
            return true;
        }
        complain(QStringLiteral("usuwanie dokumentu %1 zaniechane").arg(numer));
        return false;
    }

    // A document of a closed month, edited or deleted: refused with the closed month's message.
    bool touchClosed(int i)
    {
        const QStringList closed = numbers(
            QStringLiteral("SELECT Numer FROM fadok WHERE Indrsp = ? AND Wskzam <> 0 ORDER BY "
                           "Numer"),
            { m_indrsp });
        if (closed.isEmpty())
            return issue(i);
        const QString numer = closed.at(m_dice.below(int(closed.size())));
        bool changed = false;
        if (i % 2) {
            if (!open(numer))
                return false;
            m_editor->txtWydane()->setText(m_station + QStringLiteral("-z%1").arg(i));
            m_editor->setZmieniony(true);
            changed = m_editor->ZapiszDokument();
        } else {
            changed = remove(numer) != FadokUsunKoniec::Zaniechano;
        }
        if (changed || g_asked != Asked::Closed) {
            complain(QStringLiteral("dokument %1 zamkniętego miesiąca nie został odrzucony")
                         .arg(numer));
            return false;
        }
        ++m_closed;
        say(QStringLiteral("closed %1").arg(numer));
        return true;
    }

    const int m_lines;
    const QString m_station;
    Dice m_dice;
    const qint32 m_indrsp;
    const Catalogue m_catalogue;
    const QDate m_date;
    QPointer<DokFadok> m_editor;
    int m_saved = 0;
    int m_edited = 0;
    int m_conflicts = 0;
    int m_deleted = 0;
    int m_kept = 0;
    int m_closed = 0;
};

} // namespace

int mix(MdiMenu &main, int count, int lines, const QString &station)
{
    if (!UserWriteCheck(QStringLiteral("swrsp"), SpRejestrBiezacy.Indrsp))
        return kFailed;
    Mix m(main, lines, station);
    if (!m.ready()) {
        complain(QStringLiteral("brak edytora, kontrahentów lub towarów"));
        return kUsage;
    }
    g_prompts.script = answer;
    say(QStringLiteral("ready"));
    bool ok = true;
    for (int i = 0; i < count && ok; ++i)
        ok = m.step(i);
    g_prompts.script = nullptr;
    say(QStringLiteral("done ") + m.tally() + QStringLiteral(" questions=%1").arg(g_prompts.questions));
    return verdict(ok && g_prompts.questions == 0);
}

} // namespace savedriver
