#pragma once
// An amount in Polish words, as the sales document prints its total: the integer part in words,
// the grosze as "n/100" and a currency text ("jeden  tysiąc  dwieście 56/100 PLN"). Every word
// carries a blank on each side, so two words stand two blanks apart; that spacing is part of
// the printed text and stays.
//
// The integer part 0 is written as " zero " (a total below one złoty still states itself);
// a group word is singular only for a group worth exactly 1 (101 000: "sto  jeden  tysięcy");
// a group of zeros gets no word (1 000 000: "jeden  milion"); groups go up to billions. The
// amount is rounded to the grosz first, halves away from zero, as the printed figure shows it.
// Beyond 999 999 999 999.99 the result is "***".

#include "platform/text/currency.h"

#include <QString>

QString KwotaSlownie(vtext::Currency amount, const QString &currency);

// One group of three digits (each a one-character text, or empty when absent) followed by
// the following text.
QString SlownieTrojka(
    const QString &units, const QString &tens, const QString &hundreds, const QString &following);
// The word tables: the digit's word followed by the following text (only the following text
// for a digit without a word).
QString SlownieJednosci(const QString &digit, const QString &following);
QString SlownieNascie(const QString &digit, const QString &following);
QString SlownieDziesiatki(const QString &digit, const QString &following);
QString SlownieSetki(const QString &digit, const QString &following);
