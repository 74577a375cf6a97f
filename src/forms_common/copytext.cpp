#include "forms_common/copytext.h"

#include "platform/text/vb.h"

QString CopyCellText(const QVariant &value)
{
    return CopyCleanText(vtext::cstr(value));
}

QString CopyCleanText(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1String("\n\r"), QLatin1String(" "));
    text.replace(QLatin1String(".\r"), QLatin1String(" "));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}
