#pragma once
// Files in folders that other users write too: the documents folder, a database's folder shared by
// a group. Any member may put something under a name where the program expects its own file or a
// colleague's: a link to another file (read, or written, with the rights of whoever follows it), a
// FIFO (whose opening waits for a writer for ever and freezes the window), a device (/dev/zero is
// read without end). Such a name is opened here without following a link at its last step and
// without waiting, and is taken only when it is a regular file; what is read from it is capped.
// A file the program leaves in such a folder for others gets the mode the user's umask gives a new
// file, whatever it was copied or converted from: a group's folder works only while its members
// can open one another's files. The program's own work files there stay private until then.

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/types.h>

namespace vfiles {

enum class Links {
    Refuse, // a link at the last step of the name is refused (ELOOP): a name others may place
    Follow, // followed: what the user named himself (his database, a file he chose)
    // Followed only when nobody but the user can have put it there: the link is his own, or its
    // folder is written by its owner alone (the user or root). A link in a folder others write
    // (the documents folder) is refused (ELOOP) as with Refuse. The same holds for every link met
    // on the way on: a link the target leads to, and a link among the target's folders (a
    // relative target is read from the link's own folder); each is read, never followed by the
    // system, so the user's own link to another member's link is refused too. The folders of the
    // name itself are followed as with Refuse. For names the user chose or stored that may
    // nevertheless lead into such a folder: a picture's path, a file to copy there, a backup to
    // restore.
    FollowOwn,
};

// errno when a name leads to something that is not a regular file (a FIFO, a device, a folder).
inline constexpr int kNotRegular = EINVAL;

// Opens the regular file at path with access (O_RDONLY or O_RDWR; O_CLOEXEC is added), never
// waiting on a FIFO or a device; answers its descriptor (in blocking mode), or -1 with errno set:
// ELOOP for a link refused, kNotRegular for anything but a regular file.
int openRegular(const QString &path, int access = O_RDONLY, Links links = Links::Refuse);

// The whole file open at fd (a regular file, read from its start), or nothing with errno set when
// it holds more than cap bytes (EFBIG) or cannot be read.
std::optional<QByteArray> readAll(int fd, qint64 cap);
// openRegular and readAll in one.
std::optional<QByteArray> readRegular(const QString &path, qint64 cap, Links links = Links::Refuse);

// Whether path, without following a link, still leads to the regular file open at fd (another
// user may have put something else in its place meanwhile).
bool sameFile(int fd, const QString &path);

// Which file a name led to: its device and inode. A file chosen and opened later is taken only as
// the same file (another member may have put something else, a link to another file included, in
// its place meanwhile).
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId &) const = default;
};
// Why such a file is refused, in Polish, for messages.
inline const QString kNotChosenText
    = QStringLiteral("w miejscu wybranego pliku jest teraz inny plik");
// The identity of the regular file open at fd; nothing with errno set when it cannot be read.
std::optional<FileId> fileId(int fd);
// The identity of the regular file path leads to, links followed as links says; nothing with
// errno set as openRegular sets it.
std::optional<FileId> fileId(const QString &path, Links links);

// The permission bits the user's umask gives a new file (0666 less the umask), read without
// changing the umask, which other threads may be relying on.
mode_t newFileMode();

// Gives the file open at fd the permission bits mode (fchmod): 0, or -1 with errno set. A share
// mounted with a fixed owner and mode (CIFS, vfat) refuses every change (EPERM); the callers that
// only make a file open to the group's other stations keep the file and go on then.
int changeMode(int fd, mode_t mode);
// Tests: every changeMode fails with error as such a share refuses it (0: as the system does).
void setModeChangeFailure(int error);

// Why a file could not be opened or read, in Polish, for messages: the cases above by name,
// anything else as the system says it.
QString failureText(int error);

} // namespace vfiles
