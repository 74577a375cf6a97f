#pragma once
// A station's presence on a database file, visible to every other process that shares the file.
//
// SQLite locks a file only while a statement or transaction runs, so an idle connection is
// invisible to others; yet a file replaced by compaction or a password change under an idle
// connection leaves that connection reading the old, unlinked file. Every open database therefore
// holds a lock on a side file beside it ("<file>.lock", which never holds data): a shared lock
// while it is open normally or read-only, an exclusive lock for exclusive use. An exclusive
// request is refused while any other connection, of another process or of this one, holds the
// side file, and a shared request while one holds it exclusively.
//
// The locks are open-file-description locks (F_OFD_SETLK) on a descriptor of the presence's own:
// unlike POSIX record locks they belong to that descriptor only, so closing any other handle of
// the process on either file never drops them, and two descriptors of one process conflict as two
// processes would. The descriptor is not inherited by programs this process starts.
//
// The side file is created when missing and removed by the last station to leave (under the
// exclusive lock, so nobody is using it); one left behind by a crash holds no lock and is simply
// used again. Where the side file can neither be created nor opened (a folder this user may not
// write, a file system without locks) a shared presence is not shown and the open goes on, as it
// must for a database on read-only media; an exclusive one is refused, since a file there cannot
// be safely replaced.

#include <QString>

namespace dao {

class Presence {
public:
    enum class Mode { Shared, Exclusive };

    Presence() = default;
    ~Presence();
    Presence(Presence &&other) noexcept;
    Presence &operator=(Presence &&other) noexcept;
    Presence(const Presence &) = delete;
    Presence &operator=(const Presence &) = delete;

    // Shows this connection's presence on databasePath (an absolute path). Throws 3045 when another
    // connection holds the side file in a conflicting mode; 3051 when an exclusive presence cannot
    // be taken for another reason.
    static Presence acquire(const QString &databasePath, Mode mode);

    // Gives the presence up (and removes the side file when nobody else holds it).
    void release();
    // False for a shared presence that could not be shown (see above) and after release().
    bool held() const { return m_fd >= 0; }

    static QString sideFile(const QString &databasePath);

private:
    int m_fd = -1;
    QString m_sideFile;
};

} // namespace dao
