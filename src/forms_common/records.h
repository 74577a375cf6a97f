#pragma once
// The helpers every data window uses between its controls and the database: the check of a
// record against its table's definition before it is written, the conventions for empty values
// (an empty optional value is stored as Null; Null reads back as an empty text or as 0), the
// value of a neighbouring row, and three small splitters and fillers.

#include "platform/db/database.h"
#include "platform/errors/errors.h"
#include "platform/ui/prompts.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <exception>

class QComboBox;

// What a procedure run inside a transaction has to tell the user: its messages and the errors it
// trapped, in order. No one is asked or told anything while a transaction holds the file (every
// other station would wait on that person and fail after the busy timeout), so such procedures
// collect here and their caller calls show() once it has committed or rolled back.
class DeferredNotices {
public:
    struct Notice {
        bool error = false;
        QString text; // a message's text; an error's description
        vui::Icon icon = vui::Icon::None;
        verrors::ErrorInfo info; // errors only
    };

    // A message box with an OK button.
    void message(const QString &text, vui::Icon icon = vui::Icon::Information);
    // A trapped failure, reported under the procedure's name when shown.
    void error(const QString &procedure, const std::exception &e);
    void error(const verrors::ErrorInfo &info);
    void append(const DeferredNotices &other);

    bool isEmpty() const { return m_notices.isEmpty(); }
    bool hasErrors() const;
    const QList<Notice> &notices() const { return m_notices; }
    // The messages' texts and the errors' procedure names, in order.
    QStringList texts() const;
    // Shows the messages through the prompts and reports the errors, in order, then forgets them.
    // Call it with no transaction open.
    void show(QWidget *owner = nullptr);

private:
    QList<Notice> m_notices;
};

// Runs the body; a failure is kept in notices under the procedure's name instead of being
// reported. Answers whether the body ran to its end.
template <typename Body>
bool TrappedDeferred(const QString &procedure, DeferredNotices &notices, Body &&body)
{
    try {
        body();
        return true;
    } catch (const std::exception &e) {
        notices.error(procedure, e);
        return false;
    }
}

// True when every field of the record the recordset stands on (its edit buffer) passes its
// table's Required and AllowZeroLength rules; else the first failing field, in field order, is
// named in a message ("[NAZWA]": the field's validation text or name in capitals) and the result
// is False. A failure of the check itself is reported as "RstCheck" and gives False. The record
// is neither written nor cancelled.
bool RstCheck(dao::Database &db, dao::Recordset &rs, const QString &tableName);
// The same check inside a transaction: the message or the failure goes into notices, for the
// caller to show after its commit or rollback.
bool RstCheck(
    dao::Database &db, dao::Recordset &rs, const QString &tableName, DeferredNotices &notices);

// The field's value for display: no value (an invalid QVariant) for Null, a text as it is, a
// Yes/No field as 1 or 0, anything else as its Polish text form.
QVariant RstToText(const dao::Recordset &rs, const QString &fieldName);
// Null for an empty text (or no value), else the value unchanged.
QVariant EmptyToNull(const QVariant &value);
// 0 for Null, else the field's value unchanged (no conversion).
QVariant RstToNumber(const dao::Recordset &rs, const QString &fieldName);

// The fields of a record as a window shows them: each field's name with the value its controls
// give, in the form the window would store it.
using RecordFields = QList<QPair<QString, QVariant>>;

// What a window showed of a stored record (or of stored settings) when it read them, so that its
// save writes only what the user changed since. A stored value its controls cannot show as it is
// (a code no list offers, a text longer than its box, a flag written by another program, a list
// joined with another separator) comes back from the controls in another form; written back, it
// would change a field nobody touched. Compare what the controls give at the save with what they
// gave right after the read, and write only the fields that differ.
class ShownFields {
public:
    // Right after the controls were filled from the stored values.
    void remember(const RecordFields &shown)
    {
        m_shown = shown;
        m_remembered = true;
    }
    // Nothing stored was shown (a record not found, a new one): every field counts as changed.
    void forget()
    {
        m_shown.clear();
        m_remembered = false;
    }
    bool remembered() const { return m_remembered; }
    // The fields of now whose value differs from the one shown under the same name; every field
    // when nothing was remembered.
    RecordFields changed(const RecordFields &now) const;
    // Whether that one field differs (true for a field never shown).
    bool changed(const QString &name, const QVariant &now) const;

private:
    RecordFields m_shown;
    bool m_remembered = false;
};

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

// The kinds of a contractor's identifier number (swkon.SymIde) in the one spelling every writer
// stores: "NIP", "REGON", "PESEL". Readers match a stored kind ignoring letter case; the
// structure tool's upgrade rewrites rows stored in another spelling (an earlier import wrote
// "Regon").
const QStringList &IdentyfikatorRodzaje();
