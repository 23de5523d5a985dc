// Start-up of the real Vornik (offscreen) with and without the skin, and
// the time from "Browse Youtube" to the first page shown.

#include "benchsupport.h"
#include "app/form1.h"
#include "shell/dialogs.h"
#include "shell/needed.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>

namespace {

// Measures three things in turn: start-up, by running the built program as a child process and
// reading the line it prints; a large address import; and opening the browser window. The last two
// run inside this process on a real Form1 and MainWindow, so the variables they depend on are set
// before those objects are made. The sample site's server has to be up first, because its address
// is one of these variables.
struct Start
{
    // From launching the process to its exit, less the fixed wait: 950 ms on the clock is kept as
    // 750.
    double wallMs = 0;
    // As the program itself reports it, so loading the executable and its libraries is not in it.
    double shownMs = 0;
    bool webEngine = true;
};

Start startOnce(const QString &componentDir)
{
    // A new settings folder for each call makes every start a first start, with nothing carried
    // over from the one before.
    QTemporaryDir config;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VORNIK_SMOKE"), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("VORNIK_COMPONENT_DIR"), componentDir);
    // An address on this machine, so that start-up does not wait on an outside network.
    env.insert(QStringLiteral("VORNIK_PRODUCT_SITE"), QStringLiteral("http://127.0.0.1:9/"));
    // The first start's messages answer themselves, as in the smoke run.
    env.insert(QStringLiteral("VORNIK_AUTOMATION_LOG"), config.filePath(QStringLiteral("automation.log")));
    p.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/Vornik"), {});
    p.waitForFinished(30000);
    Start s;
    s.wallMs = clock.elapsed() - 200; // the smoke report waits 200 ms after showing
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // Without a matching line the captures are empty, so shownMs becomes 0 and webEngine false. A
    // median of 0 ms therefore means missing reports, not a fast start.
    const auto m = QRegularExpression(QStringLiteral("startup_ms=(\\d+) skinned=(\\d) webengine_loaded=(\\d)")).match(out);
    s.shownMs = m.captured(1).toDouble();
    s.webEngine = m.captured(3) == QLatin1String("1");
    return s;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine needs shared OpenGL contexts, and the attribute has to be set before the
    // application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int rounds = 10;
    QTemporaryDir none;
    for (const bool skinned : {false, true}) {
        QList<double> wall, shown;
        bool engine = false;
        for (int i = 0; i < rounds; ++i) {
            // The component folder decides the skin: the program's own folder for the skinned
            // rounds, an empty one for the plain rounds.
            const Start s = startOnce(skinned ? QCoreApplication::applicationDirPath() : none.path());
            wall << s.wallMs;
            shown << s.shownMs;
            // One start that loaded the engine is enough for a "yes", as a median would hide a
            // rare one.
            engine = engine || s.webEngine;
        }
        std::printf("start-up %-8s median of %d: window shown %.0f ms after main(), process start to shown %.0f ms, "
                    "web engine loaded: %s\n",
                    skinned ? "skinned" : "plain", rounds, median(shown), median(wall), engine ? "yes" : "no");
    }

    // "Browse Youtube" to the first page shown, against the sample site.
    QTemporaryDir site;
    QProcess::execute(QStringLiteral(VORNIK_SOURCE_DIR) + QStringLiteral("/tools/sample-site/make-site.sh"),
                      {site.path(), QStringLiteral("1")});
    QProcess server;
    // Port 0 lets the system choose a free port, so the address has to be read from the server's
    // first line of output.
    server.start(QStringLiteral("python3"), {QStringLiteral(VORNIK_SOURCE_DIR) + QStringLiteral("/tools/sample-site/serve.py"),
                                             QStringLiteral("--root"), site.path(), QStringLiteral("--port"), QStringLiteral("0")});
    server.waitForReadyRead(10000);
    const QString line = QString::fromUtf8(server.readLine()).trimmed();
    qputenv("VORNIK_VIDEO_SITE", line.mid(line.indexOf(QLatin1String("http://"))).toUtf8());
    // The window's own settings and lists, not the user's.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    ScriptedDialogs dialogs;
    NoLauncher launcher;
    Form1 form(dialogs, launcher);
    MainWindow window(form);
    form.startUp();
    window.show();
    // Import of 20,000 addresses: the time the window is busy, from the
    // command to the rows shown.
    {
        QTemporaryDir dir;
        QFile list(dir.filePath(QStringLiteral("list.txt")));
        list.open(QIODevice::WriteOnly);
        // Padded to 11 digits, the length of a real video id: 42 becomes 00000000042. Each address
        // is different, so none is a repeat of another.
        for (int i = 0; i < 20000; ++i)
            list.write(QStringLiteral("https://www.youtube.com/watch?v=%1\n").arg(i, 11, 10, QLatin1Char('0')).toUtf8());
        // Closing writes out what is still buffered, before the import opens the file by name.
        list.close();
        form.model.switchMode(Mode::Download);
        // Queued before the trigger, which runs the import at once and needs the file name by
        // then.
        dialogs.files.push_back(list.fileName());
        QElapsedTimer clock;
        clock.start();
        window.findChild<QAction *>(QStringLiteral("importAddresses"))->trigger();
        // Handles the events the import left waiting, so that their cost is inside the measured
        // time.
        QCoreApplication::processEvents();
        std::printf("import of 20,000 addresses: %lld ms of window time (%d rows)\n", static_cast<long long>(clock.elapsed()),
                    form.model.downloadList.rowCount());
        form.model.downloadList.clear();
        form.model.switchMode(Mode::Conversion);
    }
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer clock;
        clock.start();
        window.showBrowser();
        auto *view = window.browserWindow()->findChild<QWebEngineView *>();
        QEventLoop loop;
        QObject::connect(view, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
        loop.exec();
        std::printf("Browse Youtube to first page shown (%s): %lld ms\n", round == 0 ? "first opening, engine loads" : "opened again",
                    static_cast<long long>(clock.elapsed()));
        window.browserWindow()->close();
        QCoreApplication::processEvents();
        // processEvents() called outside a running event loop leaves deferred deletions waiting.
        // Sending them here destroys what the close scheduled, so the next round does not start
        // with leftovers.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    server.kill();
    server.waitForFinished();
    return 0;
}
