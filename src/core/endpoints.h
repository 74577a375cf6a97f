#pragma once
// The addresses the program sends the user to: the error-report e-mail address, the support
// e-mail address, the program's web page and the placeholder recipient of a composed mail without
// an address. Each is a value of the suite key ("SOFTWARE\Kelva Software\Brelmont") that the
// installation sets; the defaults below are neutral placeholders, not real addresses.

#include <QString>

inline const QString EndpointErrorMailName = QStringLiteral("Adres e-mail błędów");
inline const QString EndpointSupportMailName = QStringLiteral("Adres e-mail pomocy");
inline const QString EndpointWebPageName = QStringLiteral("Strona WWW");
inline const QString EndpointPlaceholderName = QStringLiteral("Adres zastępczy poczty");

inline const QString EndpointErrorMailDefault = QStringLiteral("bledy@example.com");
inline const QString EndpointSupportMailDefault = QStringLiteral("pomoc@example.com");
inline const QString EndpointWebPageDefault = QStringLiteral("https://www.example.com");
inline const QString EndpointPlaceholderDefault = QStringLiteral("adresat@example.com");

// The setting's value, or its default when it is missing or the settings cannot be read.
QString EndpointErrorMail();
QString EndpointSupportMail();
QString EndpointWebPage();
QString EndpointPlaceholder();
