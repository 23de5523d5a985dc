#pragma once
// Servers the download tests start on 127.0.0.1: the sample site (made
// once per test program), the same site behind nginx, and a faulty server.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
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
    // Asks the child to end before the QProcess member goes, because a QProcess destroyed while
    // its child runs kills it at once.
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
            // Lines already buffered are taken first; waiting for new data while one lies there
            // could cost the full 200 ms.
            if (m_process.canReadLine() || m_process.waitForReadyRead(200)) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                const qsizetype at = line.indexOf(QLatin1String("http://"));
                if (at >= 0) {
                    m_root = line.mid(at);
                    return true;
                }
            }
            // A child that has ended will print no address, so this gives up without using the
            // rest of the 20 seconds.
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
            // A refused connection comes back at once, so without this pause the 100 attempts
            // would be over before a slow server is up.
            QThread::msleep(50);
        }
        return false;
    }

    // Waits up to 3 seconds for a polite end and as long again after the kill. Does nothing when
    // no child runs, so a second call is harmless.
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

// Port 0 lets the system choose. The listening socket closes on return, so nothing holds the port
// for the caller.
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
    // The port is chosen here because startOnPort has to know where to probe.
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

// Titles a hostile feed or page gives its videos: each would name a file
// outside the download folder, a hidden one, one with a line break or one
// longer than a file name may be, were it taken as it is.
inline QStringList hostileTitles()
{
    return {QStringLiteral("../../x"), QStringLiteral("/etc/x"), QStringLiteral("a\nb"), QStringLiteral(".."),
            QStringLiteral(".hidden"), QString(150, QChar(0xe9))}; // 300 bytes in UTF-8
}

// An RSS feed "Hostile Feed" at `path` whose items, titled hostileTitles(),
// each link to the site's media/clip.mp4 (at `root`, with a query of its
// own); false where it cannot be written.
inline bool writeHostileFeed(const QString &path, const QString &root)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray xml = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Hostile Feed</title><link>" + root.toUtf8()
        + "</link>";
    const QStringList titles = hostileTitles();
    for (qsizetype i = 0; i < titles.size(); ++i)
        xml += "<item><title>" + titles[i].toHtmlEscaped().toUtf8() + "</title><link>" + root.toUtf8()
            + "media/clip.mp4?n=" + QByteArray::number(i) + "</link><guid>item" + QByteArray::number(i) + "</guid></item>";
    return file.write(xml + "</channel></rss>") > 0;
}

// What is wrong with the files under `top` after the hostile titles were
// downloaded into its folder `inside`: a file elsewhere under `top`, a
// hidden name, a line break, a name longer than 255 bytes, a number no
// other file called for (" (2)"), or not `count` files there. Empty where
// all is well.
inline QString hostileNamesProblem(const QString &top, const QString &inside, int count)
{
    QStringList wrong;
    int there = 0;
    QDirIterator it(top, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        const QString name = file.fileName();
        if (QDir::cleanPath(file.absolutePath()) != QDir::cleanPath(QDir(inside).absolutePath()))
            wrong << QStringLiteral("outside: ") + file.filePath();
        else if (name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('\n')) || name.toUtf8().size() > 255
                 || name.contains(QLatin1String(" (2)")))
            wrong << QStringLiteral("bad name: ") + name;
        else
            ++there;
    }
    if (there != count)
        wrong << QStringLiteral("%1 files, not %2").arg(there).arg(count);
    return wrong.join(QLatin1String(" | "));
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
