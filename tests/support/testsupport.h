#pragma once
// Helpers every test program may use. Every test program includes this header; it brings Qt Test
// with it.

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace testsupport {

// A scratch folder removed when the test ends; also points XDG_CONFIG_HOME at it so that no
// test reads or writes the user's own settings.
class ScratchDir {
public:
    ScratchDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// Puts the fake desktop programs of tests/support/fakebin (xdg-open, xdg-email, xdg-mime) first on
// PATH while it lives; they record every call into a log in the given folder.
class FakeBin {
public:
    explicit FakeBin(const QString &folder);
    ~FakeBin();
    FakeBin(const FakeBin &) = delete;
    FakeBin &operator=(const FakeBin &) = delete;

    struct Call {
        QString program;
        QStringList arguments;
    };
    // The calls recorded so far, in order.
    QList<Call> calls() const;
    // Waits until at least count calls were recorded (the programs are started detached).
    bool waitForCalls(int count, int timeoutMs = 5000) const;
    void clear();
    // What the fake xdg-mime answers: "application/pdf=okular.desktop;text/plain=kate.desktop".
    void setMimeDefaults(const QString &spec);
    // The exit code of the fake programs.
    void setExitCode(int code);
    // How long the fake programs run before they end, in seconds.
    void setDelay(int seconds);

private:
    QString m_log;
    QByteArray m_oldPath;
};

// A full disk, as far as this process goes: while set, no file the process writes grows past
// 16 KiB (a write beyond fails with EFBIG, as it would with ENOSPC on a full disk). Lifted when
// it ends.
class FullDisk {
public:
    FullDisk() = default;
    ~FullDisk() { lift(); }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;
    void set();
    void lift();
    bool isSet() const { return m_set; }

private:
    bool m_set = false;
    rlimit m_previous {};
    void (*m_signal)(int) = nullptr;
};

} // namespace testsupport
