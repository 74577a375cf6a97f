#pragma once
// Sample data for a new database: a company with its logo, sales registers, the dictionaries,
// contractors, products and sales documents, and rows of the sibling programs (orders, transport
// orders, warehouse and cash documents) with their program rows. Used by the tool's --sample
// option, by tests that need realistic data and by the benchmarks.

#include "platform/db/database.h"

#include <QtGlobal>

namespace dravik {

struct SampleOptions {
    int contractors = 50;
    int products = 100;
    int documents = 200;
    int linesPerDocument = 5;
    bool siblings = true;
    quint32 seed = 1;
};

// Fills a freshly created database with consistent sample data (company, registers,
// dictionaries, contractors, products, documents with lines, sibling-program rows and their dbprg
// rows); no users. Dates lie in the previous and the current year; documents of the previous
// year are in closed months. At least two contractors and one product are made when documents
// are asked for. Throws dao::Error (3001 when the database already holds contractors,
// products, registers or documents).
void generateSample(dao::Database &db, const SampleOptions &options = SampleOptions());

// Puts the sample database at path on the shortlist under the name (or "<name> (2)", ... when
// another file's entry has it) and, where the program key holds no such settings yet, makes it
// the database, register (the first one made) and month (the newest) of the last exit, so that
// the first start opens on them. db is the open sample.
void shortlistSample(dao::Database &db, const QString &name, const QString &path);

} // namespace dravik
