// A bookkeeper's working week on the program's real windows, wired as the program wires them,
// offscreen, in one session on the sample database: documents one after another through the
// document list's "Nowy", the editor closed between them and once kept open after a save, in each
// register of the sample (net basis with VAT per line, gross basis with VAT in the footer,
// pro-forma, intra-Community supply in euro with a typed rate), every kind those registers allow
// with both corrections, each source loaded once (a pro-forma, an order, a transport order, a
// warehouse document), a document opened, changed and saved again, and one deleted.
//
// Every new document must start as the register sets it up (kind, currency, payment, days,
// account, automatic cash box, number); after each save the stored header is read back (kind,
// currency, rate, buyer, payment, totals equal to the sums of the lines) and the print-out is read
// with pdftotext: number, kind title, totals and the amount in words. The amounts of typed lines
// were worked out by hand below; those of loaded lines are worked out here from the source rows,
// with the tax rounded per line (half away from zero) or per rate in the footer.

#include "core/connection.h"
#include "desk.h"
#include "main_window/workingstate.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kelnumber.h"
#include "sales_document/sourcerows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QtTest>

#include <functional>

using namespace desk;

namespace {

// The sample's registers.
enum Rejestr { Krajowa = 1, Detaliczna = 2, ProForma = 3, Wdt = 4 };

// An amount in grosze.
using Grosze = qint64;

Grosze grosze(const QVariant &v)
{
    const std::optional<vtext::Currency> c = salesdoc::AmountOf(v);
    return c ? c->raw() / 100 : 0;
}

// Tax of a base at a rate in percent, to the grosz, halves away from zero.
Grosze tax(Grosze base, int rate)
{
    const Grosze t = base * rate;
    return (t >= 0 ? t + 50 : t - 50) / 100;
}

// As the print-out writes an amount: "1 234,56", "-28,40".
QString zl(Grosze g)
{
    const Grosze a = g < 0 ? -g : g;
    QString whole = QString::number(a / 100);
    for (int i = int(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(i, u' ');
    return (g < 0 ? QStringLiteral("-") : QString()) + whole + u','
        + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

// The amount in Polish words as the print-out states it (below a million), blanks folded.
QString slownie(Grosze g)
{
    static const char *const units[]
        = { "", "jeden", "dwa", "trzy", "cztery", "pięć", "sześć", "siedem", "osiem", "dziewięć" };
    static const char *const teens[]
        = { "dziesięć", "jedenaście", "dwanaście", "trzynaście", "czternaście", "piętnaście",
              "szesnaście", "siedemnaście", "osiemnaście", "dziewiętnaście" };
    static const char *const tens[] = { "", "", "dwadzieścia", "trzydzieści", "czterdzieści",
        "pięćdziesiąt", "sześćdziesiąt", "siedemdziesiąt", "osiemdziesiąt", "dziewięćdziesiąt" };
    static const char *const hundreds[] = { "", "sto", "dwieście", "trzysta", "czterysta",
        "pięćset", "sześćset", "siedemset", "osiemset", "dziewięćset" };
    const auto three = [&](int n) {
        QStringList w { QString::fromUtf8(hundreds[n / 100]) };
        if (n % 100 >= 10 && n % 100 < 20)
            w << QString::fromUtf8(teens[n % 10]);
        else
            w << QString::fromUtf8(tens[n / 10 % 10]) << QString::fromUtf8(units[n % 10]);
        return w;
    };
    const Grosze a = g < 0 ? -g : g;
    const int whole = int(a / 100);
    QStringList words;
    if (g < 0)
        words << QStringLiteral("minus");
    if (whole == 0)
        words << QStringLiteral("zero");
    if (const int t = whole / 1000) {
        words << three(t);
        const int u = t % 10, d = t / 10 % 10;
        words << (t == 1                     ? QStringLiteral("tysiąc")
                : d != 1 && u >= 2 && u <= 4 ? QStringLiteral("tysiące")
                                             : QStringLiteral("tysięcy"));
    }
    words << three(whole % 1000);
    words.removeAll(QString());
    return words.join(u' ') + u' ' + QString::number(a % 100) + QStringLiteral("/100");
}

// A document's totals.
struct Totals {
    Grosze net = 0, vat = 0, gross = 0;
    Totals operator-(const Totals &o) const
    {
        return { net - o.net, vat - o.vat, gross - o.gross };
    }
};

// A line with VAT of its own (the net registers): net = quantity × price, VAT rounded per line.
struct Line {
    QString symbol;
    int quantity = 0;
    Grosze price = 0; // net, gross or euro by the register
    QString rate; // the VAT code
};

int percent(const QString &rate)
{
    bool ok = false;
    const int r = rate.toInt(&ok);
    return ok ? r : 0;
}

Totals perLine(const QList<Line> &lines)
{
    Totals t;
    for (const Line &l : lines) {
        const Grosze net = l.quantity * l.price;
        const Grosze vat = tax(net, percent(l.rate));
        t.net += net;
        t.vat += vat;
        t.gross += net + vat;
    }
    return t;
}

// The gross basis with VAT in the footer: gross values summed per rate, the tax taken once per
// rate out of the gross sum, the net following.
Totals inFooter(const QList<Line> &lines)
{
    QMap<QString, Grosze> sums;
    for (const Line &l : lines)
        sums[l.rate] += l.quantity * l.price;
    Totals t;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        const int r = percent(it.key());
        const Grosze t100 = it.value() * r;
        const Grosze vat = (t100 + (100 + r) / 2) / (100 + r);
        t.gross += it.value();
        t.vat += vat;
        t.net += it.value() - vat;
    }
    return t;
}

// The stored header of a document and the sums of its lines.
struct Stored {
    QString kind, currency;
    QVariant rate;
    int buyer = 0;
    int payment = 0;
    Totals totals, lines, currencyTotals;
    bool found = false;
};

Stored stored(int rejestr, const QString &numer)
{
    Stored s;
    dao::Recordset rs = BaseDatabase.openRecordset(
        QStringLiteral("SELECT Inddok, Indwal, Kurs, Indkon, Indfpl, WartNetto, WartVAT, "
                       "WartBrutto, WartNettoWal, WartVATWal, WartBruttoWal FROM fadok "
                       "WHERE Indrsp = ? AND Numer = ?"),
        { rejestr, numer });
    if (rs.eof())
        return s;
    s.found = true;
    s.kind = rs.value(0).toString();
    s.currency = rs.value(1).toString();
    s.rate = rs.value(2);
    s.buyer = rs.value(3).toInt();
    s.payment = rs.value(4).toInt();
    s.totals = { grosze(rs.value(5)), grosze(rs.value(6)), grosze(rs.value(7)) };
    s.currencyTotals = { grosze(rs.value(8)), grosze(rs.value(9)), grosze(rs.value(10)) };
    rs.close();
    dao::Recordset l = BaseDatabase.openRecordset(
        QStringLiteral("SELECT WartNetto, WartVAT, WartBrutto FROM fapoz WHERE Indrsp = ? AND "
                       "Numer = ?"),
        { rejestr, numer });
    for (; !l.eof(); l.moveNext())
        s.lines = { s.lines.net + grosze(l.value(0)), s.lines.vat + grosze(l.value(1)),
            s.lines.gross + grosze(l.value(2)) };
    return s;
}

int scalarInt(const char *sql, const QVariantList &params = {})
{
    return BaseDatabase.scalar(QString::fromUtf8(sql), params).toInt();
}

QString scalarText(const char *sql, const QVariantList &params = {})
{
    return BaseDatabase.scalar(QString::fromUtf8(sql), params).toString();
}

// The print-out's lines of a kind: the title, the number, the totals, what is to pay and the
// words (in euro on an intra-Community supply's print-out).
QStringList printedTotals(const QString &title, const QString &numer, const Totals &t)
{
    return { title, QStringLiteral("Nr ") + numer,
        QStringList { QStringLiteral("Razem"), zl(t.net), zl(t.vat), zl(t.gross) }.join(u' '),
        QStringLiteral("Do zapłaty ") + zl(t.gross) + QStringLiteral(" PLN"),
        QStringLiteral("Słownie: ") + slownie(t.gross) };
}

// The same of an intra-Community supply's print-out: the totals in PLN, what is to pay and the
// words in euro.
QStringList printedWdt(const QString &title, const QString &numer, const Totals &pln, Grosze eur)
{
    return { title, QStringLiteral("Nr ") + numer,
        QStringList { QStringLiteral("Razem"), zl(pln.net), zl(pln.vat), zl(pln.gross) }.join(u' '),
        QStringLiteral("Do zapłaty / Amount due ") + zl(eur) + QStringLiteral(" EUR"),
        QStringLiteral("Słownie (in words): ") + slownie(eur) + QStringLiteral(" EUR") };
}

struct Week : desk::Session {
    QPointer<QWidget> list;
    // The documents of the week, by register and number.
    QString invoice, fromOrder, correction, keptOpen, fromWarehouse, fromTransport, retail,
        retailCorrection, proForma, fromProForma, wdt, wdtCorrection;
    Totals fromOrderTotals;
    QList<Line> orderLines; // the lines of the order Monday's second invoice was made from
};

} // namespace

class TestWorkingWeek : public QObject {
    Q_OBJECT

private slots:
    void workingWeek();

private:
    // The days' work, each going on from where the one before left the program.
    void monday(Week &w);
    void tuesday(Week &w);
    void wednesday(Week &w);
    void thursday(Week &w);
    void friday(Week &w);

    // The week's moves.
    void chooseRegister(Week &w, int rejestr);
    QWidget *newDocument(Week &w);
    void expectStart(QWidget *doc, int rejestr);
    void chooseBuyer(QWidget *doc, const QString &symbol);
    void addLines(QWidget *doc, const QList<Line> &lines, const char *priceBox);
    QString save(Week &w, QWidget *doc, bool print);
    QStringList printed(Week &w);
    void expectStored(int rejestr, const QString &numer, const QString &kind,
        const QString &currency, int buyer, int payment, const Totals &t, bool linesHoldVat = true);
    void loadSource(QWidget *doc, const char *action, const char *picker, const QString &numer,
        const std::function<void(QWidget *)> &preset = {});
    void changeQuantity(QWidget *doc, int row, int quantity);
    void openDocument(Week &w, const QString &numer);
};

void TestWorkingWeek::chooseRegister(Week &w, int rejestr)
{
    vui::KelCombo *c = w.main->cmbSpRejestr();
    c->setValue(rejestr);
    emit c->activated(c->currentIndex());
    QCOMPARE(SpRejestrBiezacy.Indrsp, rejestr);
}

// The list's "Nowy": the editor (hidden since its last closing, or still open) with a new document.
QWidget *TestWorkingWeek::newDocument(Week &w)
{
    click(w.list, "cmdNowy");
    QWidget *doc = window("dokFADOK");
    if (!doc || !doc->isVisible())
        QTest::qFail("the editor does not show", __FILE__, __LINE__);
    return doc;
}

// The editor as the register's set-up leaves it: its start kind, its currency (fixed ones cannot
// be changed), payment form, days, bank account, the automatic cash box of a form that settles at
// once, and the next number proposed.
void TestWorkingWeek::expectStart(QWidget *doc, int rejestr)
{
    dao::Recordset r = BaseDatabase.openRecordset(
        QStringLiteral("SELECT StartDok, Indwal, Startwal, Startfpl, Startdni, Startrch, "
                       "AutoRozlicz FROM swrsp LEFT JOIN swfpl ON swfpl.indfpl = swrsp.Startfpl "
                       "WHERE indrsp = ?"),
        { rejestr });
    QVERIFY(!r.eof());
    const QString fixed = r.value(1).toString();
    QCOMPARE(ctl<vui::KelCombo>(doc, "cmbDok")->Value().toString(), r.value(0).toString());
    QCOMPARE(ctl<vui::KelCombo>(doc, "cmbIndwal")->Value().toString(), r.value(2).toString());
    QCOMPARE(ctl<vui::KelCombo>(doc, "cmbIndwal")->isEnabled(), fixed.isEmpty());
    QCOMPARE(ctl<vui::KelCombo>(doc, "cmbIndfpl")->Value().toInt(), r.value(3).toInt());
    QCOMPARE(ctl<QComboBox>(doc, "cmbDni")->currentText(), r.value(4).toString());
    QCOMPARE(ctl<vui::KelCombo>(doc, "cmbIndrch")->Value().toInt(), r.value(5).toInt());
    const bool settles = r.value(6).toBool();
    QCOMPARE(ctl<QCheckBox>(doc, "cbAutoKP")->isChecked(), settles);
    QVERIFY(ctl<QPlainTextEdit>(doc, "txtNazkon")->toPlainText().isEmpty());
    QVERIFY(ctl<vui::FlexGrid>(doc, "gridPoz")->textMatrix(1, 0).isEmpty());
    QVERIFY(!ctl<QLineEdit>(doc, "txtNumer")->text().isEmpty());
}

void TestWorkingWeek::chooseBuyer(QWidget *doc, const QString &symbol)
{
    click(doc, "cmdWpiszKon");
    pick("dajSWKON", symbol);
}

// The lines through the line editor: the product from its picker (with its rate; the euro
// register's lines are always at 0 %), the quantity and the unit price typed into the register's
// price box ("txtCenanet", "txtCenabr" or the euro "txtCenawal").
void TestWorkingWeek::addLines(QWidget *doc, const QList<Line> &lines, const char *priceBox)
{
    click(doc, "cmdPozNowa");
    QWidget *poz = window("dokFAPOZ");
    QVERIFY(poz);
    for (const Line &l : lines) {
        click(poz, "cmdNowa");
        click(poz, "cmdWpiszPro");
        pick("dajSWPRO", l.symbol);
        QCOMPARE(ctl<QLineEdit>(poz, "txtSymbol")->text(), l.symbol);
        ctl<vui::KelNumber>(poz, "txtIlosc")->setValue(l.quantity);
        ctl<vui::KelNumber>(poz, priceBox)->setValue(double(l.price) / 100);
        click(poz, "cmdDodaj");
    }
    click(poz, "cmdZamknij");
}

// "Zapisz", with "Drukuj" ticked or not; answers the number the document was proposed and saved
// under. The editor closes after a successful save.
QString TestWorkingWeek::save(Week &w, QWidget *doc, bool print)
{
    const QString numer = ctl<QLineEdit>(doc, "txtNumer")->text();
    // A buyer paying at once has no days: saved all the same.
    auto *dni = ctl<QComboBox>(doc, "cmbDni");
    if (dni->isEnabled() && dni->currentText().toInt() == 0)
        w.h.prompts().answer(vui::Answer::Yes,
            QStringLiteral(
                "Dokument nie ma ustalonego terminu płatności. Chcesz zapisać dokument?"));
    ctl<QCheckBox>(doc, "cbDrukuj")->setChecked(print);
    click(doc, "cmdZapisz");
    if (doc->isVisible())
        QTest::qFail("the save did not end", __FILE__, __LINE__);
    return numer;
}

// The save opened the print dialog with the document's own templates; "Drukuj" sends it to the
// file printer. Answers the print-out's lines.
QStringList TestWorkingWeek::printed(Week &w)
{
    QWidget *dlg = window("rapPrint");
    if (!dlg) {
        QTest::qFail("no print dialog", __FILE__, __LINE__);
        return {};
    }
    const qsizetype jobs = w.printer.jobs().size();
    click(dlg, "cmdDrukuj");
    if (w.printer.jobs().size() != jobs + 1) {
        QTest::qFail("nothing printed", __FILE__, __LINE__);
        return {};
    }
    return pdfLines(w.printer.jobs().last().file);
}

// The stored header: its kind, currency, buyer and payment form as chosen, its totals as worked
// out, and (with VAT per line) equal to the sums of its lines.
void TestWorkingWeek::expectStored(int rejestr, const QString &numer, const QString &kind,
    const QString &currency, int buyer, int payment, const Totals &t, bool linesHoldVat)
{
    const Stored s = stored(rejestr, numer);
    QVERIFY2(s.found, qPrintable(numer));
    QCOMPARE(s.kind, kind);
    QCOMPARE(s.currency, currency);
    QCOMPARE(s.buyer, buyer);
    QCOMPARE(s.payment, payment);
    // A document in złoty carries no rate.
    if (currency == QLatin1String("PLN"))
        QVERIFY(s.rate.isNull() || !s.rate.isValid());
    QCOMPARE(s.totals.net, t.net);
    QCOMPARE(s.totals.vat, t.vat);
    QCOMPARE(s.totals.gross, t.gross);
    if (linesHoldVat) {
        QCOMPARE(s.lines.net, t.net);
        QCOMPARE(s.lines.vat, t.vat);
    }
    QCOMPARE(s.lines.gross, t.gross);
}

// A source through the menu of sources and its picker, as a whole document ("Wpisz").
void TestWorkingWeek::loadSource(QWidget *doc, const char *action, const char *picker,
    const QString &numer, const std::function<void(QWidget *)> &preset)
{
    auto *menu = ctl<QMenu>(doc, "mnuDokWczytaj");
    QAction *a = menu->findChild<QAction *>(QString::fromLatin1(action));
    QVERIFY2(a && a->isEnabled(), action);
    a->trigger();
    QWidget *p = window(picker);
    QVERIFY2(p, picker);
    if (preset)
        preset(p);
    type(ctl(p, "txtNumer"), numer);
    click(p, "cmdWybierz");
    click(p, "cmdWpisz");
}

// The document found in the list by its number and opened with "Popraw".
void TestWorkingWeek::openDocument(Week &w, const QString &numer)
{
    type(ctl(w.list, "txtNumer"), numer);
    click(w.list, "cmdWybierz");
    click(w.list, "cmdPopraw");
    type(ctl(w.list, "txtNumer"), QString());
    click(w.list, "cmdWybierz");
}

// A line changed in the line editor: its quantity.
void TestWorkingWeek::changeQuantity(QWidget *doc, int row, int quantity)
{
    ctl<vui::FlexGrid>(doc, "gridPoz")->setRow(row);
    click(doc, "cmdPozPopraw");
    QWidget *poz = window("dokFAPOZ");
    QVERIFY(poz);
    ctl<vui::KelNumber>(poz, "txtIlosc")->setValue(quantity);
    click(poz, "cmdDodaj");
    click(poz, "cmdZamknij");
}

namespace {

// The first buyer of a contractor group of the sample (1 domestic paying by transfer, 2 retail
// paying at once, 3 foreign) and its payment form.
struct Buyer {
    int id = 0;
    QString symbol;
    int payment = 0;
};
Buyer buyerOf(int group)
{
    Buyer b;
    dao::Recordset rs = BaseDatabase.openRecordset(
        QStringLiteral("SELECT Indkon, symbol, indfpl FROM swkon WHERE Indgko = ? ORDER BY "
                       "Indkon LIMIT 1"),
        { group });
    if (!rs.eof())
        b = { rs.value(0).toInt(), rs.value(1).toString(), rs.value(2).toInt() };
    return b;
}

// A source's lines priced from the rows of a query: product, quantity, price, VAT code.
QList<Line> linesOf(const char *sql, const QVariantList &params)
{
    QList<Line> lines;
    dao::Recordset rs = BaseDatabase.openRecordset(QString::fromUtf8(sql), params);
    for (; !rs.eof(); rs.moveNext())
        lines << Line { rs.value(0).toString(), qAbs(rs.value(1).toInt()), grosze(rs.value(2)),
            rs.value(3).toString() };
    return lines;
}

// The typed lines of the week's first invoice (net prices; VAT per line, half away from zero):
// 2 × 123,45 = 246,90 + 23 % 56,79 (56,787); 3 × 10,15 = 30,45 + 8 % 2,44 (2,436); 250,00 "zw".
const QList<Line> kInvoice { { QStringLiteral("T00003"), 2, 12345, QStringLiteral("23") },
    { QStringLiteral("U00020"), 3, 1015, QStringLiteral("8") },
    { QStringLiteral("U00017"), 1, 25000, QStringLiteral("zw") } };
const Totals kInvoiceTotals { 52735, 5923, 58658 };

} // namespace

// Monday, "Sprzedaż krajowa": an invoice typed, with a scan attached, then one made from an order
// in the editor opened again by "Nowy".
void TestWorkingWeek::monday(Week &w)
{
    w.main->action(QStringLiteral("mnuKarDokum"))->trigger();
    w.list = window("karFADOK");
    QVERIFY(w.list);

    QWidget *doc = newDocument(w);
    expectStart(doc, Krajowa);
    const Buyer buyer = buyerOf(1);
    chooseBuyer(doc, buyer.symbol);
    addLines(doc, kInvoice, "txtCenanet");
    // The buyer's order, scanned earlier, goes with the invoice.
    const QString scan = w.h.scratch().file(QStringLiteral("zamowienie.pdf"));
    {
        QFile f(scan);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    w.h.prompts().answerFile(scan);
    click(doc, "cmdZrodloDodaj");
    QCOMPARE(perLine(kInvoice).gross, kInvoiceTotals.gross);
    QCOMPARE(ctl<QLineEdit>(doc, "txtRazBrutto")->text(), zl(kInvoiceTotals.gross));
    w.invoice = save(w, doc, true);
    expectLines(
        printed(w), printedTotals(QStringLiteral("Faktura VAT"), w.invoice, kInvoiceTotals));
    expectStored(Krajowa, w.invoice, QStringLiteral("FVAT"), QStringLiteral("PLN"), buyer.id,
        buyer.payment, kInvoiceTotals);
    if (QTest::currentTestFailed())
        return;

    // The newest order, as a whole document: its buyer, its lines at its prices and the
    // products' rates. One invoiced already is asked about first.
    const QString order
        = scalarText("SELECT Numer FROM zmdok ORDER BY Datawyst DESC, Numer DESC LIMIT 1");
    QVERIFY(!order.isEmpty());
    if (!scalarText("SELECT numrsp FROM zmdok WHERE Numer = ?", { order }).isEmpty())
        w.h.prompts().answer(vui::Answer::Yes, QStringLiteral("Chcesz wczytać zamówienie?"));
    const int orderBuyer = scalarInt("SELECT Indkon FROM zmdok WHERE Numer = ?", { order });
    w.orderLines = linesOf("SELECT zmpoz.Symbol, zmpoz.Ilosc, zmpoz.Cena, swpro.Indvat FROM zmpoz "
                           "JOIN swpro ON swpro.Indpro = zmpoz.Indpro WHERE zmpoz.Numer = ? "
                           "ORDER BY zmpoz.Pozycja",
        { order });
    doc = newDocument(w);
    expectStart(doc, Krajowa);
    loadSource(doc, "mnuDokZamow", "dajZMDOK", order);
    QCOMPARE(ctl<vui::KelCombo>(doc, "cmbDok")->Value().toString(), QStringLiteral("FVAT"));
    QCOMPARE(ctl<vui::KelCombo>(doc, "cmbIndwal")->Value().toString(), QStringLiteral("PLN"));
    w.fromOrderTotals = perLine(w.orderLines);
    w.fromOrder = save(w, doc, true);
    expectLines(
        printed(w), printedTotals(QStringLiteral("Faktura VAT"), w.fromOrder, w.fromOrderTotals));
    expectStored(Krajowa, w.fromOrder, QStringLiteral("FVAT"), QStringLiteral("PLN"), orderBuyer,
        scalarInt("SELECT indfpl FROM swkon WHERE Indkon = ?", { orderBuyer }), w.fromOrderTotals);
    QCOMPARE(scalarText("SELECT numrsp FROM zmdok WHERE Numer = ?", { order }), w.fromOrder);
    // The scan is the first invoice's only.
    const char *attached = "SELECT count(*) FROM dblnk WHERE Tablica = 'FADOK' AND Rejestr = 1 "
                           "AND Numer = ?";
    QCOMPARE(scalarInt(attached, { w.invoice }), 1);
    QCOMPARE(scalarInt(attached, { w.fromOrder }), 0);
}

// Tuesday, "Sprzedaż krajowa": a correction of Monday's invoice; an invoice saved at the closing
// question of the list's "Nowy", the editor kept open for the next one, made from a warehouse
// document.
void TestWorkingWeek::tuesday(Week &w)
{
    QWidget *doc = newDocument(w);
    expectStart(doc, Krajowa);
    ctl<vui::KelCombo>(doc, "cmbDok")->setValue(QStringLiteral("KFVAT"));
    loadSource(doc, "mnuDokFaktura", "dajFADOK", w.invoice);
    QCOMPARE(ctl<QLineEdit>(doc, "txtKorNumer")->text(), w.invoice);
    // One ream of paper back: 1 × 123,45 = 123,45, 23 % 28,39 (28,3935).
    changeQuantity(doc, 1, 1);
    type(ctl(doc, "txtUwagi"), QStringLiteral("Powód korekty: zwrot jednej ryzy papieru"));
    const Totals after { 12345 + 3045 + 25000, 2839 + 244, 15184 + 3289 + 25000 };
    const Totals diff = after - kInvoiceTotals;
    QCOMPARE(diff.gross, Grosze(-15185));
    const Buyer buyer = buyerOf(1);
    w.correction = save(w, doc, true);
    QStringList expected = printedTotals(QStringLiteral("Korekta Faktury VAT"), w.correction, diff);
    expected << QStringLiteral("do dokumentu: Faktura VAT Nr ") + w.invoice;
    expectLines(printed(w), expected);
    expectStored(Krajowa, w.correction, QStringLiteral("KFVAT"), QStringLiteral("PLN"), buyer.id,
        buyer.payment, diff);
    if (QTest::currentTestFailed())
        return;

    // An invoice of one exempt service, left changed in the editor; the list's "Nowy" asks and
    // saves it, and the editor stays open on a new document.
    doc = newDocument(w);
    expectStart(doc, Krajowa);
    chooseBuyer(doc, buyer.symbol);
    const QList<Line> service { { QStringLiteral("U00017"), 1, 10000, QStringLiteral("zw") } };
    addLines(doc, service, "txtCenanet");
    w.keptOpen = ctl<QLineEdit>(doc, "txtNumer")->text();
    w.h.prompts().answer(vui::Answer::Yes,
        QStringLiteral("Dokument: Faktura VAT Nr ") + w.keptOpen
            + QStringLiteral(" został zmieniony. Zapisać zmiany?"));
    QCOMPARE(newDocument(w), doc);
    expectStored(Krajowa, w.keptOpen, QStringLiteral("FVAT"), QStringLiteral("PLN"), buyer.id,
        buyer.payment, perLine(service));
    expectStart(doc, Krajowa);
    if (QTest::currentTestFailed())
        return;

    // The newest warehouse release: the products' sale prices and rates.
    const QString wz = scalarText("SELECT Numer FROM mgdok ORDER BY Data DESC, Numer DESC LIMIT 1");
    QVERIFY(!wz.isEmpty());
    const int wzBuyer = scalarInt("SELECT Indkon FROM mgdok WHERE Numer = ?", { wz });
    const QList<Line> wzLines
        = linesOf("SELECT swpro.symbol, mgpoz.Ilosc, swpro.Cenanet, swpro.Indvat FROM mgpoz "
                  "JOIN swpro ON swpro.Indpro = mgpoz.Indpro WHERE mgpoz.Numer = ? "
                  "ORDER BY mgpoz.Pozycja",
            { wz });
    loadSource(doc, "mnuDokMagazyn", "dajMGDOK", wz,
        [](QWidget *picker) { ctl<vui::KelCombo>(picker, "cmbRejestr")->setValue(1); });
    QCOMPARE(ctl<vui::KelCombo>(doc, "cmbDok")->Value().toString(), QStringLiteral("FVAT"));
    QCOMPARE(ctl<vui::KelCombo>(doc, "cmbIndwal")->Value().toString(), QStringLiteral("PLN"));
    const Totals wzTotals = perLine(wzLines);
    w.fromWarehouse = save(w, doc, true);
    expectLines(
        printed(w), printedTotals(QStringLiteral("Faktura VAT"), w.fromWarehouse, wzTotals));
    expectStored(Krajowa, w.fromWarehouse, QStringLiteral("FVAT"), QStringLiteral("PLN"), wzBuyer,
        scalarInt("SELECT indfpl FROM swkon WHERE Indkon = ?", { wzBuyer }), wzTotals);
}

// Wednesday, "Sprzedaż krajowa": a document begun and given up, then an invoice made from a
// transport order; Monday's invoice from the order opened, one more of its first product, saved
// again under its number.
void TestWorkingWeek::wednesday(Week &w)
{
    dao::Recordset tr = BaseDatabase.openRecordset(QStringLiteral(
        "SELECT Numer, Indkon, Netto, Indvat, Indfpl FROM trdok WHERE numrsp IS NULL "
        "ORDER BY Datawyst DESC, Numer DESC LIMIT 1"));
    QVERIFY(!tr.eof());
    const QString zt = tr.value(0).toString();
    const int ztBuyer = tr.value(1).toInt();
    const QList<Line> ztLines { { QString(), 1, grosze(tr.value(2)), tr.value(3).toString() } };
    const int ztPayment = tr.value(4).toInt();
    tr.close();
    // A document begun and given up: closed without saving.
    QWidget *doc = newDocument(w);
    chooseBuyer(doc, buyerOf(1).symbol);
    addLines(doc, { { QStringLiteral("U00017"), 1, 10000, QStringLiteral("zw") } }, "txtCenanet");
    w.h.prompts().answer(vui::Answer::No, QStringLiteral("Zapisać zmiany?"));
    click(doc, "cmdZamknij");
    QVERIFY(!doc->isVisible());
    doc = newDocument(w);
    expectStart(doc, Krajowa);
    loadSource(doc, "mnuDokZlectran", "dajTRDOK", zt,
        [](QWidget *picker) { ctl<vui::KelCombo>(picker, "cmbRejestr")->setValue(1); });
    QCOMPARE(ctl<vui::KelCombo>(doc, "cmbDok")->Value().toString(), QStringLiteral("FVAT"));
    const Totals ztTotals = perLine(ztLines);
    w.fromTransport = save(w, doc, true);
    expectLines(
        printed(w), printedTotals(QStringLiteral("Faktura VAT"), w.fromTransport, ztTotals));
    expectStored(Krajowa, w.fromTransport, QStringLiteral("FVAT"), QStringLiteral("PLN"), ztBuyer,
        ztPayment, ztTotals);
    QCOMPARE(scalarText("SELECT numrsp FROM trdok WHERE Numer = ?", { zt }), w.fromTransport);
    if (QTest::currentTestFailed())
        return;

    const int count = scalarInt("SELECT count(*) FROM fadok WHERE Indrsp = 1");
    const int buyer
        = scalarInt("SELECT Indkon FROM fadok WHERE Indrsp = 1 AND Numer = ?", { w.fromOrder });
    const int payment
        = scalarInt("SELECT Indfpl FROM fadok WHERE Indrsp = 1 AND Numer = ?", { w.fromOrder });
    openDocument(w, w.fromOrder);
    doc = window("dokFADOK");
    QVERIFY(doc && doc->isVisible());
    QCOMPARE(ctl<QLineEdit>(doc, "txtNumer")->text(), w.fromOrder);
    QList<Line> changed = w.orderLines;
    changed[0].quantity += 1;
    changeQuantity(doc, 1, changed[0].quantity);
    const Totals t = perLine(changed);
    QCOMPARE(save(w, doc, true), w.fromOrder);
    expectLines(printed(w), printedTotals(QStringLiteral("Faktura VAT"), w.fromOrder, t));
    expectStored(
        Krajowa, w.fromOrder, QStringLiteral("FVAT"), QStringLiteral("PLN"), buyer, payment, t);
    QCOMPARE(scalarInt("SELECT count(*) FROM fadok WHERE Indrsp = 1"), count);
}

// Thursday: "Sprzedaż detaliczna" (gross prices, VAT per rate in the footer, paid in cash with
// its cash document) an invoice and its correction; "Faktury pro-forma" a pro-forma.
void TestWorkingWeek::thursday(Week &w)
{
    chooseRegister(w, Detaliczna);
    QWidget *doc = newDocument(w);
    expectStart(doc, Detaliczna);
    const Buyer buyer = buyerOf(2);
    chooseBuyer(doc, buyer.symbol);
    // Gross prices; per rate 23 %: 246,00 gross holds 46,00 VAT (246 × 23 / 123), 200,00 net;
    // 8 %: 54,00 gross holds 4,00 (54 × 8 / 108), 50,00 net.
    const QList<Line> retail { { QStringLiteral("T00003"), 2, 12300, QStringLiteral("23") },
        { QStringLiteral("U00020"), 1, 5400, QStringLiteral("8") } };
    const Totals retailTotals { 25000, 5000, 30000 };
    QCOMPARE(inFooter(retail).vat, retailTotals.vat);
    addLines(doc, retail, "txtCenabr");
    QVERIFY(ctl<QCheckBox>(doc, "cbAutoKP")->isChecked());
    w.retail = save(w, doc, true);
    expectLines(printed(w), printedTotals(QStringLiteral("Faktura VAT"), w.retail, retailTotals));
    expectStored(Detaliczna, w.retail, QStringLiteral("FVAT"), QStringLiteral("PLN"), buyer.id,
        buyer.payment, retailTotals, false);
    QCOMPARE(grosze(BaseDatabase.scalar(
                 QStringLiteral("SELECT Ma FROM kadok WHERE ZRejestr = 2 AND ZNumer = ?"),
                 { w.retail })),
        retailTotals.gross);
    if (QTest::currentTestFailed())
        return;

    // One of the two reams back: 23 % then 123,00 gross, 23,00 VAT, 100,00 net.
    doc = newDocument(w);
    expectStart(doc, Detaliczna);
    ctl<vui::KelCombo>(doc, "cmbDok")->setValue(QStringLiteral("KFVAT"));
    loadSource(doc, "mnuDokFaktura", "dajFADOK", w.retail);
    changeQuantity(doc, 1, 1);
    type(ctl(doc, "txtUwagi"), QStringLiteral("Powód korekty: zwrot"));
    const Totals diff = Totals { 15000, 2700, 17700 } - retailTotals;
    w.retailCorrection = save(w, doc, true);
    expectLines(
        printed(w), printedTotals(QStringLiteral("Korekta Faktury VAT"), w.retailCorrection, diff));
    expectStored(Detaliczna, w.retailCorrection, QStringLiteral("KFVAT"), QStringLiteral("PLN"),
        buyer.id, buyer.payment, diff, false);
    if (QTest::currentTestFailed())
        return;

    chooseRegister(w, ProForma);
    doc = newDocument(w);
    expectStart(doc, ProForma);
    const Buyer domestic = buyerOf(1);
    chooseBuyer(doc, domestic.symbol);
    // 4 × 50,00 = 200,00, 23 % 46,00.
    const QList<Line> offer { { QStringLiteral("T00003"), 4, 5000, QStringLiteral("23") } };
    addLines(doc, offer, "txtCenanet");
    w.proForma = save(w, doc, true);
    expectLines(printed(w), printedTotals(QStringLiteral("Pro-Forma"), w.proForma, perLine(offer)));
    expectStored(ProForma, w.proForma, QStringLiteral("FPRO"), QStringLiteral("PLN"), domestic.id,
        domestic.payment, perLine(offer));
}

// Friday: the invoice of the pro-forma ("Sprzedaż krajowa", the pro-forma kept); an
// intra-Community supply in euro at a rate typed and saved at once with Ctrl+Enter, and its
// correction ("Dostawy WDT"); the pro-forma deleted from the list.
void TestWorkingWeek::friday(Week &w)
{
    chooseRegister(w, Krajowa);
    QWidget *doc = newDocument(w);
    expectStart(doc, Krajowa);
    loadSource(doc, "mnuDokFaktura", "dajFADOK", w.proForma,
        [](QWidget *picker) { ctl<vui::KelCombo>(picker, "cmbRejestr")->setValue(int(ProForma)); });
    QCOMPARE(ctl<vui::KelCombo>(doc, "cmbDok")->Value().toString(), QStringLiteral("FVAT"));
    const Totals offer { 20000, 4600, 24600 };
    w.h.prompts().answer(
        vui::Answer::No, QStringLiteral("Usunąć Fakturę Pro Forma Nr: ") + w.proForma);
    w.fromProForma = save(w, doc, true);
    expectLines(printed(w), printedTotals(QStringLiteral("Faktura VAT"), w.fromProForma, offer));
    const Buyer domestic = buyerOf(1);
    expectStored(Krajowa, w.fromProForma, QStringLiteral("FVAT"), QStringLiteral("PLN"),
        domestic.id, domestic.payment, offer);
    if (QTest::currentTestFailed())
        return;

    chooseRegister(w, Wdt);
    doc = newDocument(w);
    expectStart(doc, Wdt);
    const Buyer foreign = buyerOf(3);
    chooseBuyer(doc, foreign.symbol);
    auto *kurs = ctl<vui::KelNumber>(doc, "txtKurs");
    QVERIFY(kurs->isVisible());
    kurs->setFocus();
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(kurs, &in);
    type(kurs, QStringLiteral("4,30"));
    focusOut(kurs);
    // Euro prices at 0 %: 10 × 20,00 and 1 × 40,00 = 240,00 EUR.
    const QList<Line> supply { { QStringLiteral("T00003"), 10, 2000, QStringLiteral("0") },
        { QStringLiteral("U00017"), 1, 4000, QStringLiteral("0") } };
    addLines(doc, supply, "txtCenawal");
    // The day's rate arrives: typed over 4,30 and saved with Ctrl+Enter while the box still has
    // the focus. At 4,3215 a euro price of 20,00 is 86,43 and 40,00 is 172,86: 864,30 + 172,86.
    const Totals pln { 103716, 0, 103716 };
    kurs->setFocus();
    QApplication::sendEvent(kurs, &in);
    type(kurs, QStringLiteral("4,3215"));
    ctl<QCheckBox>(doc, "cbDrukuj")->setChecked(true);
    w.wdt = ctl<QLineEdit>(doc, "txtNumer")->text();
    QTest::keyClick(kurs, Qt::Key_Return, Qt::ControlModifier);
    QVERIFY2(!doc->isVisible(), "Ctrl+Enter saves and closes");
    QStringList expected = printedWdt(QStringLiteral("Faktura VAT WDT"), w.wdt, pln, 24000);
    // Each line at the rate saved with it (the name wraps beside the unit's column, which holds
    // ten characters).
    expected << QStringLiteral("1 Papier biurowy 10 opak 20,00 200,00 864,30 0 0,00 864,30")
             << QStringLiteral("A4 standard")
             << QStringLiteral("2 Szkolenie BHP 1 usł 40,00 40,00 172,86 0 0,00 172,86");
    QCOMPARE(slownie(24000), QStringLiteral("dwieście czterdzieści 0/100"));
    expectLines(printed(w), expected);
    expectStored(Wdt, w.wdt, QStringLiteral("FWDT"), QStringLiteral("EUR"), foreign.id,
        foreign.payment, pln);
    const Stored s = stored(Wdt, w.wdt);
    QCOMPARE(s.rate.toDouble(), 4.3215);
    QCOMPARE(s.currencyTotals.net, Grosze(24000));
    QCOMPARE(s.currencyTotals.gross, Grosze(24000));
    if (QTest::currentTestFailed())
        return;

    // Two of the ten back: 8 × 20,00 = 160,00 EUR, 691,44 PLN; the differences -40,00 EUR and
    // -172,86 PLN at the invoice's rate.
    doc = newDocument(w);
    expectStart(doc, Wdt);
    ctl<vui::KelCombo>(doc, "cmbDok")->setValue(QStringLiteral("KFWDT"));
    loadSource(doc, "mnuDokFaktura", "dajFADOK", w.wdt);
    QCOMPARE(ctl<vui::KelNumber>(doc, "txtKurs")->number(), 4.3215);
    changeQuantity(doc, 1, 8);
    type(ctl(doc, "txtUwagi"), QStringLiteral("Powód korekty: zwrot dwóch sztuk"));
    w.wdtCorrection = save(w, doc, true);
    expectLines(printed(w),
        printedWdt(QStringLiteral("Korekta Faktury VAT WDT"), w.wdtCorrection,
            Totals { -17286, 0, -17286 }, -4000));
    expectStored(Wdt, w.wdtCorrection, QStringLiteral("KFWDT"), QStringLiteral("EUR"), foreign.id,
        foreign.payment, Totals { -17286, 0, -17286 });
    QCOMPARE(stored(Wdt, w.wdtCorrection).currencyTotals.gross, Grosze(-4000));
    if (QTest::currentTestFailed())
        return;

    // The pro-forma, invoiced and kept on Friday morning, goes: it is its register's last.
    chooseRegister(w, ProForma);
    type(ctl(w.list, "txtNumer"), w.proForma);
    click(w.list, "cmdWybierz");
    w.h.prompts().answer(vui::Answer::Yes,
        QStringLiteral("Dokument: ") + w.proForma + QStringLiteral(" zostanie usunięty."));
    click(w.list, "cmdUsun");
    QCOMPARE(
        scalarInt("SELECT count(*) FROM fadok WHERE Indrsp = 3 AND Numer = ?", { w.proForma }), 0);
    QCOMPARE(
        scalarInt("SELECT count(*) FROM fapoz WHERE Indrsp = 3 AND Numer = ?", { w.proForma }), 0);
}

void TestWorkingWeek::workingWeek()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    Week w;
    w.firstStart(100);
    if (QTest::currentTestFailed())
        return;
    for (auto day : { &TestWorkingWeek::monday, &TestWorkingWeek::tuesday,
             &TestWorkingWeek::wednesday, &TestWorkingWeek::thursday, &TestWorkingWeek::friday }) {
        (this->*day)(w);
        if (QTest::currentTestFailed())
            return;
    }
    // Every question the week expected was asked.
    QCOMPARE(w.h.prompts().pending(), 0);
}

QTEST_MAIN(TestWorkingWeek)
#include "test_working_week.moc"
