#pragma once
// The sample site's nginx for the benchmarks that serve a folder of their own.

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

// Starts nginx on a free port of 127.0.0.1 serving `root` and waits until
// it answers; the port, 0 when it did not start.
inline quint16 startNginx(QProcess &nginx, const QString &root)
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    nginx.start(QStringLiteral(VORNIK_SOURCE_DIR) + QStringLiteral("/tools/sample-site/serve-nginx.sh"),
                {root, QString::number(port)});
    for (int i = 0; i < 100; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (socket.waitForConnected(100))
            return port;
        QThread::msleep(50);
    }
    return 0;
}
