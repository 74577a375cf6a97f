/*
 * Pure rules of the sales document on text and numbers, plus three database routines that report
 * through return values rather than dialogs. DrukujDokumentMaska and DrukujDokumentArgumenty turn
 * the register's settings into a report template and its argument list. OdczytAutoRozlicz reads
 * one flag from the payment forms. BylKorygowany runs one lookup and turns an exception into its
 * own answer. UsunProForme runs its checks and deletes inside TrappedDeferred, which collects any
 * failure into the caller's notices.
 */
#include "sales_document/printopen.h"

#include "sales_document/proformareceipts.h"

#include "core/user.h"

#include <exception>

namespace {

// A stored flag counts as set when it is a non-zero number, or text other than "0", blank or
// "false" (case ignored). So both -1 and 1 are set, and Null is not.
bool yes(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed() != QStringLiteral("0") && !v.toString().trimmed().isEmpty()
            && v.toString().compare(QStringLiteral("false"), Qt::CaseInsensitive) != 0;
    return v.toDouble() != 0.0;
}

} // namespace

// The comparisons are exact and case-sensitive. For example, kind "FVAT" with method "STOPKA" and
// basis "BRUTTO" skips the "FWDT" test and fails the two "NETTO" pairs, so it returns "DOKBS".
QString DrukujDokumentMaska(
    const QString &kind, const QString &sposobVAT, const QString &podstawaVAT)
{
    if (kind == QStringLiteral("FWDT") || kind == QStringLiteral("KFWDT"))
        return QStringLiteral("DOKWD");
    const bool pozycja = sposobVAT == QStringLiteral("POZYCJA");
    const bool stopka = sposobVAT == QStringLiteral("STOPKA");
    const bool netto = podstawaVAT == QStringLiteral("NETTO");
    const bool brutto = podstawaVAT == QStringLiteral("BRUTTO");
    if (pozycja && netto)
        return QStringLiteral("DOKNP");
    if (stopka && netto)
        return QStringLiteral("DOKNS");
    if (pozycja && brutto)
        return QStringLiteral("DOKBP");
    if (stopka && brutto)
        return QStringLiteral("DOKBS");
    return QString();
}

QVariantList DrukujDokumentArgumenty(const DrukujDokumentArgs &a)
{
    // The order of this list is the report's argument order, so a new field must go where the
    // report expects it. indrch passes through unchanged, which keeps a Null account Null.
    return { QVariant(a.indrsp), QVariant(a.numer), QVariant(a.inddok), QVariant(a.podstawaVAT),
        QVariant(a.sposobVAT), QVariant(a.miesiacVAT), a.indrch, QVariant(a.indkon) };
}

bool OdczytAutoRozlicz(dao::Database &db, const QDate &datawyst, int dni, qint32 indfpl)
{
    Q_UNUSED(datawyst);
    // Any term other than 0 days answers false without a query.
    if (dni != 0)
        return false;
    try {
        dao::Recordset rs
            = db.openRecordset(QStringLiteral("SELECT * FROM swfpl WHERE indfpl = ?"), { indfpl });
        // A missing payment form and an unset flag give the same answer.
        const bool answer = !rs.eof() && yes(rs.value(QStringLiteral("AutoRozlicz")));
        rs.close();
        return answer;
    } catch (const std::exception &) {
        return false;
    }
}

Korygowany BylKorygowany(dao::Database &db, qint32 indrsp, const QString &inddok,
    const QString &numer, QString &korInddok, QString &korNumer, QString *blad, qint32 pominIndrsp,
    const QString &pominNumer)
{
    // Stored registers are above 0, so nothing can point to a register of 0 or less.
    if (indrsp <= 0)
        return Korygowany::Nie;
    try {
        dao::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT Indrsp, Inddok, Numer, Datawyst FROM fadok WHERE KorIndrsp = ? "
                           "AND KorInddok = ? AND KorNumer = ? AND NOT (Indrsp = ? AND Numer = ?)"),
            { indrsp, inddok, numer, pominIndrsp, pominNumer });
        if (rs.eof()) {
            rs.close();
            return Korygowany::Nie;
        }
        korInddok = rs.value(QStringLiteral("Inddok")).toString();
        korNumer = rs.value(QStringLiteral("Numer")).toString();
        rs.close();
        return Korygowany::Tak;
    } catch (const std::exception &e) {
        if (blad)
            *blad = QString::fromUtf8(e.what());
        return Korygowany::Blad;
    }
}

UsunProFormeWynik UsunProForme(dao::Database &db, qint32 indrsp, const QString &inddok,
    const QString &numer, DeferredNotices &notices, const QString &procedure)
{
    // The kind argument is the caller's memory of the source; only a stored pro-forma is ever
    // removed, so a source of another kind (or a number reused since) is left alone.
    Q_UNUSED(inddok);
    const QString fpro = QStringLiteral("FPRO");
    UsunProFormeWynik result = UsunProFormeWynik::Brak;
    // The lambda writes result and returns normally for each kept case. TrappedDeferred's false
    // return means an exception escaped, which becomes Blad.
    const bool ran = TrappedDeferred(procedure, notices, [&] {
        dao::Recordset rs = db.openRecordset(
            QStringLiteral(
                "SELECT Wskzam FROM fadok WHERE Indrsp = ? AND Numer = ? AND Inddok = ?"),
            { indrsp, numer, fpro });
        if (rs.eof()) {
            rs.close();
            result = UsunProFormeWynik::Brak;
            return;
        }
        // A pro-forma whose Wskzam flag is set is kept, and no delete starts.
        const bool closed = yes(rs.value(0));
        rs.close();
        if (closed) {
            notices.message(UsunProFormeZamknietyText, vui::Icon::Exclamation);
            result = UsunProFormeWynik::ZamknietyMiesiac;
            return;
        }
        if (UserReadOnly(QStringLiteral("swrsp"), indrsp)) {
            notices.message(UserNoRightsText, vui::Icon::Information);
            result = UsunProFormeWynik::BrakUprawnien;
            return;
        }
        // The lines go first, then the header, then the attachment links, then the receipt records
        // are detached, all in one transaction.
        db.beginTrans();
        try {
            const QVariantList key { indrsp, numer };
            db.execute(QStringLiteral("DELETE FROM fapoz WHERE Indrsp = ? AND Numer = ?"), key);
            db.execute(
                QStringLiteral("DELETE FROM fadok WHERE Indrsp = ? AND Numer = ? AND Inddok = ?"),
                { indrsp, numer, fpro });
            db.execute(
                QStringLiteral("DELETE FROM dblnk WHERE Tablica = ? AND Rejestr = ? AND Numer = ?"),
                { QStringLiteral("FADOK"), indrsp, numer });
            // A later pro-forma under this number is another sale.
            salesdoc::PrzejeciaProFormyOdlacz(db, indrsp, numer);
            db.commitTrans();
        } catch (...) {
            try {
                db.rollback();
            } catch (...) {
            }
            // Rethrowing after the rollback lets TrappedDeferred record the error, so the caller
            // sees Blad and not Usunieta.
            throw;
        }
        result = UsunProFormeWynik::Usunieta;
    });
    return ran ? result : UsunProFormeWynik::Blad;
}
