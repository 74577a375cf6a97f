#include "core/regstore.h"
#include "dravik/structure.h"
#include "platform/db/error.h"
#include "platform/db/files.h"
#include "platform/settings/store.h"

#include <QTextStream>

#include <cstdio>

namespace dravik {
namespace {

const QString kArgumentPrefix = QStringLiteral("A|");

void printError(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// The program waits for this value; a store that cannot be written leaves it waiting until
// its time runs out, which is all that can happen then.
void writeStatus(const QString &status)
{
    try {
        RegSave(RegKeyDravik, kStatusValue, status);
    } catch (const vsettings::Error &e) {
        printError(QStringLiteral("Nie można zapisać stanu aktualizacji w ustawieniach: %1")
                       .arg(e.description()));
    }
}

} // namespace

int runUpgradeCommand(const QString &argument, QTextStream &passwordInput)
{
    if (!argument.startsWith(kArgumentPrefix) || argument.size() == kArgumentPrefix.size()) {
        printError(QStringLiteral("Nieprawidłowy argument. Oczekiwano: A|ścieżka bazy danych."));
        writeStatus(kStatusError);
        return 2;
    }
    const QString path = argument.mid(kArgumentPrefix.size());
    try {
        // The password comes only for a protected file; nothing is read otherwise, so a caller
        // that writes nothing for an unprotected file never leaves the tool waiting.
        QString password;
        if (dao::probeFile(path) == dao::FileKind::Encrypted) {
            password = passwordInput.readLine();
            if (password.endsWith(QLatin1Char('\r')))
                password.chop(1);
        }
        createOrUpgrade(path, password);
    } catch (const dao::Error &e) {
        printError(QStringLiteral("Aktualizacja bazy %1 nie powiodła się. Błąd %2: %3")
                       .arg(path)
                       .arg(e.number())
                       .arg(e.description()));
        writeStatus(kStatusError);
        return 1;
    } catch (const std::exception &e) {
        printError(QStringLiteral("Aktualizacja bazy %1 nie powiodła się: %2")
                       .arg(path, QString::fromLocal8Bit(e.what())));
        writeStatus(kStatusError);
        return 1;
    }
    writeStatus(kStatusOk);
    return 0;
}

} // namespace dravik
