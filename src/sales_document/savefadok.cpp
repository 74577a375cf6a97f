#include "sales_document/savefadok.h"

#include "core/connection.h"
#include "core/regstore.h"
#include "core/user.h"
#include "main_window/numbering.h"
#include "main_window/workingstate.h"
#include "platform/text/vb.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/host.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/keldate.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/prompts.h"
#include "platform/ui/protocols.h"
#include "platform/ui/windows.h"
#include "sales_document/dokfadok.h"
#include "sales_document/fadoklines.h"
#include "sales_document/printopen.h"
#include "sales_document/savechecks.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include <cmath>

namespace {

QString text(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? vtext::cstr(v) : QString();
}

std::optional<qint32> key(const QVariant &v)
{
    const QString t = text(v);
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint32 k = t.toInt(&ok);
    return ok ? std::optional<qint32>(k) : std::nullopt;
}

std::optional<vtext::Currency> amount(const vui::KelNumber *box)
{
    const QVariant v = box->Value();
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return vtext::Currency::fromDouble(v.toDouble());
}

// Each step of the tail after a commit on its own: the document is stored whatever fails here.
template <typename F> void step(F &&f)
{
    try {
        f();
    } catch (const std::exception &) {
    }
}

void focusControl(DokFadok &w, const QString &name)
{
    if (name.isEmpty())
        return;
    if (auto *c = w.findChild<QWidget *>(name))
        c->setFocus();
}

// The kind of the document opened for editing as stored: a correction of it is looked for under
// that kind, whatever the kind box now says.
QString storedKind(qint32 indrsp, const QString &popNumer)
{
    if (popNumer.isEmpty())
        return QString();
    QString kind;
    step([&] {
        kind = text(BaseDatabase.scalar(
            QStringLiteral("SELECT Inddok FROM fadok WHERE Indrsp = ? AND Numer = ?"),
            { indrsp, popNumer }));
    });
    return kind;
}

} // namespace

bool SalesDocumentSave(DokFadok &w);

namespace {

// The document opened for editing was changed or deleted at another station and nothing was
// written: the user saves the editor's document as a new one, opens the stored one again, or
// goes back to the editor. Asked with no transaction open (the save has rolled back).
bool changedElsewhere(DokFadok &w, const QString &numer, bool usuniety)
{
    const vui::Answer answer = vui::msgBox(salesdoc::ZmienionyDokumentTekst(numer, usuniety),
        usuniety ? vui::Buttons::YesNo : vui::Buttons::YesNoCancel, vui::Icon::Question,
        usuniety ? vui::Answer::No : vui::Answer::Cancel, QString(), &w);
    if (answer == vui::Answer::Yes) {
        // A new document: a register that numbers by itself gives it the next number at the
        // save; otherwise a number still taken is replaced by the proposal of a new document's.
        // A correction keeps pointing to the document it corrects.
        const qint32 korIndrsp = w.stan().PopKorIndrsp;
        const QByteArray korWersja = w.stan().KorWersja;
        w.endEditMode();
        w.stan().PopKorIndrsp = korIndrsp;
        w.stan().KorWersja = korWersja;
        const SpRejestr &rej = SpRejestrBiezacy;
        if (!rej.NumAuto && !usuniety) {
            step([&] {
                const NumerNowyWynik n = NumerPropozycja(QStringLiteral("fadok"),
                    QStringLiteral("swrsp"), QStringLiteral("datawyst"), rej.Indrsp,
                    w.txtDatawyst()->Value());
                if (!n.numer.startsWith(NumerBrakSzablonu))
                    w.txtNumer()->setText(n.numer);
            });
        }
        w.setZmieniony(true);
        return SalesDocumentSave(w);
    }
    if (answer == vui::Answer::No && !usuniety) {
        // The stored document as it is now; what the editor held is dropped, as chosen.
        w.setZmieniony(false);
        w.PoprawFADOK(SpRejestrBiezacy.Indrsp, numer);
    }
    return false;
}

} // namespace

salesdoc::SaveRequest SalesDocumentSaveRequest(DokFadok &w)
{
    const SpRejestr &rej = SpRejestrBiezacy;
    const DokFadokStan &s = w.stan();
    salesdoc::SaveRequest req;
    salesdoc::DocumentSnapshot &d = req.doc;
    d.indrsp = rej.Indrsp;
    d.podstawaVat = rej.PodstawaVAT;
    d.sposobVat = rej.SposobVAT;
    d.miesiacVat = rej.MiesiacVAT;
    d.inddok = text(w.cmbDok()->Value());
    d.numer = w.txtNumer()->text();
    d.datawyst = w.txtDatawyst()->Value().toDate();
    d.datasprz = w.txtDatasprz()->Value().toDate();
    d.popKorIndrsp = s.PopKorIndrsp;
    d.korInddok = text(w.cmbDokKor()->Value());
    d.korNumer = w.txtKorNumer()->text();
    d.korDatawyst = w.txtKorDatawyst()->Value().toDate();
    d.indfpl = key(w.cmbIndfpl()->Value());
    req.fplNazwa = w.cmbIndfpl()->Text();
    d.dni = w.cmbDni()->currentText();
    d.terPlat = w.cmbTerplat()->currentText();
    d.terminData = s.TerminData;
    d.konIndkon = s.KonIndkon;
    d.konNazwa = s.KonNazwa;
    d.konAdres = s.KonAdres;
    d.konIdentyfikator = s.KonIdentyfikator;
    d.podstawa = w.txtPodstawa()->text();
    d.wydane = w.txtWydane()->text();
    d.odebral = w.cmbUprawniony()->currentText();
    d.indrch = key(w.cmbIndrch()->Value());
    d.indwal = text(w.cmbIndwal()->Value());
    if (d.indwal.isEmpty())
        d.indwal = w.cmbIndwal()->Text();
    const QVariant kurs = w.Kurs();
    if (kurs.isValid() && !kurs.isNull())
        d.kurs = kurs.toDouble();
    d.razNetto = amount(w.txtRazNetto());
    d.razVAT = amount(w.txtRazVAT());
    d.razBrutto = amount(w.txtRazBrutto());
    d.razNettoWal = amount(w.txtRazNettoWal());
    d.razVATWal = amount(w.txtRazVATWal());
    d.razBruttoWal = amount(w.txtRazBruttoWal());
    d.popZaplacono = s.PopZaplacono;
    d.uwagi = w.txtUwagi()->toPlainText();
    d.indsds = key(w.cmbIndsds()->Value());
    d.userCode = UserCode;

    req.poz = fadok::GridLineRows(w.gridPoz());
    if (salesdoc::isCorrectionKind(d.inddok))
        req.kor = fadok::GridLineRows(w.gridKor());
    req.rejestr = SaveRegisterOf(rej);
    req.tag = vui::windowTag(&w);
    req.popNumer = s.PopNumer;
    req.popWersja = s.PopWersja;
    req.korWersja = s.KorWersja;
    req.zrodloIndrsp = s.ZrodloIndrsp;
    req.zrodloInddok = s.ZrodloInddok;
    req.zrodloNumer = s.ZrodloNumer;
    req.zamIndrzm = s.ZamIndrzm;
    req.zamNumer = s.ZamNumer;
    req.traIndrtr = s.TraIndrtr;
    req.traNumer = s.TraNumer;
    req.zamFaktura = s.ZamFaktura;
    req.traFaktura = s.TraFaktura;
    req.programZM = ProgramZM;
    req.programTR = ProgramTR;
    req.programKasa = ProgramKasa;
    req.autoKP = w.cbAutoKP()->isChecked();
    req.uwagi = d.uwagi;
    if (QTreeWidget *list = w.lstZrodlo()) {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            req.attachments << salesdoc::SaveAttachment { list->topLevelItem(i)->text(0),
                list->topLevelItem(i)->text(1) };
    }
    req.caption = w.windowTitle();
    return req;
}

salesdoc::SaveRegister SaveRegisterOf(const SpRejestr &r)
{
    salesdoc::SaveRegister out;
    out.numAuto = r.NumAuto;
    out.numEdycja = r.NumEdycja;
    out.numMiesieczna = r.NumMiesieczna;
    out.nazwa = r.Nazwa;
    out.kasaIndrka = r.KasaIndrka;
    return out;
}

salesdoc::SaveCheckInput SaveCheckInputOf(const salesdoc::SaveRequest &req)
{
    const salesdoc::DocumentSnapshot &d = req.doc;
    salesdoc::SaveCheckInput in;
    in.indrsp = d.indrsp;
    in.podstawaVat = d.podstawaVat;
    in.numer = d.numer;
    in.datawyst = d.datawyst;
    in.datasprz = d.datasprz;
    in.konIndkon = d.konIndkon;
    in.indfpl = d.indfpl;
    in.dni = d.dni;
    in.terPlat = d.terPlat;
    in.indwal = d.indwal;
    in.razVAT = d.razVAT;
    in.kurs = d.kurs;
    in.inddok = d.inddok;
    in.korInddok = d.korInddok;
    in.korNumer = d.korNumer;
    in.korDatawyst = d.korDatawyst;
    in.uwagi = d.uwagi;
    in.poz = req.poz;
    in.popNumer = req.popNumer;
    return in;
}

bool SalesDocumentSave(DokFadok &w)
{
    if (!UserWriteCheck(QStringLiteral("swrsp"), SpRejestrBiezacy.Indrsp))
        return false;

    salesdoc::SaveRequest req = SalesDocumentSaveRequest(w);
    const salesdoc::DocumentSnapshot &d = req.doc;

    // The checks before saving.
    salesdoc::SaveCheckInput in = SaveCheckInputOf(req);
    in.dniEnabled = w.cmbDni()->isEnabled();
    in.indwal = w.cmbIndwal()->Text();
    in.popInddok = storedKind(d.indrsp, req.popNumer);
    const salesdoc::SaveCheckResult check
        = salesdoc::SaveChecks(in, salesdoc::DefaultSaveCheckServices(), &w);
    if (!check.pass) {
        if (check.uwagi) {
            w.txtUwagi()->setPlainText(*check.uwagi);
            // The reason is typed after the prompt, where the cursor waits.
            w.txtUwagi()->moveCursor(QTextCursor::End);
        }
        if (check.tab >= 0)
            w.tabPoz()->setCurrentIndex(check.tab);
        focusControl(w, check.focus);
        if (check.openPaymentForms) {
            step([] {
                if (vui::MainWindowHost *h = vui::host())
                    if (QAction *a = h->action(QStringLiteral("mnuSloFormyPlat")))
                        a->trigger();
            });
        }
        return false;
    }

    // Does the document settle at once (asked before the save begins)?
    if (d.indfpl) {
        const int dni = int(std::lround(vtext::val(d.dni)));
        req.doc.settlesAtOnce = OdczytAutoRozlicz(BaseDatabase, d.datawyst, dni, *d.indfpl);
    }

    const salesdoc::SaveOutcome out = salesdoc::ZapiszDokumentSerwis(req);
    if (out.stop == salesdoc::SaveStop::Changed)
        return changedElsewhere(w, req.popNumer, out.usuniety);
    if (!out.numer.isEmpty())
        w.txtNumer()->setText(out.numer);
    if (!out.saved()) {
        focusControl(w, out.focus);
        return false;
    }

    DokFadokStan &s = w.stan();
    s.ZrodloIndrsp = 0;
    s.ZrodloInddok.clear();
    s.ZrodloNumer.clear();
    if (out.datasprz.isValid())
        step([&] { w.txtDatasprz()->setValue(out.datasprz); });

    // The tail: each step on its own; the document is stored.
    step([&] {
        QWidget *list = nullptr;
        if (vui::FormFind(QStringLiteral("karFADOK"), list)) {
            w.setKarParent(list);
            if (auto *l = dynamic_cast<vui::ListWindow *>(list))
                l->KarRefreshRow(out.mode, out.numer, d.datawyst);
        }
    });
    step([&] {
        QWidget *list = nullptr;
        if (vui::FormFind(QStringLiteral("karFAPOZ"), list))
            if (auto *l = dynamic_cast<vui::ListWindow *>(list))
                l->KarRefresh(true);
    });
    step([&] {
        if (w.txtKurs()->isVisibleTo(&w) && !w.txtKurs()->Text().isEmpty())
            RegSave(RegSettings().ProgramKey, QStringLiteral("Kurs ") + w.cmbIndwal()->Text(),
                FadokKursDoUstawien(QDate::currentDate(), w.txtKurs()->Text()));
    });
    step([&] {
        // Printed as stored: the number box holds the number saved, the buyer is still set. The
        // editor stays as it is: minimising an owned window iconifies its owner, the main window,
        // with it.
        if (!w.cbDrukuj()->isChecked())
            return;
        w.DrukujDokument();
    });
    step([&] { w.NowyDokument(); });
    step([&] { w.setZmieniony(false); });
    return true;
}
