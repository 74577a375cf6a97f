#pragma once
// The working state: the current sales register (copied from its swrsp row), the current month,
// the sibling programs present in the open database and the month display format. Every other part
// of the program reads it; only these procedures write it.

#include "main_window/numbering.h"

#include <QString>

struct SpRejestr {
    qint32 Indrsp = 0;
    QString Nazwa;
    QString Indwal;
    QString Dokumenty;
    QString Oznaczenie;
    QString PodstawaVAT;
    QString SposobVAT;
    bool MiesiacVAT = false;
    bool NumEdycja = false;
    bool NumAuto = false;
    bool NumMiesieczna = false;
    qint32 KasaIndrka = 0;
    qint32 KasaKPIndopk = 0;
    qint32 KasaKWIndopk = 0;
    bool KasaAutoMod = false;
    QString KasaWaluta;
    NumeracjaRejestru Numeracja;
};

// The current register (SpRejestrIndrsp ... as fields of one record).
extern SpRejestr SpRejestrBiezacy;
extern qint16 OkresMiesiac;
extern qint16 OkresRok;
extern bool ProgramZM;
extern bool ProgramMG;
extern bool ProgramTR;
extern bool ProgramKasa;
extern bool ProgramKB;
extern QString MiesiacFormat;
inline const QString ProgramKod = QStringLiteral("FA");

void BaseOpenPrg();
void RejestrComboWczytaj();
// The register selector offers nothing and no register is current, without a query: the state
// while nobody knows which registers the user may see (his read failed, the file is held). The
// selector's query offers nothing either until it is filled again for a user read.
void RejestrWyczysc();
void OdczytSpRejestr();
void RejestrOdswiez();
void RejestrZmiana();
void OkresZmiana();
// True when there is a current register. Otherwise false, after offering the register wizard
// to a user who may define a register, or telling any other user who can (RejestrWymaganyKto).
bool RejestrWymagany();
QString RejestrWymaganyKto();
QString FormatMiesiac();
// The same, from a given locale's short-date pattern and separator (the testable core).
QString FormatMiesiacZ(const QString &shortDatePattern, const QString &separator);
QString RejestrSposobVAT(qint32 registerKey, QString &sposobVAT);
QString RejestrZMPodstawaVAT(qint32 registerKey);

// The list SQL of the selectors.
inline const QString RejestrComboSql = QStringLiteral("SELECT indrsp, nazwa FROM swrsp ORDER BY nazwa");
inline const QString OkresComboSql =
    QStringLiteral("SELECT miesiac || '.' || rok, substr('0' || miesiac || '.' || rok, -7) FROM dboko "
                   "ORDER BY rok DESC, miesiac DESC");
