#include "core/trap.h"

#include "core/program.h"

void ErrorSetFrom(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const dao::Error *>(&e)) {
        ErrorSet(db->number(), db->source(), db->description());
        return;
    }
    // Anything else is the program's own failure: number 5 is the run time's "invalid call".
    ErrorSet(5, ProgramProduct, QString::fromUtf8(e.what()));
}
