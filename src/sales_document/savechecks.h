#pragma once
// The checks a sales document passes before it is saved, without widgets.
//
// SaveChecks runs the checks in their fixed order over a plain copy of the editor's state and
// stops at the first failure: it shows that check's message (or asks its question) through the
// prompts seam and answers which check stopped the save and what the editor has to do next (the
// control to focus, the remarks to put back, the tab to show, the payment forms dictionary to
// open). Nothing is written; it runs with no transaction open. The stored-data look-ups (the
// period, the closed month, the payment form's due term, a correction of the document) come
// through SaveCheckServices, so tests drive them without a database; DefaultSaveCheckServices()
// gives the real ones.
//
// The questions whose answer depends on the register's stored documents (an issue date earlier
// than the last document's, a closed stored document, the numbering continuity) are asked before
// the save takes the write lock and repeated silently under it: each has a silent form giving a
// comparable outcome (safe inside a transaction) and a showing form (no transaction open). The
// continuity question is CiagloscSprawdz / CiagloscPytanie of forms_common/continuity.h.
//
// The user's right to write into the register (UserWriteCheck) is the save's, before these checks.

#include "platform/text/currency.h"
#include "platform/ui/prompts.h"
#include "sales_document/amounts.h"
#include "sales_document/records.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class DeferredNotices;

namespace salesdoc {

// What the checks read of the editor (its controls, form state and the current register).
struct SaveCheckInput {
    // The current register.
    qint32 indrsp = 0;
    QString podstawaVat; // "BRUTTO": check 17 reads the gross column, anything else the net one

    QString numer; // txtNumer
    QDate datawyst; // txtDatawyst; invalid = empty
    QDate datasprz; // txtDatasprz; invalid = empty
    qint32 konIndkon = 0;
    std::optional<qint32> indfpl; // cmbIndfpl's value; nullopt = empty
    bool dniEnabled = true; // cmbDni is enabled
    QString dni; // cmbDni's text
    QString terPlat; // cmbTerplat's text
    QString indwal; // cmbIndwal's text
    std::optional<vtext::Currency> razVAT; // txtRazVAT; nullopt = empty (counts as 0)
    std::optional<double> kurs; // txtKurs; nullopt = empty
    QString inddok; // cmbDok's kind
    QString korInddok; // cmbDokKor
    QString korNumer; // txtKorNumer
    QDate korDatawyst; // txtKorDatawyst; invalid = empty
    QString uwagi; // txtUwagi
    QList<LineRow> poz; // the rows of gridPoz (row 1 on)

    // A saved document opened for editing: the number it was opened with (PopNumer) and its kind
    // as stored, so a correction of it is found even under a new number or kind. Empty for a new
    // document.
    QString popNumer;
    QString popInddok;
};

// The correction that points to a document.
struct Korekta {
    QString inddok;
    QString numer;
    bool operator==(const Korekta &o) const { return inddok == o.inddok && numer == o.numer; }
};
// Check 12's message: the document was corrected by that correction.
QString KorygowanyTekst(const Korekta &korekta);
// A correction of a document that another correction corrects already (when loaded for a
// correction and when saved): corrections go on from the newest one.
QString KorygowanyJuzTekst(const QString &inddok, const QString &numer, const Korekta &korekta);
// Check 5's message: the issue date lies in a closed month of the register.
inline const QString ZamknietyMiesiacTekst
    = QStringLiteral("Dokument należy do zamkniętego miesiąca. Zapis zabroniony.");

// The look-ups of stored data. Each may be replaced by a test.
struct SaveCheckServices {
    // The issue date lies in a period of the dictionary (shows its own message when not) and
    // gives the date's year and month.
    std::function<bool(const QDate &date, qint16 &year, quint8 &month)> okres;
    // The month of the register is closed for fadok.
    std::function<bool(qint32 indrsp, quint8 month, qint16 year)> zamkniety;
    // The payment form has no due term.
    std::function<bool(qint32 indfpl)> bezTerminu;
    // The correction pointing to (register, kind, number), nullopt when none. A failed look-up
    // reports itself and answers false: the save stops (a failure never lets a corrected
    // document through).
    std::function<bool(qint32 indrsp, const QString &inddok, const QString &numer,
        std::optional<Korekta> &korekta)>
        bylKorygowany;
};

// The real look-ups: OkresCheck, ZamknietyRejestr on fadok/swrsp, the payment form's BezTerminu
// on BaseDatabase, and BylKorygowany (printopen.h), whose failure is reported here.
SaveCheckServices DefaultSaveCheckServices();

// Names of the editor's controls the checks may focus.
namespace focus {
inline const QString Dok = QStringLiteral("cmbDok");
inline const QString Indwal = QStringLiteral("cmbIndwal");
inline const QString Datawyst = QStringLiteral("txtDatawyst");
inline const QString Datasprz = QStringLiteral("txtDatasprz");
inline const QString Dni = QStringLiteral("cmbDni");
inline const QString Terplat = QStringLiteral("cmbTerplat");
inline const QString Kurs = QStringLiteral("txtKurs");
inline const QString DokKor = QStringLiteral("cmbDokKor");
inline const QString KorNumer = QStringLiteral("txtKorNumer");
inline const QString KorDatawyst = QStringLiteral("txtKorDatawyst");
inline const QString Uwagi = QStringLiteral("txtUwagi");
} // namespace focus

struct SaveCheckResult {
    bool pass = true;
    // The check that stopped the save, 0 when all passed: 18 (no kind) and 19 (no currency) run
    // first, then 1 to 17 in their order.
    int check = 0;
    QString message; // the message shown (empty for check 4, whose message is OkresCheck's)
    vui::Icon icon = vui::Icon::None;
    QString focus; // the control to focus (focus::...), empty for none
    // Check 16: the remarks to put into txtUwagi and the tab of tabPoz to show.
    std::optional<QString> uwagi;
    int tab = -1;
    // Check 7 answered Yes: open the payment forms dictionary.
    bool openPaymentForms = false;
    // Of a passed run: the issue date's year and month (from the period check).
    qint16 year = 0;
    quint8 month = 0;
};

// Runs checks 18, 19 and 1 to 17 in order; see the file's comment. Call with no transaction open.
SaveCheckResult SaveChecks(
    const SaveCheckInput &in, const SaveCheckServices &services, QWidget *owner = nullptr);

// The remarks text check 16 puts back.
inline const QString PowodKorektyPrompt = QStringLiteral("Powód korekty: ");

// ---- questions about the stored documents
// --------------------------------------------------------

// An issue date earlier than the register's last document's (a new document only).
struct WczesniejszaData {
    bool wczesniejsza = false;
    QDate ostatnia; // the last document's issue date
    bool operator==(const WczesniejszaData &o) const
    {
        return wczesniejsza == o.wczesniejsza && ostatnia == o.ostatnia;
    }
};
// Silent (safe inside a transaction): NumerOstatni on fadok/swrsp/datawyst for the register and
// the issue date; its failures go into notices and count as no earlier date.
WczesniejszaData WczesniejszaDataSprawdz(
    qint32 indrsp, const QDate &datawyst, DeferredNotices &notices);
// The question (no transaction open). True: go on; false: stop and focus txtDatawyst.
bool WczesniejszaDataPytanie(const WczesniejszaData &stan, QWidget *owner = nullptr);
QString WczesniejszaDataTekst(const QDate &ostatnia);

// The stored document opened for editing carries the closed-month mark Wskzam.
// Silent: reads fadok (indrsp, popNumer); a missing row is not closed; failures go into notices
// and count as closed (the save stops rather than replace a closed document).
bool ZamknietyDokumentSprawdz(qint32 indrsp, const QString &popNumer, DeferredNotices &notices);
// The warning's text.
QString ZamknietyDokumentTekst(const QString &popNumer);

} // namespace salesdoc
