#pragma once
// The helpers every data window uses between its controls and the database: the check of a
// record against its table's definition before it is written, the conventions for empty values
// (an empty optional value is stored as Null; Null reads back as an empty text or as 0), the
// value of a neighbouring row, and three small splitters and fillers.

#include "platform/db/database.h"

#include <QString>
#include <QVariant>

class QComboBox;

// True when every field of the record the recordset stands on (its edit buffer) passes its
// table's Required and AllowZeroLength rules; else the first failing field, in field order, is
// named in a message ("[NAZWA]": the field's validation text or name in capitals) and the result
// is False. A failure of the check itself is reported as "RstCheck" and gives False. The record
// is neither written nor cancelled.
bool RstCheck(dao::Database &db, dao::Recordset &rs, const QString &tableName);

// The field's value for display: no value (an invalid QVariant) for Null, a text as it is, a
// Yes/No field as 1 or 0, anything else as its Polish text form.
QVariant RstToText(const dao::Recordset &rs, const QString &fieldName);
// Null for an empty text (or no value), else the value unchanged.
QVariant EmptyToNull(const QVariant &value);
// 0 for Null, else the field's value unchanged (no conversion).
QVariant RstToNumber(const dao::Recordset &rs, const QString &fieldName);

// The named field's value in the next row, else in the previous row, else no value; the
// recordset ends on the row where it started whenever a neighbour exists.
QVariant RstNeighbourValue(dao::Recordset &rs, const QString &fieldName);

// A period "3.2024" into month and year: Null gives 0 and 0; a text without a dot, or starting
// with it, leaves both unchanged; a part that does not fit its output leaves that output
// unchanged.
void OkresSplit(const QVariant &period, quint8 &month, qint16 &year);

// A path into its folder (without the last separator) and file name. Both "\" and "/" separate
// (paths stored by Windows stations keep "\").
void PathSplit(const QString &path, QString &folder, QString &fileName);

// Fills a plain combo with the first column of the query (run on BaseDatabase through
// BaseRecordset) and puts text into its edit part, adding it as an item when it is not listed.
void ComboPopulate(QComboBox *combo, const QString &sql, const QString &text);
