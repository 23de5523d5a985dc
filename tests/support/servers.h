#pragma once
// Servers the download tests start on 127.0.0.1: the sample site (made
// once per test program), the same site behind nginx, and a faulty server.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

inline QString sourceFolder()
{
    return QStringLiteral(VORNIK_SOURCE_DIR);
}

// A server process that prints "listening on http://127.0.0.1:PORT/".
class ServerProcess
{
public:
    ~ServerProcess() { stop(); }

    bool start(const QString &program, const QStringList &args)
    {
        m_process.setProgram(program);
        m_process.setArguments(args);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000) {
            if (m_process.canReadLine() || m_process.waitForReadyRead(200)) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                const qsizetype at = line.indexOf(QLatin1String("http://"));
                if (at >= 0) {
                    m_root = line.mid(at);
                    return true;
                }
            }
            if (m_process.state() != QProcess::Running)
                return false;
        }
        return false;
    }

    // Starts a program that listens on `port` without telling it, and waits
    // until the port answers.
    bool startOnPort(const QString &program, const QStringList &args, quint16 port)
    {
        m_process.setProgram(program);
        m_process.setArguments(args);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
        for (int i = 0; i < 100; ++i) {
            QTcpSocket probe;
            probe.connectToHost(QStringLiteral("127.0.0.1"), port);
            if (probe.waitForConnected(100)) {
                m_root = QStringLiteral("http://127.0.0.1:%1/").arg(port);
                return true;
            }
            QThread::msleep(50);
        }
        return false;
    }

    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000)) {
                m_process.kill();
                m_process.waitForFinished(3000);
            }
        }
    }

    QString root() const { return m_root; }

private:
    QProcess m_process;
    QString m_root;
};

inline quint16 freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// The sample site's files, made by its script into a folder of the test.
inline bool makeSampleSite(const QString &folder, int seconds = 2)
{
    return QProcess::execute(sourceFolder() + QStringLiteral("/tools/sample-site/make-site.sh"),
                             {folder, QString::number(seconds)})
        == 0;
}

inline bool startSampleSite(ServerProcess &server, const QString &folder)
{
    return server.start(QStringLiteral("python3"),
                        {sourceFolder() + QStringLiteral("/tools/sample-site/serve.py"), QStringLiteral("--root"), folder,
                         QStringLiteral("--port"), QStringLiteral("0")});
}

inline bool startNginxSite(ServerProcess &server, const QString &folder)
{
    const quint16 port = freePort();
    return server.startOnPort(sourceFolder() + QStringLiteral("/tools/sample-site/serve-nginx.sh"),
                              {folder, QString::number(port)}, port);
}

inline bool startFaultyServer(ServerProcess &server, const QString &root)
{
    return server.start(QStringLiteral("python3"),
                        {sourceFolder() + QStringLiteral("/tests/support/faulty_server.py"), QStringLiteral("--root"), root});
}

// A page "Followed Clips" at `path` of a site folder holding one video of
// the site's media folder for each of `media` ("part1.mp4"), which yt-dlp
// reads as a list of them; false where it cannot be written.
inline bool writeListPage(const QString &path, const QStringList &media)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray html = "<!DOCTYPE html><html><head><title>Followed Clips</title></head><body>";
    for (const QString &m : media)
        html += "<video controls src=\"/media/" + m.toUtf8() + "\"></video>";
    return file.write(html + "</body></html>") > 0;
}

// The ids and tokens of the sample site's videos, in the order made.
struct SampleVideo
{
    QString id, token, title;
};
inline QList<SampleVideo> sampleVideos()
{
    return {{QStringLiteral("Vk3xQ9aB1cD"), QStringLiteral("tk8P2mWq7Zr"), QStringLiteral("Test Pattern Sunrise")},
            {QStringLiteral("Rm7yT2fH8kL"), QStringLiteral("tkX4nB6vC1s"), QStringLiteral("Colour Bars &amp; Tones")},
            {QStringLiteral("Qp2wE5rT9yU"), QStringLiteral("tkJ3hG7fD2a"), QStringLiteral("Night/Day: What? Sample")}};
}
