#include "download/inettransfer.h"
#include "shell/dialogs.h"
#include "shell/settings.h"
#include "support/servers.h"
#include "support/testsupport.h"
#include "update/updatecheck.h"

#include <QTest>

#include <functional>

class TestUpdateCheck : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    ServerProcess m_server;

    void publish(const QByteArray &page)
    {
        QFile f(m_dir.filePath("UpdatesChecker.htm"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(page);
    }

    // A stand-in for starting the updater that counts the starts.
    static std::function<bool()> counting(int &starts)
    {
        return [&starts] {
            ++starts;
            return true;
        };
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startFaultyServer(m_server, m_dir.path()));
        // The faulty server serves /file/NAME; the check asks for
        // ProgramFiles/UpdatesChecker.htm under the product site.
        QDir().mkpath(m_dir.filePath("ProgramFiles"));
    }

    void pageTable_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<int>("silent");   // outcome of the silent check
        QTest::addColumn<int>("onDemand"); // outcome of the menu's check
        QTest::addColumn<bool>("message"); // "You have the latest version"
        const int ended = int(update::Outcome::Ended), latest = int(update::Outcome::LatestVersion),
                  handed = int(update::Outcome::HandedOver);
        QTest::newRow("9") << QByteArray("9") << latest << latest << true;
        QTest::newRow("10") << QByteArray("10") << handed << handed << false;
        QTest::newRow("8") << QByteArray("8") << handed << handed << false;
        QTest::newRow("9 and a line break") << QByteArray("9\n") << handed << handed << false;
        QTest::newRow("HTML") << QByteArray("<html>\n<head><title>404 Not Found</title></head></html>") << ended << ended << false;
        QTest::newRow(".com") << QByteArray("10.com") << ended << ended << false;
        QTest::newRow("empty") << QByteArray("") << ended << ended << false;
    }
    void pageTable()
    {
        QFETCH(QByteArray, page);
        QFETCH(int, silent);
        QFETCH(int, onDemand);
        QFETCH(bool, message);
        PrivateSettings store;
        publish(page);
        qputenv("VORNIK_PRODUCT_SITE", (m_server.root() + QStringLiteral("file/")).toUtf8());
        // The faulty server flattens paths to their last name part.
        InetTransfer fetcher;
        ScriptedDialogs dialogs;
        int starts = 0;
        const auto start = counting(starts);
        QCOMPARE(int(update::Check(QStringLiteral("Vornik 9"), fetcher, dialogs, true, start)), silent);
        QVERIFY(dialogs.shown.empty());
        QCOMPARE(int(update::Check(QStringLiteral("Vornik 9"), fetcher, dialogs, false, start)), onDemand);
        QCOMPARE(dialogs.messageTexts(), message ? QStringList({"You have the latest version"}) : QStringList());
        QCOMPARE(starts, (silent == int(update::Outcome::HandedOver)) + (onDemand == int(update::Outcome::HandedOver)));
    }

    void unreachableAndBusyDoNothing()
    {
        PrivateSettings store;
        ScriptedDialogs dialogs;
        int starts = 0;
        const auto start = counting(starts);
        qputenv("VORNIK_PRODUCT_SITE", QStringLiteral("http://127.0.0.1:%1/").arg(freePort()).toUtf8());
        InetTransfer fetcher;
        QCOMPARE(update::Check(QStringLiteral("Vornik 9"), fetcher, dialogs, false, start), update::Outcome::Ended);
        publish("10");
        qputenv("VORNIK_PRODUCT_SITE", (m_server.root() + QStringLiteral("file/")).toUtf8());
        fetcher.Execute(m_server.root() + QStringLiteral("silent")); // still executing
        QCOMPARE(update::Check(QStringLiteral("Vornik 9"), fetcher, dialogs, false, start), update::Outcome::Ended);
        QCOMPARE(starts, 0);
        QVERIFY(dialogs.shown.empty());
    }

    // Whatever an update brings, the start-up's check hands over once for
    // one page text: a new program whose own version differs from the page
    // (a page of "10" and a line break) or a failed update never loops.
    void theSilentCheckHandsOverOncePerPageText()
    {
        PrivateSettings store;
        publish("10\n");
        qputenv("VORNIK_PRODUCT_SITE", (m_server.root() + QStringLiteral("file/")).toUtf8());
        InetTransfer fetcher;
        ScriptedDialogs dialogs;
        int starts = 0;
        const auto start = counting(starts);
        QCOMPARE(update::Check(QStringLiteral("Vornik 9"), fetcher, dialogs, true, start), update::Outcome::HandedOver);
        QCOMPARE(Settings().read(Settings::UpdateAttemptKey).value_or(QString()), QStringLiteral("10\n"));
        // The next start, whether the update failed (9) or not (10).
        QCOMPARE(update::Check(QStringLiteral("Vornik 9"), fetcher, dialogs, true, start), update::Outcome::Ended);
        QCOMPARE(update::Check(QStringLiteral("Vornik 10"), fetcher, dialogs, true, start), update::Outcome::Ended);
        QCOMPARE(starts, 1);
        // The menu's check is the user's: it hands over again.
        QCOMPARE(update::Check(QStringLiteral("Vornik 9"), fetcher, dialogs, false, start), update::Outcome::HandedOver);
        // Another page text is another update.
        publish("11");
        QCOMPARE(update::Check(QStringLiteral("Vornik 10"), fetcher, dialogs, true, start), update::Outcome::HandedOver);
        QCOMPARE(starts, 3);
        QVERIFY(dialogs.shown.empty());
    }

    void withoutAStoredMarkThereIsNoHandOver()
    {
        PrivateSettings store;
        // A file where the settings folder should be: nothing can be stored
        // (also for root, who may write anywhere else).
        QFile blocker(store.path() + QStringLiteral("/Vornik"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        publish("10");
        qputenv("VORNIK_PRODUCT_SITE", (m_server.root() + QStringLiteral("file/")).toUtf8());
        InetTransfer fetcher;
        ScriptedDialogs dialogs;
        int starts = 0;
        const auto start = counting(starts);
        QCOMPARE(update::Check(QStringLiteral("Vornik 9"), fetcher, dialogs, true, start), update::Outcome::Ended);
        QVERIFY(dialogs.shown.empty());
        QCOMPARE(update::Check(QStringLiteral("Vornik 9"), fetcher, dialogs, false, start), update::Outcome::Ended);
        QCOMPARE(starts, 0);
        QVERIFY2(dialogs.messageTexts().value(0).contains(QStringLiteral("settings cannot be stored")),
                 qPrintable(dialogs.messageTexts().value(0)));
    }
};

QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
