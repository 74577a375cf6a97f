/*
 * Maps a template name to the report design it prints and loads a fresh copy of that design for
 * one run. RepDesignOf first checks the names that print a design of their own, then the paired
 * prefixes whose "1" and "2" variants share the "1" design. RepObject goes through RepDesignOf, so
 * an unknown name never reaches the loader.
 */
#include "reports/designs.h"

#include "core/trap.h"
#include "platform/report/report.h"

#include <QStringList>

QString RepDesignOf(const QString &name)
{
    static const QStringList own { QStringLiteral("rapDOKWD1"), QStringLiteral("rapDOKWD2"),
        QStringLiteral("rapDOKWZ1"), QStringLiteral("rapFADOK1"), QStringLiteral("rapFADOK2"),
        QStringLiteral("rapFADOK3"), QStringLiteral("rapFADOK4"), QStringLiteral("rapFAPOZ1"),
        QStringLiteral("rapFAPOZ2"), QStringLiteral("rapKOKON1"), QStringLiteral("rapSWKON1"),
        QStringLiteral("rapSWKON2"), QStringLiteral("rapSWKON3"), QStringLiteral("rapSWKON4"),
        QStringLiteral("rapWIPRO1"), QStringLiteral("rapSWPRO1"), QStringLiteral("rapSWPRO2"),
        QStringLiteral("rapSWPRO3"), QStringLiteral("rapSWKLA1"), QStringLiteral("rapSPKON1"),
        QStringLiteral("rapSPKON2"), QStringLiteral("rapSPKON3"), QStringLiteral("rapSPPRO1"),
        QStringLiteral("rapSPWYR1"), QStringLiteral("rapSPNAR1"), QStringLiteral("rapSPNAR2"),
        QStringLiteral("rapGRPRO1"), QStringLiteral("rapGRKON1"), QStringLiteral("rapSPNOT1") };
    // The variants ending in 2 print the design ending in 1.
    static const QStringList paired { QStringLiteral("rapDOKNP"), QStringLiteral("rapDOKBP"),
        QStringLiteral("rapDOKNS"), QStringLiteral("rapDOKBS"), QStringLiteral("rapWIKON") };
    if (own.contains(name))
        return name;
    // For example, "rapDOKNP2" matches "rapDOKNP" plus '2' and yields "rapDOKNP1". "rapDOKNP3"
    // matches neither variant and falls through to the empty result.
    for (const QString &p : paired)
        if (name == p + QLatin1Char('1') || name == p + QLatin1Char('2'))
            return p + QLatin1Char('1');
    return QString();
}

std::unique_ptr<report::Report> RepObject(const QString &name)
{
    const QString design = RepDesignOf(name);
    if (design.isEmpty())
        return nullptr;
    std::unique_ptr<report::Report> r;
    // A failed load is handed to Trapped with an empty procedure name and leaves r null. The
    // caller then gets nullptr, just as it does for an unknown name.
    Trapped(QString(),
        [&] { r = std::make_unique<report::Report>(report::Report::fromResource(design)); });
    return r;
}
