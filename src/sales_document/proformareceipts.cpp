#include "sales_document/proformareceipts.h"

#include "platform/db/recordset.h"
#include "platform/text/vb.h"

namespace salesdoc {

namespace {

const QString kPrefix = QStringLiteral("FPRO ");
const QString kData = QStringLiteral(" z ");

} // namespace

bool ProFormyWplata(const QString &dotyczy)
{
    return dotyczy.startsWith(kPrefix);
}

QString ProFormyNumer(const QString &dotyczy)
{
    if (!ProFormyWplata(dotyczy))
        return {};
    // The date follows the last " z ": a number may hold the word itself.
    const qsizetype end = dotyczy.lastIndexOf(kData);
    if (end < kPrefix.size())
        return {};
    return dotyczy.mid(kPrefix.size(), end - kPrefix.size());
}

QDate ProFormyData(const QString &dotyczy)
{
    if (!ProFormyWplata(dotyczy))
        return {};
    return QDate::fromString(
        dotyczy.mid(dotyczy.lastIndexOf(kData) + kData.size(), 10), QStringLiteral("dd.MM.yyyy"));
}

QString ProFormaPrzeniesiona(dao::Database &db, qint32 proIndrsp, const QString &proNumer,
    const QDate &proData, qint32 indrsp, const QStringList &wlasne)
{
    if (proNumer.isEmpty() || !db.tableExists(QStringLiteral("kadok")))
        return {};
    QString opis = kPrefix + proNumer + kData;
    if (proData.isValid())
        opis += vtext::formatShortDate(proData);
    dao::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT ZRejestr, ZNumer FROM kadok WHERE ZRodzaj = 'SPR' AND "
                       "substr(Dotyczy, 1, ?) = ? ORDER BY rowid"),
        { int(opis.size()), opis });
    for (; !rs.eof(); rs.moveNext()) {
        const qint32 zRejestr = rs.value(0).toInt();
        const QString zNumer = rs.value(1).toString();
        if (zRejestr == proIndrsp && zNumer.compare(proNumer, Qt::CaseInsensitive) == 0)
            continue;
        if (zRejestr == indrsp && wlasne.contains(zNumer, Qt::CaseInsensitive))
            continue;
        // Left linked to a deleted document's number, the receipts are nobody's.
        const QString inddok = db.scalar(
            QStringLiteral("SELECT Inddok FROM fadok WHERE Indrsp = ? AND Numer = ?"),
            { zRejestr, zNumer }).toString();
        if (!inddok.isEmpty())
            return inddok + QLatin1Char(' ') + zNumer;
    }
    return {};
}

QString ProFormaPrzeniesionaTekst(const QString &proNumer, const QString &dokument)
{
    return QStringLiteral("Wpłaty do Faktury Pro Forma Nr ") + proNumer
        + QStringLiteral(" zostały przeniesione do dokumentu ") + dokument
        + QStringLiteral(". Zapisać dokument?");
}

} // namespace salesdoc
