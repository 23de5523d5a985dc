// The browser window against the sample site, on the offscreen platform.

#include "app/form1.h"
#include "download/ytdlp.h"
#include "download/downloadqueue.h"
#include "shell/dialogs.h"
#include "support/servers.h"
#include "support/testsupport.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

// Drives the browser window through the menu actions a user would trigger and looks at the form's
// model, the recorded dialogs and the window itself. The site is made and served once; each test
// then builds its own Fixture.
class TestBrowserWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after the folder it serves, so it is destroyed first and the server has stopped
    // before its files are removed.
    ServerProcess m_site;

    // A started form with its browser window open. The order of the members matters: the settings
    // are redirected before Form1 exists, the form is built from the dialogs and the launcher, and
    // the window from the form.
    struct Fixture
    {
        PrivateSettings store;
        ScriptedDialogs dialogs;
        RecordingLauncher launcher;
        Form1 form{dialogs, launcher};
        MainWindow window{form};
        Fixture()
        {
            form.startUp();
            window.showBrowser();
        }
        // Null when no browser window is open; view() and action() use the result without a check,
        // so a test that closes the window must not call them.
        QMainWindow *browser() const { return qobject_cast<QMainWindow *>(window.browserWindow()); }
        QWebEngineView *view() const { return browser()->findChild<QWebEngineView *>(QStringLiteral("WebBrowser1")); }
        QAction *action(const char *name) const { return browser()->findChild<QAction *>(QString::fromLatin1(name)); }
        // Loads an address and waits until the page has been checked.
        bool load(const QString &address)
        {
            // The spy is in place before the address is set, or a quick answer could be missed.
            // The signal is named as text because QMainWindow, the type at hand, does not declare
            // it. The result says that a check took place, not what it found: it is false on a
            // timeout alone.
            QSignalSpy checked(browser(), SIGNAL(pageChecked(bool)));
            view()->setUrl(QUrl(address));
            return checked.wait(20000);
        }
    };

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(makeSampleSite(m_dir.filePath("site"), 1));
        QVERIFY(startSampleSite(m_site, m_dir.filePath("site")));
        // The port is known only once the server runs, so the address is passed on here, before
        // the first Fixture starts a form.
        qputenv("VORNIK_VIDEO_SITE", m_site.root().toUtf8());
        qputenv("VORNIK_COMPONENT_DIR", binFolder().toUtf8());
    }

    void opensOnTheHomePageWithTheActionsMenu()
    {
        Fixture f;
        QVERIFY(f.browser());
        QCOMPARE(f.browser()->objectName(), QStringLiteral("Form2"));
        QVERIFY(f.browser()->menuBar()->actions().isEmpty() || !f.browser()->menuBar()->isVisible());
        // The page loads in the background, so the address is polled instead of compared once.
        QTRY_COMPARE_WITH_TIMEOUT(f.view()->url().toString(), m_site.root(), 20000);
        QStringList entries;
        for (QAction *a : f.browser()->findChild<QMenu *>(QStringLiteral("mnuActions"))->actions())
            entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(entries, QStringList({"Add Video to Download List", "Download Videos", "-", "Copy", "Paste", "-",
                                       "Go Forward", "Go Back", "Refresh"}));
        const qreal dpi = f.browser()->logicalDpiX();
        // The sizes are in twips, 1440 to the inch: at 96 dpi, 7995 by 5670 becomes 533 by 378
        // pixels.
        QCOMPARE(f.browser()->size(), QSize(qRound(7995 * dpi / 1440), qRound(5670 * dpi / 1440)));
        // Opening again while it is open shows the same window.
        QWidget *first = f.window.browserWindow();
        f.window.showBrowser();
        QCOMPARE(f.window.browserWindow(), first);
    }

    void videoPagesEnableTheAddItem()
    {
        Fixture f;
        QVERIFY(f.load(m_site.root()));
        QVERIFY(!f.action("mnuAddVideo")->isEnabled()); // the home page is no video page
        const QString video = m_site.root() + QStringLiteral("watch?v=") + sampleVideos().at(0).id;
        QVERIFY(f.load(video));
        QVERIFY(f.action("mnuAddVideo")->isEnabled());
        QVERIFY(f.load(m_site.root() + QStringLiteral("Tutorials.htm")));
        QVERIFY(!f.action("mnuAddVideo")->isEnabled());
        // A page of today's web with a video: enabled where yt-dlp can read
        // it, not where it cannot; a page without a video never.
        QVERIFY(f.load(m_site.root() + QStringLiteral("html5.html")));
        QVERIFY(f.action("mnuAddVideo")->isEnabled());
        QVERIFY(f.load(m_site.root() + QStringLiteral("novideo.html")));
        QVERIFY(!f.action("mnuAddVideo")->isEnabled());
        // With no program at this path, the page that enabled the item above must now leave it
        // disabled. The page is loaded again because the item follows the check made at loading.
        QVERIFY(YtDlp::setProgram(f.store.path() + QStringLiteral("/no-such-yt-dlp")));
        QVERIFY(f.load(m_site.root() + QStringLiteral("html5.html")));
        QVERIFY(!f.action("mnuAddVideo")->isEnabled());
    }

    void addingTheSamePageTwiceLeavesOneRowAndTheCaptionFollows()
    {
        Fixture f;
        const QString first = m_site.root() + QStringLiteral("watch?v=") + sampleVideos().at(0).id;
        const QString second = m_site.root() + QStringLiteral("watch?v=") + sampleVideos().at(1).id;
        QVERIFY(f.load(first));
        f.action("mnuAddVideo")->trigger();
        QVERIFY(f.load(second));
        f.action("mnuAddVideo")->trigger();
        QVERIFY(f.load(first));
        f.action("mnuAddVideo")->trigger();
        QCOMPARE(f.form.model.downloadList.rowCount(), 2);
        // Adding the first page again moved it to the end: the rows went from first, second to
        // second, first.
        QCOMPARE(f.form.model.downloadList.cell(0, 0), second);
        QCOMPARE(f.form.model.downloadList.cell(1, 0), first);
        // The caption catches up a little after the model, so it gets up to a second, while the
        // rows above are compared at once.
        QTRY_COMPARE_WITH_TIMEOUT(f.browser()->windowTitle(), QStringLiteral("Dedoded Evezozavur - Added Videos (2)"), 1000);
        f.form.model.downloadList.clear(); // rows removed in the main window
        QTRY_COMPARE_WITH_TIMEOUT(f.browser()->windowTitle(), QStringLiteral("Dedoded Evezozavur - Added Videos (0)"), 1000);
    }

    void refusalsWhileAQueueRuns()
    {
        Fixture f;
        QVERIFY(f.load(m_site.root() + QStringLiteral("watch?v=") + sampleVideos().at(0).id));
        // One conversion row is enough for the start button to take the form out of its idle
        // state, which is what both menu items ask about.
        f.form.model.conversionList.append({"a", "", "", ""});
        f.form.pressStartStop();
        f.form.refresherTick(); // the idle indicator goes off
        QVERIFY(!f.form.isIdle());
        f.action("mnuAddVideo")->trigger();
        f.action("mnuDownloadVideos")->trigger();
        // One message for each of the two items, and neither the list nor the download queue has
        // changed.
        QCOMPARE(f.dialogs.messageTexts(), QStringList({"Please wait until finished downloading videos",
                                                         "Please wait until finished downloading videos"}));
        QCOMPARE(f.form.model.downloadList.rowCount(), 0);
        QVERIFY(!f.form.downloadQueue()->isRunning());
    }

    void downloadVideosPressesDownload()
    {
        Fixture f;
        QVERIFY(f.load(m_site.root()));
        f.action("mnuDownloadVideos")->trigger();
        QCOMPARE(f.dialogs.messageTexts(), QStringList({"No source file is ready! Please add a source file."}));
        QVERIFY(f.load(m_site.root() + QStringLiteral("watch?v=") + sampleVideos().at(0).id));
        f.action("mnuAddVideo")->trigger();
        // An hour between ticks (3,600,000 ms) holds the queue in its first state, so the position
        // can be read without a download moving it on.
        f.form.downloadQueue()->timer().setInterval(3600 * 1000);
        f.action("mnuDownloadVideos")->trigger();
        QVERIFY(f.form.downloadQueue()->isRunning());
        QCOMPARE(f.form.model.text(PanelField::DownloadPositionText), QStringLiteral("1"));
        // Stopped before the Fixture is taken down, so the queue is not left ticking.
        f.form.downloadQueue()->timer().stop();
    }
};

QTEST_MAIN(TestBrowserWindow)
#include "tst_browserwindow.moc"
