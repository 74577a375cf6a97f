#include "document_lists/fadokusun.h"

#include "core/connection.h"
#include "document_lists/cashlink.h"
#include "forms_common/records.h"

FadokUsunWynik FadokUsun(
    const FadokUsunArgs &a, const salesdoc::CashDecision &cash, DeferredNotices &notices)
{
    FadokUsunWynik result = FadokUsunWynik::Blad;
    const QString procedure = QStringLiteral("Dokumenty sprzedaży:UsunClick");
    TrappedDeferred(procedure, notices, [&] {
        dao::Transaction t(BaseDatabase);
        // The number is given to the next document: its order and transport order must not
        // point at that one.
        if (a.programZM)
            BaseDatabase.execute(QStringLiteral("UPDATE zmdok SET indrsp = Null, numrsp = '' "
                                                "WHERE indrsp = ? AND numrsp = ?"),
                { a.indrsp, a.numer });
        if (a.programTR)
            BaseDatabase.execute(QStringLiteral("UPDATE trdok SET indrsp = Null, numrsp = '' "
                                                "WHERE indrsp = ? AND numrsp = ?"),
                { a.indrsp, a.numer });
        if (FadokUsunKasa(a)) {
            const salesdoc::CashWrite w = UsunDokumentKasowySpWrite(
                a.kasaIndrka, a.indrsp, a.numer, cash, notices, a.programKB);
            if (w != salesdoc::CashWrite::Written) {
                result = w == salesdoc::CashWrite::Changed ? FadokUsunWynik::KasaZmiana
                                                           : FadokUsunWynik::Odmowa;
                return; // rolled back
            }
        }
        BaseDatabase.execute(QStringLiteral("DELETE FROM fapoz WHERE Indrsp = ? AND Numer = ?"),
            { a.indrsp, a.numer });
        BaseDatabase.execute(QStringLiteral("DELETE FROM fadok WHERE Indrsp = ? AND Numer = ?"),
            { a.indrsp, a.numer });
        t.commit();
        result = FadokUsunWynik::Usunieto;
    });
    return result;
}

bool FadokUsunKasa(const FadokUsunArgs &a)
{
    return a.programKasa && a.kasaIndrka > 0;
}
