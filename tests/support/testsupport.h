#pragma once
// Helpers every test program may use. Every test program includes this header; it brings Qt Test
// with it.

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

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

private:
    QString m_log;
    QByteArray m_oldPath;
};

} // namespace testsupport
