#include "platform/ui/gridformat.h"

#include "platform/db/value.h"
#include "platform/text/currency.h"
#include "platform/text/vb.h"
#include "platform/ui/twips.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QLocale>
#include <QStyle>
#include <QTableView>
#include <QTextLayout>
#include <QtMath>

#include <limits>

namespace vui {

namespace {

const QLocale &polish()
{
    static const QLocale pl(QLocale::Polish, QLocale::Poland);
    return pl;
}

bool isNumericPattern(const QString &f)
{
    return f.contains(QLatin1Char('0')) || f.contains(QLatin1Char('#'));
}

bool isDatePattern(const QString &f)
{
    for (QChar c : f) {
        const QChar l = c.toLower();
        if (l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y'))
            return true;
    }
    return false;
}

QDateTime asDateTime(const QVariant &v, bool *ok)
{
    *ok = true;
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QString: {
        // a text that is no date comes back as the same text: no second round
        const QVariant d = dao::parseIsoDate(v.toString());
        if (d.isValid() && d.metaType().id() != QMetaType::QString)
            return asDateTime(d, ok);
        break;
    }
    default:
        break;
    }
    *ok = false;
    return QDateTime();
}

bool asDouble(const QVariant &v, double *out)
{
    if (v.userType() == qMetaTypeId<vtext::Currency>()) {
        *out = v.value<vtext::Currency>().toDouble();
        return true;
    }
    if (isNumericValue(v) || v.metaType().id() == QMetaType::Bool) {
        *out = v.metaType().id() == QMetaType::Bool ? (v.toBool() ? -1.0 : 0.0) : v.toDouble();
        return true;
    }
    if (v.metaType().id() == QMetaType::QString) {
        bool ok = false;
        QString s = v.toString().trimmed();
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        *out = s.toDouble(&ok);
        return ok;
    }
    return false;
}

bool asBool(const QVariant &v, bool *out)
{
    double d = 0;
    if (!asDouble(v, &d))
        return false;
    *out = d != 0;
    return true;
}

QString numberText(const QVariant &v, const QString &pattern)
{
    if (v.userType() == qMetaTypeId<vtext::Currency>())
        return vtext::formatNumberExact(v.value<vtext::Currency>().raw(), 4, pattern);
    double d = 0;
    if (!asDouble(v, &d))
        return vtext::cstr(v);
    return vtext::formatNumber(d, pattern);
}

} // namespace

bool isNumericValue(const QVariant &v)
{
    if (v.userType() == qMetaTypeId<vtext::Currency>())
        return true;
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar:
        return true;
    default:
        return false;
    }
}

QString qtDateFormat(const QString &pattern)
{
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        const QChar l = c.toLower();
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run).toLower() == l)
            ++run;
        if (l == QLatin1Char('d') || l == QLatin1Char('y')) {
            out += QString(int(run), l);
            afterHour = false;
        } else if (l == QLatin1Char('m')) {
            // After an hour "m" means minutes, as it does in the engine's formats.
            out += QString(int(run), afterHour ? QLatin1Char('m') : QLatin1Char('M'));
        } else if (l == QLatin1Char('h')) {
            out += QString(int(run), QLatin1Char('h'));
            afterHour = true;
        } else if (l == QLatin1Char('n')) {
            out += QString(int(run), QLatin1Char('m'));
        } else if (l == QLatin1Char('s')) {
            out += QString(int(run), QLatin1Char('s'));
            afterHour = false;
        } else if (c.isLetter()) {
            out += QLatin1Char('\'') + QString(int(run), c) + QLatin1Char('\'');
        } else {
            out += QString(int(run), c);
        }
        i += run;
    }
    return out;
}

QString formatValue(const QVariant &value, const QString &format)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const QString f = format.trimmed();
    if (f.isEmpty())
        return vtext::cstr(value);
    const QString lf = f.toLower();
    bool ok = false;
    bool b = false;
    if (lf == QLatin1String("yes/no"))
        return asBool(value, &b) ? (b ? QStringLiteral("Tak") : QStringLiteral("Nie"))
                                 : vtext::cstr(value);
    if (lf == QLatin1String("true/false"))
        return asBool(value, &b) ? (b ? QStringLiteral("Prawda") : QStringLiteral("Fałsz"))
                                 : vtext::cstr(value);
    if (lf == QLatin1String("on/off"))
        return asBool(value, &b) ? (b ? QStringLiteral("Wł.") : QStringLiteral("Wył."))
                                 : vtext::cstr(value);
    if (lf == QLatin1String("general number"))
        return vtext::cstr(value);
    if (lf == QLatin1String("currency"))
        return numberText(value, QStringLiteral("#,##0.00")) + QStringLiteral(" zł");
    if (lf == QLatin1String("fixed"))
        return numberText(value, QStringLiteral("0.00"));
    if (lf == QLatin1String("standard"))
        return numberText(value, QStringLiteral("#,##0.00"));
    if (lf == QLatin1String("percent")) {
        double d = 0;
        return asDouble(value, &d)
            ? vtext::formatNumber(d * 100.0, QStringLiteral("0.00")) + QLatin1Char('%')
            : vtext::cstr(value);
    }
    const bool namedDate = lf == QLatin1String("short date") || lf == QLatin1String("long date")
        || lf == QLatin1String("medium date") || lf == QLatin1String("general date")
        || lf == QLatin1String("short time") || lf == QLatin1String("long time")
        || lf == QLatin1String("medium time");
    if (namedDate || (!isNumericPattern(f) && isDatePattern(f))) {
        const QDateTime dt = asDateTime(value, &ok);
        if (!ok)
            return vtext::cstr(value);
        if (lf == QLatin1String("short date") || lf == QLatin1String("medium date"))
            return vtext::formatShortDate(dt.date());
        if (lf == QLatin1String("long date"))
            return polish().toString(dt.date(), QStringLiteral("d MMMM yyyy"));
        if (lf == QLatin1String("general date"))
            return vtext::cstr(value);
        if (lf == QLatin1String("short time"))
            return dt.time().toString(QStringLiteral("hh:mm"));
        if (lf == QLatin1String("long time") || lf == QLatin1String("medium time"))
            return dt.time().toString(QStringLiteral("hh:mm:ss"));
        return polish().toString(dt, qtDateFormat(f));
    }
    if (isNumericPattern(f))
        return numberText(value, f);
    return vtext::cstr(value);
}

int cellTextMargin(const QAbstractItemView *view)
{
    // A table draws its grid line inside the column's width, beside the style's margins.
    const auto *table = qobject_cast<const QTableView *>(view);
    const int gridLine = table && table->showGrid() ? 1 : 0;
    return 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1)
        + gridLine;
}

int textAdvance(const QFont &font, const QString &text)
{
    // The laid-out width, as the item drawing and the header measure it before they cut a text
    // short: a fraction over the rounded advance (kerning, hinting) is enough to cut it.
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return 0;
    }
    line.setLineWidth(std::numeric_limits<int>::max() / 4);
    layout.endLayout();
    return qCeil(line.naturalTextWidth());
}

int figureWidth(const QAbstractItemView *view, const QString &text)
{
    return isFigureText(text) ? textAdvance(view->font(), text) + cellTextMargin(view) : 0;
}

int columnWidthFor(const QAbstractItemView *view, int column, int captionWidth, int firstRow,
    const QString &format)
{
    const QAbstractItemModel *model = view->model();
    if (!model || column < 0 || column >= model->columnCount())
        return 0;
    int needed = captionWidth;
    if (!format.isEmpty())
        needed = qMax(needed, figureWidth(view, formatValue(QDate(2026, 12, 28), format)));
    const int last = qMin(model->rowCount(), firstRow + 20);
    for (int r = qMax(0, firstRow); r < last; ++r)
        needed = qMax(
            needed, figureWidth(view, model->index(r, column).data(Qt::DisplayRole).toString()));
    return needed;
}

} // namespace vui
