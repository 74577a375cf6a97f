#pragma once
// Sales document kinds: their codes in the order every selector lists them, their Polish names,
// the kinds a register admits, and a product's editing permissions on a document line.

#include <QString>
#include <QStringList>

#include <functional>

namespace vui {
class KelCombo;
}

// "FVAT", "KFVAT", "FWDT", "KFWDT", "FVNP", "KFVNP", "FPRO", "NOTA".
const QStringList &DokumentKody();
QString DokumentNazwa(const QString &kod);
// The codes a register's Dokumenty text admits: whole codes, never a code found inside another
// ("KFVAT" does not admit "FVAT").
QStringList DokumentyRejestru(const QString &dokumenty);
void DokumentyComboWczytaj(const QString &dokumenty, vui::KelCombo &combo, const QString &wszystkie,
                           bool tylkoKody);
// Answers whether the product's name may be edited on a line; unitEditable whether its unit may.
bool ProduktEdycjaFlagi(qint32 indpro, bool &unitEditable);

// Opens the payments window for a document of the current register when the clicked column is
// "Zapłacono" or "Do zapłaty". The window belongs to the document editor's part of the program,
// which installs its opener here (register key, kind, number); until then nothing opens.
using RozliczOkno = std::function<void(qint32 indrsp, const QString &kind, const QString &number)>;
void RozliczPokazUstaw(RozliczOkno opener);
void RozliczPokaz(const QString &caption, const QString &kind, const QString &number);
