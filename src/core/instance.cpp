#include "core/instance.h"

#include "core/regstore.h"
#include "platform/settings/store.h"
#include "platform/ui/host.h"
#include "platform/ui/prompts.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>

#include <stdexcept>
#include <unistd.h>

namespace {

// Time to reach a running copy: the kernel accepts a connection even while that copy is busy,
// so this bounds only a machine under heavy load.
constexpr int kConnectMs = 2000;
constexpr int kWriteMs = 2000;
// A lock older than this is held by nobody alive (a copy that hung while starting).
constexpr int kLockStaleMs = 30000;
constexpr int kLockWaitMs = 10000;
// A command line longer than this is not ours: the connection is dropped.
constexpr qint64 kMaxLine = 256;

const QByteArray kRaise = QByteArrayLiteral("raise");

// Sockets and locks live in the user's runtime folder (private to the user), else in the
// temporary folder with the user's number in their names.
QString runtimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (QFileInfo(dir).isDir())
            return dir;
    }
    return QDir::tempPath();
}

QString baseName(const QString &title)
{
    // The settings root tells apart runs on different settings (tests use a scratch root and
    // never meet a real running copy); the title tells apart the first and the second copy.
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(title.toUtf8());
    h.addData(QByteArrayView("\n"));
    h.addData(vsettings::Store::defaultFilePath().toUtf8());
    const QString uid = QString::number(::getuid());
    return QStringLiteral("velonis-") + uid + QLatin1Char('-')
        + QString::fromLatin1(h.result().toHex().left(24));
}

QString lockPath(const QString &title)
{
    return runtimeFolder() + QLatin1Char('/') + baseName(title) + QStringLiteral(".lock");
}

QPointer<InstanceListener> &currentSlot()
{
    static QPointer<InstanceListener> listener;
    return listener;
}

// The lock around looking for a copy and taking the name. Without it two copies starting
// together could both find nobody. A lock that cannot be had in time is passed over.
class NameLock {
public:
    explicit NameLock(const QString &title)
        : m_lock(lockPath(title))
    {
        m_lock.setStaleLockTime(kLockStaleMs);
        m_lock.tryLock(kLockWaitMs);
    }

private:
    QLockFile m_lock;
};

} // namespace

QString InstanceServerName(const QString &title)
{
    return runtimeFolder() + QLatin1Char('/') + baseName(title) + QStringLiteral(".sock");
}

bool InstanceRunning(const QString &title)
{
    QLocalSocket socket;
    socket.connectToServer(InstanceServerName(title));
    const bool found = socket.waitForConnected(kConnectMs);
    if (found)
        socket.disconnectFromServer();
    return found;
}

bool InstanceBringForward(const QString &title)
{
    QLocalSocket socket;
    socket.connectToServer(InstanceServerName(title));
    if (!socket.waitForConnected(kConnectMs))
        return false;
    socket.write(kRaise + '\n');
    if (!socket.waitForBytesWritten(kWriteMs) && socket.bytesToWrite() > 0)
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kWriteMs);
    return true;
}

InstanceListener::InstanceListener(QObject *parent)
    : QObject(parent)
{
}

InstanceListener::~InstanceListener()
{
    close();
}

bool InstanceListener::listen(const QString &title)
{
    close();
    const NameLock lock(title);
    if (InstanceRunning(title))
        return false;
    const QString name = InstanceServerName(title);
    // Nobody answers under the name: a socket file left there belongs to a copy that died.
    QLocalServer::removeServer(name);
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        delete server;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, &InstanceListener::onNewConnection);
    m_server = server;
    m_title = title;
    return true;
}

void InstanceListener::close()
{
    if (!m_server)
        return;
    m_server->close();
    delete m_server;
    m_server = nullptr;
    m_title.clear();
}

bool InstanceListener::isListening() const
{
    return m_server && m_server->isListening();
}

void InstanceListener::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Lines that came with the connection itself.
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void InstanceListener::onReadyRead(QLocalSocket *socket)
{
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine(kMaxLine).trimmed();
        if (line == kRaise)
            comeForward();
    }
    if (socket->bytesAvailable() > kMaxLine)
        socket->abort();
}

void InstanceListener::comeForward()
{
    ++m_comeForward;
    if (vui::MainWindowHost *h = vui::host()) {
        if (QWidget *w = h->window()) {
            w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
            w->show();
            w->raise();
            w->activateWindow();
        }
    }
    emit comeForwardRequested();
}

InstanceListener *InstanceCurrent()
{
    return currentSlot().data();
}

bool InstanceListen(const QString &title)
{
    if (!currentSlot())
        currentSlot() = new InstanceListener(QCoreApplication::instance());
    return currentSlot()->listen(title);
}

void InstanceStopListening()
{
    delete currentSlot().data();
    currentSlot() = nullptr;
}

bool InstanceCheck()
{
    const QString title = vui::programTitle();
    try {
        const QString setting
            = RegRead(RegSettings().ProgramKey, QStringLiteral("Instancje"), QStringLiteral("1"));
        if (setting == QLatin1String("1")) {
            // Several copies allowed: listen all the same, so that a later copy set otherwise
            // finds this one. A name another copy holds is no failure here.
            InstanceListen(title);
            return false;
        }
        if (InstanceListen(title))
            return false; // nobody runs under the title: this copy now holds it
        if (!InstanceRunning(title))
            return false; // the name could not be taken, yet nobody answers: start alone
        const vui::Answer answer = vui::msgBox(QStringLiteral("Aplikacja o nazwie ") + title
                + QStringLiteral(" została już uruchomiona. Uruchomić drugą kopię aplikacji?"),
            vui::Buttons::YesNo, vui::Icon::Question, vui::Answer::No,
            QStringLiteral("Program ") + title);
        if (answer == vui::Answer::Yes) {
            const QString second = title + QStringLiteral("(1)");
            vui::setProgramTitle(second);
            // A further second copy may hold that name already; this one then runs unheard.
            InstanceListen(second);
            return false;
        }
        // The running copy may have ended meanwhile: this one then starts after all.
        if (!InstanceBringForward(title))
            throw std::runtime_error("InstanceBringForward");
        InstanceStopListening();
        return true;
    } catch (...) {
        vui::setProgramTitle(title);
        return false;
    }
}
