#pragma once
// A step of a test run in a child process under a time and a memory limit: a test of a freeze (a
// FIFO opened where a file was expected waits for ever for a writer) or of a read without end (a
// link to /dev/zero) then fails within the limit instead of hanging the test run or eating the
// machine's memory. The child answers a number; nothing else of it reaches the test, so the step
// checks what it must itself, and the test looks at the files afterwards.

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

struct Bounded {
    bool finished = false; // the step ended on its own within the limits
    int answer = -1; // what it answered, when it finished
    QString why; // why it did not finish, for the test's message
};

// Resident memory of a process in megabytes (0 when unknown).
inline long residentMegabytes(pid_t pid)
{
    QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return 0;
    return fields.at(1).toLong() * (::sysconf(_SC_PAGESIZE) / 1024) / 1024;
}

// Runs step in a forked child and waits at most timeoutMs for its answer; a child still running
// then, or whose memory passes maxMegabytes, is killed. The child leaves with _exit: nothing of
// the test's state is torn down twice.
inline Bounded runBounded(
    const std::function<int()> &step, int timeoutMs = 10000, long maxMegabytes = 1024)
{
    int answer[2];
    if (::pipe(answer) != 0)
        return { false, -1, QStringLiteral("pipe") };
    const pid_t child = ::fork();
    if (child < 0)
        return { false, -1, QStringLiteral("fork") };
    if (child == 0) {
        ::close(answer[0]);
        const int value = step();
        const bool sent = ::write(answer[1], &value, sizeof value) == ssize_t(sizeof value);
        ::_exit(sent ? 0 : 1);
    }
    ::close(answer[1]);
    const long baseline = residentMegabytes(child);
    QElapsedTimer clock;
    clock.start();
    Bounded result;
    for (;;) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            int value = -1;
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0
                && ::read(answer[0], &value, sizeof value) == ssize_t(sizeof value))
                result = { true, value, QString() };
            else
                result.why = WIFSIGNALED(status)
                    ? QStringLiteral("the step ended by signal %1").arg(WTERMSIG(status))
                    : QStringLiteral("the step gave no answer");
            break;
        }
        if (clock.elapsed() > timeoutMs)
            result.why = QStringLiteral("still waiting after %1 ms").arg(timeoutMs);
        else if (residentMegabytes(child) - baseline > maxMegabytes)
            result.why = QStringLiteral("took more than %1 MB").arg(maxMegabytes);
        if (!result.why.isEmpty()) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            break;
        }
        ::usleep(20 * 1000);
    }
    ::close(answer[0]);
    return result;
}

} // namespace testsupport
