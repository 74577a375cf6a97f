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
        // One statement, so that a row another station adds meanwhile is replaced, not a
        // duplicate key (the row is its key and its value: replacing it loses nothing).
        db.execute(QStringLiteral("INSERT OR REPLACE INTO dbpar (Indpar, wartosc) VALUES (?, ?)"),
            { key.left(BaseParKeySize), value });
    });
}

QString BaseParRead(dao::Database &db, const QString &key, const QString &defaultValue)
{
    QString result;
    const bool ok = Trapped(QStringLiteral("BaseParRead"), [&] {
        const QString select = QStringLiteral("SELECT wartosc FROM dbpar WHERE Indpar = ?");
        dao::Recordset rs = db.openRecordset(select, { key });
        if (rs.eof()) {
            // A database opened read-only cannot take the default; it is answered all the same.
            if (db.readOnly()) {
                result = defaultValue;
                rs.close();
                return;
            }
            // Another station starting at the same moment may add the key first: its value
            // stands, and is the answer.
            rs.close();
            db.execute(QStringLiteral("INSERT OR IGNORE INTO dbpar (Indpar, wartosc) VALUES (?, ?)"),
                { key, defaultValue });
            rs = db.openRecordset(select, { key });
        }
        const QVariant stored = rs.value(QStringLiteral("wartosc"));
        if (stored.isNull())
            dao::raise(dao::err::ConversionError, ProgramProduct,
                QStringLiteral("(Null w dbpar.wartosc: %1)").arg(key));
        result = stored.toString();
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
