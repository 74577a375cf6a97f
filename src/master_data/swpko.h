#pragma once
// The contact persons of a contractor (table swpko) as the contractor editor's panel shows them:
// the list's query and texts, the panel's captions. The panel itself is part of dokSWKON
// (dokswkon.h); its members are defined in swpko.cpp.

#include <QString>

// The panel's caption, which is also its mode: showing a person (or none) or typing a new one.
inline const QString SwpkoCaptionDane = QStringLiteral("Dane przedstawiciela");
inline const QString SwpkoCaptionNowy = QStringLiteral("Nowy wpis");

// The list of one contractor's persons: value Indpko, text surname, a space and first name
// (Null read as empty), ordered by surname. One parameter: the contractor's Indkon.
QString SwpkoListSql();
// The list text of a person, as the list query forms it.
QString SwpkoListText(const QString &nazwisko, const QString &imie);
