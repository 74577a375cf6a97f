#pragma once
// The invoices the save driver stores, made as the editor makes them, without widgets: the buyer
// and the products read from the database (what the pickers would hand over), each line computed
// by the line editor's rules (linecalc.h) and written as its cells (amounts.h), the totals by the
// editor's footer computation (totals.h), and the request the editor's save gives
// (savedocument.h) with the input of the checks before saving (savechecks.h).
//
// The remarks of every document carry kMarker and the station's name, so the checks of the
// two-workstation test and the crash script find the driver's documents among the sample ones.

#include "main_window/workingstate.h"
#include "platform/db/database.h"
#include "sales_document/savechecks.h"
#include "sales_document/savedocument.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace savedriver {

inline const QString kMarker = QStringLiteral("velonis-savedriver");

struct Buyer {
    qint32 indkon = 0;
    QString nazwa;
    QString adres;
    QString identyfikator;
};

struct Product {
    qint32 indpro = 0;
    QString symbol;
    QString nazwa;
    QString indjed;
    QString indvat;
    QString indksp;
    QString symksp;
    double cenanet = 0;
    double cenabr = 0;
    double stawka = 0; // the rate's percentage (swvat.wartosc)
};

// What the invoices are made of: the buyers, the products with a VAT rate and a price, and the
// register's start values of a new document (kind, payment form, days, term, currency).
struct Catalogue {
    QList<Buyer> buyers;
    QList<Product> products;
    QString inddok;
    std::optional<qint32> indfpl;
    QString dni;
    QString terPlat;
    QString indwal;
};

// Reads the catalogue for the register; throws dao::Error. Empty buyers or products: nothing can
// be made (the caller says so).
Catalogue readCatalogue(dao::Database &db, qint32 indrsp);

// New invoice number serial (0, 1, ...) of the station with the given number of lines, issued on
// date into the current register (SpRejestrBiezacy): the buyer and the products taken in turn,
// quantities 1 to 5.
salesdoc::SaveRequest invoice(
    const Catalogue &catalogue, const QString &station, int serial, int lines, const QDate &date);

// The checks' view of a request, as the editor's save fills it from its controls.
salesdoc::SaveCheckInput checkInput(const salesdoc::SaveRequest &req);

} // namespace savedriver
