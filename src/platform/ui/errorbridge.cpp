#include "platform/ui/errorbridge.h"

#include "platform/db/error.h"
#include "platform/settings/store.h"
#include "platform/ui/protocols.h"

namespace vui {

void installErrorTranslators()
{
    static const bool installed = [] {
        verrors::addTranslatorFor<dao::Error>();
        verrors::addTranslatorFor<vsettings::Error>();
        verrors::addTranslator([](const std::exception &e, verrors::CurrentError &out) {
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
