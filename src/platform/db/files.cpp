#include "platform/db/files.h"

#include "platform/db/database_p.h"
#include "platform/db/error.h"
#include "platform/db/presence.h"
#include "platform/files/sharedfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dao {
namespace {

const QString kSource = QStringLiteral("DAO.DBEngine");

// Removes a work file unless released (on every failure path).
struct TempFile {
    QString path;
    bool keep = false;
    ~TempFile()
    {
        if (!keep && !path.isEmpty())
            QFile::remove(path);
    }
};

// Flushes a file's data to the disk. The file must not be open in a connection of this process:
// closing the descriptor drops the process's locks on it. Only the regular file made under the
// name is synced: anything another user put in its place fails (the rename after it then does not
// happen).
bool syncFile(const QString &path)
{
    const int fd = vfiles::openRegular(path);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    // The caller tells a full disk by the reason fsync gave.
    const int reason = errno;
    ::close(fd);
    errno = reason;
    return ok;
}

// Makes a rename in folder durable. Best effort: some file systems cannot sync a folder, and the
// rename itself has happened either way.
void syncFolder(const QString &folder)
{
    const int fd
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Sound, and holding exactly the expected numbers of rows; throws 3049 when not.
void checkDatabase(Database &db, const QHash<QString, qint64> &expectedCounts)
{
    tuneForWork(db.handle());
    const QString check = integrityCheck(db);
    if (check != QLatin1String("ok"))
        raise(err::CorruptFile, kSource, QStringLiteral("(%1)").arg(check));
    if (tableRowCounts(db) != expectedCounts)
        raise(err::CorruptFile, kSource, QStringLiteral("(liczby wierszy kopii różnią się)"));
}

QHash<QString, qint64> rowCountsOf(const QString &path, const QString &password)
{
    OpenOptions options;
    options.password = password;
    options.readOnly = true;
    Database db = Database::open(path, options);
    tuneForWork(db.handle());
    QHash<QString, qint64> counts = tableRowCounts(db);
    db.close();
    return counts;
}

QStringList lowerTableNames(Database &db)
{
    QStringList names;
    for (const QString &name : db.tableNames())
        names << name.toLower();
    names.sort();
    return names;
}

QStringList tableNamesOf(const QString &path, const QString &password)
{
    OpenOptions options;
    options.password = password;
    options.readOnly = true;
    Database db = Database::open(path, options);
    QStringList names = lowerTableNames(db);
    db.close();
    return names;
}

// The file handle of the main database of a connection: the pages as they lie on disk
// (encrypted ones still encrypted), read without opening the file a second time.
sqlite3_file *mainFileOf(Database &db)
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK
        || !file || !file->pMethods)
        raise(err::CannotOpen, kSource, QStringLiteral("(%1)").arg(db.path()));
    return file;
}

constexpr int kChunk = 1 << 20;

struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
};

// Writes n bytes at offset, going on after a partial write (the disk fills up part-way); false
// with errno set when the system refuses. The bytes start on their way to the disk at once, without
// waiting for them: a whole-file copy is synced before it is used, and that sync then finds most
// of the file written out while the copy went on, instead of flushing all of it in one wait (on a
// busy disk, seconds for a file of a hundred megabytes).
bool writeAll(int fd, const char *data, int n, sqlite3_int64 offset)
{
    const sqlite3_int64 start = offset;
    const int length = n;
    while (n > 0) {
        const ssize_t written = ::pwrite(fd, data, size_t(n), off_t(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        data += written;
        n -= int(written);
        offset += written;
    }
#ifdef __linux__
    ::sync_file_range(fd, off_t(start), off_t(length), SYNC_FILE_RANGE_WRITE);
#endif
    return true;
}

// Copies the bytes of db's file into target (created anew: see createNewFile) and reads the copy
// back against the source. The caller holds a lock that keeps writers out (a read transaction or
// the exclusive hold) and the file has no write-ahead log, so the file is the whole database.
void copyBytes(Database &db, const QString &target, FileAccess access)
{
    sqlite3_file *source = mainFileOf(db);
    sqlite3_int64 size = 0;
    if (source->pMethods->xFileSize(source, &size) != SQLITE_OK)
        raise(err::CannotOpen, kSource, QStringLiteral("(%1)").arg(db.path()));
    const int fd = createNewFile(target, newFileMode(db.path(), access));
    Closer closer { fd };
    QByteArray buffer(kChunk, Qt::Uninitialized);
    QByteArray readBack(kChunk, Qt::Uninitialized);
    // A full disk shows as such, not as a file that cannot be opened.
    const auto fail = [&] { raiseFile(errno, kSource, target); };
    const auto readSource = [&](sqlite3_int64 offset, int n) {
        if (source->pMethods->xRead(source, buffer.data(), n, offset) != SQLITE_OK)
            raise(err::CannotOpen, kSource, QStringLiteral("(%1)").arg(db.path()));
    };
    for (sqlite3_int64 offset = 0; offset < size; offset += kChunk) {
        const int n = int(qMin<sqlite3_int64>(kChunk, size - offset));
        readSource(offset, n);
        if (!writeAll(fd, buffer.constData(), n, offset))
            fail();
    }
    if (::fsync(fd) != 0)
        fail();
    // Read back: what the verification then opens is the source, byte for byte.
    for (sqlite3_int64 offset = 0; offset < size; offset += kChunk) {
        const int n = int(qMin<sqlite3_int64>(kChunk, size - offset));
        readSource(offset, n);
        if (::pread(fd, readBack.data(), size_t(n), off_t(offset)) != n
            || std::memcmp(buffer.constData(), readBack.constData(), size_t(n)) != 0)
            raise(err::CorruptFile, kSource, QStringLiteral("(kopia różni się od bazy)"));
    }
}

bool hasWriteAheadLog(Database &db)
{
    return db.scalar(QStringLiteral("PRAGMA main.journal_mode"))
               .toString()
               .compare(QLatin1String("wal"), Qt::CaseInsensitive)
        == 0;
}

struct LiveCopyTest {
    qint64 sliceBytes = 0;
    std::function<void(int, qint64)> hook;
};

LiveCopyTest &liveCopyTest()
{
    static LiveCopyTest test;
    return test;
}

// A copy of a database file other stations go on saving into, made without holding their saves
// off. The file is read slice by slice, each slice under a read transaction of its own (a commit
// never falls inside a slice, so no page is read half-written), and each block written to the
// copy is remembered by a keyed hash. A commit between two slices shows in the file's data version;
// the pass is then repeated, writing only the blocks that differ from what the copy holds, until a
// whole pass saw one data version: the copy is then that state of the file, block for block. When
// the other stations never pause for that long, the pass is made under one read transaction, which
// on a file the earlier passes brought into memory takes a fraction of a second per gigabyte; it is
// given up (and the stations let through) when it takes longer than kLockedPassMs.
class LiveCopy {
public:
    LiveCopy(Database &db, int fd, const QString &target)
        : m_db(db)
        , m_source(mainFileOf(db))
        , m_fd(fd)
        , m_target(target)
        , m_seed(size_t(QRandomGenerator::global()->generate64()))
    {
        const LiveCopyTest &test = liveCopyTest();
        m_sliceBytes = test.sliceBytes > 0 ? test.sliceBytes : kSliceBytes;
        m_sliceBytes = qMax<qint64>(kBlock, m_sliceBytes / kBlock * kBlock);
        m_buffer.resize(size_t(m_sliceBytes));
    }

    void run()
    {
        if (pass(false))
            return;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            if (pass(false) || pass(true))
                return;
        }
        raise(err::CouldNotUpdateLocked, kSource,
            QStringLiteral("(baza jest bez przerwy zmieniana: %1)").arg(m_db.path()));
    }

private:
    static constexpr qint64 kSliceBytes = 8 << 20;
    static constexpr qint64 kBlock = 4096;
    static constexpr int kAttempts = 8;
    static constexpr qint64 kLockedPassMs = 2000;

    // One pass over the whole file; true when it saw one state of the file from start to end.
    // Under one lock (whole), false also when it ran out of time.
    bool pass(bool whole)
    {
        ++m_passes;
        QElapsedTimer clock;
        clock.start();
        if (whole)
            m_db.beginTrans(TransMode::Read);
        qint64 version = -1;
        bool steady = true;
        sqlite3_int64 size = 0;
        try {
            for (qint64 offset = 0;; offset += m_sliceBytes) {
                if (!whole)
                    m_db.beginTrans(TransMode::Read);
                // Takes the read lock (once per transaction) and tells whether another station
                // has committed since the last look.
                const qint64 now = m_db.scalar(QStringLiteral("PRAGMA data_version")).toLongLong();
                if (m_source->pMethods->xFileSize(m_source, &size) != SQLITE_OK)
                    raise(err::CannotOpen, kSource, QStringLiteral("(%1)").arg(m_db.path()));
                steady = steady && (version < 0 || now == version);
                version = now;
                const bool last = offset + m_sliceBytes >= size;
                if (offset < size)
                    copySlice(offset, int(qMin<sqlite3_int64>(m_sliceBytes, size - offset)));
                if (!whole)
                    m_db.commitTrans();
                if (last)
                    break;
                if (whole && clock.elapsed() > kLockedPassMs) {
                    m_db.commitTrans();
                    return false;
                }
                if (!whole && liveCopyTest().hook)
                    liveCopyTest().hook(m_passes, offset);
            }
            if (whole)
                m_db.commitTrans();
        } catch (...) {
            if (m_db.transactionDepth() > 0)
                m_db.rollback();
            throw;
        }
        // The file never shrinks while stations have it open, but a copy must not keep a tail.
        if (::ftruncate(m_fd, off_t(size)) != 0)
            fail();
        m_hashes.resize(size_t((size + kBlock - 1) / kBlock));
        return steady;
    }

    // Reads n bytes at offset and writes the blocks the copy does not hold yet, runs of them at
    // once.
    void copySlice(qint64 offset, int n)
    {
        if (m_source->pMethods->xRead(m_source, m_buffer.data(), n, offset) != SQLITE_OK)
            raise(err::CannotOpen, kSource, QStringLiteral("(%1)").arg(m_db.path()));
        qint64 runStart = -1;
        const auto flush = [&](qint64 end) {
            if (runStart < 0)
                return;
            if (!writeAll(m_fd, m_buffer.data() + (runStart - offset), int(end - runStart),
                    runStart))
                fail();
            runStart = -1;
        };
        for (qint64 at = offset; at < offset + n; at += kBlock) {
            const size_t length = size_t(qMin<qint64>(kBlock, offset + n - at));
            const size_t hash = qHashBits(m_buffer.data() + (at - offset), length, m_seed);
            const size_t index = size_t(at / kBlock);
            if (index >= m_hashes.size())
                m_hashes.resize(index + 1, ~hash);
            if (m_hashes[index] == hash) {
                flush(at);
            } else {
                m_hashes[index] = hash;
                if (runStart < 0)
                    runStart = at;
            }
        }
        flush(offset + n);
    }

    // After a failed system call: a full disk is told as such, not as a file that cannot be opened.
    [[noreturn]] void fail() const { raiseFile(errno, kSource, m_target); }

    Database &m_db;
    sqlite3_file *m_source;
    int m_fd;
    QString m_target;
    size_t m_seed;
    qint64 m_sliceBytes = kSliceBytes;
    std::vector<char> m_buffer;
    std::vector<size_t> m_hashes; // of each block the copy holds
    int m_passes = 0;
};

// Whether a journal may still be rolled back: it begins with the journal's magic number (a
// committed or finished journal is removed, truncated or has its header zeroed). A link or a FIFO
// under the name is no journal (the engine refuses either: see plainOrAbsent); a journal this user
// may not read may be live.
bool liveJournal(const QString &journal)
{
    const int fd = vfiles::openRegular(journal);
    if (fd < 0)
        return errno != ENOENT && errno != ELOOP && errno != vfiles::kNotRegular;
    Closer closer { fd };
    static const QByteArray magic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    char head[8] = {};
    return ::pread(fd, head, sizeof head, 0) == ssize_t(sizeof head)
        && QByteArray(head, sizeof head) == magic;
}

// A super-journal is written by a commit over several files and removed once every file is
// committed; one left behind by a kill is still needed while a journal it lists may be rolled back
// (the rollback reads it). It is stale when no journal it lists is live. Anything but a regular
// file of at most a megabyte under such a name is kept.
bool staleSuperJournal(const QString &path)
{
    const std::optional<QByteArray> names = vfiles::readRegular(path, 1 << 20);
    if (!names)
        return false;
    for (const QByteArray &child : names->split('\0')) {
        if (!child.isEmpty() && liveJournal(QFile::decodeName(child)))
            return false;
    }
    return true;
}

} // namespace

bool takeGroup(int fd, gid_t group)
{
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        return false;
    return st.st_gid == group || ::fchown(fd, uid_t(-1), group) == 0;
}

void shareLikeDatabase(const QString &file, const QString &database)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(database).constData(), &st) != 0)
        return; // no database there yet: nobody to share it with
    shareLikeDatabase(file, st);
}

void shareLikeDatabase(const QString &file, const struct stat &database)
{
    const int fd = vfiles::openRegular(file);
    if (fd < 0)
        raiseFile(errno, kSource, file);
    Closer closer { fd };
    // The group first: a change of group by its owner may clear bits the mode then sets again.
    if (!takeGroup(fd, database.st_gid)) {
        const int reason = errno;
        const struct group *g = ::getgrgid(database.st_gid);
        const QString group = g ? QString::fromLocal8Bit(g->gr_name) : QString::number(database.st_gid);
        raise(err::CannotOpen, kSource,
            QStringLiteral("(plik %1 nie może należeć do grupy %2, jak plik bazy: %3; inni "
                           "użytkownicy tej grupy straciliby dostęp do bazy)")
                .arg(QDir::toNativeSeparators(file), group,
                    QString::fromLocal8Bit(std::strerror(reason))));
    }
    // Refused where the share fixes every file's mode: a file that takes the database's place
    // must carry the database's mode, or the group's other stations may lose the database.
    if (vfiles::changeMode(fd, database.st_mode & 07777) != 0)
        raiseFile(errno, kSource, file);
}

namespace {

// The engine makes a rollback journal (and a write-ahead log) with the database file's mode but,
// unless it runs as root, with the creating user's group: in a folder shared by a group, a
// journal left by a station that was killed could then be rolled back by nobody else. This
// layer over the system's file layer gives each journal the database's group as it is made.
sqlite3_vfs *g_baseVfs = nullptr;

// A journal or write-ahead log is this database's own regular file. In a shared folder another
// user may put a link under its name (the engine would write its pages into whatever file it
// names, or roll that file into the database) or a FIFO: such a name is refused, before and
// after the open, and the write fails as with any journal that cannot be opened.
bool plainOrAbsent(const char *name)
{
    struct stat st = {};
    if (::lstat(name, &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

int openKeepingGroup(sqlite3_vfs *vfs, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    (void)vfs;
    constexpr int kSuperJournal = 0x00004000; // the multi-database journal, named in newer engines
    const bool sideFile
        = name && (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL | kSuperJournal));
    if (sideFile && !plainOrAbsent(name))
        return SQLITE_CANTOPEN;
    const int rc = g_baseVfs->xOpen(g_baseVfs, name, file, flags, outFlags);
    if (rc == SQLITE_OK && sideFile && !plainOrAbsent(name)) {
        if (file->pMethods)
            file->pMethods->xClose(file);
        file->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    if (rc != SQLITE_OK || !name || !(flags & SQLITE_OPEN_CREATE))
        return rc;
    const char *suffix = (flags & SQLITE_OPEN_MAIN_JOURNAL) ? "-journal"
        : (flags & SQLITE_OPEN_WAL)                         ? "-wal"
                                                            : nullptr;
    const size_t length = std::strlen(name);
    if (!suffix || length <= std::strlen(suffix)
        || std::strcmp(name + length - std::strlen(suffix), suffix) != 0)
        return rc;
    const std::string database(name, length - std::strlen(suffix));
    struct stat db = {};
    struct stat made = {};
    if (::stat(database.c_str(), &db) == 0 && ::lstat(name, &made) == 0 && S_ISREG(made.st_mode)
        && made.st_uid == ::geteuid() && made.st_gid != db.st_gid) {
        // Best effort: a user outside the database's group reaches it by the bits for others,
        // which the journal has too. The engine has given it the database's mode already.
            ::fchownat(AT_FDCWD, name, uid_t(-1), db.st_gid, AT_SYMLINK_NOFOLLOW);
    }
    return rc;
}

} // namespace

void installGroupKeepingVfs()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // A file-size limit must fail the write that passes it (EFBIG, told as a full disk) and
        // not kill the program in the middle of a copy or a save.
        ::signal(SIGXFSZ, SIG_IGN);
        static sqlite3_vfs layer;
        g_baseVfs = sqlite3_vfs_find(nullptr);
        if (!g_baseVfs)
            return;
        layer = *g_baseVfs;
        layer.zName = "velonis-unix";
        layer.pNext = nullptr;
        layer.xOpen = openKeepingGroup;
        sqlite3_vfs_register(&layer, 1);
    });
}

mode_t newFileMode(const QString &database, FileAccess access)
{
    if (access == FileAccess::OwnerOnly)
        return S_IRUSR | S_IWUSR;
    struct stat st = {};
    if (::stat(QFile::encodeName(database).constData(), &st) != 0)
        return S_IRUSR | S_IWUSR;
    return (st.st_mode & 0666) | S_IRUSR | S_IWUSR;
}

int createNewFile(const QString &path, mode_t mode)
{
    // O_EXCL with O_CREAT refuses any name that exists, a dangling link included, and never
    // follows one; the permissions are set on the descriptor, so the umask cannot widen or narrow
    // them and no other name is touched.
    const int fd = ::open(QFile::encodeName(path).constData(),
        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        raise(err::CannotOpen, kSource,
            QStringLiteral("(%1: %2)").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    // A share that fixes every file's owner and mode refuses the change: the file keeps the mode
    // it was made with (the owner's alone, or what the share gives every file), never a wider one.
    (void)vfiles::changeMode(fd, mode & 0666);
    return fd;
}

namespace {

// The tag of the copy of the old file a password change keeps to fall back on.
const QString kPasswordFallbackTag = QStringLiteral("przed-haslem");

// Whether name is that copy for the file named fileName, of any process.
bool passwordFallbackOf(const QString &name, const QString &fileName)
{
    static const QRegularExpression shape(
        QStringLiteral("^\\.(.+)\\.%1\\.[0-9]+\\.tmp$").arg(kPasswordFallbackTag));
    const QRegularExpressionMatch m = shape.match(name);
    return m.hasMatch() && m.captured(1) == fileName;
}

} // namespace

void removeStaleWorkFiles(const QString &file)
{
    const QFileInfo fi(file);
    const QString fileName = fi.fileName();
    const QDir folder = fi.absoluteDir();
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    // Work files first: their journals are the children a super-journal may list. The old file a
    // killed password change kept may be the only whole version: it goes only once the file is
    // known to be sound (removeLeftFallbacks).
    for (const QString &name : names) {
        if (workFileOwner(name) == fileName && !passwordFallbackOf(name, fileName))
            QFile::remove(folder.filePath(name));
    }
    static const QRegularExpression superJournal(QStringLiteral("^-mj[0-9A-F]{9}$"));
    for (const QString &name : names) {
        if (name.startsWith(fileName) && superJournal.match(name.mid(fileName.size())).hasMatch()
            && staleSuperJournal(folder.filePath(name)))
            QFile::remove(folder.filePath(name));
    }
}

void removeLeftFallbacks(Database &db)
{
    const QString file = DatabaseAccess::impl(db)->filePath;
    const QString fileName = QFileInfo(file).fileName();
    const QDir folder = QFileInfo(file).absoluteDir();
    QStringList left;
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (passwordFallbackOf(name, fileName))
            left << folder.filePath(name);
    }
    if (left.isEmpty())
        return;
    try {
        if (integrityCheck(db) != QLatin1String("ok"))
            return;
    } catch (const Error &) {
        return;
    }
    for (const QString &path : std::as_const(left))
        QFile::remove(path);
}

void removeFinishedJournal(const QString &file)
{
    const QString journal = file + QStringLiteral("-journal");
    if (QFileInfo::exists(journal) && !liveJournal(journal))
        QFile::remove(journal);
}

void setLiveCopyTestHook(qint64 sliceBytes, std::function<void(int, qint64)> hook)
{
    liveCopyTest() = { sliceBytes, std::move(hook) };
}

void tuneForWork(sqlite3 *db, const char *schema)
{
    // A whole pass over the file (the integrity check, the row counts, a copy) reads every page;
    // with the file's pages kept in memory the next pass on the same connection reads none again,
    // and an encrypted page is decrypted once instead of once per pass. The cache is a ceiling:
    // memory is taken only for pages read. Sorting while indexes are built stays in memory.
    const QByteArray s(schema);
    sqlite3_exec(db, QByteArray("PRAGMA " + s + ".cache_size=-524288").constData(), nullptr,
        nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
}

FileKind probeFile(const QString &path)
{
    QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile())
        return FileKind::Missing;
    if (fi.size() == 0)
        return FileKind::Empty;
    if (fi.size() % 512 != 0)
        return FileKind::NotDatabase;
    char head[16] = {};
    if (!readHeaderOfOpenFile(fi.canonicalFilePath(), head)) {
        // The file may be reached through a link (the user's own name for it), but what stands
        // there by now may be a FIFO.
        const int fd = vfiles::openRegular(path, O_RDONLY, vfiles::Links::Follow);
        if (fd < 0)
            return FileKind::Missing;
        Closer closer { fd };
        if (::pread(fd, head, sizeof head, 0) < 0)
            return FileKind::Missing;
    }
    return std::memcmp(head, "SQLite format 3\0", sizeof head) == 0 ? FileKind::Plain
                                                                    : FileKind::Encrypted;
}

QString sideFileOwner(const QString &path)
{
    // The presence's side file is named by the presence layer; the engine's files by the engine.
    for (const QLatin1String suffix : { QLatin1String(".lock"), QLatin1String("-journal"),
             QLatin1String("-wal"), QLatin1String("-shm") }) {
        if (!path.endsWith(suffix) || path.size() == suffix.size())
            continue;
        const QString stem = path.chopped(suffix.size());
        if (suffix == QLatin1String(".lock") && Presence::sideFile(stem) != path)
            continue;
        return stem;
    }
    return QString();
}

DatabaseSign databaseSign(const QString &path, const std::function<bool(const QString &)> &listed)
{
    const QFileInfo fi(path);
    // A database's side file, standing or not: replaced, it would take the other stations'
    // presence (or the engine's journal) from under them; created, it would stand where a station
    // is about to make its own.
    if (const QString stem = sideFileOwner(fi.absoluteFilePath()); !stem.isEmpty()
        && (stem.endsWith(QLatin1String(".db"), Qt::CaseInsensitive)
            || databaseSign(stem, listed) != DatabaseSign::None))
        return DatabaseSign::SideFile;
    if (!fi.exists())
        return DatabaseSign::None;
    if (openInThisProcess(path))
        return DatabaseSign::OpenHere;
    if (listed && listed(fi.absoluteFilePath()))
        return DatabaseSign::Listed;
    // Read without taking a lock: a lock test (F_OFD_GETLK) shows any other holder. Anything
    // but a regular file there is nobody's presence (a FIFO would hold the question for ever).
    const int fd = vfiles::openRegular(Presence::sideFile(resolvedPath(fi)));
    if (fd >= 0) {
        struct flock fl = {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        const bool held = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
        ::close(fd);
        if (held)
            return DatabaseSign::HeldElsewhere;
    }
    // No connection of this process has the file open, so a handle of its own drops no lock.
    if (const int file = vfiles::openRegular(path, O_RDONLY, vfiles::Links::Follow); file >= 0) {
        Closer closer { file };
        char head[16] = {};
        if (::pread(file, head, sizeof head, 0) == ssize_t(sizeof head)
            && std::memcmp(head, "SQLite format 3\0", sizeof head) == 0)
            return DatabaseSign::Header;
    }
    if (fi.fileName().endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        return DatabaseSign::Extension;
    return DatabaseSign::None;
}

QString databaseSignText(DatabaseSign sign, const QString &file)
{
    const QString name = QDir::toNativeSeparators(file);
    switch (sign) {
    case DatabaseSign::None:
        break;
    case DatabaseSign::OpenHere:
        return QStringLiteral("Plik: %1 jest otwartą bazą danych.").arg(name);
    case DatabaseSign::Listed:
        return QStringLiteral("Plik: %1 jest bazą danych z listy baz programu.").arg(name);
    case DatabaseSign::HeldElsewhere:
        return QStringLiteral("Plik: %1 jest bazą danych otwartą na innym stanowisku lub w innym "
                              "programie.")
            .arg(name);
    case DatabaseSign::Header:
        return QStringLiteral("Plik: %1 jest plikiem bazy danych.").arg(name);
    case DatabaseSign::Extension:
        return QStringLiteral("Plik: %1 ma rozszerzenie pliku bazy danych (.db).").arg(name);
    case DatabaseSign::SideFile:
        return QStringLiteral("Plik: %1 jest plikiem pomocniczym bazy danych %2, który chroni ją "
                              "na innych stanowiskach.")
            .arg(name, QDir::toNativeSeparators(sideFileOwner(QFileInfo(file).absoluteFilePath())));
    }
    return QString();
}

QString siblingTempName(const QString &target, const QString &tag)
{
    const QFileInfo fi(target);
    // One pass: a "%" and a digit in the file's name is no placeholder.
    return fi.absoluteDir().filePath(
        QStringLiteral(".%1.%2.%3.tmp")
            .arg(fi.fileName(), tag, QString::number(QCoreApplication::applicationPid())));
}

namespace {

// Far past SQLite's lock bytes (from 1 GiB on): the writer lock never meets SQLite's own.
constexpr off_t kWorkLockByte = off_t(1) << 62;

bool lockWorkByte(int fd)
{
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kWorkLockByte;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

} // namespace

bool WorkFileLock::take(const QString &path)
{
    release();
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (m_fd >= 0 && !lockWorkByte(m_fd))
        release();
    return m_fd >= 0;
}

void WorkFileLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void removeLeftCopies(const QString &folder)
{
    static const QRegularExpression copy(QStringLiteral("^\\..+\\.kopia\\.([0-9]+)\\.tmp$"));
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    const QString own = QString::number(QCoreApplication::applicationPid());
    for (const QString &name : names) {
        const QRegularExpressionMatch m = copy.match(name);
        // This process's own copies are its work in progress; a probe would also drop the locks
        // its SQLite connections hold on them.
        if (!m.hasMatch() || m.captured(1) == own)
            continue;
        const QString path = dir.filePath(name);
        WorkFileLock probe;
        if (!probe.take(path))
            continue;
        // Removed while locked: a writer starting over creates a new file.
        for (const char *suffix : { "", "-journal", "-wal", "-shm", ".lock" })
            QFile::remove(path + QLatin1String(suffix));
    }
}

QString workFileOwner(const QString &name)
{
    static const QRegularExpression shape(
        QStringLiteral("^\\.(.+)\\.[a-z]+(?:-[a-z]+)*\\.[0-9]+\\.tmp(?:-journal|-wal|-shm|\\.lock)?$"));
    const QRegularExpressionMatch m = shape.match(name);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString integrityCheck(Database &db)
{
    const Recordset rs = db.openRecordset(QStringLiteral("PRAGMA integrity_check"));
    Recordset r = rs;
    if (r.eof())
        return QStringLiteral("ok");
    return r.value(0).toString();
}

QHash<QString, qint64> tableRowCounts(Database &db)
{
    QHash<QString, qint64> counts;
    const QStringList names = db.tableNames();
    for (const QString &name : names)
        counts.insert(name.toLower(),
            db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(name)))
                .toLongLong());
    return counts;
}

void verifyCopy(const QHash<QString, qint64> &expectedCounts, const QString &target,
    const QString &targetPassword)
{
    OpenOptions options;
    options.password = targetPassword;
    options.readOnly = true;
    Database copy = Database::open(target, options);
    checkDatabase(copy, expectedCounts);
    copy.close();
}

void verifyCopy(Database &source, const QString &target, const QString &targetPassword)
{
    tuneForWork(source.handle());
    verifyCopy(tableRowCounts(source), target, targetPassword);
}

QHash<QString, qint64> verifiedCounts(const QString &target, const QString &password)
{
    OpenOptions options;
    options.password = password;
    options.readOnly = true;
    Database copy = Database::open(target, options);
    tuneForWork(copy.handle());
    const QString check = integrityCheck(copy);
    if (check != QLatin1String("ok"))
        raise(err::CorruptFile, kSource, QStringLiteral("(%1)").arg(check));
    // Read from the pages the check has just brought into the cache.
    QHash<QString, qint64> counts = tableRowCounts(copy);
    copy.close();
    return counts;
}

void copyHeldFile(Database &db, const QString &target, const QString &key, FileAccess access)
{
    if (hasWriteAheadLog(db)) {
        backupInto(db, target, key, access);
        return;
    }
    const bool autocommit = sqlite3_get_autocommit(db.handle()) != 0;
    if (autocommit)
        db.beginTrans(TransMode::Read);
    try {
        // Takes the shared lock (already held under the exclusive hold).
        db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        copyBytes(db, target, access);
        if (autocommit)
            db.commitTrans();
    } catch (...) {
        if (autocommit)
            db.rollback();
        throw;
    }
}

QHash<QString, qint64> copyHeldDatabase(
    Database &db, const QString &target, const QString &key, FileAccess access)
{
    // A byte copy moves encrypted pages as they are: no page is decrypted and encrypted again,
    // and the copy is read back against the file, so one check of the copy (sound, and its row
    // counts, which are the database's) verifies it. A file with a write-ahead log is not whole
    // on its own: it goes through the online backup and the comparison of row counts.
    if (hasWriteAheadLog(db)) {
        backupInto(db, target, key, access);
        tuneForWork(db.handle());
        const QHash<QString, qint64> counts = tableRowCounts(db);
        verifyCopy(counts, target, key);
        return counts;
    }
    copyHeldFile(db, target, key, access);
    return verifiedCounts(target, key);
}

void attachNewFile(Database &db, const QString &schema, const QString &target, const QString &key,
    FileAccess access)
{
    ::close(createNewFile(target, newFileMode(db.path(), access)));
    // The key travels as a bound value, never inside the SQL text. An empty file is a new database
    // to the engine, and it keeps the file's permissions.
    try {
        db.execute(QStringLiteral("ATTACH DATABASE ? AS %1 KEY ?").arg(schema),
            { QDir::toNativeSeparators(target), key });
    } catch (...) {
        QFile::remove(target);
        throw;
    }
    try {
        db.execute(QStringLiteral("PRAGMA %1.journal_mode = OFF").arg(schema));
        db.execute(QStringLiteral("PRAGMA %1.synchronous = OFF").arg(schema));
    } catch (...) {
        try {
            db.execute(QStringLiteral("DETACH DATABASE %1").arg(schema));
        } catch (const Error &) {
        }
        QFile::remove(target);
        throw;
    }
}

void compactDatabase(
    Database &db, const QString &target, const QString &targetPassword, FileAccess access)
{
    if (QFileInfo::exists(target))
        raise(err::CannotOpen, kSource, QStringLiteral("(plik %1 już istnieje)").arg(target));
    // The export reads every page of the source into its cache: the row counts of the
    // verification below then read none again.
    tuneForWork(db.handle());
    attachNewFile(db, QStringLiteral("compacted"), target, targetPassword, access);
    TempFile work { target };
    try {
        tuneForWork(db.handle(), "compacted");
        db.scalar(QStringLiteral("SELECT sqlcipher_export('compacted')"));
        // The export leaves the schema cookie behind; user_version is copied by hand.
        const qint64 version = db.scalar(QStringLiteral("PRAGMA main.user_version")).toLongLong();
        db.execute(QStringLiteral("PRAGMA compacted.user_version = %1").arg(version));
        db.execute(QStringLiteral("DETACH DATABASE compacted"));
    } catch (...) {
        try {
            db.execute(QStringLiteral("DETACH DATABASE compacted"));
        } catch (const Error &) {
        }
        throw;
    }
    if (!syncFile(target))
        raiseFile(errno, kSource, target);
    verifyCopy(db, target, targetPassword);
    work.keep = true;
}

void compactDatabase(const QString &source, const QString &sourcePassword, const QString &target,
    const QString &targetPassword, FileAccess access)
{
    if (QFileInfo::exists(target))
        raise(err::CannotOpen, kSource, QStringLiteral("(plik %1 już istnieje)").arg(target));
    OpenOptions options;
    options.password = sourcePassword;
    Database db = Database::open(source, options);
    compactDatabase(db, target, targetPassword, access);
    db.close();
}

void backupInto(Database &source, const QString &target, const QString &password,
    FileAccess access, WorkFileLock *writing)
{
    ::close(createNewFile(target, newFileMode(source.path(), access)));
    if (writing)
        writing->take(target);
    TempFile work { target };
    sqlite3 *dst = nullptr;
    struct Closer {
        sqlite3 *&db;
        ~Closer() { sqlite3_close(db); }
    } closer { dst };
    int rc = sqlite3_open_v2(
        QFile::encodeName(target).constData(), &dst, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK)
        raiseSqlite(dst, rc, kSource, "open");
    if (!password.isEmpty()) {
        const QByteArray key = password.toUtf8();
        rc = sqlite3_key(dst, key.constData(), int(key.size()));
        if (rc != SQLITE_OK)
            raiseSqlite(dst, rc, kSource, "open");
    }
    sqlite3_backup *backup = sqlite3_backup_init(dst, "main", source.handle(), "main");
    if (!backup)
        raiseSqlite(dst, sqlite3_errcode(dst), kSource, "backup");
    rc = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        raiseSqlite(dst, rc, kSource, "backup");
    if (finished != SQLITE_OK)
        raiseSqlite(dst, finished, kSource, "backup");
    work.keep = true;
}

void copyFile(const QString &file, const QString &target, mode_t mode, vfiles::Links links,
    const std::optional<vfiles::FileId> &chosen)
{
    // A FIFO is never waited on. A link the program did not ask for (in a folder others may
    // write) is refused: it could make a private file of this user's the copy.
    const int in = vfiles::openRegular(file, O_RDONLY, links);
    if (in < 0)
        raise(err::CannotOpen, kSource,
            QStringLiteral("(%1: %2)").arg(file, vfiles::failureText(errno)));
    Closer source { in };
    // Read by its name again since it was chosen: whatever stands there now is taken only when it
    // is still that file.
    if (chosen && vfiles::fileId(in) != chosen)
        raise(
            err::CannotOpen, kSource, QStringLiteral("(%1: %2)").arg(file, vfiles::kNotChosenText));
    TempFile made;
    const int out = createNewFile(target, mode);
    made.path = target;
    Closer closer { out };
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (sqlite3_int64 offset = 0;;) {
        const ssize_t n = ::pread(in, buffer.data(), kChunk, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            raise(err::CannotOpen, kSource, QStringLiteral("(%1)").arg(file));
        if (n == 0)
            break;
        // A full disk is told as such, not as a file that cannot be opened.
        if (!writeAll(out, buffer.constData(), int(n), offset))
            raiseFile(errno, kSource, target);
        offset += n;
    }
    made.keep = true;
}

QString resolvedFilePath(const QString &path)
{
    return resolvedPath(QFileInfo(path));
}

QString stageBeside(const QString &file, const QString &target, const QString &tag,
    vfiles::Links links, const std::optional<vfiles::FileId> &chosen)
{
    const QString staged = siblingTempName(target, tag);
    QFile::remove(staged);
    copyFile(file, staged, newFileMode(target, FileAccess::AsDatabase), links, chosen);
    return staged;
}

namespace {

// Whether a process holds a lock on any byte of the file (SQLite's own on a database or on the
// index of its write-ahead log): a lock test shows the locks of every process, record locks and
// open-file-description locks alike. A file that cannot be opened shows none, nor does anything
// but a regular file (a FIFO planted under the copy's fixed name would hold the backup for ever).
bool lockedByAnyone(const QString &file)
{
    const int fd = vfiles::openRegular(file);
    if (fd < 0)
        return false;
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    const bool held = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

} // namespace

void clearEngineFiles(const QString &target)
{
    // A connection of this process would lose its locks to the probe, and has the file open.
    if (openInThisProcess(target) || lockedByAnyone(target)
        || lockedByAnyone(target + QStringLiteral("-shm")))
        raise(err::ExclusiveUse, kSource,
            QStringLiteral("(plik %1 jest otwarty w innym programie)")
                .arg(QDir::toNativeSeparators(target)));
    for (const char *suffix : { "-journal", "-wal", "-shm" }) {
        const QString file = target + QLatin1String(suffix);
        if (::unlink(QFile::encodeName(file).constData()) != 0 && errno != ENOENT)
            raiseFile(errno, kSource, file);
    }
}

void quickCheckFile(const QString &path, const QString &key)
{
    // The engine's own connection, read-only and outside the presence (which the caller may hold
    // itself): a hot journal beside the file makes the open fail instead of being rolled in.
    sqlite3 *db = nullptr;
    struct Closer {
        sqlite3 *&db;
        ~Closer() { sqlite3_close_v2(db); }
    } closer { db };
    int rc
        = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK && !key.isEmpty()) {
        const QByteArray bytes = key.toUtf8();
        rc = sqlite3_key(db, bytes.constData(), int(bytes.size()));
    }
    QString result;
    if (rc == SQLITE_OK) {
        tuneForWork(db);
        sqlite3_stmt *st = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                result
                    = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(st);
    }
    if (rc != SQLITE_OK)
        result = QString::fromUtf8(sqlite3_errmsg(db));
    if (result != QLatin1String("ok"))
        raise(err::CorruptFile, kSource,
            QStringLiteral("(%1: %2)").arg(QDir::toNativeSeparators(path), result));
}

void copyDatabase(
    const QString &source, const QString &password, const QString &target, FileAccess access)
{
    // The target may be a database another station has open: it is replaced only while nobody
    // has it (the presence of stations is kept on the file links lead to), and whatever a killed
    // copy left beside it goes first.
    const QString resolvedTarget = resolvedPath(QFileInfo(target));
    Presence targetHeld = Presence::acquire(resolvedTarget, Presence::Mode::Exclusive);
    // A journal a killed writer left beside the target would be rolled into the copy by the next
    // station to open it.
    const QString placed = QFileInfo(target).absoluteFilePath();
    clearEngineFiles(resolvedTarget);
    if (placed != resolvedTarget)
        clearEngineFiles(placed);
    removeStaleWorkFiles(resolvedTarget);

    OpenOptions options;
    options.password = password;
    options.readOnly = true;
    Database db;
    try {
        db = Database::open(source, options);
    } catch (const Error &e) {
        // A read-only connection cannot roll back the journal of an interrupted save, and the
        // file without it is not the database: the save is rolled back first, by a connection
        // that may write, as opening the database in the program would.
        if (e.number() != err::ReadOnly
            || !liveJournal(resolvedFilePath(source) + QStringLiteral("-journal")))
            throw;
        try {
            OpenOptions writing = options;
            writing.readOnly = false;
            Database::open(source, writing).close();
            db = Database::open(source, options);
        } catch (const Error &) {
            raise(err::ReadOnly, kSource,
                QStringLiteral("(zapis w bazie %1 został przerwany i nie został wycofany: otwórz "
                               "bazę w programie jako użytkownik z prawem zapisu do niej, co "
                               "wycofa przerwany zapis, i wykonaj kopię ponownie)")
                    .arg(QDir::toNativeSeparators(source)));
        }
    }
    const QString key = db.encrypted() ? password : QString();
    removeLeftCopies(QFileInfo(resolvedTarget).absolutePath());
    TempFile work { siblingTempName(target, QStringLiteral("kopia")) };
    QFile::remove(work.path);
    WorkFileLock writing;
    // The bytes are read through the source's own file handle (a second handle, once closed,
    // would drop the locks this process holds on the file). The copy is then checked on its own:
    // being one state of the file byte for byte, its tables and row counts are the source's.
    if (hasWriteAheadLog(db)) {
        db.beginTrans(TransMode::Read);
        QHash<QString, qint64> counts;
        try {
            db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            backupInto(db, work.path, key, access, &writing);
            tuneForWork(db.handle());
            counts = tableRowCounts(db);
            db.commitTrans();
        } catch (...) {
            db.rollback();
            throw;
        }
        db.close();
        verifyCopy(counts, work.path, key);
    } else {
        {
            const int fd = createNewFile(work.path, newFileMode(source, access));
            Closer closer { fd };
            writing.take(work.path);
            LiveCopy(db, fd, work.path).run();
            if (::fsync(fd) != 0)
                raise(err::CannotOpen, kSource, QStringLiteral("(%1)").arg(work.path));
        }
        db.close();
        verifiedCounts(work.path, key);
    }
    // The copy is the database's, open to whoever may open the database: of its group (in a
    // group's folder whose new files take their maker's group, the group's other users could
    // neither copy over it nor restore from it), with its permissions. A user outside that group
    // (who reads the database by the bits for others) keeps his own group on it. A working copy
    // stays its owner's alone.
    if (access == FileAccess::AsDatabase) {
        struct stat st = {};
        if (::stat(QFile::encodeName(resolvedFilePath(source)).constData(), &st) == 0) {
            const int fd = vfiles::openRegular(work.path);
            if (fd < 0)
                raiseFile(errno, kSource, work.path);
            Closer closer { fd };
            if (!takeGroup(fd, st.st_gid)
                || vfiles::changeMode(fd, (st.st_mode & 0666) | S_IRUSR | S_IWUSR) != 0) {
                // Permissions as the database's, never wider: without the group, the group's
                // bits would name the user's own group. Where the share refuses every mode
                // change (then createNewFile's was refused too) the copy keeps the mode it was
                // made with: the owner's alone, or the one the share gives every file.
                (void)vfiles::changeMode(fd, (st.st_mode & 0606) | S_IRUSR | S_IWUSR);
            }
        }
    }
    // Given up before the rename: the descriptor must be closed before the file can become a
    // database this process opens (closing it then would drop SQLite's locks on it).
    writing.release();
    replaceFile(work.path, target);
    work.keep = true;
    // Checked where it stands, as the next station to open it will find it.
    quickCheckFile(placed, key);
}

namespace {

// Makes fallback the old file of the database db holds exclusively at path, to be put back if its
// replacement fails. The file is never written while it is held so (its replacement takes its
// place by a rename), so a second name for it is the old file byte for byte once renamed over,
// without a copy; the file itself is checked instead of a copy of it, its pages then in the
// connection's cache for the rewrite. A file system without links gets a verified copy.
void keepOldFile(Database &db, const QString &path, const QString &fallback, const QString &key)
{
    if (::link(QFile::encodeName(resolvedFilePath(path)).constData(),
            QFile::encodeName(fallback).constData())
        != 0) {
        copyHeldDatabase(db, fallback, key, FileAccess::OwnerOnly);
        return;
    }
    tuneForWork(db.handle());
    const QString check = integrityCheck(db);
    if (check != QLatin1String("ok"))
        raise(err::CorruptFile, kSource, QStringLiteral("(%1)").arg(check));
}

// Gives file the first free name of "<stem>.db", "<stem> (2).db", ...; a name that stands is never
// replaced. Answers the name the file now has (file itself when no name could be given).
QString keepUnderOwnName(const QString &file, const QString &stem)
{
    for (int n = 1; n < 100; ++n) {
        const QString name = n == 1 ? stem + QStringLiteral(".db")
                                    : QStringLiteral("%1 (%2).db").arg(stem, QString::number(n));
        // Refused when name stands, a link included.
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink() && QFile::rename(file, name))
            return name;
    }
    return file;
}

} // namespace

void changePassword(const QString &path, const QString &oldPassword, const QString &newPassword,
    const std::function<void(const QString &)> &staged, const std::function<void()> &placed)
{
    // Held exclusively from here to the end: the wrong password and another station show here.
    OpenOptions options;
    options.password = oldPassword;
    options.exclusive = true;
    Database db = Database::open(path, options);
    if (db.encrypted() && !newPassword.isEmpty()) {
        const QByteArray key = newPassword.toUtf8();
        const int rc = sqlite3_rekey(db.handle(), key.constData(), int(key.size()));
        if (rc != SQLITE_OK)
            raiseSqlite(db.handle(), rc, kSource, "rekey");
        db.close();
        // The engine answers OK also when it rolled the new key back (a full disk): the change
        // is done only when the new password opens the file.
        OpenOptions check;
        check.password = newPassword;
        check.readOnly = true;
        try {
            Database::open(path, check).close();
        } catch (const Error &e) {
            if (e.number() != err::NotValidPassword)
                throw;
            raise(err::DiskFull, kSource,
                QStringLiteral("(hasło nie zostało zmienione: baza otwiera się dotychczasowym "
                               "hasłem; sprawdź ilość wolnego miejsca na dysku)"));
        }
        return;
    }
    // Adding or removing encryption rewrites the file: into a new file, verified, put in place
    // with the old one to fall back on. Both stand beside the database with its own permissions:
    // the fallback of an encrypted file is as encrypted as the file, and a plain one is no more
    // readable than the file.
    const QString oldKey = db.encrypted() ? oldPassword : QString();
    TempFile fallback { siblingTempName(path, kPasswordFallbackTag) };
    TempFile work { siblingTempName(path, QStringLiteral("haslo")) };
    QFile::remove(fallback.path);
    QFile::remove(work.path);
    keepOldFile(db, path, fallback.path, oldKey);
    compactDatabase(db, work.path, newPassword);
    if (staged)
        staged(work.path);
    std::exception_ptr failure;
    const ReplaceOutcome outcome
        = replaceDatabase(db, work.path, newPassword, fallback.path, failure, placed);
    db.close();
    switch (outcome) {
    case ReplaceOutcome::Replaced:
        return;
    case ReplaceOutcome::Restored:
        std::rethrow_exception(failure);
    case ReplaceOutcome::Lost:
        // The user's last good version, under a name of its own that no clearing of work files
        // ever takes: the message tells it.
        fallback.keep = true;
        fallback.path = keepUnderOwnName(fallback.path,
            QFileInfo(path).absoluteDir().filePath(
                QFileInfo(path).completeBaseName() + QStringLiteral(" przed zmianą hasła")));
        raise(err::CannotOpen, kSource,
            QStringLiteral("(ostatnia wersja bazy: %1)")
                .arg(QDir::toNativeSeparators(fallback.path)));
    }
}

void replaceFile(const QString &newFile, const QString &target)
{
    // rename() replaces the target in one step; the old file is never removed first.
    if (!syncFile(newFile)
        || std::rename(
               QFile::encodeName(newFile).constData(), QFile::encodeName(target).constData())
            != 0)
        raiseFile(errno, kSource, QStringLiteral("%1 -> %2").arg(newFile, target));
    syncFolder(QFileInfo(target).absolutePath());
}

ReplaceOutcome replaceDatabase(Database &db, const QString &staged, const QString &password,
    const QString &fallback, std::exception_ptr &failure, const std::function<void()> &afterRename)
{
    DatabaseImpl *impl = DatabaseAccess::impl(db);
    if (!impl || !impl->db || !impl->options.exclusive || impl->depth > 0)
        raise(
            err::InvalidArgument, kSource, QStringLiteral("(baza nie jest otwarta na wyłączność)"));
    const QString target = impl->filePath;
    const QString oldPassword = impl->options.password;
    const QString oldKey = impl->encrypted ? oldPassword : QString();
    // The staged file was verified by the caller before it came here (sound, with the rows it
    // must have), and the rename neither changes nor moves its bytes: after the rename it is only
    // opened again, with its key, and must show the tables it had. A second full pass over the
    // same bytes found nothing the first did not. Counting the fallback copy (verified when it
    // was made) is only needed when it has to be put back.
    const QStringList expectedTables = tableNamesOf(staged, password);

    // The new file takes the database's own group and permissions (work files are always the
    // owner's to write; the database itself may not be), or does not take its place: a file of
    // the user's own group would lock the other users of a group folder out.
    struct stat st = {};
    const bool haveDatabase = ::stat(QFile::encodeName(target).constData(), &st) == 0;
    if (haveDatabase)
        shareLikeDatabase(staged, st);
    replaceFile(staged, target);
    // The fallback is no longer a second name of the database but the old file alone (before a
    // password was added, its data in plain text): its owner's alone until it goes, or comes back
    // as the database with the database's group and permissions (staged anew below).
    if (const int fd = vfiles::openRegular(fallback); fd >= 0) {
        (void)vfiles::changeMode(fd, S_IRUSR | S_IWUSR);
        ::close(fd);
    }
    // The connection still reads the old file; the presence stays until db is closed.
    impl->closeConnection();
    if (afterRename)
        afterRename();
    impl->options.password = password;
    try {
        impl->connect();
        if (lowerTableNames(db) != expectedTables)
            raise(err::CorruptFile, kSource, QStringLiteral("(tabele bazy różnią się)"));
        QFile::remove(fallback);
        return ReplaceOutcome::Replaced;
    } catch (...) {
        failure = std::current_exception();
    }

    impl->closeConnection();
    impl->options.password = oldPassword;
    TempFile restoring;
    try {
        const QHash<QString, qint64> fallbackCounts = rowCountsOf(fallback, oldKey);
        restoring.path
            = stageBeside(fallback, target, QStringLiteral("przywrocenie"), vfiles::Links::Refuse);
        if (haveDatabase)
            shareLikeDatabase(restoring.path, st);
        verifyCopy(fallbackCounts, restoring.path, oldKey);
        replaceFile(restoring.path, target);
        restoring.keep = true;
        impl->connect();
        checkDatabase(db, fallbackCounts);
        QFile::remove(fallback);
        return ReplaceOutcome::Restored;
    } catch (...) {
        failure = std::current_exception();
    }
    impl->closeConnection();
    return ReplaceOutcome::Lost;
}

} // namespace dao
