#pragma once
// What the price and VAT rate change wizards decide without a window: the walk through their
// pages, the titles and the summary of the check page, the new prices of one product, and the two
// changes on the database. The wizard windows (kreceny.h, krevat.h) call these.
//
// Rules kept here beyond a plain reading of the wizards:
// - A price that is not a finite number inside the range of a stored amount (a rule dividing by
//   zero, an overflow) fails the whole change instead of storing a saturated or zero price.
// - The gross sale price Cenabr is never touched: only the net prices, the purchase price, the
//   discount group and the three price levels change.
// - "(brak)" as the new discount group stores Null and makes the three levels equal to Cenanet,
//   as the product editor does for a product without a group.

#include "forms_common/records.h"
#include "platform/db/database.h"

#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

namespace kre {

inline const QString kStart = QStringLiteral("Start");
inline const QString kGrupa = QStringLiteral("Grupa");
inline const QString kSprawdz = QStringLiteral("Sprawdz");

// The walk shared by both wizards: "Start", "Grupa", the page of the chosen operation, "Sprawdz".
// From "Sprawdz" there is no next page (the change runs there); "Start" has no previous one. A
// page outside the walk stays where it is.
QString nextPage(const QString &page, const QString &operationPage);
QString previousPage(const QString &page, const QString &operationPage);

// ---- the price change -------------------------------------------------------------------------

enum class Operacja {
    Cenysp, // "Zmienić ceny sprzedaży"
    Cenyzak, // "Zmienić ceny zakupu"
    Rabat, // "Zmienić grupę rabatową"
};
// The page of an operation: "Cenysp", "Cenyzak", "Rabat".
QString operationPage(Operacja operacja);

// The five rules, in the order of their pages.
enum class Regula {
    SpSprzedaz, // Cenanet := Cenanet × (100 + p) / 100
    SpZakup, // Cenanet := Cenazak × (100 + p) / 100, only when Cenazak > 0
    ZakZakup, // Cenazak := Cenazak × (100 + p) / 100
    ZakSprzedaz, // Cenazak := Cenanet × (100 − p) / 100
    ZakSprzedaz2, // Cenazak := 100 × Cenanet / (100 + p)
};
Operacja operationOf(Regula regula);

// The title of a page of the price wizard ("Koniec": the closing panel).
QString cenyTitle(const QString &page);
// The title of a page of the VAT rate wizard.
QString vatTitle(const QString &page);
inline const QString kKoniec = QStringLiteral("Koniec");

// The check page's summary of the price wizard: three lines joined by CR LF. percentShown is the
// percentage as its box shows it; rabatShown the discount group combo's text.
QString cenySummary(Operacja operacja, Regula regula, const QString &grupaShown,
    const QString &percentShown, const QString &rabatShown);
// The check page's summary of the VAT rate wizard.
QString vatSummary(const QString &grupaShown, const QString &staraShown, const QString &nowaShown);

struct ZmianaCen {
    Operacja operacja = Operacja::Cenysp;
    Regula regula = Regula::SpSprzedaz; // the price operations' rule
    double procent = 0.0; // p of the rule
    QVariant grupa; // Indgpr of the products changed; Null: all products
    QVariant rabat; // the new discount group (Indgrb); Null: "(brak)"
};

// The rebate percentages of a discount group (0 for a missing group or an empty percentage).
using Rabaty = std::function<std::array<double, 3>(qint32 indgrb)>;

// What one product row becomes. A field left empty is not written.
struct NoweCeny {
    std::optional<double> cenazak;
    std::optional<double> cenanet;
    std::array<std::optional<double>, 3> poziomy;
    bool zmienGrupe = false;
    QVariant indgrb; // written when zmienGrupe
};

// The new values of one product from its stored Cenazak, Cenanet and Indgrb (Null or a number),
// computed in double in the written order. A Null price the rule starts from leaves its target
// as it is.
NoweCeny przelicz(const ZmianaCen &zmiana, const QVariant &cenazak, const QVariant &cenanet,
    const QVariant &indgrb, const Rabaty &rabaty);

// A computed price as it is stored: rounded to four decimals. A value that is not finite or lies
// beyond the range of a stored amount throws dao::Error (6, "Przepełnienie").
QVariant storedPrice(double value);

// Applies the change to the products inside one transaction on the workspace (db is its
// database): every row in key order is edited, checked (RstCheck "SWPRO", its message kept in
// notices) and saved. Answers true when every row was saved and the change committed; false when
// a row failed the check, after rolling everything back. Any failure rolls back and throws. A new
// net price takes its gross price along at the product's rate (prices::grossPrice).
bool ZmienCeny(dao::Workspace &workspace, dao::Database &db, const ZmianaCen &zmiana,
    DeferredNotices &notices);

// Gives every product of the group (Null: of all groups) whose VAT code is stara the code nowa;
// its net price stays and its gross price follows at the new rate (prices::grossPrice), all in
// one transaction; answers the number of products changed. Throws on failure.
qint64 ZmienStawkeVAT(
    dao::Database &db, const QVariant &grupa, const QString &stara, const QString &nowa);

} // namespace kre
