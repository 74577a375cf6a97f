#pragma once
// The cash book as the cash link's tests read it back.

#include "core/connection.h"
#include "platform/db/recordset.h"
#include "platform/text/vb.h"

#include <QDate>
#include <QStringList>

// Every cash document as "numer rok/miesiac data Inddok Ma|Wn SaldoPocz>SaldoKonc
// ZRejestr:ZNumer", in balance order.
inline QStringList KasaWiersze()
{
    QStringList out;
    dao::Recordset rs = BaseDatabase.openRecordset(QStringLiteral(
        "SELECT numer, rok, miesiac, data, Inddok, Ma, Wn, SaldoPocz, SaldoKonc, ZRejestr, "
        "ZNumer FROM kadok ORDER BY indrka, rok, miesiac, Val(numer), rowid"));
    for (; !rs.eof(); rs.moveNext()) {
        const auto t = [&](int i) { return vtext::cstr(rs.value(i)); };
        out << QStringLiteral("%1 %2/%3 %4 %5 %6|%7 %8>%9 %10:%11")
                   .arg(t(0), t(1), t(2), rs.value(3).toDate().toString(Qt::ISODate), t(4), t(5),
                       t(6), t(7), t(8))
                   .arg(t(9), t(10));
    }
    return out;
}
