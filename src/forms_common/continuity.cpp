#include "forms_common/continuity.h"

#include "core/connection.h"
#include "platform/db/identifier.h"
#include "platform/db/sortkey.h"
#include "platform/text/vb.h"
#include "platform/ui/prompts.h"

#include <cmath>

namespace {

// The leading number of a document number; a Null or a text without digits counts as 0.
double sequenceValue(const QVariant &number)
{
    return number.isNull() ? 0.0 : vtext::val(number.toString());
}

} // namespace

CiagloscStan CiagloscSprawdz(const QString &table, const QString &keyField, qint32 registerKey,
    const QString &month, qint32 year, bool monthlyNumbering, const QString &number)
{
    Q_UNUSED(monthlyNumbering); // the pair rule is the same for monthly and yearly numbering
    CiagloscStan stan;
    const double monthValue = vtext::val(month);
    if (monthValue * year <= 0)
        return stan;
    const bool ok = TrappedDeferred(QStringLiteral("CiagloscNumeracji"), stan.notices, [&] {
        // The number's value as the document table's index on the register's month holds it,
        // so the month is read in order without a sort.
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT numer FROM %1 WHERE %2 = ? AND rok = ? AND miesiac = ? "
                           "ORDER BY %3")
                .arg(dao::plainIdentifier(table), dao::plainIdentifier(keyField),
                    dao::numberValueSql(QStringLiteral("Numer"))),
            { registerKey, year, qint64(std::llround(monthValue)) });
        if (rs.eof())
            return;
        QVariant previous = rs.value(0);
        for (rs.moveNext(); !rs.eof(); rs.moveNext()) {
            const QVariant current = rs.value(0);
            const double cur = sequenceValue(current);
            if (cur != sequenceValue(previous) + 1) {
                stan.poprzedni = previous.toString();
                stan.przerwa = cur == vtext::val(number) + 1 ? CiagloscStan::Przerwa::Chronologia
                                                             : CiagloscStan::Przerwa::Ciaglosc;
                return;
            }
            previous = current;
        }
    });
    if (!ok) {
        stan.przerwa = CiagloscStan::Przerwa::Blad;
        stan.poprzedni.clear();
    }
    return stan;
}

bool CiagloscPytanie(const CiagloscStan &stan, QWidget *owner)
{
    switch (stan.przerwa) {
    case CiagloscStan::Przerwa::Brak:
        return false;
    case CiagloscStan::Przerwa::Blad: {
        DeferredNotices notices = stan.notices;
        notices.show(owner);
        return true;
    }
    case CiagloscStan::Przerwa::Ciaglosc:
        return vui::msgBox(QStringLiteral(
                               "Uwaga! Doszło do utraty ciągłości numeracji dokumentów w rejestrze "
                               "za lub przed numerem: ")
                       + stan.poprzedni
                       + QStringLiteral(". Sprawdź czy daty sąsiednich dokumentów są z tego samego "
                                        "miesiąca. Zapisać dokument?"),
                   vui::Buttons::YesNoCancel, vui::Icon::Question, vui::Answer::No, QString(),
                   owner)
            != vui::Answer::Yes;
    case CiagloscStan::Przerwa::Chronologia:
        return vui::msgBox(
                   QStringLiteral(
                       "Uwaga! Po zapisie dokumentu dojdzie do utraty chronologii numeracji "
                       "dokumentów (porządek numerów nie będzie zgodny z porządkiem dat "
                       "dokumentów) za lub przed numerem: ")
                       + stan.poprzedni
                       + QStringLiteral(
                           ". Sprawdź czy miesiąc daty zapisywanego dokumentu jest zgodny "
                           "z miesiącami dat sąsiednich dokumentów. Zaleca się zrezygnować "
                           "z zapisu dokumentu. Zapisać dokument?"),
                   vui::Buttons::YesNoCancel, vui::Icon::None, vui::Answer::No, QString(), owner)
            != vui::Answer::Yes;
    }
    return true;
}

bool CiagloscNumeracji(const QString &table, const QString &keyField, qint32 registerKey,
    const QString &month, qint32 year, bool monthlyNumbering, const QString &number)
{
    return CiagloscPytanie(
        CiagloscSprawdz(table, keyField, registerKey, month, year, monthlyNumbering, number));
}
