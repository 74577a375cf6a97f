// Two workstations on one database file, each a separate process running the program's save
// path (tools/savedriver), each with its own settings:
// - both save invoices into the same register at once: afterwards every number of the month is
//   used once and none is skipped, each station's numbers are its own, and every document is
//   whole (its line count, and header totals equal to the sums of its lines);
// - one station holds a stored document open in the editor, changed and unsaved, while the other
//   saves: the editor holds no lock at all (a third connection takes the exclusive lock without
//   waiting), the saving station finishes while the document is still held, and the closing
//   question is asked with no transaction open;
// - both stations issue, edit and delete documents of one register while the other does the same,
//   and try to change documents of a closed month: afterwards every document is whole, the month's
//   numbers run without a gap or a repeat, no stored edit replaced a version it had not opened,
//   and the closed month is as it was;
// - one station saves without pause while the other copies the file (the scheduled copy, the Copy
//   command): no save fails, and the copy is whole. The file is grown to VELONIS_COPY_MB megabytes
//   (default 64; the measurement by hand runs 1024); VELONIS_COPY_HELD=1 copies it instead the way
//   copies were taken before, under one read transaction, for comparison (nothing asserted).
// The number of invoices each station saves comes from VELONIS_WORKSTATIONS_COUNT (default 200,
// what CI runs); the full run is VELONIS_WORKSTATIONS_COUNT=1000. VELONIS_SAVEDRIVER names another
// build of the driver (a Release one for a run by hand). No time is asserted beyond a generous
// bound; the waits are logged.

#include "dravik/sample.h"
#include "dravik/structure.h"
#include "platform/db/database.h"
#include "platform/db/files.h"
#include "platform/db/recordset.h"
#include "support/testsupport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <algorithm>

namespace {

constexpr int kLines = 5;
constexpr qint32 kRegister = 1;

int countEach()
{
    const int n = qEnvironmentVariableIntValue("VELONIS_WORKSTATIONS_COUNT");
    return n > 0 ? n : 200;
}

// A database made by the structure tool with the sample data (registers, buyers, products, a few
// documents), in a scratch folder that also holds every station's settings.
struct World {
    testsupport::ScratchDir dir;
    QString db = dir.file(QStringLiteral("baza.db"));
    World()
    {
        dravik::createOrUpgrade(db);
        dao::Database d = dao::Database::open(db);
        dravik::SampleOptions sample;
        sample.documents = 20;
        dravik::generateSample(d, sample);
    }
    dao::Database open() const { return dao::Database::open(db); }
};

// One workstation: the driver with the arguments, its own settings folder, its standard output
// kept line by line.
class Station {
public:
    Station(const World &w, const QString &name, const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), w.dir.file(name));
        env.insert(QStringLiteral("XDG_DATA_HOME"), w.dir.file(name + QStringLiteral("-dane")));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(
            qEnvironmentVariable("VELONIS_SAVEDRIVER", QStringLiteral(VELONIS_SAVEDRIVER)),
            arguments);
    }
    ~Station()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    QProcess &process() { return m_process; }
    // Waits until a line beginning with prefix was printed; the line, empty when the station
    // ended or the time ran out first.
    QString waitForLine(const QString &prefix, int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            read();
            for (const QString &line : std::as_const(m_lines))
                if (line.startsWith(prefix))
                    return line;
            if (m_process.state() == QProcess::NotRunning || clock.elapsed() > timeoutMs)
                return QString();
            m_process.waitForReadyRead(200);
        }
    }
    bool finish(int timeoutMs)
    {
        const bool finished = m_process.waitForFinished(timeoutMs);
        read();
        return finished && m_process.exitStatus() == QProcess::NormalExit;
    }
    int exitCode() const { return m_process.exitCode(); }
    // The milliseconds of each save reported so far.
    QList<double> saveTimes()
    {
        read();
        QList<double> ms;
        for (const QString &line : std::as_const(m_lines))
            if (line.startsWith(QLatin1String("saved ")))
                ms << line.section(QLatin1Char(' '), 2, 2).toDouble();
        return ms;
    }
    // The numbers of the documents it saved, in order.
    QStringList saved() const
    {
        QStringList numbers;
        for (const QString &line : m_lines)
            if (line.startsWith(QLatin1String("saved ")))
                numbers << line.section(QLatin1Char(' '), 1, 1);
        return numbers;
    }
    // The lines beginning with prefix.
    QStringList lines(const QString &prefix) const
    {
        QStringList out;
        for (const QString &line : m_lines)
            if (line.startsWith(prefix))
                out << line;
        return out;
    }
    QString line(const QString &prefix) const { return lines(prefix).value(0); }
    // A figure of its closing "done" line ("max_ms" of "done ... max_ms=12.5 ...").
    double figure(const QString &name) const
    {
        const QRegularExpression re(QStringLiteral("\\b%1=([0-9.]+)").arg(name));
        for (const QString &line : m_lines)
            if (line.startsWith(QLatin1String("done")))
                return re.match(line).captured(1).toDouble();
        return -1;
    }

private:
    void read()
    {
        m_buffer += m_process.readAllStandardOutput();
        qsizetype end;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            m_lines << QString::fromUtf8(m_buffer.left(end));
            m_buffer.remove(0, end + 1);
        }
    }

    QProcess m_process;
    QByteArray m_buffer;
    QStringList m_lines;
};

QStringList saveArguments(const World &w, int count, const QString &station)
{
    return { QStringLiteral("save"), w.db, QString::number(kRegister), QString::number(count),
        QString::number(kLines), station };
}

int scalar(dao::Database &db, const char *sql, const QVariantList &params = {})
{
    return db.scalar(QString::fromUtf8(sql), params).toInt();
}

// The driver's documents that are not whole: a line count other than kLines, or a header total
// that differs from the sum of its lines (Currency columns hold four decimals).
int brokenDocuments(dao::Database &db)
{
    return scalar(db,
        "SELECT count(*) FROM fadok h WHERE h.Uwagi LIKE 'velonis-savedriver%' AND ("
        "(SELECT count(*) FROM fapoz p WHERE p.Indrsp = h.Indrsp AND p.Numer = h.Numer) <> ? OR "
        "abs(h.WartNetto - (SELECT sum(p.WartNetto) FROM fapoz p WHERE p.Indrsp = h.Indrsp "
        "AND p.Numer = h.Numer)) > 0.00005 OR "
        "abs(h.WartVAT - (SELECT sum(p.WartVAT) FROM fapoz p WHERE p.Indrsp = h.Indrsp "
        "AND p.Numer = h.Numer)) > 0.00005 OR "
        "abs(h.WartBrutto - (SELECT sum(p.WartBrutto) FROM fapoz p WHERE p.Indrsp = h.Indrsp "
        "AND p.Numer = h.Numer)) > 0.00005)",
        { kLines });
}

// The register numbers monthly: in the month of the driver's documents the sequence numbers
// (the number's leading figure) must run 1..n, each once. expectedDriverDocuments < 0: any count.
void verifyMonthNumbering(dao::Database &db, int expectedDriverDocuments)
{
    dao::Recordset month = db.openRecordset(QStringLiteral(
        "SELECT Miesiac, Rok, count(*) FROM fadok WHERE Uwagi LIKE 'velonis-savedriver%' "
        "GROUP BY Miesiac, Rok"));
    QVERIFY(!month.eof());
    const QVariantList key { kRegister, month.value(0), month.value(1) };
    if (expectedDriverDocuments >= 0)
        QCOMPARE(month.value(2).toInt(), expectedDriverDocuments);
    month.moveNext();
    QVERIFY2(month.eof(), "the driver's documents lie in one month");
    month.close();
    dao::Recordset r = db.openRecordset(
        QStringLiteral("SELECT count(*), count(DISTINCT val(Numer)), min(val(Numer)), "
                       "max(val(Numer)), count(DISTINCT Numer) FROM fadok WHERE Indrsp = ? AND "
                       "Miesiac = ? AND Rok = ?"),
        key);
    const int n = r.value(0).toInt();
    qInfo("month %s.%s: %d documents, sequence %d..%d", qPrintable(key.at(1).toString()),
        qPrintable(key.at(2).toString()), n, r.value(2).toInt(), r.value(3).toInt());
    QCOMPARE(r.value(1).toInt(), n); // no sequence number twice
    QCOMPARE(r.value(4).toInt(), n); // no number twice
    QCOMPARE(r.value(2).toInt(), 1);
    QCOMPARE(r.value(3).toInt(), n); // none skipped
    r.close();
}

} // namespace

class TestTwoWorkstations : public QObject {
    Q_OBJECT

private slots:
    void twoStationsSaveIntoOneRegisterAtOnce();
    void documentHeldInTheEditorBlocksNobody();
    void bothStationsEditAndDeleteWhileTheOtherSaves();
    void copyWhileSaving();
};

void TestTwoWorkstations::twoStationsSaveIntoOneRegisterAtOnce()
{
    World w;
    const int each = countEach();
    QElapsedTimer clock;
    clock.start();
    Station a(w, QStringLiteral("stacja-a"), saveArguments(w, each, QStringLiteral("A")));
    Station b(w, QStringLiteral("stacja-b"), saveArguments(w, each, QStringLiteral("B")));
    const int limit = 600000;
    QVERIFY(a.finish(limit));
    QVERIFY(b.finish(limit));
    qInfo("2 x %d invoices of %d lines in %.1f s; station A: median %.1f ms, longest %.1f ms; "
          "station B: median %.1f ms, longest %.1f ms",
        each, kLines, double(clock.elapsed()) / 1000, a.figure(QStringLiteral("median_ms")),
        a.figure(QStringLiteral("max_ms")), b.figure(QStringLiteral("median_ms")),
        b.figure(QStringLiteral("max_ms")));
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);

    // Each station got its own numbers, and together they are the stored ones.
    const QStringList numbersA = a.saved();
    const QStringList numbersB = b.saved();
    QCOMPARE(numbersA.size(), each);
    QCOMPARE(numbersB.size(), each);
    QSet<QString> all(numbersA.cbegin(), numbersA.cend());
    all.unite(QSet<QString>(numbersB.cbegin(), numbersB.cend()));
    QCOMPARE(all.size(), 2 * each);

    dao::Database db = w.open();
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QSet<QString> stored;
    dao::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT Numer FROM fadok WHERE Uwagi LIKE 'velonis-savedriver%'"));
    for (; !rs.eof(); rs.moveNext())
        stored.insert(rs.value(0).toString());
    rs.close();
    QCOMPARE(stored, all);
    verifyMonthNumbering(db, 2 * each);
    QCOMPARE(brokenDocuments(db), 0);
}

void TestTwoWorkstations::documentHeldInTheEditorBlocksNobody()
{
    World w;
    QString held;
    {
        Station first(w, QStringLiteral("stacja-a"), saveArguments(w, 1, QStringLiteral("A")));
        QVERIFY(first.finish(120000));
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(first.saved().size(), 1);
        held = first.saved().constFirst();
    }

    // Station A opens the document, types into it and leaves it open.
    const QString release = w.dir.file(QStringLiteral("zwolnij"));
    constexpr int kHoldSeconds = 300;
    Station holder(w, QStringLiteral("stacja-a"),
        { QStringLiteral("hold"), w.db, QString::number(kRegister), held,
            QString::number(kHoldSeconds), release });
    const QString heldLine = holder.waitForLine(QStringLiteral("held "), 120000);
    QCOMPARE(heldLine, QStringLiteral("held %1 transaction_depth=0").arg(held));

    // No lock is held behind the open editor: another connection takes the exclusive lock
    // (which waits for no reader and no writer) without waiting at all.
    auto exclusiveAtOnce = [&w] {
        dao::OpenOptions options;
        options.busyTimeoutMs = 0;
        dao::Database probe = dao::Database::open(w.db, options);
        probe.execute(QStringLiteral("BEGIN EXCLUSIVE"));
        probe.execute(QStringLiteral("ROLLBACK"));
        probe.close();
    };
    exclusiveAtOnce();

    // Station B saves meanwhile and is done while the document is still held.
    constexpr int kSaves = 20;
    QElapsedTimer clock;
    clock.start();
    Station saver(w, QStringLiteral("stacja-b"), saveArguments(w, kSaves, QStringLiteral("B")));
    QVERIFY(saver.finish(kHoldSeconds * 1000 / 2));
    qInfo("station B saved %d invoices in %.1f s while station A held %s open; its longest save "
          "took %.1f ms",
        kSaves, double(clock.elapsed()) / 1000, qPrintable(held),
        saver.figure(QStringLiteral("max_ms")));
    QCOMPARE(saver.exitCode(), 0);
    QCOMPARE(saver.saved().size(), kSaves);
    QCOMPARE(holder.process().state(), QProcess::Running);
    exclusiveAtOnce();

    // A lets go: the closing question (answered No) is asked with no transaction open.
    QVERIFY(QFile(release).open(QIODevice::WriteOnly));
    QVERIFY(holder.finish(120000));
    QCOMPARE(holder.exitCode(), 0);
    QCOMPARE(holder.waitForLine(QStringLiteral("released"), 0),
        QStringLiteral("released closing_questions=1"));

    dao::Database db = w.open();
    QVERIFY(db.scalar(QStringLiteral("SELECT Wydane FROM fadok WHERE Indrsp = ? AND Numer = ?"),
                  { kRegister, held })
                .toString()
                .isEmpty());
    verifyMonthNumbering(db, 1 + kSaves);
    QCOMPARE(brokenDocuments(db), 0);
}

// Every stored value of the register's documents of the closed months, headers and lines.
QStringList closedMonths(dao::Database &db)
{
    QStringList rows;
    for (const char *sql :
        { "SELECT * FROM fadok WHERE Indrsp = ? AND Wskzam <> 0 ORDER BY Numer",
            "SELECT p.* FROM fapoz p JOIN fadok h ON h.Indrsp = p.Indrsp AND h.Numer = p.Numer "
            "WHERE p.Indrsp = ? AND h.Wskzam <> 0 ORDER BY p.Numer, p.WskKor, p.Pozycja" }) {
        dao::Recordset rs = db.openRecordset(QString::fromUtf8(sql), { kRegister });
        for (; !rs.eof(); rs.moveNext()) {
            QStringList values;
            for (int i = 0; i < rs.fieldCount(); ++i)
                values << rs.value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
        rs.close();
    }
    return rows;
}

void TestTwoWorkstations::bothStationsEditAndDeleteWhileTheOtherSaves()
{
    World w;
    const int each = qMax(40, countEach() / 5);
    // The register's earliest month with documents is closed, as month closing closes it.
    dao::Database db = w.open();
    dao::Recordset first = db.openRecordset(
        QStringLiteral("SELECT Miesiac, Rok FROM fadok WHERE Indrsp = ? ORDER BY Rok, Miesiac "
                       "LIMIT 1"),
        { kRegister });
    QVERIFY(!first.eof());
    db.execute(QStringLiteral("UPDATE fadok SET Wskzam = -1 WHERE Miesiac = ? AND Rok = ?"),
        { first.value(0), first.value(1) });
    first.close();
    const QStringList closedBefore = closedMonths(db);
    QVERIFY(!closedBefore.isEmpty());
    db.close();

    auto arguments = [&](const QString &station) {
        return QStringList { QStringLiteral("mix"), w.db, QString::number(kRegister),
            QString::number(each), QString::number(kLines), station };
    };
    QElapsedTimer clock;
    clock.start();
    Station a(w, QStringLiteral("stacja-a"), arguments(QStringLiteral("A")));
    Station b(w, QStringLiteral("stacja-b"), arguments(QStringLiteral("B")));
    QVERIFY(a.finish(600000));
    QVERIFY(b.finish(600000));
    qInfo("2 x %d operations in %.1f s; A: %s; B: %s", each, double(clock.elapsed()) / 1000,
        qPrintable(a.line(QStringLiteral("done"))), qPrintable(b.line(QStringLiteral("done"))));
    QCOMPARE(a.exitCode(), 0);
    QCOMPARE(b.exitCode(), 0);

    // No stored edit replaced a version it had not opened: no two stored edits share the
    // version they were made from, and each was made from a version some station stored.
    QSet<QString> ids;
    QStringList parents;
    for (Station *s : { &a, &b }) {
        for (const QString &line : s->lines(QStringLiteral("saved ")))
            ids << line.section(QStringLiteral("id="), 1);
        for (const QString &line : s->lines(QStringLiteral("edited "))) {
            parents << line.section(QStringLiteral("parent="), 1).section(QLatin1Char(' '), 0, 0);
            ids << line.section(QStringLiteral("id="), 1);
        }
    }
    QVERIFY2(!parents.isEmpty(), "no edit was stored");
    for (const QString &parent : std::as_const(parents)) {
        QVERIFY2(ids.contains(parent), qPrintable(parent));
        QVERIFY2(parents.count(parent) == 1, qPrintable(QStringLiteral("edited twice: ") + parent));
    }
    QVERIFY(!a.lines(QStringLiteral("closed ")).isEmpty()
        || !b.lines(QStringLiteral("closed ")).isEmpty());

    db = w.open();
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(brokenDocuments(db), 0);
    verifyMonthNumbering(db, -1);
    QCOMPARE(closedMonths(db), closedBefore);
    // What is stored is what a station last stored under each identity.
    dao::Recordset stored = db.openRecordset(
        QStringLiteral("SELECT Wydane FROM fadok WHERE Uwagi LIKE 'velonis-savedriver%'"));
    for (; !stored.eof(); stored.moveNext())
        QVERIFY2(ids.contains(stored.value(0).toString()), qPrintable(stored.value(0).toString()));
    stored.close();
}

void TestTwoWorkstations::copyWhileSaving()
{
    World w;
    const qint64 megabytes = qMax(8, qEnvironmentVariableIntValue("VELONIS_COPY_MB") > 0
            ? qEnvironmentVariableIntValue("VELONIS_COPY_MB")
            : 64);
    const bool held = qEnvironmentVariableIntValue("VELONIS_COPY_HELD") == 1;
    {
        dao::Database db = w.open();
        db.execute(QStringLiteral("CREATE TABLE wypelnienie (b BLOB)"));
        while (QFileInfo(w.db).size() < megabytes * 1024 * 1024) {
            dao::Transaction t(db);
            for (int i = 0; i < 16; ++i)
                db.execute(QStringLiteral("INSERT INTO wypelnienie VALUES (randomblob(1048576))"));
            t.commit();
        }
    }
    Station saver(w, QStringLiteral("stacja-a"), saveArguments(w, 1000000, QStringLiteral("A")));
    QVERIFY(!saver.waitForLine(QStringLiteral("saved "), 120000).isEmpty());
    const qsizetype before = saver.saveTimes().size();

    const QString copy = w.dir.file(QStringLiteral("Kopia baza.db"));
    QElapsedTimer clock;
    clock.start();
    if (held) {
        dao::OpenOptions options;
        options.readOnly = true;
        dao::Database db = dao::Database::open(w.db, options);
        dao::copyHeldFile(db, copy, QString());
    } else {
        dao::copyDatabase(w.db, QString(), copy);
    }
    const double seconds = double(clock.elapsed()) / 1000;
    // The save in flight when the copy ended belongs to it too.
    const qsizetype ended = saver.saveTimes().size();
    QElapsedTimer wait;
    wait.start();
    while (saver.saveTimes().size() == ended && saver.process().state() == QProcess::Running
        && wait.elapsed() < 30000)
        saver.process().waitForReadyRead(200);
    const bool saving = saver.process().state() == QProcess::Running;
    QList<double> during = saver.saveTimes().mid(before);
    std::sort(during.begin(), during.end());
    qInfo("copy of %.0f MB%s in %.1f s while the other station saved: %lld saves during the copy, "
          "median %.1f ms, longest %.1f ms, failed saves %d",
        double(QFileInfo(w.db).size()) / 1048576, held ? " under one read transaction" : "",
        seconds, qlonglong(during.size()), during.isEmpty() ? 0.0 : during.at(during.size() / 2),
        during.isEmpty() ? 0.0 : during.last(), saving ? 0 : 1);
    if (held)
        return;
    // No save failed: the station is still saving (it stops at the first failure).
    QVERIFY(saving);
    QVERIFY(!during.isEmpty());
    dao::OpenOptions options;
    options.readOnly = true;
    dao::Database db = dao::Database::open(copy, options);
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(brokenDocuments(db), 0);
}

QTEST_GUILESS_MAIN(TestTwoWorkstations)
#include "test_two_workstations.moc"
