#include "core/regstore.h"

#include "core/errorreport.h"
#include "platform/settings/store.h"
#include "platform/ui/prompts.h"

#include <QDir>

#include <cmath>
#include <new>
#include <stdexcept>

namespace {

const QString kZapiszPrzyWyjsciu = QStringLiteral("Zapisz przy wyjsciu");
// Cache positions are 16-bit signed numbers.
constexpr qsizetype kCacheLimit = 32767;

// A run-time failure of this module's own (conversion, overflow), raised inside a trap.
struct RunError {
    qint32 number;
    QString description;
};

constexpr qint32 kErrOverflow = 6;
constexpr qint32 kErrOutOfMemory = 7;
constexpr qint32 kErrTypeMismatch = 13;
constexpr qint32 kErrInternal = 51;

// Runs body; a failure is recorded as the current error and reported under the procedure's
// name. True when body ran to its end.
template <typename Body> bool trapped(const char *procedure, Body &&body)
{
    try {
        body();
        return true;
    } catch (const vsettings::Error &e) {
        ErrorSet(e.number(), e.source(), e.description());
    } catch (const RunError &e) {
        ErrorSet(e.number, QStringLiteral("Velonis"), e.description);
    } catch (const std::bad_alloc &) {
        ErrorSet(kErrOutOfMemory, QStringLiteral("Velonis"), QStringLiteral("Brak pamięci."));
    } catch (const std::exception &e) {
        ErrorSet(kErrInternal, QStringLiteral("Velonis"),
            QStringLiteral("Błąd wewnętrzny programu (%1).").arg(QString::fromLocal8Bit(e.what())));
    }
    ErrorReport(QString::fromLatin1(procedure), QString());
    return false;
}

QString subkey(const QString &parent, const QString &name)
{
    return parent + QLatin1Char('\\') + name;
}

QString baseKey(const QString &entryName)
{
    return subkey(RegKeyBazy, entryName);
}

QString printKey(const QString &printer, const QString &templateWidth)
{
    return subkey(subkey(RegKeyDrukarki, printer), templateWidth);
}

// A stored margin to a 16-bit number: a decimal number (point or comma), rounded half to even.
qint16 toInt16(const QString &text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        throw RunError { kErrTypeMismatch, QStringLiteral("Niezgodność typów danych.") };
    const double r = std::nearbyint(d);
    if (r < -32768.0 || r > 32767.0)
        throw RunError { kErrOverflow, QStringLiteral("Przepełnienie.") };
    return static_cast<qint16>(r);
}

void cacheAppend(Settings &s, const QString &name, const QString &value)
{
    if (s.ParNames.size() >= kCacheLimit)
        throw RunError { kErrOverflow, QStringLiteral("Przepełnienie.") };
    s.ParNames.append(name);
    s.ParValues.append(value);
}

// The settings read at start: member, value name in the program key, default.
struct SettingDef {
    QString Settings::*member;
    const char *name;
    const char *defaultText;
};

const SettingDef kStartSettings[] = {
    { &Settings::FolderBaza, "Folder baza", "" },
    { &Settings::FolderArchiwum, "Folder archiwum", "" },
    { &Settings::FolderRoboczy, "Folder roboczy", "" },
    { &Settings::FolderPomoc, "Folder pomoc", "" },
    { &Settings::FolderDokumenty, "Folder dokumenty", "" },
    { &Settings::FolderRaport, "Folder raport", "" },
    { &Settings::FolderPakiet, "Folder pakiet", "" },
    { &Settings::OpcjaPopraw2Click, "Popraw2Click", "1" },
    { &Settings::OpcjaNieZamykaj, "Nie zamykaj", "0" },
    { &Settings::OpcjaBezMAPI, "Bez MAPI", "0" },
    { &Settings::OpcjaAutoRefresh, "Auto Refresh", "0" },
    { &Settings::OpcjaCzcionkaKartoteki, "Rozmiar czcionki kartoteki", "8" },
    { &Settings::OpcjaCzcionkaSlownika, "Rozmiar czcionki slownika", "8" },
    { &Settings::OpcjaRozmiarMDI, "Rozmiar MDI", "" },
};
constexpr int kFolderCount = 7; // the first entries of kStartSettings

// Values of a shortlist entry written with its default schedule; the path and the copy folder
// come from the caller and the settings.
struct EntryDefault {
    const char *name;
    const char *value; // nullptr: the database path (first) or FolderArchiwum
};

const EntryDefault kEntryDefaults[] = {
    { "Folder", nullptr },
    { "Aktywna", "1" },
    { "Defragmentacja", "0" },
    { "Defragmentacja potwierdz", "0" },
    { "Defragmentacja co dni", "30" },
    { "Defragmentacja data", "" },
    { "Kopia", "0" },
    { "Kopia potwierdz", "0" },
    { "Kopia co dni", "3" },
    { "Kopia data", "" },
    { "Kopia folder", nullptr },
};

// Values carried over when an entry moves to a new name, with the defaults they are read with
// (nullptr: FolderArchiwum).
const EntryDefault kEntryCarried[] = {
    { "Aktywna", "1" },
    { "Defragmentacja", "0" },
    { "Defragmentacja potwierdz", "0" },
    { "Defragmentacja co dni", "30" },
    { "Kopia", "0" },
    { "Kopia potwierdz", "0" },
    { "Kopia co dni", "3" },
    { "Kopia folder", nullptr },
    { "Replika", "0" },
    { "Replika folder", nullptr },
    { "Replika aktualizacja", "0" },
    { "Replika aktualizacja potwierdz", "0" },
    { "Replika zapis", "0" },
    { "Replika zapis potwierdz", "0" },
    { "Replika otworz", "0" },
};

void baseKeySave(const QString &entryName, const QString &databasePath)
{
    const Settings &s = RegSettings();
    const QString key = baseKey(entryName);
    RegKeyCreate(key);
    for (const EntryDefault &d : kEntryDefaults) {
        const QString name = QString::fromUtf8(d.name);
        QString value;
        if (d.value)
            value = QString::fromUtf8(d.value);
        else
            value = name == QLatin1String("Folder") ? databasePath : s.FolderArchiwum;
        RegSave(key, name, value);
    }
}

// Reads the values a moved entry keeps, in their order.
QStringList carriedValues(const QString &key)
{
    const Settings &s = RegSettings();
    QStringList values;
    for (const EntryDefault &d : kEntryCarried) {
        values.append(RegRead(key, QString::fromUtf8(d.name),
            d.value ? QString::fromUtf8(d.value) : s.FolderArchiwum));
    }
    return values;
}

void writeCarried(const QString &key, const QStringList &values)
{
    for (qsizetype i = 0; i < values.size(); ++i)
        RegSave(key, QString::fromUtf8(kEntryCarried[i].name), values[i]);
}

// The entry's name differs from the new one only in letter case, so both name one key: rename
// the key in place and rebuild its values as a move would leave them.
void baseKeyRenameInPlace(
    const QString &oldName, const QString &newName, const QString &databasePath)
{
    vsettings::Store &store = vsettings::store();
    const QString key = baseKey(oldName);
    const QStringList carried = carriedValues(key); // before the defaults overwrite them
    const QStringList parts = newName.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (!parts.isEmpty())
        store.renameKey(key, parts.last());
    baseKeySave(newName, databasePath);
    writeCarried(key, carried);

    // A moved entry holds nothing but what was written above ("Kopia dzienna" and the dates of
    // the last maintenance are not carried over).
    QStringList kept;
    for (const EntryDefault &d : kEntryDefaults)
        kept.append(QString::fromUtf8(d.name).toCaseFolded());
    for (const EntryDefault &d : kEntryCarried)
        kept.append(QString::fromUtf8(d.name).toCaseFolded());
    const QStringList names = store.valueNames(key).value_or(QStringList());
    for (const QString &name : names) {
        if (!kept.contains(name.toCaseFolded()))
            store.deleteValue(key, name);
    }
}

Settings &settingsInstance()
{
    static Settings s;
    return s;
}

} // namespace

Settings &RegSettings()
{
    return settingsInstance();
}

void RegSettingsReset()
{
    settingsInstance() = Settings();
}

// ---- primitive operations ----------------------------------------------------------------------

qint32 RegValueQuery(const QString &key, const QString &valueName, QVariant &value)
{
    value = QVariant();
    std::optional<vsettings::Value> stored;
    try {
        stored = vsettings::store().value(key, valueName);
    } catch (const std::exception &) {
        return RegStatusIoFailed; // a value that cannot be read is missing
    }
    if (!stored)
        return RegStatusNotFound;
    switch (stored->kind) {
    case vsettings::ValueKind::String:
        value = stored->string;
        break;
    case vsettings::ValueKind::DWord:
        value = static_cast<qint32>(stored->dword);
        break;
    default:
        break; // exists, but reads as missing
    }
    return RegStatusOk;
}

qint32 RegValueSet(const QString &key, const QString &valueName, qint32 type, const QVariant &value)
{
    vsettings::Value v;
    if (type == RegTypeString)
        v = vsettings::Value::fromString(value.toString());
    else if (type == RegTypeDWord)
        v = vsettings::Value::fromDWord(static_cast<quint32>(value.toLongLong()));
    else
        return RegStatusOk;
    return vsettings::store().setValue(key, valueName, v) ? RegStatusOk : RegStatusNotFound;
}

void RegKeyCreate(const QString &keyPath)
{
    vsettings::store().createKey(keyPath);
}

bool RegKeyDelete(const QString &parentPath, const QString &subkeyName)
{
    // An empty name would name the parent itself.
    if (subkeyName.split(QLatin1Char('\\'), Qt::SkipEmptyParts).isEmpty())
        return false;
    return vsettings::store().deleteKey(subkey(parentPath, subkeyName));
}

void RegKeyValueSet(
    const QString &keyPath, const QString &valueName, const QVariant &value, qint32 type)
{
    RegValueSet(keyPath, valueName, type, value);
}

bool RegKeyExists(const QString &keyPath)
{
    return vsettings::store().keyExists(keyPath);
}

QVariant RegKeyValueQuery(const QString &keyPath, const QString &valueName)
{
    QVariant value;
    RegValueQuery(keyPath, valueName, value);
    return value;
}

bool RegSubkeysList(const QString &keyPath, QStringList &names)
{
    const std::optional<QStringList> found = vsettings::store().subkeys(keyPath);
    if (!found || found->isEmpty())
        return false;
    names = *found;
    return true;
}

bool RegKeyDeleteTree(const QString &parentPath, const QString &keyName)
{
    if (!RegKeyExists(parentPath))
        return true;
    // An empty name would name the parent itself.
    if (keyName.split(QLatin1Char('\\'), Qt::SkipEmptyParts).isEmpty())
        return false;
    return vsettings::store().deleteTree(subkey(parentPath, keyName));
}

void RegSave(const QString &keyPath, const QString &valueName, const QString &text)
{
    RegKeyCreate(keyPath);
    RegKeyValueSet(keyPath, valueName, text, RegTypeString);
}

QString RegRead(const QString &keyPath, const QString &valueName, const QString &defaultText)
{
    const QVariant value = RegKeyValueQuery(keyPath, valueName);
    if (value.isValid())
        return value.typeId() == QMetaType::QString ? value.toString()
                                                    : QString::number(value.toInt());
    RegKeyValueSet(keyPath, valueName, defaultText, RegTypeString);
    return defaultText;
}

// ---- key and settings operations
// -----------------------------------------------------------------

void RegPakietKeyCreate()
{
    trapped("RegPakietKeyCreate", [] {
        Settings &s = RegSettings();
        s.ProgramKey = subkey(RegKeyPakiet, RegProgramTitle);
        RegKeyCreate(RegKeyPakiet);
        RegKeyCreate(RegKeyBazy);
        RegKeyCreate(RegKeyFiltry);
        RegKeyCreate(s.ProgramKey);
        RegKeyCreate(RegKeyRaporty);
        s.ParNames.clear();
        s.ParValues.clear();
        const QString value = RegRead(s.ProgramKey, kZapiszPrzyWyjsciu, QStringLiteral("0"));
        cacheAppend(s, kZapiszPrzyWyjsciu, value);
    });
}

void RegDamageNotice()
{
    const QString kept = vsettings::store().takeSetAside();
    if (kept.isEmpty())
        return;
    vui::msgBox(QStringLiteral("Plik ustawień programu był uszkodzony i nie mógł zostać odczytany. "
                               "Został zachowany jako: %1. Program rozpoczyna pracę z "
                               "ustawieniami domyślnymi.")
                    .arg(QDir::toNativeSeparators(kept)),
        vui::Buttons::Ok, vui::Icon::Exclamation);
}

void RegPakietKeyOpen()
{
    trapped("RegPakietKeyOpen", [] {
        Settings &s = RegSettings();
        for (const SettingDef &d : kStartSettings) {
            s.*d.member = RegRead(
                s.ProgramKey, QString::fromUtf8(d.name), QString::fromUtf8(d.defaultText));
        }
        RegSave(s.ProgramKey, QStringLiteral("Wersja"),
            QStringLiteral("%1.%2.%3")
                .arg(VELONIS_VERSION_MAJOR)
                .arg(VELONIS_VERSION_MINOR)
                .arg(VELONIS_VERSION_PATCH));
    });
}

void RegPakietKeySave()
{
    trapped("RegPakietKeySave", [] {
        const Settings &s = RegSettings();
        for (const QString &key : { s.ProgramKey, RegKeyPakiet }) {
            for (int i = 0; i < kFolderCount; ++i) {
                const SettingDef &d = kStartSettings[i];
                RegSave(key, QString::fromUtf8(d.name), s.*d.member);
            }
        }
    });
}

void RegBaseKeySave(const QString &entryName, const QString &databasePath)
{
    trapped("RegBaseKeySave", [&] { baseKeySave(entryName, databasePath); });
}

void RegBaseKeyRename(const QString &oldName, const QString &newName, const QString &databasePath)
{
    trapped("RegBaseKeyRename", [&] {
        if (vsettings::sameKeyPath(baseKey(oldName), baseKey(newName))) {
            baseKeyRenameInPlace(oldName, newName, databasePath);
            return;
        }
        // Any failure stops before the old entry is deleted, so the entry is never lost.
        baseKeySave(newName, databasePath);
        writeCarried(baseKey(newName), carriedValues(baseKey(oldName)));
        RegKeyDeleteTree(RegKeyBazy, oldName);
    });
}

void RegPrintKeySave(const QString &printer, const QString &templateWidth, qint16 standard, qint16 top,
    qint16 bottom, qint16 left)
{
    trapped("RegPrintKeySave", [&] {
        const QString key = printKey(printer, templateWidth);
        RegKeyCreate(key);
        RegSave(key, QStringLiteral("Standard"), QString::number(standard));
        RegSave(key, QStringLiteral("Margines gorny"), QString::number(top));
        RegSave(key, QStringLiteral("Margines dolny"), QString::number(bottom));
        RegSave(key, QStringLiteral("Margines lewy"), QString::number(left));
    });
}

bool RegPrintKeyRead(const QString &printer, const QString &templateWidth, qint16 &standard, qint16 &top,
    qint16 &bottom, qint16 &left)
{
    bool existed = false;
    trapped("RegPrintKeyRead", [&] {
        const QString key = printKey(printer, templateWidth);
        existed = RegKeyExists(key);
        standard = toInt16(RegRead(key, QStringLiteral("Standard"), QStringLiteral("1")));
        top = toInt16(RegRead(key, QStringLiteral("Margines gorny"), QStringLiteral("15")));
        bottom = toInt16(RegRead(key, QStringLiteral("Margines dolny"), QStringLiteral("15")));
        left = toInt16(RegRead(key, QStringLiteral("Margines lewy"), QStringLiteral("20")));
    });
    return existed;
}

void RepReportKeySave(const QString &report, const QString &valueName, const QString &text)
{
    trapped("RepReportKeySave", [&] {
        const QString key = subkey(RegKeyRaporty, report);
        RegKeyCreate(key);
        RegSave(key, valueName, text);
    });
}

QString RegReportKeyRead(const QString &report, const QString &valueName)
{
    QString result;
    trapped("RegReportKeyRead",
        [&] { result = RegRead(subkey(RegKeyRaporty, report), valueName, QString()); });
    return result;
}

QString RegParProgRead(const QString &name, const QString &defaultText)
{
    QString result;
    trapped("RegParProgRead", [&] {
        Settings &s = RegSettings();
        const qsizetype at = s.ParNames.indexOf(name);
        if (at >= 0) {
            result = s.ParValues.at(at);
            return;
        }
        result = RegRead(s.ProgramKey, name, defaultText);
        cacheAppend(s, name, result);
    });
    return result;
}

void RegParProgSave(const QString &name, const QString &text)
{
    trapped("RegParProgSave", [&] {
        Settings &s = RegSettings();
        const qsizetype at = s.ParNames.indexOf(name);
        if (at >= 0)
            s.ParValues[at] = text;
        else
            cacheAppend(s, name, text);
    });
}

void RegParProgSaveAll()
{
    trapped("RegParProgSaveAll", [] {
        const Settings &s = RegSettings();
        if (RegRead(s.ProgramKey, kZapiszPrzyWyjsciu, QStringLiteral("0")) != QLatin1String("1"))
            return;
        // The switch itself is never written back from the cache, wherever it stands in it.
        for (qsizetype i = 0; i < s.ParNames.size(); ++i) {
            if (s.ParNames.at(i) != kZapiszPrzyWyjsciu)
                RegSave(s.ProgramKey, s.ParNames.at(i), s.ParValues.at(i));
        }
    });
}
