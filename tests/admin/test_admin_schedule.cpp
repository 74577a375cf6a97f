// The maintenance rules that need no file: the schedule test at its boundaries, the reading of
// stored last-run dates, the success-message rule of the compaction and the derived names.

#include "admin/schedule.h"

#include <QtTest>

using admin::ScheduleDecision;
using Outcome = admin::ScheduleDecision::Outcome;

Q_DECLARE_METATYPE(admin::ScheduleDecision::Outcome)

class TestAdminSchedule : public QObject {
    Q_OBJECT

private slots:
    void decision_data();
    void decision();
    void lastRunDate_data();
    void lastRunDate();
    void defragSuccess_data();
    void defragSuccess();
    void names();
};

namespace {
QDateTime at(const char *text)
{
    return QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
} // namespace

void TestAdminSchedule::decision_data()
{
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QString>("lastRun");
    QTest::addColumn<bool>("forced");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<bool>("ask");

    const QString march1 = QStringLiteral("2024-03-01 10:00:00");
    QTest::newRow("off") << "0"
                         << "1"
                         << "30"
                         << "" << false << at("2024-03-31 12:00:00") << Outcome::Off << false;
    QTest::newRow("off: any text but 1")
        << "tak"
        << ""
        << "30"
        << "" << false << at("2024-03-31 12:00:00") << Outcome::Off << false;
    QTest::newRow("30 days: last moment of 30 March")
        << "1"
        << "1"
        << "30" << march1 << false << at("2024-03-30 23:59:59") << Outcome::NotDue << false;
    QTest::newRow("30 days: midnight of 31 March itself")
        << "1"
        << ""
        << "30" << march1 << false << at("2024-03-31 00:00:00") << Outcome::NotDue << false;
    QTest::newRow("30 days: just after midnight of 31 March")
        << "1"
        << ""
        << "30" << march1 << false << at("2024-03-31 00:00:01") << Outcome::Due << false;
    QTest::newRow("short date form of older versions")
        << "1"
        << "1"
        << "30"
        << "01.03.2024 10:00:00" << false << at("2024-03-31 00:00:01") << Outcome::Due << true;
    QTest::newRow("fraction of a day")
        << "1"
        << ""
        << "1.5"
        << "2024-03-30" << false << at("2024-03-31 11:59:00") << Outcome::NotDue << false;
    QTest::newRow("fraction of a day passed")
        << "1"
        << ""
        << "1.5"
        << "2024-03-30" << false << at("2024-03-31 12:01:00") << Outcome::Due << false;
    QTest::newRow("interval not a number: every start")
        << "1"
        << ""
        << "co miesiąc"
        << "2024-03-31 08:00:00" << false << at("2024-03-31 08:00:01") << Outcome::Due << false;
    QTest::newRow("empty interval: every start")
        << "1"
        << ""
        << ""
        << "2024-03-31 08:00:00" << false << at("2024-03-31 08:00:01") << Outcome::Due << false;
    QTest::newRow("last run never")
        << "1"
        << ""
        << "30"
        << "" << false << at("2024-03-31 12:00:00") << Outcome::Due << false;
    QTest::newRow("last run unreadable")
        << "1"
        << ""
        << "30"
        << "wczoraj" << false << at("2024-03-31 12:00:00") << Outcome::Due << false;
    QTest::newRow("last run in the future")
        << "1"
        << ""
        << "30"
        << "2030-01-01 00:00:00" << false << at("2024-03-31 12:00:00") << Outcome::NotDue << false;
    QTest::newRow("forced: off, not due, no confirmation")
        << "0"
        << "0"
        << "30"
        << "2024-03-31 08:00:00" << true << at("2024-03-31 08:00:01") << Outcome::Due << true;
}

void TestAdminSchedule::decision()
{
    QFETCH(QString, enabled);
    QFETCH(QString, confirm);
    QFETCH(QString, interval);
    QFETCH(QString, lastRun);
    QFETCH(bool, forced);
    QFETCH(QDateTime, now);
    QFETCH(Outcome, outcome);
    QFETCH(bool, ask);
    const ScheduleDecision d
        = admin::scheduleDecision({ enabled, confirm, interval, lastRun }, forced, now);
    QCOMPARE(d.outcome, outcome);
    QCOMPARE(d.ask, ask);
    QCOMPARE(d.confirm, forced ? QStringLiteral("1") : confirm);
    QCOMPARE(d.shownLastRun, lastRun.isEmpty() ? QStringLiteral("nigdy") : lastRun);
}

void TestAdminSchedule::lastRunDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: not a date

    QTest::newRow("iso") << "2024-03-01 10:15:30" << QDate(2024, 3, 1);
    QTest::newRow("iso date alone") << "2024-03-01" << QDate(2024, 3, 1);
    QTest::newRow("short date and time") << "01.03.2024 10:15:30" << QDate(2024, 3, 1);
    QTest::newRow("short date alone") << "1.3.2024" << QDate(2024, 3, 1);
    QTest::newRow("blanks around") << "  2024-03-01   9:05 " << QDate(2024, 3, 1);
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("no such day") << "31.02.2024" << QDate();
    QTest::newRow("text") << "wczoraj" << QDate();
    QTest::newRow("date with garbage") << "2024-03-01 później" << QDate();
}

void TestAdminSchedule::lastRunDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    const std::optional<QDate> read = admin::lastRunDate(text);
    QCOMPARE(read.value_or(QDate()), date);
    if (date.isValid())
        QCOMPARE(admin::lastRunDate(admin::lastRunText(QDateTime(date, QTime(23, 59, 59)))), date);
}

void TestAdminSchedule::defragSuccess_data()
{
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<bool>("shown");

    QTest::newRow("1") << "1" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("0.0") << "0.0" << false;
    QTest::newRow("0,0") << "0,0" << false;
    QTest::newRow("other number") << "-2" << true;
    QTest::newRow("False") << "False" << false;
    QTest::newRow("fałsz") << "Fałsz" << false;
    QTest::newRow("True") << "True" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("neither") << "nie" << true;
}

void TestAdminSchedule::defragSuccess()
{
    QFETCH(QString, confirm);
    QFETCH(bool, shown);
    QCOMPARE(admin::defragSuccessShown(confirm), shown);
}

void TestAdminSchedule::names()
{
    QCOMPARE(admin::databaseEntryKey(QStringLiteral("Firma")),
        QStringLiteral("SOFTWARE\\Kelva Software\\Brelmont\\Bazy danych\\Firma"));
    QCOMPARE(admin::dailyCopyFileName(QStringLiteral("Firma"), QDate(2024, 3, 5)),
        QStringLiteral("Kopia Firma z dnia 05-03-2024.db"));
    QCOMPARE(admin::defragQuestion(QStringLiteral("Firma"), QStringLiteral("nigdy")),
        QStringLiteral("Wykonana zostanie defragmentacja bazy: Firma. Ostatni raz defragmentacja "
                       "została wykonana: nigdy. Wykonać defragmentację teraz?"));
    QCOMPARE(admin::copyQuestion(QStringLiteral("Firma"), QStringLiteral("2024-03-01 10:00:00")),
        QStringLiteral("Wykonana zostanie kopia bazy: Firma. Ostatni raz kopia została "
                       "wykonana: 2024-03-01 10:00:00. Wykonać kopię teraz?"));
}

QTEST_GUILESS_MAIN(TestAdminSchedule)
#include "test_admin_schedule.moc"
