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
#include "sales_document/documentversion.h"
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

namespace {

QString text(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? vtext::cstr(v) : QString();
}

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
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

void DokFadok::NaglowekTekstyWpisz(dao::Recordset &rstDok)
{
    auto f = [&](const char *name) { return rstDok.value(QString::fromLatin1(name)); };
    m_txtKurs->setValue(FadokKursCztery(f("Kurs")));
    m_txtPodstawa->setText(text(f("Podstawa")));
    m_txtWydane->setText(text(f("Wydane")));
    m_cmbUprawniony->setEditText(text(f("Odebral")));
    m_cmbIndrch->setValue(f("Indrch"));
    m_txtUwagi->setPlainText(text(f("Uwagi")));
    m_cmbIndsds->setValue(f("Indsds"));
}

void DokFadok::PoprawFADOKWczytaj(qint32 indrsp, const QString &numer)
{
    // The header, the lines and the version they make are read as one state of the file: a save
    // at another station between them would otherwise give the editor lines of one version and
    // the version of another.
    dao::Recordset rstDok;
    dao::Recordset rstPoz;
    QByteArray wersja;
    QByteArray korWersja;
    {
        dao::Transaction snapshot(BaseDatabase, dao::TransMode::Read);
        rstDok = BaseDatabase.openRecordset(
            QStringLiteral("SELECT * FROM fadok WHERE Indrsp = ? AND Numer = ?"),
            { indrsp, numer });
        if (rstDok.eof())
            dao::raise(dao::err::NoCurrentRecord, QStringLiteral("PoprawFADOK"));
        rstPoz = BaseDatabase.openRecordset(
            QStringLiteral("SELECT * FROM fapoz WHERE Indrsp = ? AND Numer = ? "
                           "ORDER BY WskKor DESC, Pozycja"),
            { indrsp, numer });
        wersja = salesdoc::WersjaDokumentu(BaseDatabase, indrsp, numer);
        // A stored correction of a stored document: that document as it is now, for the save.
        const QVariant korIndrsp = rstDok.value(QStringLiteral("KorIndrsp"));
        if (text(rstDok.value(QStringLiteral("Inddok"))).startsWith(QLatin1String("KF"))
            && !isNull(korIndrsp) && korIndrsp.toInt() > 0)
            korWersja = salesdoc::WersjaDokumentu(BaseDatabase, korIndrsp.toInt(),
                text(rstDok.value(QStringLiteral("KorNumer"))));
        snapshot.commit();
    }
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
    m_stan.PopWersja = wersja;

    // 6: dates and payment terms; the stored due date wins over what the handlers derived.
    m_txtDatawyst->setValue(f("Datawyst"));
    m_txtDatasprz->setValue(f("Datasprz"));
    m_cmbIndfpl->setValue(f("Indfpl"));
    m_cmbDni->setEditText(text(f("TerDni")));
    m_cmbTerplat->setEditText(text(f("TerPlat")));
    if (!isNull(f("TerData")))
        m_stan.TerminData = f("TerData").toDate();

    // 7: rate and texts.
    NaglowekTekstyWpisz(rstDok);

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
        if (m_stan.PopKorIndrsp > 0)
            m_stan.KorWersja = korWersja;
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
    FapozWpisz(FapozCzytaj(opcja, rstPoz, wczytPodstawa, wczytSposob));
}

DokFadok::FapozWiersze DokFadok::FapozCzytaj(const QString &opcja, dao::Recordset &rstPoz,
    const QString &wczytPodstawa, const QString &wczytSposob)
{
    const bool przelicz = SpRejestrBiezacy.PodstawaVAT != wczytPodstawa
        || SpRejestrBiezacy.SposobVAT != wczytSposob;
    const bool korekta = text(m_cmbDok->Value()).startsWith(QLatin1String("KF"));
    const bool popraw = opcja == QLatin1String("Popraw");
    FapozWiersze w;
    if (!rstPoz.bof() || !rstPoz.eof())
        rstPoz.moveFirst();
    for (; !rstPoz.eof(); rstPoz.moveNext()) {
        const QVariant wsk = rstPoz.value(QStringLiteral("WskKor"));
        const bool przed = !isNull(wsk) && wsk.toDouble() != 0.0;
        if (!przed) {
            const salesdoc::LineRow row = WpiszWierszFAPOZ(rstPoz, przelicz);
            w.poz << row;
            if (korekta && !popraw)
                w.kor << row;
        } else if (korekta && popraw) {
            w.kor << WpiszWierszFAPOZ(rstPoz, przelicz);
        }
    }
    // "L.p." is the row index: the line editor finds a line by it and the save stores it.
    salesdoc::NumerujOd(w.poz, 1);
    salesdoc::NumerujOd(w.kor, 1);
    return w;
}

void DokFadok::FapozWpisz(const FapozWiersze &wiersze)
{
    GridColsClear(m_gridPoz);
    GridColsClear(m_gridKor);
    for (const salesdoc::LineRow &row : wiersze.poz)
        WierszDopisz(m_gridPoz, row);
    for (const salesdoc::LineRow &row : wiersze.kor)
        WierszDopisz(m_gridKor, row);
    PozycjeKoniec();
}

salesdoc::LineRow DokFadok::WpiszWierszFAPOZ(dao::Recordset &rstPoz, bool przelicz)
{
    auto v = [&](const char *name) { return rstPoz.value(QString::fromLatin1(name)); };
    salesdoc::FapozSource s;
    salesdoc::ReadLineSource(s, v);
    s.cenanet = v("Cenanet");
    s.cenabr = v("Cenabr");
    s.cenawal = v("Cenawal");
    s.indvat = v("Indvat");
    s.wartNetto = v("WartNetto");
    s.wartBrutto = v("WartBrutto");
    s.indksp = v("Indksp");
    s.symksp = v("Symksp");
    s.indwks = v("Indwks");
    const QVariant wsk = v("WskKor");
    s.przed = !isNull(wsk) && wsk.toDouble() != 0.0;
    return salesdoc::FapozRow(s, WartoscStawkiVAT(text(s.indvat)), przelicz,
        salesdoc::LoadRegister::from(SpRejestrBiezacy.PodstawaVAT, SpRejestrBiezacy.SposobVAT));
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
