#include "document_lists/fadokusun.h"

#include "core/connection.h"
#include "document_lists/cashlink.h"
#include "forms_common/records.h"
#include "main_window/numbering.h"
#include "main_window/workingstate.h"
#include "platform/db/error.h"
#include "platform/db/recordset.h"
#include "platform/errors/errors.h"
#include "platform/ui/prompts.h"
#include "sales_document/documentversion.h"
#include "sales_document/proformareceipts.h"

namespace {

const QString kProcedure = QStringLiteral("Dokumenty sprzedaży:UsunClick");
const QString kKomunikat = QStringLiteral("Komunikat");

const QString kZamkniety = QStringLiteral(
    "Dokument należy do zamkniętego miesiąca. Otwórz miesiąc (menu Narzędzia, polecenie "
    "Zamknięcie miesiąca) i spróbuj ponownie.");
const QString kTylkoOstatni
    = QStringLiteral("Usunięty może zostać tylko ostatni dokument. Możesz poprawić dokument z "
                     "niezamkniętego miesiąca. Chcesz poprawić dokument teraz?");
const QString kEdycjaNumeru
    = QStringLiteral("Ustawiona jest opcja edycji numeru przez użytkownika. Program nie może "
                     "stwierdzić czy usuwany dokument jest ostatnim dokumentem w rejestrze. Usunąć "
                     "dokument?");

vui::Answer ask(const QString &text, vui::Buttons buttons, vui::Icon icon, vui::Answer byDefault,
    QWidget *owner)
{
    return vui::msgBox(text, buttons, icon, byDefault, kKomunikat, owner);
}

// Whether the state lets the delete go on, asking and telling what the list asks and tells about
// it. nieostatni is set when the user agrees to delete a document that is not the last.
bool pytania(const FadokUsunStan &s, bool numEdycja, bool &nieostatni,
    const std::function<void()> &popraw, QWidget *owner, FadokUsunKoniec &koniec)
{
    koniec = FadokUsunKoniec::Zaniechano;
    if (s.zamkniety) {
        ask(kZamkniety, vui::Buttons::Ok, vui::Icon::Exclamation, vui::Answer::NoAnswer, owner);
        return false;
    }
    if (s.ostatni || nieostatni)
        return true;
    if (!numEdycja) {
        if (ask(kTylkoOstatni, vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No, owner)
                == vui::Answer::Yes
            && popraw)
            popraw();
        return false;
    }
    if (ask(kEdycjaNumeru, vui::Buttons::YesNo, vui::Icon::Information, vui::Answer::No, owner)
        != vui::Answer::Yes)
        return false;
    nieostatni = true;
    return true;
}

// The document changed or went away since the user looked at it: nothing of it is deleted.
FadokUsunKoniec inny(const FadokUsunStan &s, const QString &numer, QWidget *owner)
{
    const bool brak = s.wersja.isEmpty();
    ask(brak ? FadokUsunBrakTekst(numer) : FadokUsunZmienionyTekst(numer), vui::Buttons::Ok,
        vui::Icon::Information, vui::Answer::NoAnswer, owner);
    return brak ? FadokUsunKoniec::Brak : FadokUsunKoniec::Zmieniony;
}

} // namespace

FadokUsunArgs FadokUsunArgsBiezace(const QString &numer)
{
    FadokUsunArgs a;
    a.indrsp = SpRejestrBiezacy.Indrsp;
    a.numer = numer;
    a.programZM = ProgramZM;
    a.programTR = ProgramTR;
    a.programKasa = ProgramKasa;
    a.programKB = ProgramKB;
    return a;
}

bool FadokUsunKasa(const FadokUsunArgs &a)
{
    // The document's cash documents may stand in a cash register the register no longer names.
    return a.programKasa;
}

QString FadokUsunZmienionyTekst(const QString &numer)
{
    return QStringLiteral("Dokument nr ") + numer
        + QStringLiteral(" został zmieniony na innym stanowisku. Dokument nie został usunięty. "
                         "Sprawdź dokument i spróbuj ponownie.");
}

QString FadokUsunBrakTekst(const QString &numer)
{
    return QStringLiteral("Dokument nr ") + numer
        + QStringLiteral(" został zmieniony lub usunięty na innym stanowisku: nie ma go już pod "
                         "tym numerem.");
}

FadokUsunStan FadokUsunSprawdz(qint32 indrsp, const QString &numer, DeferredNotices &notices)
{
    FadokUsunStan s;
    s.wersja = salesdoc::WersjaDokumentu(BaseDatabase, indrsp, numer);
    if (s.wersja.isEmpty())
        return s;
    dao::Recordset rs = BaseDatabase.openRecordset(
        QStringLiteral("SELECT Datawyst, Wskzam, Miesiac, Rok FROM fadok WHERE Indrsp = ? AND "
                       "Numer = ?"),
        { indrsp, numer });
    // Outside the delete's lock another station may delete it between the two reads.
    if (rs.eof()) {
        rs.close();
        s.wersja.clear();
        return s;
    }
    s.datawyst = rs.value(0).toDate();
    const bool wskzam = rs.value(1).toInt() != 0;
    const auto miesiac = quint8(rs.value(2).toInt());
    const auto rok = qint16(rs.value(3).toInt());
    rs.close();
    s.zamkniety = wskzam
        || ZamknietyRejestr(
            QStringLiteral("fadok"), QStringLiteral("swrsp"), indrsp, miesiac, rok, notices);
    qint32 lastNumber = 0;
    QVariant lastDate;
    s.ostatni = NumerOstatni(QStringLiteral("fadok"), QStringLiteral("swrsp"),
                    QStringLiteral("datawyst"), indrsp, s.datawyst, lastNumber, lastDate, notices)
        == numer;
    return s;
}

FadokUsunWynik FadokUsun(const FadokUsunArgs &a, const FadokUsunStan &zgoda, bool nieostatni,
    const salesdoc::CashDecision &cash, FadokUsunStan &teraz, DeferredNotices &notices)
{
    FadokUsunWynik result = FadokUsunWynik::Blad;
    TrappedDeferred(kProcedure, notices, [&] {
        dao::Transaction t(BaseDatabase);
        // What the questions were about, under the lock: a number saved after this one, a month
        // closed or the document changed meanwhile leave it in place.
        // (A number the numbering cannot find was told about with the questions; here it
        // counts as "not the last" again, without a second message.)
        DeferredNotices told;
        teraz = FadokUsunSprawdz(a.indrsp, a.numer, told);
        if (teraz.wersja != zgoda.wersja || teraz.zamkniety || !(teraz.ostatni || nieostatni)) {
            result = FadokUsunWynik::StanZmiana;
            return; // rolled back
        }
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
            const salesdoc::CashWrite w
                = UsunDokumentKasowySpWrite(a.indrsp, a.numer, cash, notices, a.programKB);
            if (w != salesdoc::CashWrite::Written) {
                result = w == salesdoc::CashWrite::Changed ? FadokUsunWynik::KasaZmiana
                                                           : FadokUsunWynik::Odmowa;
                return; // rolled back
            }
        }
        // Its hand-over records go with it; as a pro-forma, the records naming it are detached:
        // a later document under its number is another sale.
        salesdoc::PrzejeciaDokumentuUsun(BaseDatabase, a.indrsp, a.numer);
        salesdoc::PrzejeciaProFormyOdlacz(BaseDatabase, a.indrsp, a.numer);
        BaseDatabase.execute(QStringLiteral("DELETE FROM fapoz WHERE Indrsp = ? AND Numer = ?"),
            { a.indrsp, a.numer });
        BaseDatabase.execute(QStringLiteral("DELETE FROM fadok WHERE Indrsp = ? AND Numer = ?"),
            { a.indrsp, a.numer });
        t.commit();
        result = FadokUsunWynik::Usunieto;
    });
    return result;
}

FadokUsunKoniec FadokUsunZPytaniami(
    const FadokUsunArgs &a, bool numEdycja, const std::function<void()> &popraw, QWidget *owner)
{
    FadokUsunStan zgoda;
    {
        DeferredNotices notices;
        const bool ok = TrappedDeferred(
            kProcedure, notices, [&] { zgoda = FadokUsunSprawdz(a.indrsp, a.numer, notices); });
        notices.show(owner);
        if (!ok)
            return FadokUsunKoniec::Zaniechano;
    }
    if (zgoda.wersja.isEmpty())
        return inny(zgoda, a.numer, owner);
    bool nieostatni = false;
    FadokUsunKoniec koniec = FadokUsunKoniec::Zaniechano;
    if (!pytania(zgoda, numEdycja, nieostatni, popraw, owner, koniec))
        return koniec;
    if (ask(QStringLiteral("Dokument: ") + a.numer
                + QStringLiteral(" zostanie usunięty. Usunąć dokument?"),
            vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::Yes, owner)
        != vui::Answer::Yes)
        return FadokUsunKoniec::Zaniechano;

    // Every round after the first follows a question answered about a changed state.
    constexpr int kRounds = 5;
    for (int round = 0; round < kRounds; ++round) {
        salesdoc::CashDecision kasa;
        if (FadokUsunKasa(a)) {
            kasa = UsunDokumentKasowySpCheck(a.indrsp, a.numer);
            if (!kasa.zapisz)
                return FadokUsunKoniec::Zaniechano;
        }
        DeferredNotices notices;
        FadokUsunStan teraz;
        const FadokUsunWynik wynik = FadokUsun(a, zgoda, nieostatni, kasa, teraz, notices);
        notices.show(owner);
        switch (wynik) {
        case FadokUsunWynik::Usunieto:
            return FadokUsunKoniec::Usunieto;
        case FadokUsunWynik::KasaZmiana:
            break;
        case FadokUsunWynik::StanZmiana:
            if (teraz.wersja != zgoda.wersja)
                return inny(teraz, a.numer, owner);
            if (!pytania(teraz, numEdycja, nieostatni, popraw, owner, koniec))
                return koniec;
            zgoda = teraz;
            break;
        case FadokUsunWynik::Odmowa:
        case FadokUsunWynik::Blad:
            return FadokUsunKoniec::Zaniechano;
        }
    }
    DeferredNotices gaveUp;
    gaveUp.error(verrors::ErrorInfo { dao::err::LockedByOtherUser, verrors::kProgramSource,
        QStringLiteral("Dane zmieniały się podczas usuwania. Spróbuj ponownie."), kProcedure,
        QString() });
    gaveUp.show(owner);
    return FadokUsunKoniec::Zaniechano;
}
