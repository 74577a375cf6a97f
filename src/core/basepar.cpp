#include "core/basepar.h"

#include "core/program.h"
#include "core/trap.h"

#include <optional>

void BaseParSave(dao::Database &db, const QString &key, const QString &value)
{
    Trapped(QStringLiteral("BaseParSave"), [&] {
        // A value is never cut: the lists kept here would lose half an item.
        if (value.size() > BaseParValueSize)
            dao::raise(dao::err::FieldTooSmall, ProgramProduct,
                QStringLiteral("(%1: %2 znaków, dozwolone %3)")
                    .arg(key.left(BaseParKeySize))
                    .arg(value.size())
                    .arg(BaseParValueSize));
        const QString cut = key.left(BaseParKeySize);
        // Looked for and written under one write lock: another station adding the same key
        // between the look and the insert would otherwise make the insert fail.
        dao::Transaction t(db);
        dao::Recordset rs
            = db.openTable(QStringLiteral("dbpar"), QStringLiteral("Indpar = ?"), { cut });
        if (rs.eof()) {
            rs.addNew();
            rs.setValue(QStringLiteral("Indpar"), cut);
        } else {
            rs.edit();
        }
        rs.setValue(QStringLiteral("wartosc"), value);
        rs.update();
        rs.close();
        t.commit();
    });
}

namespace {

// The stored value of the key; nullopt when no row holds it. A Null value is an error.
std::optional<QString> stored(dao::Database &db, const QString &key)
{
    dao::Recordset rs
        = db.openTable(QStringLiteral("dbpar"), QStringLiteral("Indpar = ?"), { key });
    std::optional<QString> result;
    if (!rs.eof()) {
        const QVariant value = rs.value(QStringLiteral("wartosc"));
        if (value.isNull())
            dao::raise(dao::err::ConversionError, ProgramProduct,
                QStringLiteral("(Null w dbpar.wartosc: %1)").arg(key));
        result = value.toString();
    }
    rs.close();
    return result;
}

} // namespace

QString BaseParRead(dao::Database &db, const QString &key, const QString &defaultValue)
{
    return BaseParReadChecked(db, key, defaultValue).value_or(QString());
}

std::optional<QString> BaseParReadChecked(
    dao::Database &db, const QString &key, const QString &defaultValue)
{
    QString result;
    const bool ok = Trapped(QStringLiteral("BaseParRead"), [&] {
        if (const std::optional<QString> value = stored(db, key)) {
            result = *value;
            return;
        }
        result = defaultValue;
        // A database opened read-only cannot take the default; it is answered all the same.
        if (db.readOnly())
            return;
        // The default is written under the write lock, looked for again there: two stations
        // starting on a file at once both find the key missing, and the first one's row stands.
        dao::Transaction t(db);
        if (const std::optional<QString> value = stored(db, key)) {
            result = *value;
        } else {
            dao::Recordset rs
                = db.openTable(QStringLiteral("dbpar"), QStringLiteral("Indpar = ?"), { key });
            rs.addNew();
            rs.setValue(QStringLiteral("Indpar"), key);
            rs.setValue(QStringLiteral("wartosc"), defaultValue);
            rs.update();
            rs.close();
        }
        t.commit();
    });
    if (!ok)
        return std::nullopt;
    return result;
}

bool BaseProgramExists(dao::Database &db, const QString &code)
{
    try {
        return db.scalar(QStringLiteral("SELECT count(*) FROM dbprg WHERE Indprg = ?"), { code })
                   .toInt()
            > 0;
    } catch (const dao::Error &) {
        // A table that cannot be read proves no program present.
        return false;
    }
}
