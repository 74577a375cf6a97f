/*
 * Parses and formats the four-number element styles of a report style, lists the thirteen style
 * elements with a member pointer into StylRaportu for each, and builds the standard style.
 * ParsujElement and ElementText convert between the comma text and ElementStyle, and
 * StylStandardValues writes the element texts through the member pointers from StylElements.
 */
#include "report_ui/stylrules.h"

#include "platform/text/vb.h"

#include <cmath>
#include <limits>

namespace {

// The leading number of the text, rounded halves to even into the range of a 32-bit number.
qint32 leadingWhole(QStringView text)
{
    // nearbyint uses the current rounding mode, which is round-to-nearest-even by default: 2.5
    // gives 2 and 3.5 gives 4.
    const double v = std::nearbyint(vtext::val(text));
    // Values beyond the 32-bit range are clamped instead of converted, so a value of 1e12 gives
    // 2147483647.
    if (v >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (v <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(v);
}

} // namespace

ElementStyle ParsujElement(const QString &text)
{
    ElementStyle s;
    if (text.isEmpty())
        return s;
    QStringView rest(text);
    // The three flags are read in this order, so each comma moves reading on to the next flag. For
    // example, "1,0,1" sets bold to 1 and italic to 0, then finds no comma in "1", so underline
    // and colour stay 0.
    int *flags[] = { &s.bold, &s.italic, &s.underline };
    for (int *flag : flags) {
        const qsizetype comma = rest.indexOf(u',');
        if (comma < 0)
            return s;
        *flag = leadingWhole(rest.left(comma));
        rest = rest.mid(comma + 1);
    }
    // The colour is read only after all three commas are found, and it takes the leading number of
    // everything that is left.
    s.colour = leadingWhole(rest);
    return s;
}

QString ElementText(const ElementStyle &s)
{
    // Produces the format ParsujElement reads, so a style written here reads back unchanged.
    return QStringLiteral("%1,%2,%3,%4").arg(s.bold).arg(s.italic).arg(s.underline).arg(s.colour);
}

const std::array<StylElement, 13> &StylElements()
{
    // The array is built once; its order is the element list's order.
    static const std::array<StylElement, 13> elements = { {
        { "Nagłówek raportu", "RapEleNaglowek", &StylRaportu::RapEleNaglowek },
        { "Identyfikator raportu", "RapEleIdentRap", &StylRaportu::RapEleIdentRap },
        { "Tytuł raportu", "RapEleTytulRap", &StylRaportu::RapEleTytulRap },
        { "Podtytuł raportu", "RapElePodtytul", &StylRaportu::RapElePodtytul },
        { "Filtr - warunek", "RapEleFiltrRap", &StylRaportu::RapEleFiltrRap },
        { "Nagłowki kolumn", "RapEleNagKolum", &StylRaportu::RapEleNagKolum },
        { "Pola tekstowe tabeli", "RapElePoleText", &StylRaportu::RapElePoleText },
        { "Pola liczbowe tabeli", "RapElePoleNume", &StylRaportu::RapElePoleNume },
        { "Pola daty tabeli", "RapElePoleData", &StylRaportu::RapElePoleData },
        { "Pola sum", "RapElePoleSuma", &StylRaportu::RapElePoleSuma },
        { "Pola uwag", "RapElePoleUwag", &StylRaportu::RapElePoleUwag },
        { "Opisy pól", "RapElePoleOpis", &StylRaportu::RapElePoleOpis },
        { "Pola, teksty inne", "RapElePoleInne", &StylRaportu::RapElePoleInne },
    } };
    return elements;
}

StylRaportu StylStandardValues()
{
    StylRaportu s;
    s.RapStandard = QStringLiteral("1");
    s.RapRamStyl = 1;
    s.RapRamGrub = 0;
    s.RapRamKolLini = 0;
    s.RapRamKolTla = 16777215;
    s.RapRamCien = 0;
    s.RapLogoMiejsce = QStringLiteral("Lewy");
    s.RapLogoRamka = 0;
    s.RapLogoCien = 0;
    s.RapLogoKolRamki = 0;
    s.RapLinieStyl = 1;
    s.RapLinieKolor = 0;
    // Sets all thirteen elements to plain through their member pointers; the three bold ones are
    // overwritten on the next line, so that line must stay after the loop.
    for (const StylElement &e : StylElements())
        s.*e.field = QStringLiteral("0,0,0,0");
    s.RapEleIdentRap = s.RapEleTytulRap = s.RapEleNagKolum = QStringLiteral("1,0,0,0");
    return s;
}

qint32 StylFrameColour(qint32 controlValue)
{
    // Only the value 1 is replaced, by the fixed unsigned constant converted to qint32; every
    // other value passes through unchanged.
    return controlValue == 1 ? qint32(0x80000006u) : controlValue;
}
