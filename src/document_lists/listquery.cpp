/*
 * Builds the quick filter's conditions one selector at a time: each call with a value adds its "?"
 * condition, its bound value and its description part, in call order, and zamknij joins them;
 * UserWarunek then appends the stored filter's text unchanged.
 */
#include "document_lists/listquery.h"

bool MaWartosc(const QVariant &v)
{
    return v.isValid() && !v.isNull() && !v.toString().isEmpty();
}

void ListaWarunki::rowne(const ListaWybor &v, const char *field, const char *opisPola)
{
    if (!MaWartosc(v.value))
        return;
    conditions << QString::fromLatin1(field) + QStringLiteral(" = ?");
    params << v.value;
    opis += QString::fromUtf8(opisPola) + v.text + QStringLiteral("; ");
}

void ListaWarunki::okres(qint32 miesiac, qint32 rok)
{
    if (miesiac <= 0 || rok <= 0)
        return;
    conditions << QStringLiteral("fadok.miesiac = ?") << QStringLiteral("fadok.rok = ?");
    params << miesiac << rok;
    opis += QStringLiteral("Okres obliczeniowy = %1.%2; ").arg(miesiac).arg(rok);
}

ListaWarunki &ListaWarunki::zamknij()
{
    where = conditions.join(QStringLiteral(" AND "));
    return *this;
}

void UserWarunek(vui::QuerySpec &q, const QString &userWhere, const QVariantList &userParams)
{
    if (userWhere.isEmpty())
        return;
    q.where += userWhere;
    q.params += userParams;
}
