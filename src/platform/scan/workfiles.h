#pragma once
// The work files of one scan in a folder that other workstations share (the documents folder):
// base + ".bmp" (the acquired image), ".gif" (its preview) and ".jpg" (a conversion on its way to
// its name), under a hidden base of their own (".skan.XXXXXXXX"). A killed program leaves such
// files behind (some 25 MB a scan) and nobody else would ever know whose they are, so a scan holds
// an open-file-description lock (F_OFD_SETLK) on its ".bmp" for as long as it lives: the lock goes
// with the process, whatever ends it, and removeLeftWork takes what no scan holds. The ".bmp" is
// created first and removed last, so a ".gif" or ".jpg" without it belongs to no scan. A folder
// that takes no locks (some network shares) keeps the files of a killed scan, as before.
//
// Another member of the folder's group may put something else under the ".bmp"'s name while the
// scan runs (a link to a file of hers, a FIFO): the image is written and read back through the
// descriptor of the file reserved, never through the name again, and a name that no longer leads
// to that file fails the scan. The work files are their user's alone (the saved scan gets the
// user's usual mode when it takes its name).

#include <QString>

#include <memory>

namespace vscan {

class WorkFiles {
public:
    // A base in folder that no other scan uses: its ".bmp" created empty and exclusively, and
    // locked. When the folder cannot be written, an unreserved base (the scan then reports why).
    static std::shared_ptr<WorkFiles> reserve(const QString &folder);
    // Removes the files still there (the ".bmp" last) and gives the lock up.
    ~WorkFiles();
    WorkFiles(const WorkFiles &) = delete;
    WorkFiles &operator=(const WorkFiles &) = delete;

    QString base() const { return m_base; }
    QString bmpPath() const { return m_base + QStringLiteral(".bmp"); }
    bool locked() const { return m_locked; }

    // The ".bmp" to write the scan into and read it back from, open for reading and writing: the
    // file reserved (its descriptor kept also where the folder takes no locks), or for an
    // unreserved base one created now under the name, never over a name that stands nor through a
    // link. -1 with errno set when it cannot be made.
    int bmp();
    // Whether the ".bmp"'s name still leads to that file.
    bool bmpInPlace() const;

private:
    WorkFiles(QString base, int fd, bool locked);

    QString m_base;
    int m_fd = -1;
    bool m_locked = false;
};

// Removes from folder the work files of scans that no longer run: every ".skan.XXXXXXXX" base whose
// ".bmp" nobody holds locked (a killed program's, or one written before scans held a lock), and
// a ".gif" or ".jpg" whose ".bmp" is gone. Answers how many files were removed.
int removeLeftWork(const QString &folder);

} // namespace vscan
