#pragma once
// What the benchmarks of the document save share: questions answered without showing them, the
// register with the most documents made the current one, the request the editor gives for a
// 50-line invoice, and one save timed by its stages as the editor runs it (the checks before the
// save with the settle-at-once look-up, then the save service).

#include "core/connection.h"
#include "core/user.h"
#include "main_window/workingstate.h"
#include "platform/ui/prompts.h"
#include "sales_document/documentversion.h"
#include "sales_document/printopen.h"
#include "sales_document/savechecks.h"
#include "sales_document/savedocument.h"
#include "sales_document/savefadok.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

constexpr int kSaveLines = 50;

// Answers every question at once without showing it: Yes to a question, Ok to a message.
class SilentPrompts : public vui::Prompts {
public:
    int asked = 0;
    vui::Answer message(const vui::MessageRequest &request, QWidget *) override
    {
        ++asked;
        std::fprintf(stderr, "asked: %s\n", qPrintable(request.text));
        switch (request.buttons) {
        case vui::Buttons::Ok:
            return vui::Answer::Ok;
        case vui::Buttons::OkCancel:
            return vui::Answer::Ok;
        default:
            return vui::Answer::Yes;
        }
    }
    std::optional<QString> input(const vui::InputRequest &, QWidget *) override { return {}; }
    std::optional<QString> file(const vui::FileRequest &, QWidget *) override { return {}; }
    std::optional<QString> folder(const vui::FolderRequest &, QWidget *) override { return {}; }
    bool printer(QPrinter &, QWidget *) override { return false; }
    std::optional<QColor> color(const vui::ColorRequest &, QWidget *) override { return {}; }
};

// Where the saves go: the register's last issue date (no earlier-date question), a buyer, and an
// invoice of the register's last month, not a correction, to be edited and opened.
struct SaveTarget {
    QDate date;
    qint32 indkon = 0;
    QString editNumer;
};

// Makes the register with the most documents the current one (SpRejestrBiezacy) and answers
// where its saves go.
inline SaveTarget useLargestRegister()
{
    dao::Recordset r = BaseDatabase.openRecordset(QStringLiteral(
        "SELECT Indrsp, nazwa, Dokumenty, PodstawaVAT, SposobVAT, NumAuto, NumEdycja, "
        "NumSzablon, NumMiesieczna, (SELECT count(*) FROM fadok WHERE fadok.Indrsp = "
        "swrsp.Indrsp) AS n FROM swrsp ORDER BY n DESC LIMIT 1"));
    SpRejestr &s = SpRejestrBiezacy;
    s.Indrsp = r.value(0).toInt();
    s.Nazwa = r.value(1).toString();
    s.Dokumenty = r.value(2).toString();
    s.PodstawaVAT = r.value(3).toString();
    s.SposobVAT = r.value(4).toString();
    s.NumAuto = r.value(5).toInt() != 0;
    s.NumEdycja = r.value(6).toInt() != 0;
    s.NumMiesieczna = r.value(8).toInt() != 0;
    s.Numeracja.NumAuto = s.NumAuto;
    s.Numeracja.NumEdycja = s.NumEdycja;
    s.Numeracja.NumSzablon = r.value(7).toString();
    s.Numeracja.NumMiesieczna = s.NumMiesieczna;
    std::fprintf(stderr, "Register %d: %lld documents\n", s.Indrsp, r.value(9).toLongLong());
    r.close();

    SaveTarget t;
    t.date = QDate::fromString(BaseDatabase
                                   .scalar(QStringLiteral("SELECT max(Datawyst) FROM fadok "
                                                          "WHERE Indrsp = ?"),
                                       { s.Indrsp })
                                   .toString()
                                   .left(10),
        Qt::ISODate);
    t.indkon = BaseDatabase.scalar(QStringLiteral("SELECT min(Indkon) FROM swkon")).toInt();
    t.editNumer = BaseDatabase
                      .scalar(QStringLiteral("SELECT Numer FROM fadok WHERE Indrsp = ? AND "
                                             "Inddok = 'FVAT' AND Miesiac = ? AND Rok = ? "
                                             "ORDER BY Datawyst LIMIT 1"),
                          { s.Indrsp, t.date.month(), t.date.year() })
                      .toString();
    return t;
}

inline salesdoc::LineRow saveLine(int lp)
{
    salesdoc::LineRow r;
    r.lp = QString::number(lp);
    r.indpro = QStringLiteral("11");
    r.symbol = QStringLiteral("USL");
    r.nazwa = QStringLiteral("Usługa nr %1").arg(lp);
    r.ilosc = QStringLiteral("1");
    r.jm = QStringLiteral("szt");
    r.cenaNetto = QStringLiteral("100,00");
    r.cenaBrutto = QStringLiteral("123,00");
    r.stVat = QStringLiteral("23");
    r.wartoscNetto = QStringLiteral("100,00");
    r.kwotaVat = QStringLiteral("23,00");
    r.wartoscBrutto = QStringLiteral("123,00");
    r.nrStatystyczny = QStringLiteral("62.01");
    return r;
}

// The request the editor gives for a 50-line invoice into the current register; numer empty: a
// new one, else that invoice saved again with two attachments.
inline salesdoc::SaveRequest saveRequest(const SaveTarget &t, const QString &numer)
{
    const SpRejestr &r = SpRejestrBiezacy;
    salesdoc::SaveRequest req;
    salesdoc::DocumentSnapshot &doc = req.doc;
    doc.indrsp = r.Indrsp;
    doc.podstawaVat = r.PodstawaVAT;
    doc.sposobVat = r.SposobVAT;
    doc.inddok = QStringLiteral("FVAT");
    doc.numer = numer;
    doc.datawyst = t.date;
    doc.datasprz = t.date;
    doc.indfpl = 1;
    doc.dni = QStringLiteral("14");
    doc.terPlat = QStringLiteral("od daty wystawienia");
    doc.terminData = t.date.addDays(14);
    doc.konIndkon = t.indkon;
    doc.konNazwa = QStringLiteral("Hurtownia Sp. z o.o.");
    doc.konAdres = QStringLiteral("00-001 Warszawa Długa 1");
    doc.indwal = QStringLiteral("PLN");
    doc.razNetto = vtext::Currency::fromDouble(100.0 * kSaveLines);
    doc.razVAT = vtext::Currency::fromDouble(23.0 * kSaveLines);
    doc.razBrutto = vtext::Currency::fromDouble(123.0 * kSaveLines);
    doc.userCode = UserCode;
    for (int i = 1; i <= kSaveLines; ++i)
        req.poz << saveLine(i);
    req.rejestr = SaveRegisterOf(r);
    req.tag = QStringLiteral("Nowy");
    req.caption = DokFadokCaptionNowy;
    if (!numer.isEmpty()) {
        req.tag = QStringLiteral("Popraw");
        req.popNumer = numer;
        // Opened as it is stored now (the editor remembers that version when it opens one).
        req.popWersja = salesdoc::WersjaDokumentu(BaseDatabase, r.Indrsp, numer);
        req.caption = DokFadokCaptionPoprawa;
        req.attachments.append({ QStringLiteral("umowa"), QStringLiteral("/tmp/umowa.pdf") });
        req.attachments.append({ QStringLiteral("skan"), QStringLiteral("/tmp/skan.png") });
    }
    return req;
}

inline salesdoc::SaveCheckInput saveCheckInput(
    const salesdoc::SaveRequest &req, const QString &popInddok)
{
    salesdoc::SaveCheckInput in = SaveCheckInputOf(req);
    // The number box of a new document shows the proposal; the save fixes the number.
    if (in.numer.isEmpty())
        in.numer = QStringLiteral("?");
    in.popInddok = popInddok;
    return in;
}

// The times of saves, in milliseconds, by part.
struct SaveTimes {
    std::vector<double> checks, numbering, rows, continuity, commit, total;
};

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// One save as the editor runs it, timed by part; false when it did not store the document.
inline bool timedSave(salesdoc::SaveRequest req, const QString &popInddok, SaveTimes &times)
{
    QElapsedTimer clock;
    QHash<QString, qint64> at;
    salesdoc::SaveTestPointInstall(
        [&](const QString &point) { at.insert(point, clock.nsecsElapsed()); });
    clock.start();
    const salesdoc::SaveCheckResult check = salesdoc::SaveChecks(
        saveCheckInput(req, popInddok), salesdoc::DefaultSaveCheckServices());
    if (!check.pass) {
        salesdoc::SaveTestPointInstall(nullptr);
        return false;
    }
    req.doc.settlesAtOnce = OdczytAutoRozlicz(BaseDatabase, req.doc.datawyst, 14, 1);
    const qint64 checked = clock.nsecsElapsed();
    const bool saved = salesdoc::ZapiszDokumentSerwis(req).saved();
    const qint64 end = clock.nsecsElapsed();
    salesdoc::SaveTestPointInstall(nullptr);
    if (!saved)
        return false;
    const auto ms = [](qint64 ns) { return double(ns) / 1e6; };
    times.checks.push_back(ms(checked));
    times.numbering.push_back(ms(at.value(QStringLiteral("numbered")) - checked));
    times.rows.push_back(
        ms(at.value(QStringLiteral("attachments")) - at.value(QStringLiteral("numbered"))));
    times.continuity.push_back(
        ms(at.value(QStringLiteral("continuity")) - at.value(QStringLiteral("attachments"))));
    times.commit.push_back(ms(end - at.value(QStringLiteral("continuity"))));
    times.total.push_back(ms(end));
    return true;
}

} // namespace bench
