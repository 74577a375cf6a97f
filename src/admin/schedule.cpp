#include "admin/schedule.h"

#include "core/regstore.h"
#include "platform/text/vb.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace admin {

namespace {

const QString kExtension = QStringLiteral(".db");
constexpr qint64 kMsPerDay = 86400LL * 1000;
// Beyond this many days an interval means "never again"; it also keeps the arithmetic in range.
constexpr double kLongestInterval = 1.0e7;

bool readsAsNumber(const QString &text, double &value)
{
    bool ok = false;
    value = QLocale::c().toDouble(text, &ok);
    if (!ok)
        value = QLocale(QLocale::Polish, QLocale::Poland).toDouble(text, &ok);
    return ok;
}

std::optional<QTime> readTime(const QString &text)
{
    for (const char *format : { "H:mm:ss", "H:mm" }) {
        const QTime t = QTime::fromString(text, QLatin1String(format));
        if (t.isValid())
            return t;
    }
    return std::nullopt;
}

} // namespace

QString databaseEntryKey(const QString &entryName)
{
    return RegKeyBazy + QLatin1Char('\\') + entryName;
}

QString normalizedFolder(const QString &folder)
{
    QString f = folder.trimmed();
    f.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return f;
}

const ScheduleNames &defragNames()
{
    static const ScheduleNames names { QStringLiteral("Defragmentacja"),
        QStringLiteral("Defragmentacja potwierdz"), QStringLiteral("Defragmentacja co dni"),
        QStringLiteral("Defragmentacja data") };
    return names;
}

const ScheduleNames &copyNames()
{
    static const ScheduleNames names { QStringLiteral("Kopia"), QStringLiteral("Kopia potwierdz"),
        QStringLiteral("Kopia co dni"), QStringLiteral("Kopia data") };
    return names;
}

double intervalDays(const QString &text)
{
    const double days = vtext::val(text);
    if (std::isnan(days))
        return 0;
    return std::clamp(days, -kLongestInterval, kLongestInterval);
}

std::optional<QDate> lastRunDate(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList parts = text.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (parts.isEmpty() || parts.size() > 2)
        return std::nullopt;
    if (parts.size() == 2 && !readTime(parts[1]))
        return std::nullopt;
    for (const char *format : { "yyyy-MM-dd", "d.M.yyyy" }) {
        const QDate d = QDate::fromString(parts[0], QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

QString lastRunText(const QDateTime &when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

ScheduleDecision scheduleDecision(const ScheduleValues &values, bool forced, const QDateTime &now)
{
    ScheduleDecision d;
    const QString one = QStringLiteral("1");
    d.confirm = forced ? one : values.confirm;
    // A database never copied (or compacted) has no last run to show: the question says so.
    d.shownLastRun = values.lastRun.isEmpty() ? QStringLiteral("nigdy") : values.lastRun;
    if ((forced ? one : values.enabled) != one) {
        d.outcome = ScheduleDecision::Outcome::Off;
        return d;
    }
    bool due = forced;
    if (!due) {
        // A last run that cannot be read counts as one interval and a day ago: due at once.
        const std::optional<QDate> last = lastRunDate(values.lastRun);
        if (!last) {
            due = true;
        } else {
            const qint64 interval = qint64(std::llround(intervalDays(values.interval) * kMsPerDay));
            due = QDateTime(*last, QTime(0, 0)).addMSecs(interval) < now;
        }
    }
    d.outcome = due ? ScheduleDecision::Outcome::Due : ScheduleDecision::Outcome::NotDue;
    d.ask = due && d.confirm == one;
    return d;
}

bool defragSuccessShown(const QString &confirm)
{
    const QString t = confirm.trimmed();
    double number = 0;
    if (readsAsNumber(t, number))
        return number != 0;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0
        || t.compare(QStringLiteral("fałsz"), Qt::CaseInsensitive) == 0)
        return false;
    return true;
}

QString defragQuestion(const QString &entryName, const QString &shownLastRun)
{
    return QStringLiteral("Wykonana zostanie defragmentacja bazy: %1. Ostatni raz defragmentacja "
                          "została wykonana: %2. Wykonać defragmentację teraz?")
        .arg(entryName, shownLastRun);
}

QString copyQuestion(const QString &entryName, const QString &shownLastRun)
{
    return QStringLiteral("Wykonana zostanie kopia bazy: %1. Ostatni raz kopia została "
                          "wykonana: %2. Wykonać kopię teraz?")
        .arg(entryName, shownLastRun);
}

QString defragBeforeFileName(const QString &entryName)
{
    return entryName + QStringLiteral(" przed defrag") + kExtension;
}

QString defragAfterFileName(const QString &entryName)
{
    return entryName + QStringLiteral(" po defrag") + kExtension;
}

QString rollingCopyFileName(const QString &entryName)
{
    return QStringLiteral("Kopia ") + entryName + kExtension;
}

QString dailyCopyFileName(const QString &entryName, const QDate &day)
{
    return QStringLiteral("Kopia %1 z dnia %2%3")
        .arg(entryName, day.toString(QStringLiteral("dd-MM-yyyy")), kExtension);
}

} // namespace admin
