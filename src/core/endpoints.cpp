#include "core/endpoints.h"

#include "core/regstore.h"

namespace {

QString endpoint(const QString &name, const QString &defaultText)
{
    try {
        const QString value = RegRead(RegKeyPakiet, name, defaultText).trimmed();
        return value.isEmpty() ? defaultText : value;
    } catch (...) {
        return defaultText;
    }
}

} // namespace

QString EndpointErrorMail()
{
    return endpoint(EndpointErrorMailName, EndpointErrorMailDefault);
}

QString EndpointSupportMail()
{
    return endpoint(EndpointSupportMailName, EndpointSupportMailDefault);
}

QString EndpointWebPage()
{
    return endpoint(EndpointWebPageName, EndpointWebPageDefault);
}

QString EndpointPlaceholder()
{
    return endpoint(EndpointPlaceholderName, EndpointPlaceholderDefault);
}
