#pragma once
// What the document lists' queries build the same way, without a window: a selector's state, the
// quick filter's conditions in their fixed order with their bound values and their description,
// and the stored filter's condition after them.

#include "platform/ui/gridquery.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// Whether a chosen value counts (Null, invalid and an empty text do not).
bool MaWartosc(const QVariant &v);

// A selector's state: its value (Null or empty: no condition) and the text it shows.
struct ListaWybor {
    QVariant value;
    QString text;
};

// The quick filter's conditions: " AND "-joined into where by zamknij, each with "?" for its
// value, and the description ("Dokument = FVAT; Okres obliczeniowy = 11.2024; ").
struct ListaWarunki {
    QString where;
    QVariantList params;
    QString opis;
    QStringList conditions;

    // field = the selector's value, described as opis followed by its text; nothing without one.
    void rowne(const ListaWybor &v, const char *field, const char *opis);
    // The document's period when both are above 0; every month otherwise.
    void okres(qint32 miesiac, qint32 rok);
    ListaWarunki &zamknij();
};

// Appends the stored filter's condition (beginning " And ") and its values to the query.
void UserWarunek(vui::QuerySpec &q, const QString &userWhere, const QVariantList &userParams);
