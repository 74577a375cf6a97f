#include "reports/batch.h"

#include "core/connection.h"
#include "core/trap.h"
#include "core/user.h"
#include "main_window/windowcatalog.h"
#include "platform/ui/prompts.h"
#include "platform/ui/protocols.h"
#include "reports/catalogue.h"
#include "reports/reportcall.h"

QStringList &RepDocNumbers()
{
    static QStringList numbers { QString(), QString() };
    return numbers;
}

QStringList &RepDocKinds()
{
    static QStringList kinds { QString(), QString() };
    return kinds;
}

namespace {

QString kindOf(const QVariant &reg, const QString &number)
{
    const QVariant v = BaseDatabase.scalar(
        QStringLiteral("SELECT inddok FROM fadok WHERE indrsp = ? And numer = ?"), { reg, number });
    return v.isNull() ? QString() : v.toString();
}

// The document's own bank account (fadok.Indrch), which its header lines and the intra-Community
// supply's bank line print; Null when it names none.
QVariant accountOf(const QVariant &reg, const QString &number)
{
    const QVariant v = BaseDatabase.scalar(
        QStringLiteral("SELECT indrch FROM fadok WHERE indrsp = ? And numer = ?"), { reg, number });
    return v.isValid() ? v : QVariant();
}

QString valueText(int position)
{
    const QVariant v = RepParamValue(position);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

} // namespace

int RepDocRange(vui::ReportPrintDialog &dlg, const QString &opcja)
{
    if (!RepIsDocumentMask(dlg.MasSzab))
        return 1;
    QStringList &numbers = RepDocNumbers();
    QStringList &kinds = RepDocKinds();
    numbers = { QString(), QString() };
    kinds = { QString(), QString() };
    // A register hidden from the user prints none of its documents, whoever opened the dialog.
    bool hidden = false;
    Trapped(QString(), [&] {
        const QVariant reg = dlg.ParRap[0];
        hidden = RepHiddenRegisters().contains(qint32(reg.toLongLong()));
    });
    if (hidden) {
        vui::msgBox(UserNoRightsText, vui::Buttons::Ok, vui::Icon::Information);
        return 0;
    }
    int size = 1;
    Trapped(QString(), [&] {
        const QVariant reg = dlg.ParRap[0];
        const QString from = valueText(1);
        const QString to = valueText(2);
        if (opcja == QLatin1String("podglad") || from == to) {
            numbers[1] = from;
            kinds[1] = kindOf(reg, from);
            if (opcja == QLatin1String("podglad")) {
                dlg.ParRap[1] = numbers[1];
                dlg.ParRap[2] = kinds[1];
                dlg.ParRap[6] = accountOf(reg, numbers[1]);
            }
            return;
        }
        dao::Recordset rs = BaseDatabase.openRecordset(
            QStringLiteral("SELECT numer, inddok FROM fadok WHERE indrsp = ? ORDER BY rok, "
                           "miesiac, Val(numer)"),
            { reg });
        bool inRange = false;
        QStringList n, k;
        for (; !rs.eof(); rs.moveNext()) {
            const QString number = rs.value(0).toString();
            if (!inRange && number != from)
                continue;
            inRange = true;
            n << number;
            k << rs.value(1).toString();
            if (number == to)
                break;
        }
        if (!inRange)
            return; // the register does not hold "Od numeru": one empty entry
        if (rs.eof()) {
            // "Do numeru" is empty or lies before "Od numeru": print nothing rather than the
            // rest of the register.
            vui::msgBox(RepRangeReversedText, vui::Buttons::Ok, vui::Icon::Exclamation);
            size = 0;
            return;
        }
        numbers = QStringList { QString() } + n;
        kinds = QStringList { QString() } + k;
        size = int(n.size());
    });
    return size;
}

bool RepDocSelect(vui::ReportPrintDialog &dlg, int n)
{
    if (!RepIsDocumentMask(dlg.MasSzab))
        return true;
    return Trapped(QString(), [&] {
        if (n < 1 || n >= RepDocNumbers().size() || n >= RepDocKinds().size())
            throw std::out_of_range("Indeks poza zakresem.");
        dlg.ParRap[1] = RepDocNumbers()[n];
        dlg.ParRap[2] = RepDocKinds()[n];
        // Each document prints its own account, not the one of the document the dialog was
        // opened for.
        dlg.ParRap[6] = accountOf(dlg.ParRap[0], RepDocNumbers()[n]);
    });
}

void RepParamPick(QWidget *printDialog, const QString &mask, const QString &label)
{
    Q_UNUSED(mask);
    if (label == QLatin1String("Kontrahent"))
        PickerShowByName(QStringLiteral("dajSWKON"), printDialog);
    else if (label == QLatin1String("Produkt"))
        PickerShowByName(QStringLiteral("dajSWPRO"), printDialog);
}
