#pragma once
// What the print benchmarks share: one print run as the print dialog hands it over (record
// source or a given query, design, style, fields, laid-out pages), the parameters of a mask set
// by label, and the peak resident memory of the process.

#include "../tests/reports/smalldialog.h"
#include "core/connection.h"
#include "platform/report/report.h"
#include "reports/catalogue.h"
#include "reports/designs.h"
#include "reports/fields.h"
#include "reports/sources.h"
#include "reports/style.h"

#include <QFile>

#include <memory>

namespace bench {

// The report set of a mask with parameter values by label (text as the grid shows it: a register
// by its name when registerName is given).
inline void reportSet(SmallPrintDialog &dlg, const QString &mask,
    const QList<std::pair<QString, QVariant>> &values, const QString &registerName = QString())
{
    RepTemplateClear(dlg);
    dlg.MasSzab = mask;
    RepTemplateList(dlg);
    for (auto &p : RepParams())
        for (const auto &[label, value] : values)
            if (p.Nazwa == label) {
                p.Wartosc = value;
                p.Tekst = label == QLatin1String("Rejestr") && !registerName.isEmpty()
                    ? registerName
                    : value.toString();
            }
}

// One print run: record source (or the given query), design, style, fields, pages; nullptr when
// the fields could not be filled.
inline std::shared_ptr<report::PageModel> printRun(
    SmallPrintDialog &dlg, const QString &templ, const QString &sql = QString())
{
    QStringList lines;
    QString filter;
    RepSource src;
    if (sql.isEmpty())
        src = RepRecordSource(dlg, templ, lines, filter);
    else
        src.sql = sql;
    auto r = RepObject(templ);
    if (!src.sql.isEmpty())
        r->setData(BaseDatabase.openRecordset(src.sql, src.params));
    if (lines.isEmpty())
        RepHeaderLines(BaseDatabase, lines, QString(), QVariant(), false);
    // The style as the print dialog holds it: read once per database, not per run.
    StylRaportu &style = RapStyl();
    if (style.RapStandard.isEmpty())
        RepStyleRead(style);
    const bool landscape = r->page().orientation == report::Orientation::Landscape;
    // The comment line is the template's title in the list, as the print dialog passes it.
    const QString comments = RepTemplateTitles().value(int(dlg.designs().indexOf(templ)));
    RepSetStyle(*r, style, lines, filter, comments,
        landscape ? QStringLiteral("A4<->") : QStringLiteral("A4"), QVariant(), true);
    bool powtorz = false;
    if (!RepFieldsFill(dlg, *r, templ, QStringLiteral("Podglad"), powtorz))
        return nullptr;
    return r->layout();
}

// A line of /proc/self/status in kB: "VmHWM" the peak resident memory, "VmRSS" the current.
inline long statusKb(const QByteArray &key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toLong();
    return 0;
}

// The peak resident memory in kB since the start or the last resetPeakRss.
inline long peakRssKb()
{
    return statusKb("VmHWM");
}

// Starts the peak over from the present resident memory.
inline void resetPeakRss()
{
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly))
        reset.write("5");
}

} // namespace bench
