#pragma once
// PUBLIC INTERFACE of the reporting core (the style editor and the export dialog build on it:
// keep these declarations stable).
//
// The report style: one record shared by every print-out of a database, kept in dbpar under one
// key per field so that every workstation prints alike; applying it (with the printer, paper,
// margins, company header lines, logo, title, filter text and identifier) to a loaded design;
// and the company header lines the record sources hand to the print run.
//
// Colours are Windows RGB values held as numbers; 1 means "no colour chosen" and leaves the
// design's colour. A font description is "bold,italic,underline,colour" (each flag on when 1).

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

namespace dao {
class Database;
}
namespace report {
class Report;
struct ReportObject;
} // namespace report

// The style record; fields in the order of their dbpar keys (the key is the field's name).
struct StylRaportu {
    QString RapStandard; // "1" standard look, "0" own style; empty until first read
    qint16 RapRamStyl = 1; // header frame line style: 0 none, 1 solid, 3 dashed, 4 dotted
    qint16 RapRamGrub = 0; // header frame thickness in twips (0 hairline ... 70); solid only
    qint32 RapRamKolLini = 0; // header frame line colour
    qint32 RapRamKolTla = 16777215; // header frame fill colour
    qint16 RapRamCien = 0; // header frame shadow: 1 yes
    QString RapLogoMiejsce = QStringLiteral("Lewy"); // "Lewy", "Prawy", "" (no logo)
    qint16 RapLogoRamka = 0; // logo border line style: 1 solid frame, 0 none
    qint16 RapLogoCien = 0; // logo shadow: 1 yes
    qint32 RapLogoKolRamki = 0; // logo frame colour
    qint16 RapLinieStyl = 1; // every other line, box and field border: 0 hides them
    qint32 RapLinieKolor = 0; // their colour
    QString RapEleNaglowek; // fonts per element kind (empty: as designed)
    QString RapEleIdentRap;
    QString RapEleTytulRap;
    QString RapElePodtytul;
    QString RapEleFiltrRap;
    QString RapEleNagKolum;
    QString RapElePoleText;
    QString RapElePoleNume;
    QString RapElePoleData;
    QString RapElePoleSuma;
    QString RapElePoleUwag;
    QString RapElePoleOpis;
    QString RapElePoleInne;
};

// The 25 dbpar keys in record order, with their defaults as stored text.
struct RepStyleKey {
    const char *key;
    const char *defaultText;
};
const std::array<RepStyleKey, 25> &RepStyleKeys();

// The program's style in memory. It belongs to the database it was read from: once another
// database is open its RapStandard reads empty, so the next print reads the style again.
// RepStyleForget empties it at once.
StylRaportu &RapStyl();
void RepStyleForget();

// Reads every field from dbpar (a missing key is created with its default); a value that does not
// convert to a number leaves that field as it was. Never reports.
void RepStyleRead(dao::Database &db, StylRaportu &style);
// Saves RapStandard, and the other 24 fields only when it is "0". Each save independent; a
// database open read-only is left untouched. Never reports.
void RepStyleSave(dao::Database &db, const StylRaportu &style);
// The same on the open database (BaseDatabase).
void RepStyleRead(StylRaportu &style);
void RepStyleSave(const StylRaportu &style);
// As RepStyleSave, but of the 24 style keys only those whose value differs from read (the style
// as read when the editing began): another station's change to a field this one left alone
// stays, and so does a stored text this program cannot read. RapStandard is always written.
void RepStyleSaveChanged(const StylRaportu &style, const StylRaportu &read);

// Prepares a loaded, bound design: printer, orientation ("<->" in paper: landscape), stored
// margins (standard flag 0: left/top/bottom as stored, right 25 mm less left, never negative),
// footer, header lines, style, logo, comments (title), filter text, identifier. Failures are
// reported under "RepSetStyle"; steps after the failure are skipped. printer is the printer the
// job goes to, whose stored margins apply (a print from the preview may choose another one);
// empty: the current printer.
void RepSetStyle(report::Report &rep, StylRaportu &style, const QStringList &headerLines,
    const QString &filter, const QString &comments, const QString &paper,
    const QVariant &identifier, bool withoutLogo, const QString &printer = QString());
// Applies the own style to every object (reports under "RapSetElement").
void RapSetElement(report::Report &rep, StylRaportu &style, bool withoutLogo);
// Moves every "nag" field or text to left 120 (reports under "RapWithoutLogo").
void RapWithoutLogo(report::Report &rep);
// Applies one font description "bold,italic,underline,colour"; empty changes nothing.
void RapSetFont(report::ReportObject &object, const QString &description);

// The element font of an object's name (by its first three letters, "rapFiltr", "rapIdent").
QString RepElementFont(const StylRaportu &style, const QString &objectName);

// The footer text of every report: "BRL Velonis VAT - " and the web address.
QString RepFooterText();

// Header lines: element 0 unused; 1..3 the company's header lines, and for kind "dokument" (or
// "rejestr45") 4 bank, 5 account number, 6 tax number ("NIP: ", or "NIP UE: " + NIPU with euFlag
// for an identifier beginning with digits; as stored otherwise). Every step independent; never
// reports.
void RepHeaderLines(dao::Database &db, QStringList &lines, const QString &kind,
    const QVariant &bankAccountKey, bool euFlag);
