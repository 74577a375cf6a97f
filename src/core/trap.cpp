#include "core/trap.h"

#include "platform/ui/errorbridge.h"

void ErrorSetFrom(const std::exception &e)
{
    // The platform's typed errors (database, settings, missing window member) keep their
    // number, source and description.
    vui::installErrorTranslators();
    verrors::errorSet(e);
}
