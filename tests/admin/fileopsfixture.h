#pragma once
// What the tests of the database file operations share: the harness's database made the
// program's open, selected database (the harness's own connection closed, so the operations can
// hold the file exclusively), a working folder and a copies folder, row counts and file listings,
// damage to a file, and a second workstation that merely has the file open.

#include "admin/fileops.h"
#include "core/regstore.h"
#include "core/usersfixture.h"
#include "main_window/mdimenu.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/files.h"
#include "platform/errors/errors.h"
#include "support/uiharness.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace fileops {

inline QHash<QString, qint64> rowCounts(const QString &path, const QString &password)
{
    dao::OpenOptions o;
    o.password = password;
    o.readOnly = true;
    dao::Database db = dao::Database::open(path, o);
    QHash<QString, qint64> counts = dao::tableRowCounts(db);
    const QString check = dao::integrityCheck(db);
    db.close();
    if (check != QLatin1String("ok"))
        counts.insert(QStringLiteral("(integrity)"), -1);
    return counts;
}

// The files of a folder, the presence side files of open databases left out.
inline QStringList filesIn(const QString &folder)
{
    QStringList files;
    for (const QString &f :
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!f.endsWith(QLatin1String(".lock")))
            files << f;
    }
    return files;
}

// Overwrites 1024 bytes of a file at offset with garbage.
inline void damage(const QString &path, qint64 offset)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(offset));
    f.write(QByteArray(1024, '\x5a'));
}

// A page in the middle of the file.
inline qint64 middle(const QString &path)
{
    return QFileInfo(path).size() / 2 / 4096 * 4096;
}

// Runs this test program again with arguments under a umask of 0, so that any file the run makes
// without a mode of its own would be readable by everyone, and checks that it ended killed.
// Callers check QTest::currentTestFailed() after it.
inline void runUntilKilled(const QStringList &arguments)
{
    const mode_t mask = ::umask(0);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    const bool ended = child.waitForFinished(60000);
    ::umask(mask);
    QVERIFY(ended);
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
}

// What a killed run left beside the database at path and in the working folder, the database
// itself left out, into left; fails the test on a file anyone but its owner may read. Callers
// check QTest::currentTestFailed() after it.
inline void leftOwnerOnly(const QString &path, const QString &work, QStringList &left)
{
    const QString database = QFileInfo(path).fileName();
    for (const QString &dir : { QFileInfo(path).absolutePath(), work }) {
        for (const QFileInfo &f : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden)) {
            if (f.fileName() == database)
                continue;
            left << f.fileName();
            QVERIFY2((QFile::permissions(f.filePath()) & 0x0077) == 0, qPrintable(f.fileName()));
        }
    }
}

[[noreturn]] inline void injected()
{
    dao::raise(dao::err::CannotOpen, QStringLiteral("test"), QStringLiteral("(wstrzyknięty błąd)"));
}

// Opens path as the program's selected database under the entry name.
inline void openAs(const QString &path, const QString &name, const QString &password = QString(),
    bool readOnly = false)
{
    BaseConnect(path, password, readOnly, false);
    BaseListItem item;
    item.Name = name + QStringLiteral(".db");
    item.Path = path;
    item.Password = password;
    item.ReadOnly = readOnly;
    item.UserCode = QStringLiteral("AD");
    BaseList << item;
    vui::KelCombo *c = vui::host()->cmbBaza();
    c->setBlockClick(true);
    c->AddEntry(path, name);
    c->setValue(path);
    c->setBlockClick(false);
}

inline uitest::HarnessOptions withPassword(const QString &password)
{
    uitest::HarnessOptions o;
    o.password = password;
    return o;
}

struct World {
    explicit World(const QString &password = QString())
        : h(withPassword(password))
        , password(password)
    {
        h.db().close();
        path = h.databasePath();
        work = h.scratch().file(QStringLiteral("robocze"));
        copies = h.scratch().file(QStringLiteral("kopie"));
        QDir().mkpath(work);
        QDir().mkpath(copies);
        RegSettings().FolderRoboczy = work;
        RegSettings().FolderArchiwum = copies;
        openAs(path, QStringLiteral("test"), password);
        // Opening writes the parameters a first opening inserts: counted after it.
        BaseReopen();
        counts = rowCounts(path, password);
    }
    ~World()
    {
        admin::setFileOpsTestHook(nullptr);
        usersfixture::resetCore();
    }
    QString copy(const QString &name) const { return QDir(copies).filePath(name); }
    // What the program's entry holds now.
    BaseListItem &entry() { return BaseList.first(); }
    // The database still opens with the entry's password and holds the same rows.
    void unchanged() { QCOMPARE(rowCounts(path, entry().Password), counts); }

    uitest::UiHarness h;
    verrors::Recorder errors;
    QString password, path, work, copies;
    QHash<QString, qint64> counts;
};

// A second workstation that merely has the database open (idle, holding no engine lock).
class Station {
public:
    Station(const QString &path, const QString &password)
    {
        m_process.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--idle"), path,
                password.isEmpty() ? QStringLiteral("-") : password });
        m_ready = m_process.waitForReadyRead(30000)
            && m_process.readLine().trimmed() == QByteArrayLiteral("gotowe");
    }
    ~Station() { close(); }
    bool ready() const { return m_ready; }
    void close()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write("koniec\n");
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

private:
    QProcess m_process;
    bool m_ready = false;
};

// The station's side, run by the test program with "--idle <path> <password or ->".
inline int runStation(int argc, char **argv)
{
    if (argc != 4 || std::strcmp(argv[1], "--idle") != 0)
        return -1;
    QCoreApplication app(argc, argv);
    try {
        dao::OpenOptions o;
        const QString password = QString::fromLocal8Bit(argv[3]);
        o.password = password == QLatin1String("-") ? QString() : password;
        dao::Database db = dao::Database::open(QString::fromLocal8Bit(argv[2]), o);
        std::fputs("gotowe\n", stdout);
        std::fflush(stdout);
        char line[32] = {};
        if (!std::fgets(line, sizeof line, stdin))
            return 3;
        db.close();
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}

} // namespace fileops
