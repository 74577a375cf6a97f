#include "main_window/workingstate.h"

#include "core/access.h"
#include "core/basepar.h"
#include "core/connection.h"
#include "core/regstore.h"
#include "core/trap.h"
#include "core/user.h"
#include "forms_common/records.h"
#include "main_window/contextmenu.h"
#include "platform/text/vb.h"
#include "platform/ui/broadcasts.h"
#include "platform/ui/host.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/prompts.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLocale>

SpRejestr SpRejestrBiezacy;
qint16 OkresMiesiac = 0;
qint16 OkresRok = 0;
bool ProgramZM = false;
bool ProgramMG = false;
bool ProgramTR = false;
bool ProgramKasa = false;
bool ProgramKB = false;
QString MiesiacFormat;

namespace {

// Best-effort steps: a failing one is skipped and the next one runs.
template<typename Step>
void step(Step &&s)
{
    try {
        s();
    } catch (const std::exception &) {
    }
}

// The selector's query while no user is known: no register.
const QString RejestrComboNicSql
    = QStringLiteral("SELECT indrsp, nazwa FROM swrsp WHERE 0 = 1 ORDER BY nazwa");

vui::KelCombo *registerCombo()
{
    vui::MainWindowHost *h = vui::host();
    return h ? h->cmbSpRejestr() : nullptr;
}

vui::KelCombo *monthCombo()
{
    vui::MainWindowHost *h = vui::host();
    return h ? h->cmbOkres() : nullptr;
}

QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

qint32 number(const QVariant &v)
{
    return v.isNull() ? 0 : v.toInt();
}

} // namespace

void BaseOpenPrg()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    step([] {
        if (vui::KelCombo *c = monthCombo()) {
            c->setDatabase(BaseDatabase);
            if (c->sql().isEmpty()) {
                c->setSql(OkresComboSql);
                c->setSlownik(QStringLiteral("DBOKO"));
            }
        }
        if (vui::KelCombo *c = registerCombo()) {
            c->setDatabase(BaseDatabase);
            if (c->sql().isEmpty()) {
                c->setSql(RejestrComboSql);
                c->setSlownik(QStringLiteral("SWRSP"));
            }
        }
    });
    step([] {
        ProgramZM = BaseProgramExists(BaseDatabase, QStringLiteral("ZM"));
        ProgramMG = BaseProgramExists(BaseDatabase, QStringLiteral("MG"));
        ProgramTR = BaseProgramExists(BaseDatabase, QStringLiteral("TR"));
        ProgramKB = BaseProgramExists(BaseDatabase, QStringLiteral("KB"));
        ProgramKasa = BaseProgramExists(BaseDatabase, QStringLiteral("KA")) || ProgramKB;
    });
    step([] { RejestrComboWczytaj(); });
    step([] {
        vui::KelCombo *c = monthCombo();
        if (!c)
            return;
        c->setBlockClick(true);
        try {
            c->Refresh();
            c->setValue(RegParProgRead(QStringLiteral("Miesiac"), QString()) + QLatin1Char('.')
                        + RegParProgRead(QStringLiteral("Rok"), QString()));
        } catch (...) {
            c->setBlockClick(false);
            throw;
        }
        c->setBlockClick(false);
    });
    step([] { OdczytSpRejestr(); });
    step([] { OkresZmiana(); });
    step([] { MiesiacFormat = FormatMiesiac(); });
    QApplication::restoreOverrideCursor();
}

void RejestrComboWczytaj()
{
    vui::KelCombo *c = registerCombo();
    if (!c)
        return;
    c->setBlockClick(true);
    step([c] {
        RegisterComboSet(*c, QStringLiteral("SELECT indrsp, nazwa FROM swrsp"),
            RegisterFilterBuild(QString(), QString(), QStringLiteral("Indrsp"),
                ListWykluczenia(QStringLiteral("swrsp"))),
            QStringLiteral("nazwa"));
        c->Refresh();
    });
    step([c] { c->setValue(qint32(vtext::val(RegParProgRead(QStringLiteral("Rejestr"), QString())))); });
    c->setBlockClick(false);
}

void RejestrWyczysc()
{
    if (vui::KelCombo *c = registerCombo()) {
        c->setBlockClick(true);
        c->setSql(RejestrComboNicSql);
        c->Clear();
        c->setBlockClick(false);
    }
    SpRejestrBiezacy = SpRejestr();
}

void OdczytSpRejestr()
{
    SpRejestr &r = SpRejestrBiezacy;
    vui::KelCombo *c = registerCombo();
    const QVariant key = c ? c->Value() : QVariant();
    NumeracjaRejestru numeracja;
    if (!NumerSzablonOdczyt(QStringLiteral("swrsp"), key, numeracja)) {
        // No usable register: every field is cleared, so nothing of the previous register
        // (its cash register above all) is used by mistake.
        r = SpRejestr();
        return;
    }
    r.Numeracja = numeracja;
    Trapped(QStringLiteral("OdczytSpRejestr"), [&] {
        dao::Recordset rs =
            BaseDatabase.openRecordset(QStringLiteral("SELECT * FROM swrsp WHERE Indrsp = ?"), {key.toInt()});
        if (rs.eof())
            return;
        r.Indrsp = number(rs.value(QStringLiteral("Indrsp")));
        r.Nazwa = text(rs.value(QStringLiteral("nazwa")));
        r.Indwal = text(rs.value(QStringLiteral("Indwal")));
        r.Dokumenty = text(rs.value(QStringLiteral("Dokumenty")));
        r.Oznaczenie = text(rs.value(QStringLiteral("Oznaczenie")));
        r.PodstawaVAT = text(rs.value(QStringLiteral("PodstawaVAT")));
        r.SposobVAT = text(rs.value(QStringLiteral("SposobVAT")));
        r.MiesiacVAT = rs.value(QStringLiteral("MiesiacVAT")).toBool();
        r.NumEdycja = rs.value(QStringLiteral("NumEdycja")).toBool();
        r.NumAuto = rs.value(QStringLiteral("NumAuto")).toBool();
        r.NumMiesieczna = rs.value(QStringLiteral("NumMiesieczna")).toBool();
        r.KasaIndrka = number(rs.value(QStringLiteral("KasaIndrka")));
        r.KasaKPIndopk = number(rs.value(QStringLiteral("KasaKPIndopk")));
        r.KasaKWIndopk = number(rs.value(QStringLiteral("KasaKWIndopk")));
        r.KasaAutoMod = rs.value(QStringLiteral("KasaAutoMod")).toBool();
        rs.close();
        if (ProgramKasa && r.KasaIndrka >= 1) {
            dao::Recordset ka = BaseDatabase.openRecordset(
                QStringLiteral("SELECT Waluta FROM swrka WHERE Indrka = ?"), {r.KasaIndrka});
            if (!ka.eof())
                r.KasaWaluta = text(ka.value(0));
        }
    });
}

void RejestrOdswiez()
{
    OdczytSpRejestr();
}

void RejestrZmiana()
{
    OdczytSpRejestr();
    vui::sendRejestrChange(SpRejestrBiezacy.Indrsp);
}

void OkresZmiana()
{
    step([] {
        vui::KelCombo *c = monthCombo();
        // An empty selector gives no period.
        const QVariant period = c ? c->Value() : QVariant();
        quint8 month = 0;
        qint16 year = 0;
        OkresSplit(period.toString().isEmpty() ? QVariant() : period, month, year);
        if (month == OkresMiesiac && year == OkresRok)
            return;
        OkresMiesiac = month;
        OkresRok = year;
    });
}

bool RejestrWymagany()
{
    if (SpRejestrBiezacy.Indrsp > 0)
        return true;
    const QString brak = QStringLiteral(
        "Dla wykonania operacji niezbędne jest zdefiniowanie przynajmniej jednego rejestru "
        "sprzedaży.");
    // The wizard is offered only to a user who may run it: a Yes that opens nothing (the menu
    // item is disabled for the others, and a disabled action ignores its trigger) misleads.
    QAction *wizard = nullptr;
    if (vui::MainWindowHost *h = vui::host())
        wizard = h->action(QStringLiteral("mnuNarzKreRejestr"));
    if (!wizard || !wizard->isEnabled()
        || !SlownikEdycjaDozwolona(UserRights, UserReadOnly(QString(), 0))) {
        vui::msgBox(brak + QStringLiteral(" ") + RejestrWymaganyKto(), vui::Buttons::Ok,
            vui::Icon::Information);
        return false;
    }
    const vui::Answer a = vui::msgBox(brak + QStringLiteral(" Chcesz zdefiniować rejestr teraz?"),
        vui::Buttons::YesNo, vui::Icon::Information);
    if (a == vui::Answer::Yes)
        wizard->trigger();
    return false;
}

QString RejestrWymaganyKto()
{
    return QStringLiteral("Rejestr może zdefiniować użytkownik z uprawnieniami „Edycja + Wydruk” "
                          "w bazie otwartej do zapisu (Narzędzia, Kreator rejestrów sprzedaży).");
}

QString FormatMiesiacZ(const QString &shortDatePattern, const QString &separator)
{
    const QString fallback = QStringLiteral("MM.yyyy");
    // The old buffers held one separator character and a pattern of at most 19 characters.
    if (separator.size() != 1 || shortDatePattern.isEmpty() || shortDatePattern.size() > 19)
        return fallback;
    QString f = shortDatePattern;
    f.remove(QLatin1Char('d'));
    f.replace(separator + separator, separator);
    if (f.startsWith(separator))
        f.remove(0, 1);
    if (f.endsWith(separator))
        f.chop(1);
    const QDate today = QDate::currentDate();
    const QString shown = today.toString(f);
    const QDate back = QDate::fromString(shown, f);
    if (shown.isEmpty() || !back.isValid() || back.year() != today.year() || back.month() != today.month())
        return fallback;
    return f;
}

QString FormatMiesiac()
{
    const QLocale locale;
    const QString pattern = locale.dateFormat(QLocale::ShortFormat);
    // The separator is the first character of the pattern that is no date letter.
    QString separator;
    for (const QChar ch : pattern) {
        if (!QStringLiteral("dMy").contains(ch)) {
            separator = ch;
            break;
        }
    }
    return FormatMiesiacZ(pattern, separator);
}

QString RejestrSposobVAT(qint32 registerKey, QString &sposobVAT)
{
    QString podstawa;
    sposobVAT.clear();
    step([&] {
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT PodstawaVAT, SposobVAT FROM swrsp WHERE indrsp = ?"), {registerKey});
        if (rs.eof())
            return;
        podstawa = text(rs.value(0));
        sposobVAT = text(rs.value(1));
    });
    return podstawa;
}

QString RejestrZMPodstawaVAT(qint32 registerKey)
{
    QString podstawa;
    step([&] {
        podstawa = text(BaseDatabase.scalar(QStringLiteral("SELECT PodstawaVAT FROM swrzm WHERE indrzm = ?"),
                                            {registerKey}));
    });
    return podstawa;
}
