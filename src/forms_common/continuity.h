#pragma once
// The check that a register's document numbers of one month still run 1, 2, 3 ... after a save,
// and the question the user answers when they do not.
//
// Nobody is asked anything while a transaction is open (every other station would wait on that
// person), so the check and the question are apart: CiagloscSprawdz only reports what it found and
// runs inside or outside a transaction; CiagloscPytanie asks, with no transaction open. A save
// checks and asks first, then takes the write lock, repeats the check silently and asks again only
// when the outcome changed meanwhile: SaveAfterAsking below does exactly that.

#include "forms_common/records.h"
#include "platform/db/database.h"
#include "platform/db/error.h"

#include <QString>

#include <functional>

class QWidget;

// What the check found: the first break in the month's run, after the stored number poprzedni.
struct CiagloscStan {
    enum class Przerwa {
        Brak, // the numbers run without a hole (or there was nothing to check)
        Ciaglosc, // a hole in the run
        Chronologia, // the saved document's own place is the hole: it now belongs to another month
        Blad, // the check failed (notices hold the failure)
    };
    Przerwa przerwa = Przerwa::Brak;
    QString poprzedni;
    DeferredNotices notices;

    // Equal outcomes need no second question.
    bool operator==(const CiagloscStan &other) const
    {
        return przerwa == other.przerwa && poprzedni == other.poprzedni;
    }
};

// The silent check: shows and reports nothing.
CiagloscStan CiagloscSprawdz(const QString &table, const QString &keyField, qint32 registerKey,
    const QString &month, qint32 year, bool monthlyNumbering, const QString &number);
// The question about what the check found, asked with no transaction open; a failed check is
// reported. True: do not save.
bool CiagloscPytanie(const CiagloscStan &stan, QWidget *owner = nullptr);
// Check and question in one, for a caller with no transaction open. True: do not save.
bool CiagloscNumeracji(const QString &table, const QString &keyField, qint32 registerKey,
    const QString &month, qint32 year, bool monthlyNumbering, const QString &number);

enum class AskedSave {
    Saved, // written and committed
    Declined, // the user (or a failed check) stopped the save: nothing written
    Refused, // write answered false (a record check, say): rolled back, its notices shown
    Failed, // an error: rolled back and reported under the procedure's name
};

// A save that depends on the user's answer to a question about the database's state:
// 1. check() and goOn(outcome) with no transaction open (goOn asks only when the outcome calls
//    for a question; true: save);
// 2. a write transaction (the write lock) in which write(notices) writes and check() runs again
//    silently; when its outcome equals the one answered, commit;
// 3. otherwise roll back, ask about the new outcome and go back to 2.
// write's notices and any error are shown after the commit or rollback, never while the lock is
// held. It must be called with no transaction open on db (it cannot ask otherwise).
template <class Outcome>
AskedSave SaveAfterAsking(dao::Database &db, const std::function<Outcome()> &check,
    const std::function<bool(const Outcome &)> &goOn,
    const std::function<bool(DeferredNotices &)> &write, const QString &procedure)
{
    if (db.transactionDepth() > 0)
        dao::raise(dao::err::InvalidArgument, procedure,
            QStringLiteral("(pytanie w trakcie otwartej transakcji)"));
    Outcome asked = check();
    if (!goOn(asked))
        return AskedSave::Declined;
    // Every round after the first follows a question the user answered, and only another
    // station changing the same data between two rounds starts another one.
    constexpr int kRounds = 10;
    for (int round = 0; round < kRounds; ++round) {
        DeferredNotices notices;
        bool written = false;
        bool committed = false;
        bool failed = false;
        Outcome now {};
        try {
            dao::Transaction transaction(db);
            written = write(notices);
            if (written) {
                now = check();
                if (now == asked) {
                    transaction.commit();
                    committed = true;
                }
            }
        } catch (const std::exception &e) {
            notices.error(procedure, e);
            failed = true;
        }
        notices.show();
        if (committed)
            return AskedSave::Saved;
        if (failed)
            return AskedSave::Failed;
        if (!written)
            return AskedSave::Refused;
        if (!goOn(now))
            return AskedSave::Declined;
        asked = now;
    }
    DeferredNotices gaveUp;
    gaveUp.error(verrors::ErrorInfo { dao::err::LockedByOtherUser, verrors::kProgramSource,
        QStringLiteral("Dane zmieniały się podczas zapisu. Spróbuj ponownie."), procedure,
        QString() });
    gaveUp.show();
    return AskedSave::Failed;
}
