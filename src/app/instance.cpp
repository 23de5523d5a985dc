#include "app/instance.h"

#include "platform/platform.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QSettings>
#include <QThread>
#include <QTimer>

namespace {
// Paths travel one a line, as UTF-8, ended by an empty line; the receiver
// answers "ok" and closes the connection.
constexpr int StepMs = 3000;

QString baseName()
{
    // The settings file names the user and the settings location at once.
    const QString where = QSettings(QStringLiteral("Vornik"), QStringLiteral("Vornik")).fileName();
    return QStringLiteral("instance-")
        + QString::fromLatin1(QCryptographicHash::hash(where.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

QString inPrivateFolder(const QString &suffix)
{
    const QString folder = platform::privateRuntimeFolder();
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(baseName() + suffix);
}

// Whether a running program holds the instance's lock (it listens, or is
// about to).
bool claimedByALiveProgram()
{
    const QString path = Instance::lockName();
    if (path.isEmpty())
        return false;
    qint64 pid = 0;
    QString host;
    QString application;
    if (!QLockFile(path).getLockInfo(&pid, &host, &application) || pid <= 0)
        return false;
    return platform::processAlive(pid);
}

// Splits a whole message into its paths.
QStringList pathsOf(const QByteArray &message)
{
    QStringList files;
    for (const QByteArray &line : message.split('\n'))
        if (!line.isEmpty())
            files << QString::fromUtf8(line);
    return files;
}
} // namespace

Instance::Instance(QObject *parent) : QObject(parent)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &Instance::accept);
}

Instance::~Instance() = default;

QString Instance::serverName()
{
#ifdef Q_OS_WIN
    // A named pipe of the user's session; its default access list admits
    // only this user.
    return QStringLiteral("vornik-") + baseName();
#else
    return inPrivateFolder(QStringLiteral(".socket"));
#endif
}

QString Instance::lockName()
{
    return inPrivateFolder(QStringLiteral(".lock"));
}

Instance::Claim Instance::claim()
{
    const QString lockPath = lockName();
    const QString name = serverName();
    if (lockPath.isEmpty() || name.isEmpty())
        return Claim::Unavailable;
    auto lock = std::make_unique<QLockFile>(lockPath);
    // Held for as long as the program runs, however long that is; a lock
    // left by a program that died is taken over.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return lock->error() == QLockFile::LockFailedError ? Claim::Running : Claim::Unavailable;
    m_lock = std::move(lock);
    // With the lock held no live instance listens: an endpoint left there
    // is a dead one's.
    if (!m_server.listen(name)) {
        QLocalServer::removeServer(name);
        if (!m_server.listen(name)) {
            // No endpoint, no hand-over: the lock goes, so that a later
            // start does not wait for an answer that never comes.
            m_lock.reset();
            return Claim::Unavailable;
        }
    }
    return Claim::Claimed;
}

void Instance::setReceiver(const std::function<void(const QStringList &)> &received)
{
    m_received = received;
    if (m_received && !m_early.isEmpty()) {
        const QStringList early = std::exchange(m_early, {});
        m_received(early);
    }
}

void Instance::accept()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!platform::peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A message must come whole and soon; a peer that dawdles or sends
        // too much is cut off, and nothing of it is taken.
        auto *deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, [socket] { socket->abort(); });
        deadline->start(MessageTimeoutMs);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer, deadline] {
            if (!deadline->isActive())
                return; // answered or cut off already
            *buffer += socket->readAll();
            const bool whole = buffer->endsWith("\n\n") || *buffer == "\n";
            if (buffer->size() > MaxMessageBytes || buffer->count('\n') > MaxMessageLines + 1) {
                deadline->stop();
                socket->abort();
                return;
            }
            if (!whole)
                return;
            // One message a connection: the answer closes it.
            deadline->stop();
            const QStringList files = pathsOf(*buffer);
            buffer->clear();
            socket->write("ok\n");
            socket->flush();
            socket->disconnectFromServer();
            if (m_received)
                m_received(files);
            else
                m_early += files;
        });
    }
}

bool Instance::handOver(const QStringList &files, int waitMs)
{
    const QString name = serverName();
    if (name.isEmpty())
        return false;
    QByteArray message;
    for (const QString &file : files)
        message += file.toUtf8() + '\n';
    message += '\n';
    const QDeadlineTimer deadline(waitMs);
    // The running Vornik listens right after it took the lock; a moment
    // without an endpoint is a start in between.
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(name);
        if (socket.waitForConnected(StepMs))
            break;
        socket.abort();
        if (deadline.hasExpired() || !claimedByALiveProgram())
            return false;
        QThread::msleep(100);
    }
    if (!platform::peerIsThisUser(socket.socketDescriptor()))
        return false; // never tell another user what this user opens
    socket.write(message);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(StepMs) || deadline.hasExpired())
            return false;
    // Taken once the running Vornik says so; it may be busy with its own
    // start-up for a while.
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (!socket.waitForReadyRead(static_cast<int>(qBound(qint64(1), deadline.remainingTime(), qint64(StepMs)))))
            if (deadline.hasExpired() || socket.state() != QLocalSocket::ConnectedState)
                return false;
        answer += socket.readAll();
    }
    return answer.startsWith("ok");
}
