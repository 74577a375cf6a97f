#include "forms_common/records.h"

#include "core/connection.h"
#include "core/program.h"
#include "core/trap.h"
#include "platform/text/vb.h"
#include "platform/ui/prompts.h"

#include <QComboBox>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Leading blanks skipped, then the longest leading run of digits with an optional decimal point;
// 0 when the text does not begin with a number.
double leadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    QString digits;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
            digits += c;
        } else {
            break;
        }
    }
    bool ok = false;
    const double value = digits.toDouble(&ok);
    return ok ? value : 0.0;
}

} // namespace

void DeferredNotices::message(const QString &text, vui::Icon icon)
{
    Notice n;
    n.text = text;
    n.icon = icon;
    m_notices << n;
}

void DeferredNotices::error(const QString &procedure, const std::exception &e)
{
    ErrorSetFrom(e);
    const verrors::CurrentError &current = verrors::currentError();
    error(verrors::ErrorInfo {
        current.number, current.source, current.description, procedure, QString() });
}

void DeferredNotices::error(const verrors::ErrorInfo &info)
{
    Notice n;
    n.error = true;
    n.text = info.description;
    n.icon = vui::Icon::Critical;
    n.info = info;
    m_notices << n;
}

void DeferredNotices::append(const DeferredNotices &other)
{
    m_notices << other.m_notices;
}

bool DeferredNotices::hasErrors() const
{
    return std::any_of(
        m_notices.cbegin(), m_notices.cend(), [](const Notice &n) { return n.error; });
}

QStringList DeferredNotices::texts() const
{
    QStringList out;
    for (const Notice &n : m_notices)
        out << (n.error ? n.info.procedure : n.text);
    return out;
}

void DeferredNotices::show(QWidget *owner)
{
    const QList<Notice> notices = std::exchange(m_notices, {});
    for (const Notice &n : notices) {
        if (n.error) {
            ErrorSet(n.info.number, n.info.source, n.info.description);
            ErrorReport(n.info.procedure, n.info.extra);
        } else {
            vui::msgBox(n.text, vui::Buttons::Ok, n.icon, vui::Answer::NoAnswer, QString(), owner);
        }
    }
}

bool RstCheck(dao::Database &db, dao::Recordset &rs, const QString &tableName)
{
    DeferredNotices notices;
    const bool passed = RstCheck(db, rs, tableName, notices);
    notices.show();
    return passed;
}

bool RstCheck(
    dao::Database &db, dao::Recordset &rs, const QString &tableName, DeferredNotices &notices)
{
    auto message = [&](const QString &text) { notices.message(text, vui::Icon::Information); };
    bool passed = false;
    const bool ran = TrappedDeferred(QStringLiteral("RstCheck"), notices, [&] {
        if (!rs.isOpen())
            dao::raise(dao::err::ObjectInvalid, QStringLiteral("DAO.Recordset"));
        const dao::TableDef def = db.tableDef(tableName);
        for (int i = 0; i < rs.fieldCount(); ++i) {
            const dao::FieldInfo &info = rs.fieldInfo(i);
            const dao::FieldDef *field = def.field(info.name);
            if (!field)
                dao::raise(dao::err::ItemNotFound, QStringLiteral("DAO.Fields"), info.name);
            const QString label
                = (info.validationText.isEmpty() ? info.name : info.validationText).toUpper();
            const QVariant value = rs.value(i);
            // A counter gets its number when the record is written.
            if (field->required && !field->counter && value.isNull()) {
                message(QStringLiteral("Wymagane jest wprowadzenie danych do pola [") + label
                    + QStringLiteral("]. Wprowadź dane i spróbuj ponownie."));
                return;
            }
            if (!field->allowZeroLength && value.typeId() == QMetaType::QString
                && value.toString().isEmpty()) {
                message(QStringLiteral("Pole [") + label
                    + QStringLiteral("] nie może być puste. Wprowadź dane i spróbuj ponownie."));
                return;
            }
        }
        passed = true;
    });
    return ran && passed;
}

QVariant RstToText(const dao::Recordset &rs, const QString &fieldName)
{
    QVariant result;
    QString sourceTable;
    try {
        const int index = rs.fieldIndex(fieldName);
        if (index < 0)
            dao::raise(dao::err::ItemNotFound, QStringLiteral("DAO.Fields"), fieldName);
        const dao::FieldInfo &info = rs.fieldInfo(index);
        sourceTable = info.sourceTable;
        const QVariant value = rs.value(index);
        if (value.isNull())
            return QVariant();
        switch (info.type) {
        case dao::FieldType::Text:
        case dao::FieldType::Char:
            return value;
        case dao::FieldType::Boolean:
            return QVariant(value.toBool() ? 1 : 0);
        default:
            return vtext::cstr(value);
        }
    } catch (const std::exception &e) {
        ErrorSetFrom(e);
        ErrorReport(QStringLiteral("RstToText(") + sourceTable + QLatin1Char('.') + fieldName
            + QLatin1Char(')'));
    }
    return result;
}

QVariant EmptyToNull(const QVariant &value)
{
    if (value.isNull())
        return QVariant();
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return QVariant();
    return value;
}

RecordFields ShownFields::changed(const RecordFields &now) const
{
    RecordFields out;
    for (const auto &field : now)
        if (changed(field.first, field.second))
            out << field;
    return out;
}

bool ShownFields::changed(const QString &name, const QVariant &now) const
{
    if (!m_remembered)
        return true;
    for (const auto &field : m_shown)
        if (field.first.compare(name, Qt::CaseInsensitive) == 0)
            return field.second != now;
    return true;
}

QVariant RstToNumber(const dao::Recordset &rs, const QString &fieldName)
{
    try {
        const QVariant value = rs.value(fieldName);
        return value.isNull() ? QVariant(0) : value;
    } catch (const std::exception &e) {
        ErrorSetFrom(e);
        ErrorReport(QStringLiteral("RstToNumber:") + fieldName);
    }
    return QVariant();
}

QVariant RstNeighbourValue(dao::Recordset &rs, const QString &fieldName)
{
    // Each step is best effort: a failing step is skipped and the next one runs.
    auto step = [](auto &&f) {
        try {
            f();
        } catch (const std::exception &) {
        }
    };
    QVariant value;
    bool atEnd = true;
    step([&] { rs.moveNext(); });
    step([&] { atEnd = rs.eof(); });
    if (!atEnd) {
        step([&] { value = rs.value(fieldName); });
        step([&] { rs.movePrevious(); });
        return value;
    }
    step([&] { rs.movePrevious(); });
    step([&] { rs.movePrevious(); });
    bool atStart = true;
    step([&] { atStart = rs.bof(); });
    if (!atStart) {
        step([&] { value = rs.value(fieldName); });
        step([&] { rs.moveNext(); });
        return value;
    }
    // A lone row: back onto it.
    step([&] { rs.moveNext(); });
    return QVariant();
}

void OkresSplit(const QVariant &period, quint8 &month, qint16 &year)
{
    if (period.isNull()) {
        month = 0;
        year = 0;
        return;
    }
    const QString text = period.toString();
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot <= 0)
        return;
    const double m = vtext::roundHalfEven(leadingNumber(text.left(dot)), 0);
    if (m >= 0 && m <= 255)
        month = quint8(m);
    const double y = vtext::roundHalfEven(leadingNumber(text.mid(dot + 1)), 0);
    if (y >= std::numeric_limits<qint16>::min() && y <= std::numeric_limits<qint16>::max())
        year = qint16(y);
}

void PathSplit(const QString &path, QString &folder, QString &fileName)
{
    const qsizetype last
        = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    if (last < 0) {
        folder.clear();
        fileName = path;
        return;
    }
    folder = path.left(last);
    fileName = path.mid(last + 1);
}

void ComboPopulate(QComboBox *combo, const QString &sql, const QString &text)
{
    if (!combo)
        return;
    combo->clear();
    combo->setEditText(QString());
    // After a failure the items read so far stay and the text is not put.
    const bool filled = Trapped(QStringLiteral("ComboPopulate"), [&] {
        BaseRecordset = BaseDatabase.openRecordset(sql);
        for (; !BaseRecordset.eof(); BaseRecordset.moveNext()) {
            const QVariant v = BaseRecordset.value(0);
            if (v.isNull())
                dao::raise(dao::err::ConversionError, ProgramProduct,
                    QStringLiteral("(Null w pierwszej kolumnie)"));
            combo->addItem(vtext::cstr(v));
        }
        BaseRecordset.close();
    });
    if (!filled)
        return;
    auto put = [combo](const QString &t) {
        if (combo->isEditable()) {
            combo->setEditText(t);
        } else {
            combo->setCurrentIndex(t.isEmpty() ? -1 : combo->findText(t, Qt::MatchExactly));
        }
    };
    put(text);
    if (combo->currentText() != text) {
        combo->addItem(text);
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(combo->count() - 1);
    }
}

const QStringList &IdentyfikatorRodzaje()
{
    static const QStringList kinds { QStringLiteral("NIP"), QStringLiteral("REGON"),
        QStringLiteral("PESEL") };
    return kinds;
}
