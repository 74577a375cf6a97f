/*
 * Looks up a design's sections, objects, data fields and groups by case-insensitive name, gives
 * the portrait size in twips of the named papers, and converts colours to and from the Windows RGB
 * layout. The const and non-const lookups share one template each, so both search in the same
 * order and return the first match.
 */
#include "platform/report/design.h"

namespace report {

namespace {

template <typename D, typename O> O *findObjectIn(D &design, QStringView name)
{
    // An empty name finds nothing, so an unnamed object or section is never returned as a match.
    if (name.isEmpty())
        return nullptr;
    for (auto &s : design.sections)
        for (auto &o : s.objects)
            if (o.name.compare(name, Qt::CaseInsensitive) == 0)
                return &o;
    return nullptr;
}

template <typename D, typename S> S *findSectionIn(D &design, QStringView name)
{
    if (name.isEmpty())
        return nullptr;
    for (auto &s : design.sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

} // namespace

ReportObject *Design::findObject(QStringView name)
{
    return findObjectIn<Design, ReportObject>(*this, name);
}

const ReportObject *Design::findObject(QStringView name) const
{
    return findObjectIn<const Design, const ReportObject>(*this, name);
}

Section *Design::findSection(QStringView name)
{
    return findSectionIn<Design, Section>(*this, name);
}

const Section *Design::findSection(QStringView name) const
{
    return findSectionIn<const Design, const Section>(*this, name);
}

const DataField *Design::findField(QStringView name) const
{
    for (const DataField &f : fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

int Design::groupIndex(QStringView name) const
{
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QSize paperSize(const QString &paper)
{
    // millimetres to twips: mm / 25.4 * 1440
    const auto mm = [](double w, double h) {
        // A4 gives 210 / 25.4 × 1440 = 11905.5, rounded to 11906, and 297 mm gives 16838, the
        // PageSetup defaults.
        return QSize(qRound(w / 25.4 * 1440), qRound(h / 25.4 * 1440));
    };
    if (paper.compare(u"A4", Qt::CaseInsensitive) == 0)
        return mm(210, 297);
    if (paper.compare(u"A3", Qt::CaseInsensitive) == 0)
        return mm(297, 420);
    if (paper.compare(u"A5", Qt::CaseInsensitive) == 0)
        return mm(148, 210);
    if (paper.compare(u"B5", Qt::CaseInsensitive) == 0)
        return mm(176, 250);
    // Letter is 8.5 × 11 inches and Legal 8.5 × 14, exact in twips.
    if (paper.compare(u"Letter", Qt::CaseInsensitive) == 0)
        return QSize(12240, 15840);
    if (paper.compare(u"Legal", Qt::CaseInsensitive) == 0)
        return QSize(12240, 20160);
    return QSize();
}

QColor colorFromWin(qint64 rgb)
{
    // The red byte is the lowest: 0x0000FF gives pure red. Bits above the blue byte are ignored.
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

qint64 colorToWin(const QColor &color)
{
    // Alpha is dropped: QColor(255, 128, 0) gives 0x0080FF.
    return qint64(color.red()) | (qint64(color.green()) << 8) | (qint64(color.blue()) << 16);
}

} // namespace report
