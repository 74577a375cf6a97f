#include "sales_document/documentversion.h"

#include "platform/db/recordset.h"
#include "platform/text/currency.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QSet>

#include <algorithm>

namespace salesdoc {

namespace {

// The header fields that are not part of the document's version (see the header's comment).
const QSet<QString> &outsideTheVersion(Zaplata zaplata)
{
    static const QSet<QString> stamps { QStringLiteral("datazap"), QStringLiteral("indoso"),
        QStringLiteral("wskzam"), QStringLiteral("nazkonklucz") };
    static const QSet<QString> stampsAndPayment
        = QSet<QString>(stamps) << QStringLiteral("zaplacono") << QStringLiteral("datazaplaty");
    return zaplata == Zaplata::Uwzglednij ? stamps : stampsAndPayment;
}

// One value as text that tells the types apart: 1 (a number) is not "1" (a text).
QByteArray canonical(const QVariant &v)
{
    switch (v.userType()) {
    case QMetaType::Bool:
        return v.toBool() ? "b1" : "b0";
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return "i" + QByteArray::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return "d" + QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return "t" + v.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QDateTime:
        return "t" + v.toDateTime().toString(Qt::ISODate).toLatin1();
    case QMetaType::QByteArray:
        return "x" + v.toByteArray().toHex();
    case QMetaType::QString:
        return "s" + v.toString().toUtf8();
    default:
        break;
    }
    if (v.userType() == qMetaTypeId<vtext::Currency>())
        return "c" + QByteArray::number(v.value<vtext::Currency>().raw());
    return "s" + v.toString().toUtf8();
}

// Every row of the recordset into the digest: its non-Null fields (less the left-out ones) by
// name in name order, each part with its length so that no two different rows read alike.
void addRows(QCryptographicHash &hash, dao::Recordset &rs, const QByteArray &tag,
    const QSet<QString> &leftOut = {})
{
    QList<QPair<QString, int>> fields;
    for (int i = 0; i < rs.fieldCount(); ++i) {
        const QString name = rs.fieldInfo(i).name.toLower();
        if (!leftOut.contains(name))
            fields << qMakePair(name, i);
    }
    std::sort(fields.begin(), fields.end());
    auto part = [&hash](const QByteArray &bytes) {
        hash.addData(QByteArray::number(bytes.size()) + ':');
        hash.addData(bytes);
    };
    qint64 rows = 0;
    for (; !rs.eof(); rs.moveNext()) {
        part(tag);
        for (const auto &[name, index] : std::as_const(fields)) {
            const QVariant v = rs.value(index);
            if (!v.isValid() || v.isNull())
                continue;
            part(name.toUtf8());
            part(canonical(v));
        }
        ++rows;
    }
    part(tag + "/" + QByteArray::number(rows));
    rs.close();
}

} // namespace

QByteArray WersjaDokumentu(
    dao::Database &db, qint32 indrsp, const QString &numer, Zaplata zaplata)
{
    const QVariantList key { indrsp, numer };
    dao::Recordset header = db.openRecordset(
        QStringLiteral("SELECT * FROM fadok WHERE Indrsp = ? AND Numer = ?"), key);
    if (header.eof()) {
        header.close();
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    addRows(hash, header, "fadok", outsideTheVersion(zaplata));
    dao::Recordset lines = db.openRecordset(
        QStringLiteral(
            "SELECT * FROM fapoz WHERE Indrsp = ? AND Numer = ? ORDER BY WskKor DESC, Pozycja, "
            "rowid"),
        key);
    addRows(hash, lines, "fapoz");
    dao::Recordset attachments = db.openRecordset(
        QStringLiteral("SELECT nazwa, plik FROM dblnk WHERE Tablica = 'FADOK' AND Rejestr = ? "
                       "AND Numer = ? AND Pozycja = 0 ORDER BY serial"),
        key);
    addRows(hash, attachments, "dblnk");
    return hash.result();
}

} // namespace salesdoc
