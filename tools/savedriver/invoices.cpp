#include "invoices.h"

#include "core/connection.h"
#include "core/user.h"
#include "platform/db/recordset.h"
#include "sales_document/amounts.h"
#include "sales_document/dokfadok.h"
#include "sales_document/linecalc.h"
#include "sales_document/savefadok.h"
#include "sales_document/totals.h"

namespace savedriver {

namespace {

QString text(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

QString amountText(const std::optional<double> &v)
{
    return v ? salesdoc::formatAmount(*v) : QString();
}

QString priceText(const std::optional<double> &v)
{
    return v ? salesdoc::formatPrice(*v) : QString();
}

// One line as the line editor hands it back into the grid: its values computed from quantity,
// price and rate under the register's basis and method.
salesdoc::LineRow lineRow(const Product &p, int lp, int quantity, const linecalc::Register &reg)
{
    linecalc::LineState s;
    s.ilosc = quantity;
    s.cenanet = p.cenanet;
    s.cenabr = p.cenabr;
    s.stawka = p.stawka;
    linecalc::ObliczWartosc(s, reg);
    salesdoc::LineRow r;
    r.lp = QLatin1Char(' ') + QString::number(lp);
    r.indpro = QString::number(p.indpro);
    r.symbol = p.symbol;
    r.nazwa = p.nazwa;
    r.ilosc = QString::number(quantity);
    r.jm = p.indjed;
    r.cenaNetto = priceText(s.cenanet);
    r.cenaBrutto = priceText(s.cenabr);
    r.stVat = p.indvat;
    r.wartoscNetto = amountText(s.wartNetto);
    r.kwotaVat = amountText(s.wartVAT);
    r.wartoscBrutto = amountText(s.wartBrutto);
    r.klasyfikacja = p.indksp;
    r.nrStatystyczny = p.symksp;
    return r;
}

} // namespace

Catalogue readCatalogue(dao::Database &db, qint32 indrsp)
{
    Catalogue c;
    {
        dao::Recordset rs = db.openRecordset(QStringLiteral(
            "SELECT Indkon, nazwa, Kod, Miejscowosc, Ulica, Nrdomu, SymIde, NumIde FROM swkon "
            "WHERE Aktywny <> 0 ORDER BY Indkon"));
        for (; !rs.eof(); rs.moveNext())
            c.buyers << Buyer { rs.value(0).toInt(), text(rs.value(1)),
                FadokKonAdres(
                    text(rs.value(2)), text(rs.value(3)), text(rs.value(4)), text(rs.value(5))),
                FadokKonIdentyfikator(text(rs.value(6)), text(rs.value(7))) };
        rs.close();
    }
    {
        dao::Recordset rs = db.openRecordset(QStringLiteral(
            "SELECT p.Indpro, p.symbol, p.nazwa, p.Indjed, p.Indvat, p.Indksp, p.Symksp, "
            "p.Cenanet, p.Cenabr, v.wartosc FROM swpro p JOIN swvat v ON v.Indvat = p.Indvat "
            "WHERE p.Aktywny <> 0 AND p.Cenanet > 0 AND p.Cenabr > 0 ORDER BY p.Indpro"));
        for (; !rs.eof(); rs.moveNext())
            c.products << Product { rs.value(0).toInt(), text(rs.value(1)), text(rs.value(2)),
                text(rs.value(3)), text(rs.value(4)), text(rs.value(5)), text(rs.value(6)),
                rs.value(7).toDouble(), rs.value(8).toDouble(), rs.value(9).toDouble() };
        rs.close();
    }
    dao::Recordset rs = db.openRecordset(
        QStringLiteral(
            "SELECT Startdok, Startfpl, Startdni, Startter, Startwal FROM swrsp WHERE Indrsp = ?"),
        { indrsp });
    if (!rs.eof()) {
        c.inddok = text(rs.value(0));
        if (!text(rs.value(1)).isEmpty())
            c.indfpl = rs.value(1).toInt();
        c.dni = text(rs.value(2));
        c.terPlat = text(rs.value(3));
        c.indwal = text(rs.value(4));
    }
    rs.close();
    if (c.inddok.isEmpty())
        c.inddok = QStringLiteral("FVAT");
    if (c.indwal.isEmpty())
        c.indwal = QStringLiteral("PLN");
    return c;
}

salesdoc::SaveRequest invoice(
    const Catalogue &catalogue, const QString &station, int serial, int lines, const QDate &date)
{
    const SpRejestr &r = SpRejestrBiezacy;
    const linecalc::Register reg = linecalc::Register::from(r.PodstawaVAT, r.SposobVAT);
    salesdoc::SaveRequest req;
    for (int i = 0; i < lines; ++i) {
        const Product &p = catalogue.products.at((serial * 7 + i) % catalogue.products.size());
        req.poz << lineRow(p, i + 1, 1 + (serial + i) % 5, reg);
    }
    const salesdoc::DocumentTotals totals = salesdoc::SumujWartosc(
        req.poz, {}, r.SposobVAT, r.PodstawaVAT, salesdoc::swvatRates(BaseDatabase));

    const Buyer &buyer = catalogue.buyers.at(serial % catalogue.buyers.size());
    salesdoc::DocumentSnapshot &d = req.doc;
    d.indrsp = r.Indrsp;
    d.podstawaVat = r.PodstawaVAT;
    d.sposobVat = r.SposobVAT;
    d.miesiacVat = r.MiesiacVAT;
    d.inddok = catalogue.inddok;
    d.datawyst = date;
    d.datasprz = date;
    d.indfpl = catalogue.indfpl;
    d.dni = catalogue.dni;
    d.terPlat = catalogue.terPlat;
    if (const auto days = salesdoc::storedDays(catalogue.dni))
        d.terminData = date.addDays(*days);
    d.konIndkon = buyer.indkon;
    d.konNazwa = buyer.nazwa;
    d.konAdres = buyer.adres;
    d.konIdentyfikator = buyer.identyfikator;
    d.indwal = catalogue.indwal;
    d.razNetto = totals.razNetto;
    d.razVAT = totals.razVAT;
    d.razBrutto = totals.razBrutto;
    d.uwagi = kMarker + QLatin1Char(' ') + station;
    d.userCode = UserCode;

    req.rejestr = SaveRegisterOf(r);
    req.tag = QStringLiteral("Nowy");
    req.programZM = ProgramZM;
    req.programTR = ProgramTR;
    req.programKasa = ProgramKasa;
    req.uwagi = d.uwagi;
    req.caption = DokFadokCaptionNowy;
    return req;
}

salesdoc::SaveCheckInput checkInput(const salesdoc::SaveRequest &req)
{
    salesdoc::SaveCheckInput in = SaveCheckInputOf(req);
    // The number box of a new document shows the proposal; the save fixes the number.
    if (in.numer.isEmpty())
        in.numer = QStringLiteral("?");
    return in;
}

} // namespace savedriver
