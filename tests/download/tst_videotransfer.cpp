/*
 * Runs DownloadFlv against a local test server that misbehaves on request, then compares what it
 * leaves behind: the file on disk, the row in the download list, the panel's figures and the
 * messages shown. A few checks call the naming and figure helpers directly, with no transfer.
 * Tests take a fresh folder, model and dialogs, while one server process serves the whole run.
 * Where a test has a _data function, Qt runs the test once for each row of it, and the columns are
 * fetched by name.
 */
#include "download/inettransfer.h"
#include "download/videotransfer.h"
#include "shell/dialogs.h"
#include "shell/mainmodel.h"
#include "support/servers.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTest>

#include <condition_variable>
#include <mutex>
#include <tuple>
#include <QThread>

using namespace videotransfer;

// The slots share only the server and its folder, and they depend on initTestCase having started
// it: Qt skips the remaining tests when that one fails.
class TestVideoTransfer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir and so destroyed before it: the folder the server was started on
    // outlives this object.
    ServerProcess m_server;

    // One download ready to begin: an output folder, and a list whose only row already carries the
    // address the model names as current. The tests hand DownloadFlv a different link, so row 0
    // can be matched to the download only through the model, not through the link.
    struct Fixture
    {
        QTemporaryDir folder;
        MainModel model;
        ScriptedDialogs dialogs;
        InetTransfer transfer;
        // Identifies the row and is never fetched here; the bytes come from the link each test
        // passes.
        QString address = QStringLiteral("http://site/watch?v=1");
        Fixture()
        {
            // The folder ends in a slash, and file() below joins with the same slash, so a path
            // built there can be compared letter for letter with the one in the row.
            model.setDownloadOutputFolder(folder.path() + QLatin1Char('/'));
            model.downloadAddress = address;
            model.downloadList.append({address, "Getting Video Name", "Getting The Link"});
        }
        QString file(const QString &name) const { return folder.path() + QLatin1Char('/') + name; }
        // Hidden files are listed too, because temporary files have names beginning with a dot;
        // without that flag a leftover partial file would go unseen.
        QStringList files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }
    };


private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(startFaultyServer(m_server, m_dir.path()));
        // The expected size texts use a decimal point, so the locale is fixed instead of being
        // taken from the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void cleaningAndFigures()
    {
        QCOMPARE(CleanTitle(QStringLiteral("a/b\\c*d:e?f<g>h|i\"j")), QStringLiteral("a b c d e f g h i\"j"));
        // A Kb is 1000 bytes here, not 1024, and zeros at the end of the fraction are dropped:
        // 2500 gives 2.5 and 1000 gives 1.
        QCOMPARE(SizeText(2500), QStringLiteral("2.5 Kb"));
        QCOMPARE(SizeText(1000), QStringLiteral("1 Kb"));
        QCOMPARE(SizeText(0), QStringLiteral("0 Kb"));
        // The plain form: no group separators, never an exponent.
        QCOMPARE(SizeText(1234567), QStringLiteral("1234.567 Kb"));
        QCOMPARE(SizeText(10000000), QStringLiteral("10000 Kb"));
        // With the usual six significant digits this figure would come out as 2.14748e+06, so all
        // its digits have to be asked for.
        QCOMPARE(SizeText(2147483647), QStringLiteral("2147483.647 Kb"));
        // 3 GiB, more than a signed 32-bit number can hold.
        QCOMPARE(SizeText(3221225472), QStringLiteral("3221225.472 Kb"));
        // Percent takes the whole size first and the saved bytes second, the reverse of PercentOf
        // and ShowFigures below.
        QCOMPARE(Percent(3221225472, 1610612736), qint16(50));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // The decimal sign follows the default locale, but the German group dot must not appear:
        // 1234567 gives 1234,567 and not 1.234,567.
        QCOMPARE(SizeText(1025), QStringLiteral("1,025 Kb"));
        QCOMPARE(SizeText(1234567), QStringLiteral("1234,567 Kb"));
        // The default locale belongs to the whole process, and later tests expect the point again.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(Percent(3, 1), qint16(33));
        QCOMPARE(Percent(8, 1), qint16(12)); // 12.5: halves go to the even neighbour
        QCOMPARE(Percent(8, 3), qint16(38)); // 37.5
        QCOMPARE(Percent(1025, 1025), qint16(100));
        // The rows and the panel of several at once, and of yt-dlp, round
        // the same way.
        // 15,360 of 24,576 is 62.5 reckoned as 100 x saved / size, but just
        // over it as 100 / size x saved: both ways say "% 63".
        QCOMPARE(Percent(24576, 15360), qint16(63));
        // Besides the rounding of halves (5 of 8 is 62.5 and gives 62, 3 of 8 is 37.5 and gives
        // 38), two limits are held: 9 of 8 stops at 100, and a size of 0 gives 0 instead of a
        // division by zero.
        for (const auto &[saved, size, percent] :
             {std::tuple{1, 8, 12}, {3, 8, 38}, {5, 8, 62}, {1, 3, 33}, {9, 8, 100}, {5, 0, 0}, {15360, 24576, 63}})
            QCOMPARE(PercentOf(saved, size), percent);
        MainModel model;
        ShowFigures(model, 1, 8);
        QCOMPARE(model.text(PanelField::DownloadPercentText), QStringLiteral("% 12"));
    }

    // Lengths just under, at and just over 1024 bytes, and one past 65536, so that a byte lost or
    // written twice at the end of a block shows in the file's exact size.
    void sizesOnChunkBoundaries_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("sizeText");
        QTest::newRow("1") << 1 << "0.001 Kb";
        QTest::newRow("1023") << 1023 << "1.023 Kb";
        QTest::newRow("1024") << 1024 << "1.024 Kb";
        QTest::newRow("1025") << 1025 << "1.025 Kb";
        QTest::newRow("70000") << 70000 << "70 Kb";
    }
    void sizesOnChunkBoundaries()
    {
        QFETCH(int, size);
        QFETCH(QString, sizeText);
        Fixture f;
        QString title = QStringLiteral("Clip: one/two?");
        int repaints = 0;
        // The link comes with two blanks before it and one after, and must work all the same. The
        // title is passed by reference, and the caller gets back the name really used.
        QVERIFY(DownloadFlv(f.model, f.dialogs, f.transfer, QStringLiteral("  ") + m_server.root()
                                + QStringLiteral("size/%1 ").arg(size), title, [&] { ++repaints; }));
        // The colon becomes a space beside the one already there, hence two spaces after "Clip";
        // the question mark leaves a space at the end, which is kept in the file name too.
        QCOMPARE(title, QStringLiteral("Clip  one two "));
        const QString path = f.file(QStringLiteral("Clip  one two .flv"));
        QCOMPARE(QFileInfo(path).size(), qint64(size));
        QCOMPARE(f.files(), QStringList({"Clip  one two .flv"}));
        QCOMPARE(f.model.downloadList.rowCells(0), QStringList({f.address, title, path}));
        QCOMPARE(f.model.downloadList.mark(0), RowMark::Done);
        QCOMPARE(f.model.text(PanelField::DownloadTitleText), title);
        QCOMPARE(f.model.text(PanelField::DownloadSizeText), sizeText);
        QCOMPARE(f.model.text(PanelField::DownloadSavedText), QString::number(size));
        QCOMPARE(f.model.text(PanelField::DownloadRemainingText), QStringLiteral("0"));
        QCOMPARE(f.model.text(PanelField::DownloadPercentText), QStringLiteral("% 100"));
        // The callback must run at least once; how often is left open.
        QVERIFY(repaints >= 1);
        QVERIFY(f.dialogs.shown.empty());
    }

    // An announced length of 0 is a success, unlike a missing length, which is among the failures
    // below.
    void anEmptyVideo()
    {
        Fixture f;
        QString title = QStringLiteral("empty");
        QVERIFY(DownloadFlv(f.model, f.dialogs, f.transfer, m_server.root() + QStringLiteral("size/0"), title));
        QCOMPARE(QFileInfo(f.file("empty.flv")).size(), qint64(0));
        // QFileInfo gives size 0 for a missing file as well, so only this check proves that the
        // empty file was made.
        QVERIFY(QFileInfo::exists(f.file("empty.flv")));
        QCOMPARE(f.model.downloadList.mark(0), RowMark::Done);
        QCOMPARE(f.model.text(PanelField::DownloadSizeText), QStringLiteral("0 Kb"));
        // With no bytes to count, the saved and percent fields still show their label texts; only
        // the size is filled in.
        QCOMPARE(f.model.text(PanelField::DownloadSavedText), QStringLiteral("in bits"));
        QCOMPARE(f.model.text(PanelField::DownloadPercentText), QStringLiteral("Download Progress in %"));
    }

    // The description may be a whole sentence or a part of one, since the test looks for it inside
    // the message. rowWritten is true only where the length was accepted and the connection then
    // broke off during the body.
    void failuresKeepWhatIsThere_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("rowWritten"); // the rows got the title and path before the failure
        QTest::newRow("400, the first error status") << "status/400" << "The server answered 400 Bad Request." << false;
        QTest::newRow("404") << "status/404" << "The server answered 404 Not Found." << false;
        QTest::newRow("500") << "status/500" << "The server answered 500 Internal Server Error." << false;
        QTest::newRow("no length") << "no-length" << "The server sent no Content-Length." << false;
        QTest::newRow("bad length") << "bad-length" << "The server sent an unusable Content-Length (12abc)." << false;
        QTest::newRow("3 GB announced, 100 bytes sent") << "huge-length" << "The connection closed after 100 of 3000000000 bytes." << true;
        // Twenty nines are more than 2^64 (about 1.8 x 10^19), so the number fits no 64-bit
        // integer and must be refused, not cut down to one that fits.
        QTest::newRow("past 64 bits") << "length/99999999999999999999" << "unusable Content-Length (99999999999999999999)" << false;
        // The path gives the announced length first and then the bytes really sent.
        QTest::newRow("cut short") << "short/5000/2100" << "The connection closed after 2100 of 5000 bytes." << true;
        QTest::newRow("redirect to file:") << "redirect-to/file:///etc/passwd" << "redirected to file:///etc/passwd" << false;
        QTest::newRow("redirect loop") << "loop" << "redirects go round in circles" << false;
        QTest::newRow("negative length") << "negative-length" << "Invalid Content-Length" << false;
    }
    void failuresKeepWhatIsThere()
    {
        QFETCH(QString, path);
        QFETCH(QString, description);
        QFETCH(bool, rowWritten);
        Fixture f;
        // An earlier download under the very name this one would take. It has to survive with its
        // bytes, which rules out opening the final name for writing before the transfer has
        // succeeded.
        QFile old(f.file("Precious.flv"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the earlier download");
        old.close();
        QString title = QStringLiteral("Precious");
        QVERIFY(!DownloadFlv(f.model, f.dialogs, f.transfer, m_server.root() + path, title));
        // value(0) gives an empty text when no message was shown, so the check below fails cleanly
        // instead of reading past the end of the list.
        const QString text = f.dialogs.messageTexts().value(0);
        QVERIFY2(text.startsWith(QStringLiteral("Error: \r\n")) && text.contains(description)
                     && text.endsWith(QStringLiteral(" Try Again..!\r\n")),
                 qPrintable(text));
        QCOMPARE(fileContents(f.file("Precious.flv")), QByteArray("the earlier download"));
        QCOMPARE(f.files(), QStringList({"Precious.flv"})); // nothing partial left
        QCOMPARE(f.model.downloadList.mark(0), RowMark::Failed);
        // The row keeps its address and says what went wrong.
        QCOMPARE(f.model.downloadList.cell(0, 0), f.model.downloadAddress);
        // A failure before the row was filled must also replace the "Getting Video Name" text the
        // fixture put there, or the row would look as if it were still at work.
        QCOMPARE(f.model.downloadList.cell(0, 1), rowWritten ? title : QStringLiteral("Not downloaded"));
        QVERIFY2(f.model.downloadList.cell(0, 2).startsWith(QStringLiteral("Failed: ")) && f.model.downloadList.cell(0, 2).contains(description),
                 qPrintable(f.model.downloadList.cell(0, 2)));
        QVERIFY(f.model.downloadList.note(0).contains(description));
    }

    // A file of 3 GiB (a sparse file served by nginx) comes whole: its size
    // is not kept in 32 bits.
    void aFileOfThreeGibibytesComesWhole()
    {
        QTemporaryDir site;
        QFile(site.filePath("site.txt")).open(QIODevice::WriteOnly);
        QFile big(site.filePath("big.flv"));
        // The LL matters: 3 shifted left by 30 is 3221225472, which overflows a 32-bit int.
        const qint64 size = 3LL << 30;
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(size));
        big.close();
        ServerProcess nginx;
        QVERIFY(startNginxSite(nginx, site.path()));
        Fixture f;
        QString title = QStringLiteral("Big");
        QVERIFY2(DownloadFlv(f.model, f.dialogs, f.transfer, nginx.root() + QStringLiteral("big.flv"), title),
                 qPrintable(f.dialogs.messageTexts().join(QLatin1Char('|'))));
        QCOMPARE(QFileInfo(f.file("Big.flv")).size(), size);
        QCOMPARE(f.model.text(PanelField::DownloadSizeText), QStringLiteral("3221225.472 Kb"));
        QCOMPARE(f.model.text(PanelField::DownloadSavedText), QString::number(size));
        QCOMPARE(f.model.text(PanelField::DownloadPercentText), QStringLiteral("% 100"));
        QCOMPARE(f.model.downloadList.mark(0), RowMark::Done);
    }

    // Titles are outside input: the page chooses them.
    void hostileTitlesNameOnlyTheirOwnFile_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("saved"); // the title as the file's base name
        // A path handed on as a C string would end at the NUL and name the existing notes.txt; as
        // a space, the character keeps the two names apart.
        QTest::newRow("NUL") << QStringLiteral("notes.txt") + QChar(0) + QStringLiteral("rest") << "notes.txt rest";
        // The literal is split after \x01 because b is a hexadecimal digit and would otherwise be
        // read as part of the escape. The final space in the result stands for the delete
        // character 0x7f.
        QTest::newRow("control characters") << "a\x01" "b\tc\nd\x7f" << "a b c d ";
        QTest::newRow("dot dot") << ".." << "  ";
        QTest::newRow("leading dot") << ".bashrc" << " bashrc";
        // A file name may take 255 bytes, and ".flv" needs 4 of them, which leaves 251 for the
        // title.
        QTest::newRow("255 bytes") << QString(255, QLatin1Char('x')) << QString(251, QLatin1Char('x'));
        // Two bytes a letter in UTF-8 make 200 bytes, so nothing is cut: the limit counts bytes,
        // not characters.
        QTest::newRow("100 Cyrillic letters") << QString(100, QChar(0x0436)) << QString(100, QChar(0x0436));
        // Three bytes a character: 83 of them take 249 bytes, and an 84th would make 252, over the
        // 251 allowed.
        QTest::newRow("200 CJK characters") << QString(200, QChar(0x6587)) << QString(83, QChar(0x6587));
        // A pair is one byte for the e and two for the accent, so 83 pairs take 249 bytes. One
        // more plain e would still fit, but it would have lost its accent, so the cut falls
        // between whole pairs.
        QTest::newRow("accents stay with their letter") << QStringLiteral("e\u0301").repeated(100) << QStringLiteral("e\u0301").repeated(83);
    }
    void hostileTitlesNameOnlyTheirOwnFile()
    {
        QFETCH(QString, title);
        QFETCH(QString, saved);
        Fixture f;
        // The files that the NUL title and the leading-dot title would hit if they were used as
        // they came. They are made for every row, so no title may touch them.
        for (const char *name : {"notes.txt", ".bashrc"}) {
            QFile existing(f.file(QString::fromLatin1(name)));
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("keep me");
        }
        QVERIFY2(DownloadFlv(f.model, f.dialogs, f.transfer, m_server.root() + QStringLiteral("size/3000"), title),
                 qPrintable(f.dialogs.messageTexts().join(QLatin1Char('|'))));
        QCOMPARE(title, saved);
        QCOMPARE(f.model.downloadList.cell(0, 1), saved);
        QStringList expected = {".bashrc", "notes.txt", saved + QStringLiteral(".flv")};
        QStringList files = f.files();
        // Both lists are sorted by the same rule, because the folder listing's own order need not
        // match it for names that start with a space or hold other scripts.
        expected.sort();
        files.sort();
        QCOMPARE(files, expected);
        QCOMPARE(QFileInfo(f.file(saved + QStringLiteral(".flv"))).size(), qint64(3000));
        QCOMPARE(fileContents(f.file(QStringLiteral("notes.txt"))), QByteArray("keep me"));
        QCOMPARE(fileContents(f.file(QStringLiteral(".bashrc"))), QByteArray("keep me"));
    }

    void twoTransfersOfOneTitleKeepTheirOwnBytes()
    {
        // Two windows download the same title at once: each writes its own
        // temporary file, and the file in place is one whole download.
        const QString one = TemporaryFor(QStringLiteral("/dl/Same.flv"));
        // The same target asked for twice within one process: the process number alone could not
        // tell the two names apart.
        const QString two = TemporaryFor(QStringLiteral("/dl/Same.flv"));
        QVERIFY(one != two);
        QVERIFY2(one.startsWith(QStringLiteral("/dl/.vornik-part-") + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-')),
                 qPrintable(one));
        QVERIFY(QFileInfo(one).fileName().size() < 40);

        // Two real transfers of one title into one folder at the same time,
        // of two different videos: the file in place is one of them whole,
        // never a mix, and nothing else is left.
        QByteArray first(3 * 1024 * 1024, Qt::Uninitialized);
        QByteArray second(first.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < first.size(); ++i) {
            first[i] = static_cast<char>(i * 13);
            // The two patterns differ at every position: their difference is 16 x i + 7, which is
            // odd and so never a multiple of 256. A single byte from the wrong video would show.
            second[i] = static_cast<char>(i * 29 + 7);
        }
        for (const auto &[name, bytes] : {std::pair{"first.bin", first}, std::pair{"second.bin", second}}) {
            QFile source(m_dir.filePath(QString::fromLatin1(name)));
            QVERIFY(source.open(QIODevice::WriteOnly));
            source.write(bytes);
        }
        QTemporaryDir folder;
        // Each thread writes only its own element, and the test reads them after both threads have
        // ended, so no lock is needed here.
        bool results[2] = {false, false};
        // Both transfers hold their name before either ends, whatever the
        // load: each waits, once its file is named, for the other to be
        // named too (a second that came after the first ended would find
        // its file there and rightly take a free name).
        std::mutex lock;
        std::condition_variable bothNamed;
        int named = 0;
        QList<QThread *> threads;
        for (int i = 0; i < 2; ++i) {
            const QString link = m_server.root() + QStringLiteral("file/") + (i == 0 ? "first.bin" : "second.bin");
            // i and link are copied because they change or go away with each turn of the loop; the
            // rest is shared by reference and outlives the threads. Model, dialogs and transfer
            // are created inside the thread that uses them.
            threads << QThread::create([&, i, link] {
                MainModel model;
                ScriptedDialogs dialogs;
                InetTransfer transfer;
                model.setDownloadOutputFolder(folder.path() + QLatin1Char('/'));
                model.downloadAddress = QStringLiteral("http://site/watch?v=%1").arg(i);
                model.downloadList.append({model.downloadAddress, QString(), QString()});
                bool arrived = false;
                // Connected without a receiver object, the function runs directly in the thread
                // that rewrites the row, so waiting in it holds up that very transfer.
                QObject::connect(&model.downloadList, &JobList::rowRewritten, [&](int row) {
                    // The row starts with an empty path, so the first rewrite with a path marks
                    // the moment the file is named. Later rewrites pass straight through and are
                    // not counted again.
                    if (arrived || model.downloadList.cell(row, 2).isEmpty())
                        return;
                    arrived = true;
                    std::unique_lock<std::mutex> held(lock);
                    ++named;
                    bothNamed.notify_all();
                    // The wait gives up the lock, so the other thread can count itself, and the
                    // second to arrive finds the condition true at once. The 30 seconds keep one
                    // transfer from waiting forever if the other fails before it is named.
                    bothNamed.wait_for(held, std::chrono::seconds(30), [&] { return named == 2; });
                });
                QString title = QStringLiteral("Same");
                results[i] = DownloadFlv(model, dialogs, transfer, link, title);
            });
        }
        for (QThread *t : threads)
            t->start();
        for (QThread *t : threads) {
            QVERIFY(t->wait(60000));
            delete t;
        }
        QVERIFY(results[0] && results[1]);
        // Shows that the two really overlapped; a wait that merely ran out would leave the count
        // at 1.
        QCOMPARE(named, 2);
        // The one that ends second finds the other's file there and never
        // replaces it: both are kept whole, the later under a free name.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Same (2).flv", "Same.flv"}));
        const QByteArray earlier = fileContents(folder.filePath("Same.flv"));
        const QByteArray later = fileContents(folder.filePath("Same (2).flv"));
        // Which transfer ends first is left to chance, so either pairing is right as long as each
        // file is one whole video.
        QVERIFY((earlier == first && later == second) || (earlier == second && later == first));
    }

    void aFullDiskSaysSo()
    {
        // Mounting may not be permitted to the user running the tests; the test is then skipped,
        // not failed.
        SmallFileSystem small(64);
        if (!small.mounted())
            QSKIP("this machine does not let the test mount a small file system");
        Fixture f;
        f.model.setDownloadOutputFolder(small.path() + QLatin1Char('/'));
        QString title = QStringLiteral("big");
        QVERIFY(!DownloadFlv(f.model, f.dialogs, f.transfer, m_server.root() + QStringLiteral("size/300000"), title));
        QVERIFY2(f.dialogs.messageTexts().value(0).contains(QStringLiteral("No space left on device")),
                 qPrintable(f.dialogs.messageTexts().value(0)));
        // The part already written must be removed as well, or the failed download would go on
        // filling the disk.
        QVERIFY(QDir(small.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void aServerThatStallsFailsInTheEnd()
    {
        Fixture f;
        // The server never finishes its answer, so this limit is what ends the transfer; one
        // second keeps the test short.
        f.transfer.setTimeoutSeconds(1);
        QString title = QStringLiteral("stalled");
        QVERIFY(!DownloadFlv(f.model, f.dialogs, f.transfer, m_server.root() + QStringLiteral("stall"), title));
        QVERIFY2(f.dialogs.messageTexts().value(0).contains(QStringLiteral("timed out")), qPrintable(f.dialogs.messageTexts().value(0)));
        QVERIFY(f.files().isEmpty());
    }

    // Neither folder can take a file: the first does not exist and is not created for the
    // download, the second has a plain file where a folder should be.
    void folderThatCannotTakeTheFile_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("missing folder") << "missing/deeper/";
        QTest::newRow("a file, not a folder") << "plain.txt/";
    }
    void folderThatCannotTakeTheFile()
    {
        QFETCH(QString, folder);
        Fixture f;
        QFile plain(f.file("plain.txt"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        f.model.setDownloadOutputFolder(f.folder.path() + QLatin1Char('/') + folder);
        QString title = QStringLiteral("clip");
        QVERIFY(!DownloadFlv(f.model, f.dialogs, f.transfer, m_server.root() + QStringLiteral("size/3000"), title));
        QVERIFY2(f.dialogs.messageTexts().value(0).contains(QStringLiteral("Cannot create")),
                 qPrintable(f.dialogs.messageTexts().value(0)));
        QCOMPARE(f.model.downloadList.mark(0), RowMark::Failed);
    }

    // The sizes 10, 20 and 30 tell which download each file came from.
    void aLaterTitleTakesAFreeNameUnlessReplacingIsChosen()
    {
        Fixture f;
        QString first = QStringLiteral("same");
        QVERIFY(DownloadFlv(f.model, f.dialogs, f.transfer, m_server.root() + QStringLiteral("size/10"), first));
        QString second = QStringLiteral("same");
        QVERIFY(DownloadFlv(f.model, f.dialogs, f.transfer, m_server.root() + QStringLiteral("size/20"), second));
        QCOMPARE(QFileInfo(f.file("same.flv")).size(), qint64(10));
        QCOMPARE(QFileInfo(f.file("same (2).flv")).size(), qint64(20));
        // The caller's title follows the name that was free, so row and file agree.
        QCOMPARE(second, QStringLiteral("same (2)"));
        // The choice is a function the model holds, so setting it here changes the third download
        // only; the two before it ran with the default of taking a free name.
        f.model.names.when = [] { return WhenExists::Replace; };
        QString third = QStringLiteral("same");
        QVERIFY(DownloadFlv(f.model, f.dialogs, f.transfer, m_server.root() + QStringLiteral("size/30"), third));
        QCOMPARE(third, QStringLiteral("same"));
        QCOMPARE(QFileInfo(f.file("same.flv")).size(), qint64(30));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestVideoTransfer)
#include "tst_videotransfer.moc"
