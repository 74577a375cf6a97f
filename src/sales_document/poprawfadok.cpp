// The editor's members that open a stored document for editing, fill the line grids from stored
// lines and print the document just saved.

#include "core/connection.h"
#include "core/trap.h"
#include "forms_common/attachments.h"
#include "forms_common/captiongrid.h"
#include "forms_common/controls.h"
#include "forms_common/records.h"
#include "main_window/listcommands.h"
#include "main_window/workingstate.h"
#include "platform/db/error.h"
#include "platform/text/vb.h"
#include "platform/ui/cursor.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/host.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/keldate.h"
#include "platform/ui/kelnumber.h"
#include "sales_document/amounts.h"
#include "sales_document/dokfadok.h"
#include "sales_document/fadoklines.h"
#include "sales_document/printopen.h"
#include "sales_document/totals.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include <cmath>

namespace {

QString text(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? vtext::cstr(v) : QString();
}

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

double number(const QVariant &v)
{
    return isNull(v) ? 0.0 : v.toDouble();
}

// The amount as the grids show it: rounded into an amount of four decimals first (halves to
// even), then displayed with two.
QString amountText(double value)
{
    return salesdoc::formatAmount(vtext::Currency::fromDouble(value));
}

void yieldEvents()
{
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

void DokFadok::PoprawFADOK(qint32 indrsp, const QString &numer)
{
    // The editor may hold a changed document of its own: it is not dropped without the closing
    // question (Cancel, or Yes whose save failed, keeps it and opens nothing).
    if (!Form_QueryUnload())
        return;
    vui::BusyCursor busy;
    try {
        PoprawFADOKWczytaj(indrsp, numer);
    } catch (const std::exception &e) {
        // Reported under the caption the window has when the step fails.
        ErrorSetFrom(e);
        ErrorReport(caption() + QStringLiteral(":PoprawFADOK"));
        try {
            NowyDokument();
        } catch (const std::exception &) {
        }
    }
}

void DokFadok::PoprawFADOKWczytaj(qint32 indrsp, const QString &numer)
{
    dao::Recordset rstDok = BaseDatabase.openRecordset(
        QStringLiteral("SELECT * FROM fadok WHERE Indrsp = ? AND Numer = ?"), { indrsp, numer });
    if (rstDok.eof())
        dao::raise(dao::err::NoCurrentRecord, QStringLiteral("PoprawFADOK"));
    dao::Recordset rstPoz = BaseDatabase.openRecordset(
        QStringLiteral("SELECT * FROM fapoz WHERE Indrsp = ? AND Numer = ? "
                       "ORDER BY WskKor DESC, Pozycja"),
        { indrsp, numer });
    auto f = [&](const char *name) { return rstDok.value(QString::fromLatin1(name)); };

    // 1-2: an empty new document, then edit mode.
    NowyDokument();
    setWindowTitle(DokFadokCaptionPoprawa);
    yieldEvents();

    // 3: the buyer. An issued document keeps the buyer as it was saved: only the price level and
    // the recipients come from the contractor's current row (and its payment defaults, which
    // the stored fields below replace).
    const qint32 indkon = f("Indkon").toInt();
    {
        dao::Recordset rstKon = BaseDatabase.openRecordset(
            QStringLiteral("SELECT * FROM swkon WHERE Indkon = ?"), { indkon });
        if (!rstKon.eof())
            WpiszSWKON(rstKon);
        rstKon.close();
    }
    m_stan.KonIndkon = indkon;
    m_stan.KonNazwa = text(f("Nazkon"));
    m_stan.KonAdres = text(f("Adrkon"));
    m_stan.KonIdentyfikator = text(f("Idekon"));
    {
        QString shown = m_stan.KonNazwa + QLatin1Char(' ');
        if (!m_stan.KonIdentyfikator.isEmpty())
            shown += m_stan.KonIdentyfikator;
        shown += QStringLiteral("\r\n") + m_stan.KonAdres;
        ++m_programWrite;
        m_txtNazkon->setPlainText(shown);
        --m_programWrite;
    }

    // 4-5: kind (runs the kind's layout), number.
    m_cmbDok->setValue(text(f("Inddok")));
    m_txtNumer->setText(text(f("Numer")));
    m_stan.PopNumer = m_txtNumer->text();

    // 6: dates and payment terms; the stored due date wins over what the handlers derived.
    m_txtDatawyst->setValue(f("Datawyst"));
    m_txtDatasprz->setValue(f("Datasprz"));
    m_cmbIndfpl->setValue(f("Indfpl"));
    m_cmbDni->setEditText(text(f("TerDni")));
    m_cmbTerplat->setEditText(text(f("TerPlat")));
    if (!isNull(f("TerData")))
        m_stan.TerminData = f("TerData").toDate();

    // 7: rate and texts.
    m_txtKurs->setValue(FadokKursCztery(f("Kurs")));
    m_txtPodstawa->setText(text(f("Podstawa")));
    m_txtWydane->setText(text(f("Wydane")));
    m_cmbUprawniony->setEditText(text(f("Odebral")));
    m_cmbIndrch->setValue(f("Indrch"));
    m_txtUwagi->setPlainText(text(f("Uwagi")));
    m_cmbIndsds->setValue(f("Indsds"));

    // 8: the currency without its handler, so the stored rate stays.
    {
        const QString waluta = text(f("Indwal"));
        const QSignalBlocker quiet(m_cmbIndwal);
        m_cmbIndwal->setValue(waluta.isEmpty() ? QStringLiteral("PLN") : waluta);
    }
    yieldEvents();

    // 9: the corrected document; a reference read from the database is locked.
    const QString kind = text(m_cmbDok->Value());
    if (kind.startsWith(QLatin1String("KF"))) {
        m_cmbDokKor->setValue(f("KorInddok"));
        m_txtKorNumer->setText(text(f("KorNumer")));
        m_txtKorDatawyst->setValue(f("KorDatawyst"));
        m_stan.PopKorIndrsp = isNull(f("KorIndrsp")) ? 0 : f("KorIndrsp").toInt();
        if (m_stan.PopKorIndrsp > 0) {
            ControlEnable(m_cmbDokKor, false);
            ControlEnable(m_txtKorNumer, false);
            ControlEnable(m_txtKorDatawyst, false);
        }
    }

    // 10: the amount already paid.
    m_stan.PopZaplacono = isNull(f("Zaplacono"))
        ? vtext::Currency()
        : vtext::Currency::fromDouble(f("Zaplacono").toDouble());
    rstDok.close();

    // 11-12: lines under the register's own settings (never recomputed), attachments.
    WpiszFAPOZ(
        QStringLiteral("Popraw"), rstPoz, SpRejestrBiezacy.PodstawaVAT, SpRejestrBiezacy.SposobVAT);
    rstPoz.close();
    ZrodloOdczyt(
        lstZrodlo(), QStringLiteral("FADOK"), SpRejestrBiezacy.Indrsp, m_txtNumer->text(), 0);

    // 13
    m_stan.Zmieniony = false;
}

void DokFadok::WpiszFAPOZ(const QString &opcja, dao::Recordset &rstPoz,
    const QString &wczytPodstawa, const QString &wczytSposob)
{
    GridColsClear(m_gridPoz);
    GridColsClear(m_gridKor);
    const bool przelicz = SpRejestrBiezacy.PodstawaVAT != wczytPodstawa
        || SpRejestrBiezacy.SposobVAT != wczytSposob;
    const bool korekta = text(m_cmbDok->Value()).startsWith(QLatin1String("KF"));
    const bool popraw = opcja == QLatin1String("Popraw");
    if (!rstPoz.bof() || !rstPoz.eof()) {
        try {
            rstPoz.moveFirst();
        } catch (const std::exception &) {
        }
    }
    for (; !rstPoz.eof(); rstPoz.moveNext()) {
        const QVariant wsk = rstPoz.value(QStringLiteral("WskKor"));
        const bool przed = !isNull(wsk) && wsk.toDouble() != 0.0;
        qint32 wiersz = 0;
        if (!przed) {
            WstawWiersz(m_gridPoz, QString(), wiersz);
            WpiszWierszFAPOZ(m_gridPoz, rstPoz, przelicz);
            if (korekta && !popraw) {
                WstawWiersz(m_gridKor, QString(), wiersz);
                WpiszWierszFAPOZ(m_gridKor, rstPoz, przelicz);
            }
        } else if (korekta && popraw) {
            WstawWiersz(m_gridKor, QString(), wiersz);
            WpiszWierszFAPOZ(m_gridKor, rstPoz, przelicz);
        }
    }
    m_cmdPozNowa->setEnabled(m_cmbDokKor->isEnabled());
    m_cmdPozUsun->setEnabled(m_cmbDokKor->isEnabled());
    if (m_tabPoz->isTabVisible(1))
        m_tabPoz->setCurrentIndex(0);
    SumujWartosc();
}

void DokFadok::WpiszWierszFAPOZ(vui::FlexGrid *grid, dao::Recordset &rstPoz, bool przelicz)
{
    auto v = [&](const char *name) { return rstPoz.value(QString::fromLatin1(name)); };
    auto set
        = [&](const QString &caption, const QString &value) { GridCellSet(grid, caption, value); };
    auto money = [&](const char *name) {
        const QVariant x = v(name);
        return isNull(x) ? QString() : amountText(x.toDouble());
    };
    const double ilosc = std::fabs(number(v("Ilosc")));
    const QString indvat = text(v("Indvat"));
    double stawka = 0.0;
    try {
        if (const std::optional<double> r = salesdoc::swvatRates(BaseDatabase)(indvat))
            stawka = *r;
    } catch (const std::exception &) {
    }
    const bool brutto = SpRejestrBiezacy.PodstawaVAT == QLatin1String("BRUTTO");
    const bool stopka = SpRejestrBiezacy.SposobVAT == QLatin1String("STOPKA");

    set(fadok::kLp, text(v("Pozycja")));
    set(fadok::kIndpro, text(v("Indpro")));
    set(fadok::kNazwa, text(v("Nazwa")));
    set(fadok::kSymbol, text(v("Symbol")));
    set(fadok::kIlosc, isNull(v("Ilosc")) ? QString() : vtext::cstr(QVariant(ilosc)));
    set(fadok::kJm, text(v("Indjed")));
    set(fadok::kCenaNetto, money("Cenanet"));
    set(fadok::kCenaBrutto, money("Cenabr"));
    set(fadok::kCenaEuro, money("Cenawal"));
    set(fadok::kStVat, indvat);

    // Products and quotients in floating point, each rounded into an amount without a further
    // rounding to the grosz.
    auto split = [&](double base, double &net, double &vat, double &gross) {
        if (brutto) {
            gross = vtext::Currency::fromDouble(base).toDouble();
            vat = vtext::Currency::fromDouble(gross * stawka / (100.0 + stawka)).toDouble();
            net = gross - vat;
        } else {
            net = vtext::Currency::fromDouble(base).toDouble();
            vat = vtext::Currency::fromDouble(net * stawka / 100.0).toDouble();
            gross = net + vat;
        }
    };
    if (przelicz) {
        double net = 0, vat = 0, gross = 0;
        split((brutto ? number(v("Cenabr")) : number(v("Cenanet"))) * ilosc, net, vat, gross);
        set(fadok::kWartNetto, stopka && brutto ? QString() : amountText(net));
        set(fadok::kWartBrutto, stopka && !brutto ? QString() : amountText(gross));
        set(fadok::kKwotaVat, stopka ? QString() : amountText(vat));
    } else {
        const double net = number(v("WartNetto"));
        const double gross = number(v("WartBrutto"));
        set(fadok::kWartNetto, amountText(std::fabs(net)));
        set(fadok::kKwotaVat, amountText(std::fabs(gross - net)));
        set(fadok::kWartBrutto, amountText(std::fabs(gross)));
    }
    set(fadok::kKlasyfikacja, text(v("Indksp")));
    set(fadok::kNrStatystyczny, text(v("Symksp")));
    set(fadok::kWyroznik, text(v("Indwks")));
    {
        double net = 0, vat = 0, gross = 0;
        split(number(v("Cenawal")) * ilosc, net, vat, gross);
        set(fadok::kNettoWal, amountText(net));
        set(fadok::kVatWal, amountText(vat));
        set(fadok::kBruttoWal, amountText(gross));
    }
}

void DokFadok::DrukujDokument()
{
    const QString kind = text(m_cmbDok->Value());
    DrukujDokumentArgs a;
    a.indrsp = SpRejestrBiezacy.Indrsp;
    a.numer = m_txtNumer->text();
    a.inddok = kind;
    a.podstawaVAT = SpRejestrBiezacy.PodstawaVAT;
    a.sposobVAT = SpRejestrBiezacy.SposobVAT;
    a.miesiacVAT = SpRejestrBiezacy.MiesiacVAT;
    a.indrch = m_cmbIndrch->Value();
    a.indkon = m_stan.KonIndkon;
    QWidget *owner = nullptr;
    if (vui::MainWindowHost *h = vui::host())
        owner = h->window();
    ReportPrint(owner,
        DrukujDokumentMaska(kind, SpRejestrBiezacy.SposobVAT, SpRejestrBiezacy.PodstawaVAT),
        QString(), DrukujDokumentCaption, DrukujDokumentArgumenty(a));
}
