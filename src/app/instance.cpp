#include "app/instance.h"

#include <QCryptographicHash>
#include <QLocalSocket>
#include <QSettings>

namespace {
// Paths travel one a line, as UTF-8, ended by an empty line.
constexpr int TimeoutMs = 3000;
} // namespace

Instance::Instance(QObject *parent) : QObject(parent)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                QByteArray data = socket->property("data").toByteArray() + socket->readAll();
                socket->setProperty("data", data);
                if (!data.endsWith("\n\n") && data != "\n")
                    return;
                QStringList files;
                for (const QByteArray &line : data.split('\n'))
                    if (!line.isEmpty())
                        files << QString::fromUtf8(line);
                socket->write("ok\n");
                socket->flush();
                if (m_received)
                    m_received(files);
            });
        }
    });
}

QString Instance::serverName()
{
    // The settings file names the user and the settings location at once.
    const QString where = QSettings(QStringLiteral("Vornik"), QStringLiteral("Vornik")).fileName();
    return QStringLiteral("vornik-")
        + QString::fromLatin1(QCryptographicHash::hash(where.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

bool Instance::handOver(const QStringList &files)
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(TimeoutMs))
        return false;
    QByteArray message;
    for (const QString &file : files)
        message += file.toUtf8() + '\n';
    message += '\n';
    socket.write(message);
    if (!socket.waitForBytesWritten(TimeoutMs))
        return false;
    // Taken once the running Vornik says so.
    return socket.waitForReadyRead(TimeoutMs) && socket.readAll().startsWith("ok");
}

bool Instance::listen(const std::function<void(const QStringList &)> &received)
{
    m_received = received;
    if (m_server.listen(serverName()))
        return true;
    // A name left behind by a Vornik that ended without cleaning up.
    QLocalServer::removeServer(serverName());
    return m_server.listen(serverName());
}
