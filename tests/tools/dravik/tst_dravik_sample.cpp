#include "dravik/sample.h"
#include "dravik/structure.h"
#include "platform/db/error.h"
#include "platform/db/sortkey.h"
#include "support/testsupport.h"

#include <QRegularExpression>
#include <QtTest>

#include <memory>

using vtext::Currency;

namespace {

dravik::SampleOptions smallSample()
{
    dravik::SampleOptions o;
    o.contractors = 12;
    o.products = 25;
    o.documents = 300;
    o.linesPerDocument = 3;
    o.seed = 7;
    return o;
}

dao::Database sampleDatabase(const QString &path, const dravik::SampleOptions &options)
{
    dravik::createOrUpgrade(path);
    dao::Database db = dao::Database::open(path);
    dravik::generateSample(db, options);
    return db;
}

Currency money(const QVariant &v)
{
    return v.isNull() ? Currency() : Currency::fromDouble(v.toDouble());
}

bool validNip(QString nip)
{
    nip.remove(QLatin1Char('-'));
    static const int weights[9] = { 6, 5, 7, 2, 3, 4, 5, 6, 7 };
    if (nip.size() != 10)
        return false;
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += weights[i] * nip.at(i).digitValue();
    return sum % 11 != 10 && sum % 11 == nip.at(9).digitValue();
}

bool validRegon(const QString &regon)
{
    static const int weights[8] = { 8, 9, 2, 3, 4, 5, 6, 7 };
    if (regon.size() != 9)
        return false;
    int sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += weights[i] * regon.at(i).digitValue();
    return sum % 11 % 10 == regon.at(8).digitValue();
}

// IBAN rule on a Polish account: bank + account + "PL" (2521) + check digits gives 1 modulo 97.
bool validAccount(const QString &check, const QString &bank, QString account)
{
    account.remove(QLatin1Char(' '));
    const QString number = bank + account + QStringLiteral("2521") + check;
    if (bank.size() != 8 || account.size() != 16 || check.size() != 2)
        return false;
    int rest = 0;
    for (const QChar ch : number)
        rest = (rest * 10 + ch.digitValue()) % 97;
    return rest == 1;
}

// The number a template gives for a sequence number and a date.
QString numberOf(const QString &numberTemplate, int sequence, const QDate &date)
{
    QString n = numberTemplate;
    n.replace(QStringLiteral("Numer"), QString::number(sequence));
    n.replace(QStringLiteral("Miesiąc"), date.toString(QStringLiteral("MM")));
    n.replace(QStringLiteral("Rok[4]"), date.toString(QStringLiteral("yyyy")));
    n.replace(QStringLiteral("Rok[2]"), date.toString(QStringLiteral("yy")));
    return n;
}

int count(dao::Database &db, const QString &sql)
{
    return db.scalar(sql).toInt();
}

} // namespace

class TestDravikSample : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void documentTotalsAreTheSumOfTheirLines();
    void linesRoundHalvesAwayFromZero();
    void documentsFindWhatTheyReferTo();
    void numbersFollowTheRegisterTemplates();
    void correctionsPairTheirLines();
    void identifiersHaveValidCheckDigits();
    void companyAndLogo();
    void siblingProgramsAndLinks();
    void sameSeedSameData();

private:
    std::unique_ptr<testsupport::ScratchDir> m_scratch;
    dao::Database m_db;
};

void TestDravikSample::initTestCase()
{
    m_scratch = std::make_unique<testsupport::ScratchDir>();
    m_db = sampleDatabase(m_scratch->file(QStringLiteral("przyklad.db")), smallSample());
}

void TestDravikSample::cleanupTestCase()
{
    m_db.close();
    m_scratch.reset();
}

void TestDravikSample::documentTotalsAreTheSumOfTheirLines()
{
    dao::Recordset rs = m_db.openRecordset(QStringLiteral(
        "SELECT d.Numer, r.SposobVAT, r.PodstawaVAT, d.WartNetto, d.WartVAT, d.WartBrutto, "
        "d.WartNettoWal, d.WartBruttoWal, sum(p.WartNetto), sum(p.WartVAT), sum(p.WartBrutto), "
        "sum(p.NettoWal), sum(p.BruttoWal), count(p.Pozycja), d.Inddok "
        "FROM fadok d INNER JOIN swrsp r ON r.Indrsp = d.Indrsp "
        "LEFT JOIN fapoz p ON p.Indrsp = d.Indrsp AND p.Numer = d.Numer "
        "GROUP BY d.Indrsp, d.Numer"));
    QCOMPARE(rs.recordCount(), smallSample().documents);
    QSet<QString> methods;
    for (; !rs.eof(); rs.moveNext()) {
        const QByteArray number = rs.value(0).toString().toUtf8();
        const QString method = rs.value(1).toString() + QLatin1Char('/') + rs.value(2).toString();
        methods << method;
        QVERIFY2(rs.value(13).toInt() > 0, number.constData());
        const Currency net = money(rs.value(3)), vat = money(rs.value(4)),
                       gross = money(rs.value(5));
        QVERIFY2(net + vat == gross, number.constData());
        QVERIFY2(gross == money(rs.value(10)), number.constData());
        if (method.startsWith(QLatin1String("POZYCJA"))) {
            QVERIFY2(net == money(rs.value(8)), number.constData());
            QVERIFY2(vat == money(rs.value(9)), number.constData());
        } else {
            // Footer method on the gross basis: lines keep the gross value only.
            QVERIFY2(rs.value(8).isNull() && rs.value(9).isNull(), number.constData());
        }
        // Currency values are kept on the lines after a correction only.
        if (!rs.value(14).toString().startsWith(QLatin1Char('K'))) {
            QVERIFY2(money(rs.value(6)) == money(rs.value(11)), number.constData());
            QVERIFY2(money(rs.value(7)) == money(rs.value(12)), number.constData());
        }
    }
    QCOMPARE(methods.size(), 2);
}

// Every line's value is its unit price times its quantity rounded to the grosz with halves away
// from zero, as the line editor rounds (1,5 × 326,67 = 490,005 gives 490,01), and its VAT is taken
// from that rounded value the same way; worked here in whole units, apart from the program.
void TestDravikSample::linesRoundHalvesAwayFromZero()
{
    const auto halfAway = [](qint64 num, qint64 den) {
        const qint64 q = num / den, r = num % den;
        return 2 * std::abs(r) >= den ? q + (num < 0 ? -1 : 1) : q;
    };
    dao::Recordset rs = m_db.openRecordset(QStringLiteral(
        "SELECT p.Numer, r.SposobVAT, r.PodstawaVAT, p.Ilosc, p.Cenanet, p.Cenabr, p.WartNetto, "
        "p.WartVAT, p.WartBrutto, v.wartosc FROM fapoz p "
        "INNER JOIN swrsp r ON r.Indrsp = p.Indrsp LEFT JOIN swvat v ON v.Indvat = p.Indvat "
        "WHERE p.NettoWal IS NULL AND p.WskKor = 0"));
    int lines = 0;
    int halfGrosz = 0;
    for (; !rs.eof(); rs.moveNext()) {
        const QByteArray number = rs.value(0).toString().toUtf8();
        const bool brutto = rs.value(2).toString() == QLatin1String("BRUTTO");
        const qint64 halves = std::llround(rs.value(3).toDouble() * 2);
        const qint64 price = money(rs.value(brutto ? 5 : 4)).raw(); // ten-thousandths
        const qint64 base = halfAway(price * halves, 200); // grosze
        if (price * halves % 200 == 100)
            ++halfGrosz;
        QVERIFY2(money(rs.value(brutto ? 8 : 6)).raw() == base * 100, number.constData());
        if (rs.value(1).toString() == QLatin1String("POZYCJA") && !brutto) {
            const qint64 rate = std::llround(rs.value(9).toDouble());
            const qint64 vat = halfAway(base * rate, 100);
            QVERIFY2(money(rs.value(7)).raw() == vat * 100, number.constData());
            QVERIFY2(money(rs.value(8)).raw() == (base + vat) * 100, number.constData());
        }
        ++lines;
    }
    QVERIFY(lines > 300);
    // The sample holds lines that end in half a grosz: the rounding is put to the test.
    QVERIFY(halfGrosz > 0);
}

void TestDravikSample::documentsFindWhatTheyReferTo()
{
    const QStringList orphans = {
        "SELECT count(*) FROM fadok d LEFT JOIN swkon k ON k.Indkon = d.Indkon WHERE k.Indkon IS "
        "NULL",
        "SELECT count(*) FROM fadok d LEFT JOIN swfpl f ON f.Indfpl = d.Indfpl WHERE f.Indfpl IS "
        "NULL",
        "SELECT count(*) FROM fadok d LEFT JOIN dboko o ON o.Miesiac = d.Miesiac AND o.Rok = d.Rok "
        "WHERE o.Rok IS NULL",
        "SELECT count(*) FROM fapoz p LEFT JOIN swpro s ON s.Indpro = p.Indpro WHERE s.Indpro IS "
        "NULL",
        "SELECT count(*) FROM fapoz p LEFT JOIN swvat v ON v.Indvat = p.Indvat WHERE v.Indvat IS "
        "NULL",
        "SELECT count(*) FROM fapoz p LEFT JOIN swwks w ON w.Indwks = p.Indwks AND w.Indprg = 'FA' "
        "WHERE w.Indwks IS NULL",
        "SELECT count(*) FROM fapoz p LEFT JOIN fadok d ON d.Indrsp = p.Indrsp AND d.Numer = "
        "p.Numer "
        "WHERE d.Numer IS NULL",
        "SELECT count(*) FROM swpro p LEFT JOIN swjed j ON j.Indjed = p.Indjed WHERE j.Indjed IS "
        "NULL",
        "SELECT count(*) FROM swpro p LEFT JOIN swgpr g ON g.Indgpr = p.Indgpr WHERE g.Indgpr IS "
        "NULL",
        "SELECT count(*) FROM swkon k LEFT JOIN swgko g ON g.Indgko = k.Indgko WHERE g.Indgko IS "
        "NULL",
        "SELECT count(*) FROM fadok WHERE Datawyst > date('now', 'localtime') OR Miesiac <> "
        "CAST(substr(Datawyst, 6, 2) AS INTEGER) OR Rok <> CAST(substr(Datawyst, 1, 4) AS INTEGER)",
        // Closed months: every document of the previous year, none of this one.
        "SELECT count(*) FROM fadok WHERE (Wskzam <> 0) <> (Rok < CAST(strftime('%Y', 'now', "
        "'localtime') AS INTEGER))",
    };
    for (const QString &sql : orphans)
        QVERIFY2(count(m_db, sql) == 0, qPrintable(sql));
    // Every document carries its buyer's name sort key: mending the keys finds nothing to do.
    QCOMPARE(dao::refreshPolishSortKeys(m_db, QStringLiteral("fadok"), QStringLiteral("Nazkon"),
                 QStringLiteral("NazkonKlucz")),
        qint64(0));
}

void TestDravikSample::numbersFollowTheRegisterTemplates()
{
    const QRegularExpression grammar(
        QStringLiteral("^Numer(/Miesiąc|/Rok\\[2\\]|/Rok\\[4\\]){0,2}(/[^/]{1,5})?$"));
    dao::Recordset regs = m_db.openRecordset(
        QStringLiteral("SELECT Indrsp, NumSzablon, NumMiesieczna, Dokumenty FROM swrsp"));
    QVERIFY(regs.recordCount() >= 3);
    for (; !regs.eof(); regs.moveNext()) {
        const QString numberTemplate = regs.value(1).toString();
        QVERIFY2(grammar.match(numberTemplate).hasMatch(), qPrintable(numberTemplate));
        const bool monthly = regs.value(2).toBool();
        QCOMPARE(monthly, numberTemplate.contains(QStringLiteral("/Miesiąc")));
        const QString kinds = regs.value(3).toString();
        QVERIFY(!kinds.contains(QLatin1String("FPRO")) || kinds.size() <= 5);

        // Within each period the sequence runs 1, 2, 3 ... in date order.
        dao::Recordset docs = m_db.openRecordset(
            QStringLiteral(
                "SELECT Numer, Datawyst, Rok, Miesiac, Inddok FROM fadok WHERE Indrsp = ? "
                "ORDER BY Rok, Miesiac, Val(Numer)"),
            { regs.value(0) });
        QString period;
        int expected = 0;
        for (; !docs.eof(); docs.moveNext()) {
            const QString p = docs.value(2).toString()
                + (monthly ? QLatin1Char('.') + docs.value(3).toString() : QString());
            expected = p == period ? expected + 1 : 1;
            period = p;
            QCOMPARE(docs.value(0).toString(),
                numberOf(numberTemplate, expected, docs.value(1).toDate()));
            QVERIFY(kinds.contains(docs.value(4).toString() + QLatin1Char(';')));
        }
    }
}

void TestDravikSample::correctionsPairTheirLines()
{
    QVERIFY(count(m_db, QStringLiteral("SELECT count(*) FROM fadok WHERE Inddok LIKE 'K%'")) > 0);
    // Each correction points at an earlier document of the kind it corrects.
    QCOMPARE(count(m_db,
                 QStringLiteral("SELECT count(*) FROM fadok k LEFT JOIN fadok d ON d.Indrsp = "
                                "k.KorIndrsp AND d.Numer = k.KorNumer AND d.Inddok = k.KorInddok "
                                "AND 'K' || d.Inddok = k.Inddok AND d.Datawyst <= k.Datawyst "
                                "WHERE k.Inddok LIKE 'K%' AND d.Numer IS NULL")),
        0);
    // Lines before the correction are negated and share their position with a line after it.
    QCOMPARE(
        count(m_db,
            QStringLiteral("SELECT count(*) FROM fapoz b WHERE b.WskKor <> 0 AND (b.Ilosc >= 0 "
                           "OR NOT EXISTS (SELECT 1 FROM fapoz a WHERE a.Indrsp = b.Indrsp AND "
                           "a.Numer = b.Numer AND a.Pozycja = b.Pozycja AND a.WskKor = 0))")),
        0);
    QCOMPARE(
        count(m_db,
            QStringLiteral("SELECT count(*) FROM fapoz p INNER JOIN fadok d ON d.Indrsp = "
                           "p.Indrsp AND d.Numer = p.Numer WHERE p.WskKor <> 0 AND d.Inddok NOT "
                           "LIKE 'K%'")),
        0);
}

void TestDravikSample::identifiersHaveValidCheckDigits()
{
    dao::Recordset rs = m_db.openRecordset(
        QStringLiteral("SELECT NumIde, RachLk, RachBank, Rachunek, SymIde FROM swkon"));
    QCOMPARE(rs.recordCount(), smallSample().contractors);
    int foreign = 0;
    for (; !rs.eof(); rs.moveNext()) {
        const QString nip = rs.value(0).toString();
        QCOMPARE(rs.value(4).toString(), QStringLiteral("NIP"));
        if (nip.at(0).isLetter()) {
            ++foreign; // an EU VAT number of a foreign buyer
            QVERIFY(QRegularExpression(QStringLiteral("^[A-Z]{2}[0-9]{9}$")).match(nip).hasMatch());
        } else {
            QVERIFY2(validNip(nip), qPrintable(nip));
        }
        QVERIFY(
            validAccount(rs.value(1).toString(), rs.value(2).toString(), rs.value(3).toString()));
    }
    QVERIFY(foreign > 0);
    QVERIFY(!validNip(QStringLiteral("123-456-32-19")));
    QVERIFY(validNip(QStringLiteral("123-456-32-18")));

    dao::Recordset own
        = m_db.openRecordset(QStringLiteral("SELECT RachLk, RachBank, Rachunek FROM swrch"));
    QVERIFY(
        validAccount(own.value(0).toString(), own.value(1).toString(), own.value(2).toString()));
}

void TestDravikSample::companyAndLogo()
{
    dao::Recordset rs
        = m_db.openRecordset(QStringLiteral("SELECT NIP, Regon, Logo, Indusk FROM dbfir"));
    QCOMPARE(rs.recordCount(), 1);
    QVERIFY(validNip(rs.value(0).toString()));
    QVERIFY(validRegon(rs.value(1).toString()));
    QCOMPARE(
        count(m_db,
            QStringLiteral("SELECT count(*) FROM swusk WHERE indusk = ") + rs.value(3).toString()),
        1);
    // The picture file's bytes followed by one 0 byte.
    const QByteArray logo = rs.value(2).toByteArray();
    QVERIFY(logo.startsWith("BM"));
    const quint32 fileSize = quint8(logo[2]) | quint8(logo[3]) << 8 | quint8(logo[4]) << 16
        | quint32(quint8(logo[5])) << 24;
    QCOMPARE(qsizetype(fileSize) + 1, logo.size());
    QCOMPARE(logo.back(), '\0');
    QVERIFY(logo.size() > 16384);
}

void TestDravikSample::siblingProgramsAndLinks()
{
    dao::Recordset prg
        = m_db.openRecordset(QStringLiteral("SELECT indprg FROM dbprg ORDER BY indprg"));
    QStringList codes;
    for (; !prg.eof(); prg.moveNext())
        codes << prg.value(0).toString();
    QCOMPARE(codes, (QStringList { "FA", "KA", "MG", "TR", "ZM" }));
    QCOMPARE(count(m_db, QStringLiteral("SELECT count(*) FROM dboso")), 0);

    for (const char *table :
        { "zmdok", "trdok", "mgdok", "kadok", "bapoz", "zmpoz", "trpoz", "mgpoz" })
        QVERIFY2(
            count(m_db, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))) > 0,
            table);
    const QStringList broken = {
        // Orders turned into invoices point at existing invoices.
        "SELECT count(*) FROM zmdok z LEFT JOIN fadok d ON d.Indrsp = z.Indrsp AND d.Numer = "
        "z.numrsp "
        "WHERE z.Indrsp IS NOT NULL AND d.Numer IS NULL",
        "SELECT count(*) FROM kadok k LEFT JOIN fadok d ON d.Indrsp = k.ZRejestr AND d.Numer = "
        "k.ZNumer "
        "WHERE k.ZRodzaj = 'SPR' AND (d.Numer IS NULL OR k.Ma <> d.WartBrutto)",
        "SELECT count(*) FROM bapoz b LEFT JOIN fadok d ON d.Indrsp = b.ZRejestr AND d.Numer = "
        "b.ZNumer "
        "WHERE d.Numer IS NULL OR b.Ma <> d.Zaplacono",
        // Headers of the sibling documents have lines; cash balances run on.
        "SELECT count(*) FROM zmdok h WHERE NOT EXISTS (SELECT 1 FROM zmpoz p WHERE p.Indrzm = "
        "h.Indrzm AND p.Numer = h.Numer)",
        "SELECT count(*) FROM mgdok h WHERE NOT EXISTS (SELECT 1 FROM mgpoz p WHERE p.Indrmg = "
        "h.Indrmg AND p.Inddok = h.Inddok AND p.Numer = h.Numer)",
        "SELECT count(*) FROM trdok h WHERE (SELECT count(*) FROM trpoz p WHERE p.indrtr = "
        "h.indrtr "
        "AND p.Numer = h.Numer) <> 2",
        "SELECT count(*) FROM kadok WHERE abs(SaldoPocz + ifnull(Ma, 0) - ifnull(Wn, 0) - "
        "SaldoKonc) "
        "> 0.00001",
    };
    for (const QString &sql : broken)
        QVERIFY2(count(m_db, sql) == 0, qPrintable(sql));
}

void TestDravikSample::sameSeedSameData()
{
    const QString sql = QStringLiteral(
        "SELECT group_concat(Numer || ':' || Indkon || ':' || WartBrutto, ',') FROM fadok");
    dao::Database other
        = sampleDatabase(m_scratch->file(QStringLiteral("drugi.db")), smallSample());
    QCOMPARE(other.scalar(sql).toString(), m_db.scalar(sql).toString());
    // Sample data goes into a new database only.
    try {
        dravik::generateSample(other, smallSample());
        QFAIL("a second sample was written");
    } catch (const dao::Error &e) {
        QCOMPARE(e.number(), 3001);
    }
}

QTEST_GUILESS_MAIN(TestDravikSample)
#include "tst_dravik_sample.moc"
