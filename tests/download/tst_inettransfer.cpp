/*
 * Runs InetTransfer against a local server where the path of a request picks the behaviour, such
 * as a cut-short body, a stall or an error status. OpenURL is tested as a single call that returns
 * the whole body or throws TransferError. The other route starts with Execute, polls
 * StillExecuting until it turns false, then reads headers and takes the body in pieces with
 * GetChunk. One server process serves the whole class, while each test makes its own transfers.
 */
#include "download/inettransfer.h"
#include "support/servers.h"

#include <QElapsedTimer>
#include <QTest>

class TestInetTransfer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    ServerProcess m_server;

    QString url(const QString &path) const { return m_server.root() + path; }

    // The body the server must send for size/n. The bytes run 0, 7, 14 and so on, wrapping at 251
    // (i = 36 gives 252 % 251 = 1), and the pattern repeats every 251 bytes. As 1024 is no
    // multiple of 251, a lost or doubled 1024-byte chunk shifts the pattern and shows up in the
    // comparison.
    static QByteArray expectedBytes(int n)
    {
        QByteArray b(n, Qt::Uninitialized);
        for (int i = 0; i < n; ++i)
            b[i] = static_cast<char>((i * 7) % 251);
        return b;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(startFaultyServer(m_server, m_dir.path())); }

    void openUrlReturnsTheWholeBody()
    {
        InetTransfer t;
        QCOMPARE(t.OpenURL(url("size/70000")), expectedBytes(70000));
        QCOMPARE(t.OpenURL(url("redirect/size/10")), expectedBytes(10)); // redirects are followed
        QCOMPARE(t.OpenURL(url("size/0")), QByteArray());
    }

    void openUrlFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("description");
        QTest::newRow("400, the first error status") << "status/400" << "The server answered 400 Bad Request.";
        QTest::newRow("404") << "status/404" << "The server answered 404 Not Found.";
        QTest::newRow("500") << "status/500" << "The server answered 500 Internal Server Error.";
        // The connection ends after 100 of 5000 bytes, so OpenURL must throw rather than return a
        // partial body.
        QTest::newRow("cut short") << "short/5000/100" << "transfer closed";
        // Redirects and headers that cannot be followed say what happened.
        QTest::newRow("redirect to file:") << "redirect-to/file:///etc/passwd"
                                           << "redirected to file:///etc/passwd, which Vornik does not fetch";
        QTest::newRow("redirect to ftp:") << "redirect-to/ftp://127.0.0.1/x" << "redirected to ftp://127.0.0.1/x, which Vornik does not fetch";
        QTest::newRow("redirect loop") << "loop" << "redirects go round in circles";
        QTest::newRow("negative length") << "negative-length" << "Invalid Content-Length";
    }
    void openUrlFailures()
    {
        QFETCH(QString, path);
        QFETCH(QString, description);
        InetTransfer t;
        try {
            t.OpenURL(url(path));
            QFAIL("no error");
        } catch (const TransferError &e) {
            QVERIFY2(e.description().contains(description), qPrintable(e.description()));
        }
    }

    // A server that trickles 2 bytes a second: a page fetch has a deadline
    // for the whole of it; a file transfer fails when less than 1 KB comes
    // in a time-out period. The bounds are generous: what matters is that
    // neither waits for the whole body.
    void aTricklingServerEndsEveryKindOfFetch()
    {
        InetTransfer page;
        page.setTimeoutSeconds(2);
        int waits = 0; // a window held by the fetch is painted meanwhile
        page.whileWaiting = [&waits] { ++waits; };
        QElapsedTimer clock;
        clock.start();
        try {
            page.OpenURL(url("trickle/1000"));
            QFAIL("no error");
        } catch (const TransferError &e) {
            QVERIFY2(e.description().contains(QStringLiteral("no complete answer within 2 seconds")), qPrintable(e.description()));
        }
        // 1000 bytes at 2 a second would take 500 seconds, so staying under 30 shows that the
        // deadline ended the fetch.
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
        // Five calls in about 2 seconds means the callback ran every 400 ms or so on average.
        QVERIFY2(waits >= 5, qPrintable(QString::number(waits)));

        InetTransfer file;
        file.setTimeoutSeconds(2);
        clock.restart();
        file.Execute(url("trickle/1000"));
        while (file.StillExecuting())
            QTest::qWait(5);
        file.CheckResponse(); // the headers came at once
        try {
            // An empty chunk would mean that the body ended normally, so leaving the loop without
            // an exception is a failure.
            while (!file.GetChunk(1024).isEmpty()) {
            }
            QFAIL("no error");
        } catch (const TransferError &e) {
            QVERIFY2(e.description().contains(QStringLiteral("less than 1 KB arrived in 2 seconds")), qPrintable(e.description()));
        }
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    }

    void downAndSilentServersFail()
    {
        InetTransfer t;
        QVERIFY_THROWS_EXCEPTION(TransferError, t.OpenURL(QStringLiteral("http://127.0.0.1:%1/").arg(freePort())));
        t.setTimeoutSeconds(1);
        QElapsedTimer clock;
        clock.start();
        QVERIFY_THROWS_EXCEPTION(TransferError, t.OpenURL(url("silent")));
        QVERIFY(clock.elapsed() < 20000);
        // Only web addresses are fetched.
        QVERIFY_THROWS_EXCEPTION(TransferError, t.OpenURL(QStringLiteral("file:///etc/hostname")));
    }

    void chunksOnBoundaries_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("0") << 0;
        QTest::newRow("1") << 1;
        QTest::newRow("1023") << 1023;
        QTest::newRow("1024") << 1024;
        QTest::newRow("1025") << 1025;
    }
    void chunksOnBoundaries()
    {
        QFETCH(int, size);
        InetTransfer t;
        t.Execute(url(QStringLiteral("size/%1").arg(size)), QStringLiteral("GET"));
        while (t.StillExecuting())
            QThread::msleep(1);
        QCOMPARE(t.GetHeader(QStringLiteral("Content-Length")), QString::number(size));
        QCOMPARE(t.GetHeader(QStringLiteral("content-length")), QString::number(size));
        QCOMPARE(t.status(), 200);
        QByteArray body;
        // Asks for no more than is left: 1025 gives requests for 1024 and 1 bytes, and 0 gives
        // none. The request past the end is made separately below.
        for (int remaining = size; remaining > 0; remaining -= 1024)
            body += t.GetChunk(qMin(remaining, 1024));
        QCOMPARE(body, expectedBytes(size));
        QCOMPARE(t.GetChunk(1024), QByteArray()); // the body has ended
    }

    void aBodyCutShortGivesShortChunks()
    {
        InetTransfer t;
        t.Execute(url("short/5000/100"));
        while (t.StillExecuting())
            QThread::msleep(1);
        // The 100 bytes that did arrive are handed over first; the error is held back until the
        // next call, when nothing is left to give.
        QCOMPARE(t.GetChunk(1024).size(), 100);
        QVERIFY_THROWS_EXCEPTION(TransferError, t.GetChunk(1024));
    }

    void aStallAfterTheHeadersTimesOut()
    {
        InetTransfer t;
        t.setTimeoutSeconds(1);
        t.Execute(url("stall"));
        while (t.StillExecuting())
            QThread::msleep(1);
        QCOMPARE(t.GetHeader(QStringLiteral("Content-Length")), QStringLiteral("1000"));
        // What has arrived comes at once, without waiting for a full chunk.
        QCOMPARE(t.GetAvailable(1024), QByteArray("0123456789"));
        QElapsedTimer clock;
        clock.start();
        try {
            // The 10 bytes are already taken and no more come, so this call has to wait for the
            // 1-second time-out.
            t.GetChunk(1024);
            QFAIL("no error");
        } catch (const TransferError &e) {
            QVERIFY2(e.description().contains(QStringLiteral("timed out")), qPrintable(e.description()));
        }
        QVERIFY(clock.elapsed() < 20000);
    }

    void instancesAreIndependentAndCancelIsPrompt()
    {
        InetTransfer stalled;
        stalled.Execute(url("stall"));
        InetTransfer other;
        QCOMPARE(other.OpenURL(url("size/5000")), expectedBytes(5000));
        QElapsedTimer clock;
        clock.start();
        // The body of this request never completes, so Cancel must return without waiting for the
        // rest of it.
        stalled.Cancel();
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(!stalled.StillExecuting());
    }

    void aLargeBodyPassesThroughTheBoundedBuffer()
    {
        InetTransfer t;
        t.setBufferLimit(16 * 1024);
        t.Execute(url("size/3000000"));
        // The body is some 183 times the buffer limit, so the request must get past this loop even
        // though nothing has been read yet.
        while (t.StillExecuting())
            QThread::msleep(1);
        qint64 total = 0;
        QByteArray chunk;
        // A chunk shorter than 1024 marks the end: 3000000 is 2929 full chunks and one of 704
        // bytes. A multiple of 1024 would end with an empty chunk instead.
        do {
            chunk = t.GetChunk(1024);
            total += chunk.size();
        } while (chunk.size() == 1024);
        QCOMPARE(total, qint64(3000000));
    }
};

QTEST_GUILESS_MAIN(TestInetTransfer)
#include "tst_inettransfer.moc"
