#pragma once
// What the program remembers between runs outside the database: the settings keys shared by
// the suite and the program's own key, the database shortlist entries, printer margins, report
// choices, the settings held in memory for the run and the settings cache written back at exit.
//
// The keys live in the per-user store (platform/settings). A key path is relative to the
// user's store root and split on "\"; a "key handle" of the primitive operations is simply the
// key's path. Names of keys and values compare ignoring letter case.
//
// Values: the program writes only strings. A stored empty text is a value like any other and
// reads as "" (present); the store has no form of a string without length, so "stored with
// length zero" cannot occur. A 32-bit number value reads as the decimal text of the signed
// number; values of any other kind read as missing.
//
// Failures: the primitive operations (RegValueQuery ... RegRead) trap nothing: a failure of the
// store file throws vsettings::Error to the caller's trap (RegValueQuery alone reports a value
// it cannot read as missing). Refusals (missing key or value, a key that still has subkeys) are
// results, not failures. The key and settings operations (RegPakietKeyCreate ...
// RegParProgSaveAll) trap their own failures, report them through ErrorReport under their own
// name and return; what they wrote before the failure stays written.

#include <QString>
#include <QStringList>
#include <QVariant>

// Fixed keys.
inline const QString RegKeyPakiet = QStringLiteral("SOFTWARE\\Kelva Software\\Brelmont");
inline const QString RegKeyBazy = QStringLiteral("SOFTWARE\\Kelva Software\\Brelmont\\Bazy danych");
inline const QString RegKeyFiltry = QStringLiteral("SOFTWARE\\Kelva Software\\Brelmont\\Filtry");
inline const QString RegKeyRaporty = QStringLiteral("SOFTWARE\\Kelva Software\\Brelmont\\Raporty");
inline const QString RegKeyDrukarki
    = QStringLiteral("SOFTWARE\\Kelva Software\\Brelmont\\Drukarki");
inline const QString RegKeyDravik
    = QStringLiteral("SOFTWARE\\Kelva Software\\Brelmont\\Dravik bazy");

// The program title that names the program key (a second running copy's window title differs;
// the key does not).
inline const QString RegProgramTitle = QStringLiteral("Velonis VAT");

// Value "Kolor tla" of the program key and its default, the system's info-background colour.
inline const QString RegKolorTlaName = QStringLiteral("Kolor tla");
inline const QString RegKolorTlaDefault = QStringLiteral("-2147483624");

// Status codes of RegValueQuery and RegValueSet.
constexpr qint32 RegStatusOk = 0;
constexpr qint32 RegStatusNotFound = 2; // the key or the value is missing
constexpr qint32 RegStatusIoFailed = 1016; // the store could not be read

// Value types of RegValueSet (numbered like the registry's).
constexpr qint32 RegTypeString = 1;
constexpr qint32 RegTypeDWord = 4;

// The settings held in memory for the run, filled at start by RegPakietKeyCreate and
// RegPakietKeyOpen (KolorTla by the start-up's colour reading) and changed afterwards only by
// the program-parameters dialog. Texts not yet read are empty.
struct Settings {
    QString ProgramKey = RegKeyPakiet + QLatin1Char('\\') + RegProgramTitle;
    QString FolderBaza;
    QString FolderArchiwum;
    QString FolderRoboczy;
    QString FolderPomoc;
    QString FolderDokumenty;
    QString FolderRaport;
    QString FolderPakiet;
    QString OpcjaPopraw2Click;
    QString OpcjaNieZamykaj;
    QString OpcjaBezMAPI;
    QString OpcjaAutoRefresh;
    QString OpcjaCzcionkaKartoteki;
    QString OpcjaCzcionkaSlownika;
    QString OpcjaRozmiarMDI;
    QString KolorTla;
    // The settings cache: names and values in order of first use; names compare exactly.
    QStringList ParNames;
    QStringList ParValues;
};

// The run's settings (one instance per process).
Settings &RegSettings();
// Forgets the run's settings and cache, as before start (for tests and a restart of the core).
void RegSettingsReset();

// ---- primitive operations ----------------------------------------------------------------------

// Reads one value: a QString, a qint32 (32-bit number) or an invalid QVariant (missing). Returns
// RegStatusOk when the value exists, else RegStatusNotFound or RegStatusIoFailed.
qint32 RegValueQuery(const QString &key, const QString &valueName, QVariant &value);
// Writes one value of type RegTypeString or RegTypeDWord into an existing key; any other type
// writes nothing and returns RegStatusOk. RegStatusNotFound when the key is missing.
qint32 RegValueSet(
    const QString &key, const QString &valueName, qint32 type, const QVariant &value);
// Creates the key with every missing level, or leaves it as it is.
void RegKeyCreate(const QString &keyPath);
// Deletes one subkey (a name or a relative path below the parent) that has no subkeys of its
// own. False when it is missing or still has subkeys.
bool RegKeyDelete(const QString &parentPath, const QString &subkeyName);
// Writes a value into an existing key; writes nothing when the key is missing.
void RegKeyValueSet(
    const QString &keyPath, const QString &valueName, const QVariant &value, qint32 type);
bool RegKeyExists(const QString &keyPath);
// The value as RegValueQuery gives it; an invalid QVariant when the key or the value is missing.
QVariant RegKeyValueQuery(const QString &keyPath, const QString &valueName);
// True when the key has at least one subkey; names then receives them (natural order, see
// vsettings::Store::subkeys). Otherwise names is left untouched.
bool RegSubkeysList(const QString &keyPath, QStringList &names);
// Deletes the key and everything below it. True when the parent is missing (nothing to delete)
// or the key was deleted; False when the parent exists but the key does not.
bool RegKeyDeleteTree(const QString &parentPath, const QString &keyName);
// Creates the key path when missing and writes the text as a string value.
void RegSave(const QString &keyPath, const QString &valueName, const QString &text);
// The stored value as text (a number as its decimal text). A missing value is written with the
// default when its key exists, and the default returned; a missing key is not created.
QString RegRead(const QString &keyPath, const QString &valueName, const QString &defaultText);

// ---- key and settings operations
// -----------------------------------------------------------------

// Forms ProgramKey, creates the standing keys and starts the settings cache.
void RegPakietKeyCreate();
// Reads the settings held in memory from the program key (missing values are written with their
// defaults) and writes "Wersja".
void RegPakietKeyOpen();
// Tells the user, once, that the settings file was damaged: the store kept it under another name
// (given in the message) and started anew. Nothing when that has not happened.
void RegDamageNotice();
// Writes the seven folder settings into the program key and into the package key.
void RegPakietKeySave();
// Writes the shortlist entry of a database with its default maintenance schedule.
void RegBaseKeySave(const QString &entryName, const QString &databasePath);
// Moves a shortlist entry to a new name, keeping its switches, intervals and folders.
void RegBaseKeyRename(const QString &oldName, const QString &newName, const QString &databasePath);
// Writes the margins (millimetres) of one printer and template width (the template's paper
// text, "A4" or "A4<->").
void RegPrintKeySave(const QString &printer, const QString &templateWidth, qint16 standard, qint16 top,
    qint16 bottom, qint16 left);
// Reads the margins, defaults 1, 15, 15, 20; True when the key existed before the call.
bool RegPrintKeyRead(const QString &printer, const QString &templateWidth, qint16 &standard, qint16 &top,
    qint16 &bottom, qint16 &left);
// Writes one report choice under the report's key.
void RepReportKeySave(const QString &report, const QString &valueName, const QString &text);
// The stored report choice, or "".
QString RegReportKeyRead(const QString &report, const QString &valueName);
// The setting's value through the cache (first read comes from the program key).
QString RegParProgRead(const QString &name, const QString &defaultText);
// Changes or adds the setting in the cache only.
void RegParProgSave(const QString &name, const QString &text);
// Writes the cache into the program key when "Zapisz przy wyjsciu" there is "1".
void RegParProgSaveAll();
