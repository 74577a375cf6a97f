#pragma once
// A user's name (a filter's name, a window caption that carries one) as one level of a settings
// key. The store splits key paths at "\", so a "\" inside the name is written "%5C" (and "%" as
// "%25", so that the name reads back unchanged); "/" and every other character stay as they are.

#include <QString>

QString KeyLevel(const QString &name);
// The name a key level stands for (a level written by other programs reads as it is).
QString KeyLevelName(const QString &level);
