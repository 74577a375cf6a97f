#include "platform/ui/errorbridge.h"

#include "platform/db/error.h"
#include "platform/settings/store.h"
#include "platform/ui/protocols.h"

namespace vui {

void installErrorTranslators()
{
    static const bool installed = [] {
        verrors::addTranslator([](const std::exception &e, verrors::CurrentError &out) {
            if (const auto *d = dynamic_cast<const dao::Error *>(&e)) {
                out = { d->number(), d->source(), d->description() };
                return true;
            }
            if (const auto *s = dynamic_cast<const vsettings::Error *>(&e)) {
                out = { s->number(), s->source(), s->description() };
                return true;
            }
            if (const auto *m = dynamic_cast<const MissingMember *>(&e)) {
                out = { m->number(), verrors::kProgramSource, m->description() };
                return true;
            }
            return false;
        });
        return true;
    }();
    Q_UNUSED(installed);
}

void trap(const QString &procedure, const std::exception &e)
{
    installErrorTranslators();
    verrors::reportException(procedure, e);
}

} // namespace vui
