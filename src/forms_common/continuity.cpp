#include "forms_common/continuity.h"

#include "core/connection.h"
#include "core/trap.h"
#include "platform/text/vb.h"
#include "platform/ui/prompts.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// The leading number of a document number; a Null or a text without digits counts as 0.
double sequenceValue(const QVariant &number)
{
    return number.isNull() ? 0.0 : vtext::val(number.toString());
}

QString checkedIdentifier(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        dao::raise(dao::err::InvalidArgument, QStringLiteral("Velonis"), name);
    return name;
}

} // namespace

bool CiagloscNumeracji(const QString &table, const QString &keyField, qint32 registerKey,
                       const QString &month, qint32 year, bool monthlyNumbering,
                       const QString &number)
{
    Q_UNUSED(monthlyNumbering); // the pair rule is the same for monthly and yearly numbering
    const double monthValue = vtext::val(month);
    if (monthValue * year <= 0)
        return false;

    enum class Break { None, Continuity, Chronology };
    Break found = Break::None;
    QString previousText;
    const bool ok = Trapped(QStringLiteral("CiagloscNumeracji"), [&] {
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT numer FROM %1 WHERE %2 = ? AND rok = ? AND miesiac = ? ORDER BY Val(Numer)")
                .arg(checkedIdentifier(table), checkedIdentifier(keyField)),
            {registerKey, year, qint64(std::llround(monthValue))});
        if (rs.eof())
            return;
        QVariant previous = rs.value(0);
        for (rs.moveNext(); !rs.eof(); rs.moveNext()) {
            const QVariant current = rs.value(0);
            const double cur = sequenceValue(current);
            if (cur != sequenceValue(previous) + 1) {
                previousText = previous.toString();
                found = cur == vtext::val(number) + 1 ? Break::Chronology : Break::Continuity;
                return;
            }
            previous = current;
        }
    });
    if (!ok)
        return true;
    if (found == Break::Continuity) {
        return vui::msgBox(QStringLiteral("Uwaga! Doszło do utraty ciągłości numeracji dokumentów w rejestrze "
                                          "za lub przed numerem: ")
                               + previousText
                               + QStringLiteral(". Sprawdź czy daty sąsiednich dokumentów są z tego samego "
                                                "miesiąca. Zapisać dokument?"),
                           vui::Buttons::YesNoCancel, vui::Icon::Question, vui::Answer::No)
               != vui::Answer::Yes;
    }
    if (found == Break::Chronology) {
        return vui::msgBox(QStringLiteral("Uwaga! Po zapisie dokumentu dojdzie do utraty chronologii numeracji "
                                          "dokumentów (porządek numerów nie będzie zgodny z porządkiem dat "
                                          "dokumentów) za lub przed numerem: ")
                               + previousText
                               + QStringLiteral(". Sprawdź czy miesiąc daty zapisywanego dokumentu jest zgodny "
                                                "z miesiącami dat sąsiednich dokumentów. Zaleca się zrezygnować "
                                                "z zapisu dokumentu. Zapisać dokument?"),
                           vui::Buttons::YesNoCancel, vui::Icon::None, vui::Answer::No)
               != vui::Answer::Yes;
    }
    return false;
}
