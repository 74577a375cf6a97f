#include "core/basepar.h"

#include "core/program.h"
#include "core/trap.h"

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
    });
}

QString BaseParRead(dao::Database &db, const QString &key, const QString &defaultValue)
{
    QString result;
    const bool ok = Trapped(QStringLiteral("BaseParRead"), [&] {
        dao::Recordset rs
            = db.openTable(QStringLiteral("dbpar"), QStringLiteral("Indpar = ?"), { key });
        if (rs.eof()) {
            // A database opened read-only cannot take the default; it is answered all the same.
            if (!db.readOnly()) {
                rs.addNew();
                rs.setValue(QStringLiteral("Indpar"), key);
                rs.setValue(QStringLiteral("wartosc"), defaultValue);
                rs.update();
            }
            result = defaultValue;
        } else {
            const QVariant stored = rs.value(QStringLiteral("wartosc"));
            if (stored.isNull())
                dao::raise(dao::err::ConversionError, ProgramProduct,
                    QStringLiteral("(Null w dbpar.wartosc: %1)").arg(key));
            result = stored.toString();
        }
        rs.close();
    });
    return ok ? result : QString();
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
