#pragma once
// A small database built for one test: a table with a counter, a unique text key and one field
// of each kind the program stores.

#include "platform/db/database.h"
#include "platform/db/error.h"

#include <QtTest>

namespace dbfixture {

inline dao::TableDef customers()
{
    using dao::FieldType;
    dao::TableDef t;
    t.name = QStringLiteral("swkon");
    dao::FieldDef id { QStringLiteral("Indkon"), FieldType::Long, 0, true, true, false, {}, {} };
    dao::FieldDef name { QStringLiteral("Nazwa"), FieldType::Text, 20, false, true, false,
        QStringLiteral("Nazwa kontrahenta"), {} };
    dao::FieldDef code { QStringLiteral("Symbol"), FieldType::Text, 10, false, false, true, {},
        {} };
    dao::FieldDef active { QStringLiteral("Aktywny"), FieldType::Boolean, 0, false, false, true, {},
        {} };
    dao::FieldDef amount { QStringLiteral("Saldo"), FieldType::Currency, 0, false, false, true, {},
        {} };
    dao::FieldDef since { QStringLiteral("Data"), FieldType::Date, 0, false, false, true, {}, {} };
    t.fields = { id, name, code, active, amount, since };
    return t;
}

inline void createCustomers(dao::Database &db)
{
    db.executeScript(QStringLiteral(
        "CREATE TABLE swkon (Indkon INTEGER PRIMARY KEY AUTOINCREMENT, "
        "Nazwa VARCHAR(20) NOT NULL COLLATE NOCASE, Symbol VARCHAR(10) COLLATE NOCASE UNIQUE, "
        "Aktywny BOOLEAN DEFAULT -1, Saldo DECIMAL(19,4), Data DATETIME)"));
    dao::writeCatalog(db, customers());
}

inline dao::Database create(const QString &path, const QString &password = QString())
{
    dao::OpenOptions o;
    o.create = true;
    o.password = password;
    dao::Database db = dao::Database::open(path, o);
    createCustomers(db);
    return db;
}

// Runs f and answers the error number it threw, 0 when it threw none.
template <typename F> qint32 errorOf(F &&f)
{
    try {
        f();
    } catch (const dao::Error &e) {
        return e.number();
    }
    return 0;
}

} // namespace dbfixture
