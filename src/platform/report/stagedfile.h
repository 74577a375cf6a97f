#pragma once
// A file the report layer writes (a PDF, a PDF printer's job, an export) goes first to a
// temporary file beside its target and is renamed onto the target only when every byte reached
// the disk: each write, the sync and the close are checked. A full disk, a quota or a file-size
// limit then never leaves a cut file under the target's name, and the file there before stays
// whole. Checking the writes ourselves rather than trusting QSaveFile::commit(): Qt 6.4 answered
// true for a file whose writes had failed.

#include <QIODevice>
#include <QString>

namespace report {

class StagedFile : public QIODevice {
public:
    // Makes the temporary file beside target and opens it for writing. Throws Error OutputFailed
    // (writeFailureText) when it cannot be made.
    explicit StagedFile(const QString &target);
    // Removes the temporary file unless it was renamed onto the target.
    ~StagedFile() override;
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    const QString &target() const { return m_target; }
    // The system's error number of the first failed write; 0 while none failed.
    int writeError() const { return m_error; }
    // Syncs and closes the temporary file. Throws OutputFailed naming the target and the cause
    // of the first failure (of a write, the sync or the close).
    void finish();
    // Renames the finished file onto its target (finishing it first when needed). Throws
    // OutputFailed; the target is untouched then.
    void commit();
    // Throws OutputFailed for the target with the cause of errorNumber (the caller's own check,
    // the painter's end, failed).
    [[noreturn]] void fail(int errorNumber) const;

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    QString m_target;
    QString m_temp;
    int m_fd = -1;
    int m_error = 0;
    int m_injected = 0; // the test seam's error for this file
    bool m_renamed = false;
};

// fsync of a folder, so a rename in it is on the disk too; failures are ignored (some file
// systems cannot sync a folder).
void syncFolder(const QString &folder);

} // namespace report
