// A bookkeeper's working day on the program's real windows, wired as the program wires them,
// offscreen: the sample database of the first start, the administrator's first login, a new
// contractor, an invoice of three lines at 23 %, 8 % and "zw" with its print-out, a correction of
// it, the month's sales register exported to a spreadsheet and to CSV, the invoice mailed as a PDF
// and the month closed against further saves. Every amount checked was computed by hand below;
// the test drives named controls and scripted prompts only.

#include "core/connection.h"
#include "core/regstore.h"
#include "desk.h"
#include "platform/text/vb.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/kelclick.h"
#include "platform/ui/kelcombo.h"
#include "platform/ui/kelnumber.h"
#include "platform/ui/kelparam.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>
#include <optional>

using namespace desk;

namespace {

// The contractor added during the day; a NIP whose check digit is right (weights 6 5 7 2 3 4 5 6
// 7 over 1 2 3 4 5 6 3 2 1: 6+10+21+8+15+24+15+12+7 = 118, 118 mod 11 = 8).
const QString kBuyerSymbol = QStringLiteral("ZIELSAD");
const QString kBuyerName = QStringLiteral("Zielony Ogród Sp. z o.o.");
const QString kBuyerNip = QStringLiteral("123-456-32-18");

// The three lines: the sample's products by symbol, quantity and net price typed in the line
// editor, and the amounts worked out by hand (register "Sprzedaż krajowa": net prices, VAT per
// line rounded half away from zero).
struct Line {
    QString symbol;
    QString name;
    QString unit;
    QString rate;
    QString quantity;
    QString price;
    QString net, vat, gross;
};
const Line kLines[] = {
    // 2 × 123,45 = 246,90; 23 % of it = 56,787 → 56,79
    { QStringLiteral("T00003"), QStringLiteral("Papier biurowy A4 standard"),
        QStringLiteral("opak"), QStringLiteral("23"), QStringLiteral("2"), QStringLiteral("123,45"),
        QStringLiteral("246,90"), QStringLiteral("56,79"), QStringLiteral("303,69") },
    // 3 × 10,15 = 30,45; 8 % of it = 2,436 → 2,44
    { QStringLiteral("U00020"), QStringLiteral("Catering standard"), QStringLiteral("usł"),
        QStringLiteral("8"), QStringLiteral("3"), QStringLiteral("10,15"), QStringLiteral("30,45"),
        QStringLiteral("2,44"), QStringLiteral("32,89") },
    // exempt: no tax
    { QStringLiteral("U00017"), QStringLiteral("Szkolenie BHP standard"), QStringLiteral("usł"),
        QStringLiteral("zw"), QStringLiteral("1"), QStringLiteral("250,00"),
        QStringLiteral("250,00"), QStringLiteral("0,00"), QStringLiteral("250,00") },
};
// 246,90 + 30,45 + 250,00; 56,79 + 2,44; 303,69 + 32,89 + 250,00
const QString kNet = QStringLiteral("527,35");
const QString kVat = QStringLiteral("59,23");
const QString kGross = QStringLiteral("586,58");
const QString kGrossWords = QStringLiteral("Słownie: pięćset osiemdziesiąt sześć 58/100");

// A spreadsheet's rows of cells: a CSV file read as it is, a workbook converted to CSV by
// LibreOffice headless first (nullopt when LibreOffice is missing). A workbook's amounts come back
// in LibreOffice's own number format: its thousands separators are dropped.
std::optional<QList<QStringList>> spreadsheetRows(const QString &scratch, const QString &file)
{
    QString csv = file;
    const bool workbook = !file.endsWith(QLatin1String(".csv"));
    if (workbook) {
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            return std::nullopt;
        const QDir dir(scratch);
        QProcess p;
        p.start(QStringLiteral("soffice"),
            { QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("lo")),
                QStringLiteral("--headless"), QStringLiteral("--norestore"),
                QStringLiteral("--convert-to"),
                QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                QStringLiteral("--outdir"), dir.filePath(QStringLiteral("lo-out")), file });
        p.waitForFinished(240000);
        csv = dir.filePath(QStringLiteral("lo-out/") + QFileInfo(file).completeBaseName()
            + QStringLiteral(".csv"));
    }
    QFile f(csv);
    if (!f.open(QIODevice::ReadOnly))
        return QList<QStringList> {};
    QList<QStringList> rows;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.trimmed().isEmpty())
            continue;
        QStringList cells;
        QString cell;
        bool quoted = false;
        for (const QChar c : line.trimmed()) {
            if (c == u'"')
                quoted = !quoted;
            else if (c == u',' && !quoted) {
                cells << cell;
                cell.clear();
            } else
                cell += c;
        }
        cells << cell;
        if (workbook)
            for (QString &c : cells)
                if (c.contains(u'.') && vtext::val(QString(c).remove(u',')) != 0.0)
                    c.remove(u',');
        rows << cells;
    }
    return rows;
}

// The next number of the register "Sprzedaż krajowa" ("Numer/Miesiąc/Rok[4]", numbered month by
// month): the month's last number + 1.
QString nextNumber(const QDate &day)
{
    const int last = BaseDatabase
                         .scalar(QStringLiteral("SELECT max(CAST(Numer AS INTEGER)) FROM fadok "
                                                "WHERE Indrsp = 1 AND Miesiac = ? AND Rok = ?"),
                             { day.month(), day.year() })
                         .toInt();
    return QStringLiteral("%1/%2/%3")
        .arg(last + 1)
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.year());
}

// The day's session and what it made.
struct World : desk::Session {
    QString number; // the invoice's number once saved
    QString correction; // the correction's number once saved
};

} // namespace

class TestWorkingDay : public QObject {
    Q_OBJECT

private slots:
    void workingDay();

private:
    void firstStart(World &w);
    void addContractor(World &w);
    void issueInvoice(World &w);
    void printInvoice(World &w);
    void correctInvoice(World &w);
    void exportRegister(World &w);
    void mailInvoice(World &w);
    void closeMonth(World &w);
};

// As the README's first command leaves it: the sample database on the shortlist, no users; the
// built-in administrator logs in and sets his password.
void TestWorkingDay::firstStart(World &w)
{
    w.firstStart(500);
}

void TestWorkingDay::addContractor(World &w)
{
    w.main->action(QStringLiteral("mnuSloKontrah"))->trigger();
    QWidget *list = window("karSWKON");
    QVERIFY(list);
    click(list, "cmdNowy");
    QWidget *ed = window("dokSWKON");
    QVERIFY(ed);
    type(ctl(ed, "txtSymbol"), kBuyerSymbol);
    ctl<vui::KelCombo>(ed, "cmbGrupa")->setText(QStringLiteral("Odbiorcy krajowi"));
    type(ctl(ed, "txtNazwa"), kBuyerName);
    focusOut(ctl(ed, "txtNazwa"));
    ctl<vui::KelCombo>(ed, "cmbSymIde")->setValue(QStringLiteral("NIP"));
    type(ctl(ed, "txtNumIde"), kBuyerNip);
    type(ctl(ed, "txtKod"), QStringLiteral("02-495"));
    type(ctl(ed, "txtMiejscowosc"), QStringLiteral("Warszawa"));
    type(ctl(ed, "txtUlica"), QStringLiteral("ul. Ogrodowa"));
    type(ctl(ed, "txtNrdomu"), QStringLiteral("7"));
    ctl<vui::KelCombo>(ed, "cmbForma")->setText(QStringLiteral("Przelew"));
    auto *term = ctl<QComboBox>(ed, "cmbTerDni");
    term->setEditText(QStringLiteral("14 dni"));
    term->lineEdit()->setModified(true);
    click(ed, "cmdZapisz");
    QVERIFY(!window("dokSWKON") || !window("dokSWKON")->isVisible());
    dao::Recordset rs = BaseDatabase.openRecordset(
        QStringLiteral("SELECT nazwa, SymIde, NumIde FROM swkon WHERE symbol = ?"),
        { kBuyerSymbol });
    QVERIFY(!rs.eof());
    QCOMPARE(rs.value(0).toString(), kBuyerName);
    QCOMPARE(rs.value(1).toString(), QStringLiteral("NIP"));
    QCOMPARE(rs.value(2).toString(), kBuyerNip);
}

// A new "FVAT" of the first register for the new buyer, three lines from the product picker,
// saved with "Drukuj" ticked.
void TestWorkingDay::issueInvoice(World &w)
{
    w.main->action(QStringLiteral("mnuKarDokum"))->trigger();
    QWidget *list = window("karFADOK");
    QVERIFY(list);
    click(list, "cmdNowy");
    QWidget *doc = window("dokFADOK");
    QVERIFY(doc);
    QCOMPARE(ctl<vui::KelCombo>(doc, "cmbDok")->Value().toString(), QStringLiteral("FVAT"));
    click(doc, "cmdWpiszKon");
    pick("dajSWKON", kBuyerSymbol);
    QVERIFY(ctl<QPlainTextEdit>(doc, "txtNazkon")->toPlainText().contains(kBuyerName));

    click(doc, "cmdPozNowa");
    QWidget *poz = window("dokFAPOZ");
    QVERIFY(poz);
    for (const Line &l : kLines) {
        click(poz, "cmdNowa");
        click(poz, "cmdWpiszPro");
        pick("dajSWPRO", l.symbol);
        QCOMPARE(ctl<QLineEdit>(poz, "txtSymbol")->text(), l.symbol);
        ctl<vui::KelNumber>(poz, "txtIlosc")->setValue(vtext::val(l.quantity));
        ctl<vui::KelNumber>(poz, "txtCenanet")
            ->setValue(vtext::val(QString(l.price).replace(u',', u'.')));
        click(poz, "cmdDodaj");
    }
    click(poz, "cmdZamknij");

    auto *grid = ctl<vui::FlexGrid>(doc, "gridPoz");
    QCOMPARE(grid->rows(), 4);
    QCOMPARE(ctl<QLineEdit>(doc, "txtRazNetto")->text(), kNet);
    QCOMPARE(ctl<QLineEdit>(doc, "txtRazVAT")->text(), kVat);
    QCOMPARE(ctl<QLineEdit>(doc, "txtRazBrutto")->text(), kGross);
    const QString expectedNumber = nextNumber(QDate::currentDate());
    ctl<QCheckBox>(doc, "cbDrukuj")->setChecked(true);
    click(doc, "cmdZapisz");
    dao::Recordset rs = BaseDatabase.openRecordset(
        QStringLiteral("SELECT fadok.Numer FROM fadok, swkon WHERE fadok.Indkon = swkon.Indkon "
                       "AND swkon.symbol = ? AND fadok.Inddok = 'FVAT'"),
        { kBuyerSymbol });
    QVERIFY(!rs.eof());
    w.number = rs.value(0).toString();
    QCOMPARE(w.number, expectedNumber);
}

// The save opened the print dialog with the document's own templates; "Drukuj" sends it to the
// printer, here a file printer writing PDF.
void TestWorkingDay::printInvoice(World &w)
{
    QWidget *dlg = window("rapPrint");
    QVERIFY(dlg);
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Drukuj - Dokument sprzedaży"));
    click(dlg, "cmdDrukuj");
    QVERIFY2(!window("rapPrint"), "the dialog closes after its print run");
    QCOMPARE(w.printer.jobs().size(), 1);
    const QStringList printed = pdfLines(w.printer.jobs().first().file);
    QStringList expected { QStringLiteral("Faktura VAT"), QStringLiteral("Nr ") + w.number,
        kBuyerName, QStringLiteral("02-495 Warszawa ul. Ogrodowa 7"),
        QStringLiteral("NIP: ") + kBuyerNip };
    int lp = 0;
    for (const Line &l : kLines) {
        expected << QStringList { QString::number(++lp), l.name, l.quantity, l.unit, l.price, l.net,
            l.rate, l.vat, l.gross }
                        .join(u' ');
        // the summary per rate: one line each, as every line has a rate of its own
        expected << QStringList { l.net, l.rate, l.vat, l.gross }.join(u' ');
    }
    expected << QStringList { QStringLiteral("Razem"), kNet, kVat, kGross }.join(u' ')
             << QStringLiteral("Do zapłaty ") + kGross + QStringLiteral(" PLN") << kGrossWords;
    expectLines(printed, expected);
}

// A "KFVAT" of the invoice: loaded through the picker of sales documents (a load is a change:
// "Zamknij" asks), the first line's quantity lowered from 2 to 1, refused without a reason (the
// cursor waits after the prompt, where the reason is typed), saved and printed.
void TestWorkingDay::correctInvoice(World &w)
{
    QWidget *list = window("karFADOK");
    QVERIFY(list);
    click(list, "cmdNowy");
    QWidget *doc = window("dokFADOK");
    QVERIFY(doc);
    ctl<vui::KelCombo>(doc, "cmbDok")->setValue(QStringLiteral("KFVAT"));
    click(doc, "cmdWczytaj");
    QWidget *picker = window("dajFADOK");
    QVERIFY(picker);
    type(ctl(picker, "txtNumer"), w.number);
    click(picker, "cmdWybierz");
    click(picker, "cmdWpisz");
    QCOMPARE(ctl<QLineEdit>(doc, "txtKorNumer")->text(), w.number);
    w.h.prompts().answer(vui::Answer::Cancel, QStringLiteral(" został zmieniony. Zapisać zmiany?"));
    click(doc, "cmdZamknij");
    QCOMPARE(window("dokFADOK"), doc);

    auto *grid = ctl<vui::FlexGrid>(doc, "gridPoz");
    grid->setRow(1);
    click(doc, "cmdPozPopraw");
    QWidget *poz = window("dokFAPOZ");
    QVERIFY(poz);
    ctl<vui::KelNumber>(poz, "txtIlosc")->setValue(1);
    click(poz, "cmdDodaj");
    click(poz, "cmdZamknij");
    // The totals of a correction are its differences: 1 × 123,45 = 123,45 at 23 % = 28,3935 →
    // 28,39, so the line changes by -123,45 net, -28,40 VAT (28,39 - 56,79), -151,85 gross.
    QCOMPARE(ctl<QLineEdit>(doc, "txtRazNetto")->text(), QStringLiteral("-123,45"));
    QCOMPARE(ctl<QLineEdit>(doc, "txtRazVAT")->text(), QStringLiteral("-28,40"));
    QCOMPARE(ctl<QLineEdit>(doc, "txtRazBrutto")->text(), QStringLiteral("-151,85"));
    w.h.prompts().answer(
        vui::Answer::Ok, QStringLiteral("W polu: Uwagi wpisz powód korekty i spróbuj ponownie."));
    click(doc, "cmdZapisz");
    auto *uwagi = ctl<QPlainTextEdit>(doc, "txtUwagi");
    QCOMPARE(uwagi->toPlainText(), QStringLiteral("Powód korekty: "));
    QTest::keyClicks(uwagi, QStringLiteral("zwrot jednej ryzy papieru"));
    QCOMPARE(uwagi->toPlainText(), QStringLiteral("Powód korekty: zwrot jednej ryzy papieru"));
    const QString expectedNumber = nextNumber(QDate::currentDate());
    ctl<QCheckBox>(doc, "cbDrukuj")->setChecked(true);
    click(doc, "cmdZapisz");
    QCOMPARE(BaseDatabase
                 .scalar(QStringLiteral("SELECT count(*) FROM fadok WHERE Indrsp = 1 AND Numer = ? "
                                        "AND Inddok = 'KFVAT' AND KorNumer = ?"),
                     { expectedNumber, w.number })
                 .toInt(),
        1);
    QWidget *dlg = window("rapPrint");
    QVERIFY(dlg);
    click(dlg, "cmdDrukuj");
    QCOMPARE(w.printer.jobs().size(), 2);

    const Line &l1 = kLines[0];
    const Line &l2 = kLines[1];
    const Line &l3 = kLines[2];
    auto row = [](int lp, const Line &l, const QString &quantity, const QString &net,
                   const QString &vat, const QString &gross) {
        return QStringList { QString::number(lp), l.name, quantity, l.unit, l.price, net, l.rate,
            vat, gross }
            .join(u' ');
    };
    expectLines(pdfLines(w.printer.jobs().last().file),
        { QStringLiteral("Korekta Faktury VAT"), QStringLiteral("Nr ") + expectedNumber,
            QStringLiteral("do dokumentu: Faktura VAT Nr %1 z dnia %2")
                .arg(w.number, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))),
            kBuyerName, QStringLiteral("NIP: ") + kBuyerNip, QStringLiteral("Po korekcie"),
            row(1, l1, QStringLiteral("1"), QStringLiteral("123,45"), QStringLiteral("28,39"),
                QStringLiteral("151,84")),
            row(2, l2, l2.quantity, l2.net, l2.vat, l2.gross),
            row(3, l3, l3.quantity, l3.net, l3.vat, l3.gross),
            // the lines before the correction are stored negated, so that the document's lines
            // sum to its differences; their quantities print as absolute values
            QStringLiteral("Przed korektą"),
            row(1, l1, l1.quantity, QStringLiteral("-246,90"), QStringLiteral("-56,79"),
                QStringLiteral("-303,69")),
            row(2, l2, l2.quantity, QStringLiteral("-30,45"), QStringLiteral("-2,44"),
                QStringLiteral("-32,89")),
            row(3, l3, l3.quantity, QStringLiteral("-250,00"), QStringLiteral("0,00"),
                QStringLiteral("-250,00")),
            // the summary per rate holds the differences
            QStringLiteral("-123,45 23 -28,40 -151,85"), QStringLiteral("0,00 8 0,00 0,00"),
            QStringLiteral("0,00 zw 0,00 0,00"), QStringLiteral("Razem -123,45 -28,40 -151,85"),
            QStringLiteral("Do zapłaty -151,85 PLN"),
            QStringLiteral("Słownie: minus sto pięćdziesiąt jeden 85/100"),
            QStringLiteral("Uwagi Powód korekty: zwrot jednej ryzy papieru") });
    w.correction = expectedNumber;
}

// The month's sales register ("Sprzedaż wg dokumentów" of the register, the month's dates) saved
// through the export dialog as an Excel workbook and as CSV, both read back.
void TestWorkingDay::exportRegister(World &w)
{
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    w.main->action(QStringLiteral("mnuRapSprzDok"))->trigger();
    QWidget *dlg = window("rapPrint");
    QVERIFY(dlg);
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Raport - Sprzedaż wg dokumentów"));
    auto *params = ctl<vui::KelParam>(dlg, "parParam");
    const auto setParam = [&](const QString &label, const QVariant &value) {
        for (int r = 1; r < params->rows(); ++r)
            if (params->rowDef(r).label == label) {
                params->setValueAt(r, value);
                return;
            }
        QFAIL(qPrintable(label));
    };
    QCOMPARE(params->textAt(1), QStringLiteral("Sprzedaż krajowa"));
    setParam(QStringLiteral("Od daty"), first);
    setParam(QStringLiteral("Do daty"), first.addMonths(1).addDays(-1));

    const QString xls = w.h.scratch().file(QStringLiteral("rejestr.xls"));
    const QString csv = w.h.scratch().file(QStringLiteral("rejestr.csv"));
    for (const auto &[format, file] : { std::pair { 30, xls }, std::pair { 5, csv } }) {
        w.h.onModal(QStringLiteral("rapExport"), [format, file](QDialog &d) {
            ctl<vui::KelCombo>(&d, "cmbFormat")->setValue(format);
            ctl<vui::KelClick>(&d, "txtPlik")->setText(file);
            click(&d, "cmdOk");
        });
        click(dlg, "cmdExport");
        QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
    }
    click(dlg, "cmdAnuluj");

    // Both files hold the month's documents of the register, each once in a row of its own, ours
    // among them with the amounts worked out above, and the register's total after them.
    QStringList documents;
    double sums[3] = {};
    {
        auto rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT Inddok || ' ' || Numer, WartNetto, WartVAT, WartBrutto FROM "
                           "fadok WHERE Indrsp = 1 AND Miesiac = ? AND Rok = ?"),
            { today.month(), today.year() });
        for (; !rs.eof(); rs.moveNext()) {
            documents << rs.value(0).toString();
            for (int i = 0; i < 3; ++i)
                sums[i] += rs.value(i + 1).toDouble();
        }
    }
    documents.sort();
    QStringList total { QStringLiteral("Razem") };
    for (double sum : sums)
        total << QString::number(sum, 'f', 2);
    const auto amount = [](QString text) { return text.replace(u',', u'.'); };
    const QStringList invoice { QStringLiteral("FVAT ") + w.number, amount(kNet), amount(kVat),
        amount(kGross) };
    const QStringList correction { QStringLiteral("KFVAT ") + w.correction,
        QStringLiteral("-123.45"), QStringLiteral("-28.40"), QStringLiteral("-151.85") };
    for (const QString &file : { csv, xls }) {
        const std::optional<QList<QStringList>> rows = spreadsheetRows(w.h.scratch().path(), file);
        if (!rows) {
            // The day goes on: only the reading back of the workbook needs LibreOffice.
            qInfo("LibreOffice (soffice) is not installed: the workbook is not read back");
            continue;
        }
        QStringList listed;
        QList<QStringList> totals;
        for (const QStringList &r : *rows) {
            if (!r.isEmpty() && documents.contains(r.first()))
                listed << r.first();
            const QStringList filled = r.filter(QRegularExpression(QStringLiteral("\\S")));
            if (filled.value(0) == total.first())
                totals << filled;
        }
        listed.sort();
        QCOMPARE(listed, documents);
        QCOMPARE(totals, QList<QStringList> { total });
        QList<QStringList> ours;
        for (const QStringList &r : *rows)
            if (r.size() >= 4 && (r.first() == invoice.first() || r.first() == correction.first()))
                ours << QStringList { r.first(), r.value(r.size() - 3), r.value(r.size() - 2),
                    r.last() };
        QCOMPARE(ours, (QList<QStringList> { invoice, correction }));
    }
}

// The invoice found in the document list and mailed from its print dialog: the desktop's mail
// composer (the fake xdg-email) gets the PDF as an attachment.
void TestWorkingDay::mailInvoice(World &w)
{
    RegSettings().FolderRoboczy = w.h.scratch().file(QStringLiteral("robocze"));
    QDir().mkpath(RegSettings().FolderRoboczy);
    testsupport::FakeBin &fake = w.h.fakeBin();
    QWidget *list = window("karFADOK");
    QVERIFY(list);
    type(ctl(list, "txtNumer"), w.number);
    click(list, "cmdWybierz");
    w.main->action(QStringLiteral("mnuBazaDrukuj"))->trigger();
    QWidget *dlg = window("rapPrint");
    QVERIFY(dlg);
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Wydruk - Kartoteka dokumentów sprzedaży"));
    click(dlg, "cmdWyslij");
    QVERIFY(fake.waitForCalls(1));
    const testsupport::FakeBin::Call call = fake.calls().first();
    QCOMPARE(call.program, QStringLiteral("xdg-email"));
    const QStringList &a = call.arguments;
    const int attach = int(a.indexOf(QStringLiteral("--attach")));
    QVERIFY(attach >= 0);
    const QString pdf = a.value(attach + 1);
    QCOMPARE(QFileInfo(pdf).fileName(), QStringLiteral("Dokument.pdf"));
    expectLines(pdfLines(pdf),
        { QStringLiteral("Faktura VAT"), QStringLiteral("Nr ") + w.number, kBuyerName,
            QStringList { QStringLiteral("Razem"), kNet, kVat, kGross }.join(u' '), kGrossWords });
    click(dlg, "cmdAnuluj");
}

// Months close in order: every open month up to this one is closed with "Tak"; a new invoice
// of this month is then refused at its save and nothing is stored.
void TestWorkingDay::closeMonth(World &w)
{
    const QDate today = QDate::currentDate();
    const QString period = QStringLiteral("%1.%2").arg(today.month()).arg(today.year());
    w.h.onModal(QStringLiteral("dlgZamMies"), [&](QDialog &d) {
        auto *close = ctl<QPushButton>(&d, "cmdZamknij");
        for (int guard = 0; guard < 24 && close->isEnabled(); ++guard) {
            const QString month = close->text().section(u' ', 1, 1);
            w.h.prompts().answer(vui::Answer::Yes, QStringLiteral("Zamknąć miesiąc ") + month);
            close->click();
            if (month == period)
                break;
        }
        QCOMPARE(ctl<QPushButton>(&d, "cmdOtworz")->text(), QStringLiteral("<- &Otwórz ") + period);
        click(&d, "cmdOk");
    });
    w.main->action(QStringLiteral("mnuNarzZamMies"))->trigger();
    QCOMPARE(w.h.pendingModals(), 0);
    QCOMPARE(BaseDatabase
                 .scalar(QStringLiteral("SELECT count(*) FROM fadok WHERE Miesiac = ? AND Rok = ? "
                                        "AND Wskzam = 0"),
                     { today.month(), today.year() })
                 .toInt(),
        0);

    const int stored = BaseDatabase.scalar(QStringLiteral("SELECT count(*) FROM fadok")).toInt();
    QWidget *list = window("karFADOK");
    QVERIFY(list);
    click(list, "cmdNowy");
    QWidget *doc = window("dokFADOK");
    QVERIFY(doc);
    ctl<vui::KelCombo>(doc, "cmbDok")->setValue(QStringLiteral("FVAT"));
    click(doc, "cmdWpiszKon");
    pick("dajSWKON", kBuyerSymbol);
    click(doc, "cmdPozNowa");
    QWidget *poz = window("dokFAPOZ");
    QVERIFY(poz);
    click(poz, "cmdWpiszPro");
    pick("dajSWPRO", kLines[0].symbol);
    ctl<vui::KelNumber>(poz, "txtIlosc")->setValue(1);
    click(poz, "cmdDodaj");
    click(poz, "cmdZamknij");
    w.h.prompts().answer(vui::Answer::Ok,
        QStringLiteral("Dokument należy do zamkniętego miesiąca. Zapis zabroniony."));
    click(doc, "cmdZapisz");
    QCOMPARE(w.h.prompts().asked().last().icon, vui::Icon::Exclamation);
    QCOMPARE(BaseDatabase.scalar(QStringLiteral("SELECT count(*) FROM fadok")).toInt(), stored);
    QVERIFY(doc->isVisible());
}

void TestWorkingDay::workingDay()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    World w;
    // Each step goes on from where the one before left the program.
    for (auto step : { &TestWorkingDay::firstStart, &TestWorkingDay::addContractor,
             &TestWorkingDay::issueInvoice, &TestWorkingDay::printInvoice,
             &TestWorkingDay::correctInvoice, &TestWorkingDay::exportRegister,
             &TestWorkingDay::mailInvoice, &TestWorkingDay::closeMonth }) {
        (this->*step)(w);
        if (QTest::currentTestFailed())
            return;
    }
}

QTEST_MAIN(TestWorkingDay)
#include "test_working_day.moc"
