/*
 * Tests the step that turns the address of a video page into the link of the video. GetVideoFile
 * fetches the page through an InetTransfer, takes the title and the video_id and t values from its
 * text, stores title and link in MainModel, and reports a failure through the dialogs. The text
 * functions are run on plain strings; the whole step runs against two local servers, one with
 * sample pages and one that serves error statuses and files written by the tests. Both are started
 * once, before the first test.
 */
#include "download/inettransfer.h"
#include "download/pagestep.h"
#include "shell/dialogs.h"
#include "shell/mainmodel.h"
#include "support/servers.h"

#include <QTest>

using namespace pagestep;

class TestPageStep : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    ServerProcess m_site;
    ServerProcess m_faulty;

    // The file is closed, and so flushed, when f goes out of scope, before a test asks the server
    // for it under file/.
    void writePage(const QString &name, const QByteArray &text)
    {
        QFile f(m_dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(makeSampleSite(m_dir.filePath("site"), 1));
        QVERIFY(startSampleSite(m_site, m_dir.filePath("site")));
        QVERIFY(startFaultyServer(m_faulty, m_dir.path()));
        // The expected video link begins with this address, so it is set before a test can call
        // GetVideoFile.
        qputenv("VORNIK_VIDEO_SITE", m_site.root().toUtf8());
    }

    void extraction_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("query");
        QTest::newRow("2008 page") << "<title>YouTube - Funny Cat</title><script>{\"video_id\": \"abc\", \"t\": \"tok\"}</script>"
                                   << "Funny Cat" << "video_id=abc&t=tok";
        QTest::newRow("entity kept") << "<title>YouTube - Tom &amp; Jerry</title>\"video_id\": \"a1\", \"t\": \"b2\""
                                     << "Tom &amp; Jerry" << "video_id=a1&t=b2";
        QTest::newRow("title over lines") << "<title>YouTube - Line one\r\nline two</title>" << "Line one\r\nline two" << "";
        // The prefix must match in case. The id is still found, since title and query are
        // extracted separately, and a missing token leaves t empty.
        QTest::newRow("wrong case") << "<title>youtube - x</title>\"video_id\": \"a\"" << "" << "video_id=a&t=";
        QTest::newRow("another site") << "<title>Vimeo - x</title>" << "" << "";
        QTest::newRow("no token") << "<title>YouTube - x</title>\"video_id\": \"id9\"" << "x" << "video_id=id9&t=";
        // The key plt also ends in t and stands earlier in the page, so t takes its value, first,
        // and not real.
        QTest::newRow("key ending in t comes first")
            << "<title>YouTube - x</title>{\"plt\": \"first\", \"video_id\": \"v\", \"t\": \"real\"}" << "x"
            << "video_id=v&t=first";
        // Without an id the whole query is empty, even though a token is there.
        QTest::newRow("no video id") << "<title>YouTube - x</title>{\"t\": \"tok\"}" << "x" << "";
        QTest::newRow("empty") << "" << "" << "";
    }
    void extraction()
    {
        QFETCH(QString, page);
        QFETCH(QString, title);
        QFETCH(QString, query);
        QCOMPARE(FindVideoName(page), title);
        QCOMPARE(GetVideoId(page), query);
    }

    void characterReferencesOfATitle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("named") << "Tom &amp; Jerry &lt;3 &quot;x&quot; &apos;y&apos;" << "Tom & Jerry <3 \"x\" 'y'";
        QTest::newRow("decimal and hex") << "Caf&#233; &#xE9;&#X1F600;" << QStringLiteral("Caf\u00e9 \u00e9\U0001F600");
        // Decoding makes one pass: the & produced from the first reference is not joined with the
        // amp; after it.
        QTest::newRow("decoded once") << "&amp;amp;" << "&amp;";
        // 110000 hex is one above the highest Unicode code point, 10FFFF; D800 is half of a
        // surrogate pair and no character by itself.
        QTest::newRow("unknown, NUL, surrogate and too large kept") << "&bogus; &#0; &#xD800; &#x110000; & alone"
                                                                   << "&bogus; &#0; &#xD800; &#x110000; & alone";
    }

    void characterReferencesOfATitle()
    {
        QFETCH(QString, text);
        QFETCH(QString, decoded);
        QCOMPARE(DecodeCharacterReferences(text), decoded);
    }

    void aSamplePageGivesTheVideoLink()
    {
        MainModel model;
        ScriptedDialogs dialogs;
        InetTransfer fetcher;
        const SampleVideo video = sampleVideos().at(1);
        const QString address = m_site.root() + QStringLiteral("watch?v=") + video.id;
        model.downloadAddress = address;
        model.downloadList.append({address, "", ""});
        model.downloadList.append({QStringLiteral("http://other/"), "", ""});
        // Both rows with this address are updated, not just the first, and the last of them, row
        // 2, ends up selected.
        model.downloadList.append({address, "", ""}); // the same address twice
        QVERIFY(GetVideoFile(model, dialogs, fetcher, address));
        QCOMPARE(model.videoTitle, QStringLiteral("Colour Bars & Tones")); // "&amp;" in the page
        QCOMPARE(model.videoLink, m_site.root() + QStringLiteral("get_video?video_id=") + video.id + QStringLiteral("&t=") + video.token);
        QCOMPARE(model.downloadList.rowCells(0), QStringList({address, "Getting Video Name", "Getting The Link"}));
        QCOMPARE(model.downloadList.rowCells(1), QStringList({"http://other/", "", ""}));
        QCOMPARE(model.downloadList.rowCells(2), QStringList({address, "Getting Video Name", "Getting The Link"}));
        QCOMPARE(model.downloadList.selected(), 2);
        QCOMPARE(model.text(PanelField::DownloadTitleText), QStringLiteral("Getting Video Name"));
        QVERIFY(dialogs.shown.empty());
    }

    void badPagesEndInAClearMessage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("titleText");
        // titleText shows how far the step got: a page that was fetched leaves "Getting Video
        // Name", a failed fetch leaves the three dots.
        QTest::newRow("no title") << "file/notitle.html"
                                  << "Failed extracting video title from video at URL: %1" << "Getting Video Name";
        QTest::newRow("no video id") << "file/noid.html" << "Unable to get VideoId from video at URL \r\n%1"
                                     << "Getting Video Name";
        QTest::newRow("404") << "status/404" << "Error: \r\nThe server answered 404 Not Found. Try Again..!" << "...";
        QTest::newRow("500") << "status/500" << "Error: \r\nThe server answered 500 Internal Server Error. Try Again..!"
                             << "...";
    }
    void badPagesEndInAClearMessage()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        QFETCH(QString, titleText);
        writePage(QStringLiteral("notitle.html"), "<html><title>Video</title>\"video_id\": \"a\", \"t\": \"b\"</html>");
        writePage(QStringLiteral("noid.html"), "<html><title>YouTube - A title</title>\"t\": \"b\"</html>");
        MainModel model;
        ScriptedDialogs dialogs;
        InetTransfer fetcher;
        // A marker value: a failed step must leave the earlier link alone.
        model.videoLink = QStringLiteral("kept");
        const QString address = m_faulty.root() + path;
        QVERIFY(!GetVideoFile(model, dialogs, fetcher, address));
        // Comparing whole lists also requires that exactly one message was shown. arg() is used
        // only when %1 is there, as it prints a warning otherwise.
        QCOMPARE(dialogs.messageTexts(), QStringList({message.contains(QLatin1String("%1")) ? message.arg(address) : message}));
        QCOMPARE(dialogs.shown[0].caption, QStringLiteral("Vornik"));
        QCOMPARE(model.text(PanelField::DownloadTitleText), titleText);
        QCOMPARE(model.videoLink, QStringLiteral("kept"));
    }

    void aServerThatIsDown()
    {
        MainModel model;
        ScriptedDialogs dialogs;
        InetTransfer fetcher;
        QVERIFY(!GetVideoFile(model, dialogs, fetcher, QStringLiteral("http://127.0.0.1:%1/watch?v=x").arg(freePort())));
        // value(0) gives an empty string when no message was shown, so the checks below fail
        // instead of reading past the end.
        const QString text = dialogs.messageTexts().value(0);
        QVERIFY2(text.startsWith(QStringLiteral("Error: \r\n")) && text.endsWith(QStringLiteral(" Try Again..!")), qPrintable(text));
        // Matches both Connect and connect.
        QVERIFY2(text.contains(QStringLiteral("onnect")), qPrintable(text));
        QCOMPARE(model.text(PanelField::DownloadTitleText), QStringLiteral("..."));
    }

    void aPageOfSeveralMegabytes()
    {
        QByteArray page = "<html><head><title>YouTube - Big Page</title></head><body>";
        // The id and token lie beyond 6 MB of filler while the title comes first, so a page cut
        // off on the way would still give a title but no link.
        page += QByteArray(6 * 1024 * 1024, 'x');
        page += "<script>{\"video_id\": \"big1\", \"t\": \"bigt\"}</script></body></html>";
        writePage(QStringLiteral("big.html"), page);
        MainModel model;
        ScriptedDialogs dialogs;
        InetTransfer fetcher;
        QVERIFY(GetVideoFile(model, dialogs, fetcher, m_faulty.root() + QStringLiteral("file/big.html")));
        QCOMPARE(model.videoTitle, QStringLiteral("Big Page"));
        QVERIFY(model.videoLink.endsWith(QStringLiteral("get_video?video_id=big1&t=bigt")));
    }
};

QTEST_GUILESS_MAIN(TestPageStep)
#include "tst_pagestep.moc"
