#include "admin/rejestr.h"

#include "core/access.h"
#include "core/trap.h"
#include "core/user.h"
#include "forms_common/controls.h"
#include "main_window/contextmenu.h"
#include "main_window/workingstate.h"
#include "platform/ui/host.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/protocols.h"
#include "platform/ui/windows.h"

namespace rejestr {
namespace {

const QString kMiesiac = QStringLiteral("/Miesiąc");

// The kind list without every code of the pair (the correction first, so that "KFVNP" does not
// leave a "K" behind).
QString bez(QString dokumenty, const QString &korekta, const QString &faktura)
{
    dokumenty.remove(korekta);
    dokumenty.remove(faktura);
    return dokumenty;
}

bool para(const QString &dokumenty, const QString &korekta, const QString &faktura)
{
    return (dokumenty.contains(korekta) || dokumenty.contains(faktura))
        && bez(dokumenty, korekta, faktura).size() > 2;
}

// The lists bound to the registers re-read while the main window's selector raises nothing.
void listyOdswiez()
{
    vui::MainWindowHost *h = vui::host();
    vui::KelCombo *selector = h ? h->cmbSpRejestr() : nullptr;
    const bool held = selector && selector->blockClick();
    if (selector)
        selector->setBlockClick(true);
    ComboRefreshBySlownik(QStringLiteral("SWRSP"));
    if (selector)
        selector->setBlockClick(held);
}

} // namespace

Regula RegulaDokumentow(const QString &dokumenty)
{
    if (dokumenty.contains(QLatin1String("FPRO")) && dokumenty.size() > 5)
        return Regula::ProForma;
    if (para(dokumenty, QStringLiteral("KFVNP"), QStringLiteral("FVNP")))
        return Regula::Fvnp;
    if (para(dokumenty, QStringLiteral("KFWDT"), QStringLiteral("FWDT")))
        return Regula::Fwdt;
    return Regula::Brak;
}

bool RegulaMiesiacaSpelniona(bool miesieczna, const QString &part2, const QString &part3)
{
    return !miesieczna || part2 == kMiesiac || part3 == kMiesiac;
}

QString RegulaTekst(Regula regula, bool kreator)
{
    switch (regula) {
    case Regula::ProForma:
        return QStringLiteral(
            "Pro-Forma nie może występować w rejestrze z innym rodzajem dokumentu. Utwórz osobny "
            "rejestr dla dokumentów Pro-Forma. Zmień dokumenty występujące w rejestrze i spróbuj "
            "ponownie.");
    case Regula::Fvnp:
        return QStringLiteral(
            "Faktury FVNP i KFVNP (Nieopodatkowany eksport usług) nie mogą występować w rejestrze "
            "z innymi rodzajami dokumentów. Utwórz osobny rejestr dla tych dokumentów.");
    case Regula::Fwdt:
        return QStringLiteral(
            "Faktury FWDT i KFWDT (Unijna dostawa towarów) nie mogą występować w rejestrze z "
            "innymi rodzajami dokumentów. Utwórz osobny rejestr dla tych dokumentów.");
    case Regula::Miesiac:
        return kreator
            ? QStringLiteral("Jeżeli ustawiłeś numerację miesięczną to jeden ze składników numeru "
                             "musi zawierać miesiąc. Zmień postać numeru lub ciągłość numeracji i "
                             "spróbuj ponownie.")
            : QStringLiteral("Jeżeli ustawiona jest miesięczna numeracja dokumentów wymagane jest "
                             "aby w numerze dokumentu zawarty był numer miesiąca. Zmień sposób "
                             "numeracji i spróbuj ponownie.");
    case Regula::Brak:
        break;
    }
    return QString();
}

bool TekstCzesciUciety(const QString &freeText)
{
    return freeText == QLatin1String("Rok[2") || freeText == QLatin1String("Rok[4")
        || freeText == QStringLiteral("Miesi");
}

RecordFields Pola(const Dane &d)
{
    const auto f = [](const char *name, const QVariant &value) {
        return qMakePair(QString::fromLatin1(name), value);
    };
    return {
        f("nazwa", d.nazwa),
        f("Dokumenty", EmptyToNull(d.Dokumenty)),
        f("PodstawaVAT", EmptyToNull(d.PodstawaVAT)),
        f("SposobVAT", EmptyToNull(d.SposobVAT)),
        f("MiesiacVAT", d.MiesiacVAT),
        f("Indwal", EmptyToNull(d.Indwal)),
        f("NumAuto", d.NumAuto),
        f("NumEdycja", d.NumEdycja),
        f("NumSzablon", d.NumSzablon),
        f("NumMiesieczna", d.NumMiesieczna),
        f("StartDok", EmptyToNull(d.StartDok)),
        f("Startfpl", EmptyToNull(d.Startfpl)),
        f("Startdni", EmptyToNull(d.Startdni)),
        f("Startter", EmptyToNull(d.Startter)),
        f("Startrch", EmptyToNull(d.Startrch)),
        f("Startblok", d.Startblok),
        f("Startwal", EmptyToNull(d.Startwal)),
        f("Stopka", EmptyToNull(d.Stopka)),
        f("Oznaczenie", d.Oznaczenie),
        f("KasaIndrka", EmptyToNull(d.KasaIndrka)),
        f("KasaKPIndopk", EmptyToNull(d.KasaKPIndopk)),
        f("KasaKWIndopk", EmptyToNull(d.KasaKWIndopk)),
        f("KasaAutoMod", d.KasaAutoMod),
    };
}

bool Czytaj(dao::Database &db, qint32 indrsp, Dane &d)
{
    dao::Recordset rs
        = db.openRecordset(QStringLiteral("SELECT * FROM swrsp WHERE Indrsp = ?"), { indrsp });
    if (rs.eof())
        return false;
    const auto v = [&](const char *name) { return rs.value(QString::fromLatin1(name)); };
    const auto yes = [&](const char *name) { return v(name).toInt() != 0; };
    d.nazwa = v("nazwa").toString();
    d.Dokumenty = v("Dokumenty").toString();
    d.Oznaczenie = v("Oznaczenie");
    d.PodstawaVAT = v("PodstawaVAT");
    d.SposobVAT = v("SposobVAT");
    d.MiesiacVAT = yes("MiesiacVAT");
    d.Indwal = v("Indwal");
    d.NumAuto = yes("NumAuto");
    d.NumEdycja = yes("NumEdycja");
    d.NumSzablon = v("NumSzablon").toString();
    d.NumMiesieczna = yes("NumMiesieczna");
    d.StartDok = v("StartDok");
    d.Startfpl = v("Startfpl");
    d.Startdni = v("Startdni");
    d.Startter = v("Startter");
    d.Startrch = v("Startrch");
    d.Startblok = yes("Startblok");
    d.Startwal = v("Startwal");
    d.Stopka = v("Stopka");
    d.KasaIndrka = v("KasaIndrka");
    d.KasaKPIndopk = v("KasaKPIndopk");
    d.KasaKWIndopk = v("KasaKWIndopk");
    d.KasaAutoMod = yes("KasaAutoMod");
    return true;
}

bool BezDokumentow(dao::Database &db, qint32 indrsp)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM fadok WHERE Indrsp = ?"), { indrsp })
               .toLongLong()
        == 0;
}

bool ZapisDozwolony(qint32 indrsp)
{
    if (!SlownikEdycjaDozwolona(UserRights, UserReadOnly(QString(), 0)))
        return false;
    if (indrsp > 0
        && (UserReadOnly(QStringLiteral("swrsp"), indrsp)
            || ListWykluczenia(QStringLiteral("swrsp")).contains(indrsp)))
        return false;
    return true;
}

Wynik Zapisz(dao::Database &db, qint32 indrsp, const RecordFields &pola,
    bool zablokowanyPrzyOdczycie, bool blokadaZdjeta, DeferredNotices &notices)
{
    dao::Transaction t(db);
    dao::Recordset rs
        = db.openTable(QStringLiteral("swrsp"), QStringLiteral("Indrsp = ?"), { indrsp });
    if (rs.eof())
        return Wynik::BrakWiersza;
    // A first document stored meanwhile on another station fixes the numbering it was given.
    const bool kept = !zablokowanyPrzyOdczycie && !blokadaZdjeta && !BezDokumentow(db, indrsp);
    static const QStringList kLocked { QStringLiteral("NumMiesieczna"),
        QStringLiteral("NumSzablon"), QStringLiteral("PodstawaVAT"), QStringLiteral("SposobVAT") };
    rs.edit();
    for (const auto &pole : pola)
        if (!kept || !kLocked.contains(pole.first))
            rs.setValue(pole.first, pole.second);
    if (!RstCheck(db, rs, QStringLiteral("SWRSP"), notices)) {
        rs.cancelUpdate();
        return Wynik::Odrzucony;
    }
    rs.update();
    t.commit();
    return Wynik::Zapisany;
}

QString NazwaIstniejeTekst(const QString &nazwa)
{
    return QStringLiteral("Rejestr o nazwie: ") + nazwa
        + QStringLiteral(" istnieje w bazie. Zmień nazwę rejestru i spróbuj ponownie.");
}

Wynik Utworz(dao::Database &db, const Dane &d, qint32 &indrsp, DeferredNotices &notices)
{
    dao::Transaction t(db);
    // The database's text comparison ignores letter case, Polish letters included.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM swrsp WHERE nazwa = ? COLLATE POLISH"),
              { d.nazwa })
            .toLongLong()
        > 0)
        return Wynik::NazwaIstnieje;
    dao::Recordset rs = db.openTable(QStringLiteral("swrsp"), QStringLiteral("0 = 1"));
    rs.addNew();
    // A new register sets these fields; the rest keep the table's defaults.
    rs.setValue(QStringLiteral("nazwa"), d.nazwa);
    rs.setValue(QStringLiteral("Dokumenty"), EmptyToNull(d.Dokumenty));
    rs.setValue(QStringLiteral("NumAuto"), d.NumAuto);
    rs.setValue(QStringLiteral("NumEdycja"), d.NumEdycja);
    rs.setValue(QStringLiteral("PodstawaVAT"), EmptyToNull(d.PodstawaVAT));
    rs.setValue(QStringLiteral("SposobVAT"), EmptyToNull(d.SposobVAT));
    rs.setValue(QStringLiteral("MiesiacVAT"), d.MiesiacVAT);
    rs.setValue(QStringLiteral("NumSzablon"), d.NumSzablon);
    rs.setValue(QStringLiteral("NumMiesieczna"), d.NumMiesieczna);
    rs.setValue(QStringLiteral("Indwal"), EmptyToNull(d.Indwal));
    rs.setValue(QStringLiteral("Startwal"), EmptyToNull(d.Startwal));
    if (!RstCheck(db, rs, QStringLiteral("SWRSP"), notices)) {
        rs.cancelUpdate();
        return Wynik::Odrzucony;
    }
    rs.update();
    rs.setBookmark(rs.lastModified());
    indrsp = rs.value(QStringLiteral("Indrsp")).toInt();
    t.commit();
    return Wynik::Zapisany;
}

bool Usun(dao::Database &db, qint32 indrsp, bool zDokumentami)
{
    dao::Transaction t(db);
    if (!zDokumentami && !BezDokumentow(db, indrsp))
        return false;
    db.execute(QStringLiteral("DELETE FROM fadok WHERE Indrsp = ?"), { indrsp });
    db.execute(QStringLiteral("DELETE FROM fapoz WHERE Indrsp = ?"), { indrsp });
    db.execute(QStringLiteral("DELETE FROM swrsp WHERE Indrsp = ?"), { indrsp });
    t.commit();
    return true;
}

void PoZapisie(bool biezacy)
{
    listyOdswiez();
    if (biezacy)
        RejestrZmiana();
}

void PoUsunieciu()
{
    listyOdswiez();
    OdczytSpRejestr();
    for (const QString &name : { QStringLiteral("karFADOK"), QStringLiteral("karFAPOZ") }) {
        auto *list = vui::windows().find<vui::ListWindow>(name);
        if (!list)
            continue;
        Trapped(name + QStringLiteral(":KarRefresh"), [&] { list->KarRefresh(false); });
    }
}

} // namespace rejestr
