/*
 * Exercises the list operations on a newly built MainModel or JobList, with ScriptedDialogs
 * answering where a user would. A test first queues the paths, prompts or answers the operation
 * will ask for, then calls it, then compares rows, panel texts and the dialogs recorded in shown.
 * Slots ending in _data supply the table for the slot of the same name, which runs once per row.
 * Models are local to a slot, so nothing carries over between tests, but within one slot later
 * steps build on the rows and selection left by earlier ones.
 */
#include "shell/dialogs.h"
#include "shell/joblist.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestListOps : public QObject
{
    Q_OBJECT

    static QStringList titles(const MainModel &m)
    {
        QStringList t;
        // Column 0 holds the title; the full path is in column 1, the source format in 2 and the
        // output format in 3.
        for (int i = 0; i < m.conversionList.rowCount(); ++i)
            t << m.conversionList.cell(i, 0);
        return t;
    }
    static QStringList addresses(const MainModel &m)
    {
        QStringList t;
        // In this list column 0 is the address itself, the key by which AppendDownloadRow
        // recognises a repeated row.
        for (int i = 0; i < m.downloadList.rowCount(); ++i)
            t << m.downloadList.cell(i, 0);
        return t;
    }
    static void addFile(MainModel &m, ScriptedDialogs &d, const QString &path)
    {
        // The path has to be queued before the call, since AddFiles asks for it while running;
        // with nothing queued the dialog counts as cancelled and no row appears.
        d.files.push_back(path);
        listops::AddFiles(m, d);
    }

private Q_SLOTS:
    void nameOrder_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // By character code "B" (66) comes before "a" (97), so a plain comparison would put Beta
        // first and fail this row.
        QTest::newRow("letter case does not count") << "alpha.mp3" << "Beta.mp3";
        QTest::newRow("letter case, small first") << "beta.mp3" << "Gamma.mp3";
        // Digit runs compare as numbers: 2 is less than 10, although the character "2" sorts after
        // "1".
        QTest::newRow("numbers by value") << "a2" << "a10";
        QTest::newRow("numbers within names") << "track9.mp3" << "track10.mp3";
        // 010 counts as 10 and so follows 9; compared as text, its "0" would put it ahead.
        QTest::newRow("leading zeros do not count") << "a9" << "a010";
        QTest::newRow("a prefix comes first") << "a" << "a1";
        QTest::newRow("a word prefix comes first") << "track" << "track1";
    }
    void nameOrder()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        // Both directions are checked because a sort needs them to agree: an order that answered
        // negative for either argument order would pass the first check and fail the second.
        QVERIFY2(listops::NameOrder(first, second) < 0, qPrintable(first + QStringLiteral(" before ") + second));
        QVERIFY2(listops::NameOrder(second, first) > 0, qPrintable(second + QStringLiteral(" after ") + first));
        QCOMPARE(listops::NameOrder(first, first), 0);
    }

    void theSelectionFollowsItsRowThroughARemoval()
    {
        JobList list({QStringLiteral("Title")});
        for (const char *t : {"a", "b", "c"})
            list.append({QString::fromLatin1(t)});
        // The selection is an index that must keep pointing at the same row: c moves from 2 to 1
        // once row 0 is gone.
        list.setSelected(2); // c
        list.removeAt(0);    // an earlier row goes
        QCOMPARE(list.selected(), 1);
        QCOMPARE(list.cell(list.selected(), 0), QStringLiteral("c"));
        list.setSelected(0); // b
        // The list is now b, c; removing index 1 lies behind the selection, so index 0 stays
        // right.
        list.removeAt(1);    // a later row goes
        QCOMPARE(list.selected(), 0);
        // Removing the selected row must not let the selection slide to a neighbour; -1 stands for
        // no selection. This also empties the list, so the rows appended next start again at index
        // 0.
        list.removeAt(0);    // the selected row goes: none is selected
        QCOMPARE(list.selected(), -1);
        // The same when several rows go at once.
        for (const char *t : {"x", "y", "z", "w"})
            list.append({QString::fromLatin1(t)});
        list.setSelected(3); // w
        // Keys are matched against the title, and the result is the number of rows removed. Two
        // rows ahead of w go, so its index drops from 3 to 1; the check reads the cell through the
        // selection, which proves the row rather than just the number.
        QCOMPARE(list.removeWhereKeys({QStringLiteral("x"), QStringLiteral("z")}), 2);
        QCOMPARE(list.cell(list.selected(), 0), QStringLiteral("w"));
        QCOMPARE(list.removeWhereKeys({QStringLiteral("w")}), 1);
        QCOMPARE(list.selected(), -1);
    }

    void addFilesFillsAllColumnsWithWaitingMark()
    {
        MainModel m;
        ScriptedDialogs d;
        m.pendingOutputFormat = QStringLiteral("MP3 Sound (MP3)");
        // Dots in both the folder and the name show that the format is what follows the last one:
        // "mp4", not "Final.mp4". The title keeps the whole file name, extension included.
        addFile(m, d, QStringLiteral("/music/in.dir/Song.Final.mp4"));
        QCOMPARE(d.shown.size(), size_t(1));
        QCOMPARE(d.shown[0].text, QStringLiteral("Add Files"));
        QCOMPARE(d.shown[0].caption, listops::OpenFileFilter);
        // The filter alternates labels and patterns, parted by bars. Only its two ends are
        // checked, so formats can be added in between without touching this test.
        QVERIFY(listops::OpenFileFilter.startsWith(QStringLiteral("All Supported Media Files |*.mp3;*.avi;")));
        QVERIFY(listops::OpenFileFilter.endsWith(QStringLiteral("|All Files (*.*)|*.*|")));
        QCOMPARE(m.conversionList.rowCells(0),
                 QStringList({"Song.Final.mp4", "/music/in.dir/Song.Final.mp4", "mp4", "MP3 Sound (MP3)"}));
        QCOMPARE(m.conversionList.mark(0), RowMark::Waiting);
    }

    void addReplacesRowsWithTheSameTitle_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("expectedTitles");
        QTest::addColumn<QString>("lastPath");
        // Another file of the same name keeps the user's first row.
        QTest::newRow("same name, other folder")
            << QStringList{"/a/clip.flv", "/b/clip.flv"} << QStringList{"clip.flv", "clip.flv"} << "/b/clip.flv";
        // A repeated path removes the old row and appends the new one at the end: one, two, three
        // plus two gives one, three, two.
        QTest::newRow("the same file again replaces its row")
            << QStringList{"/a/one.avi", "/a/two.avi", "/a/three.avi", "/a/two.avi"}
            << QStringList{"one.avi", "three.avi", "two.avi"} << "/a/two.avi";
        // The full path decides what a duplicate is. /c/two.avi shares only its title with
        // /a/two.avi, so nothing is removed and the list grows to four rows.
        QTest::newRow("middle of the list, another folder")
            << QStringList{"/a/one.avi", "/a/two.avi", "/a/three.avi", "/c/two.avi"}
            << QStringList{"one.avi", "two.avi", "three.avi", "two.avi"} << "/c/two.avi";
        // Paths are compared with letter case, as these can be two separate files on a
        // case-sensitive file system.
        QTest::newRow("letter case differs")
            << QStringList{"/a/Clip.flv", "/a/clip.flv"} << QStringList{"Clip.flv", "clip.flv"} << "/a/clip.flv";
    }
    void addReplacesRowsWithTheSameTitle()
    {
        QFETCH(QStringList, paths);
        QFETCH(QStringList, expectedTitles);
        QFETCH(QString, lastPath);
        MainModel m;
        ScriptedDialogs d;
        for (const QString &p : paths)
            addFile(m, d, p);
        QCOMPARE(titles(m), expectedTitles);
        // Titles can't tell two clip.flv rows apart, so the path in the last row shows that the
        // newest file is the one at the end.
        QCOMPARE(m.conversionList.cell(m.conversionList.rowCount() - 1, 1), lastPath);
    }

    void addWithEmptyPendingFieldsGivesEmptyColumns()
    {
        MainModel m;
        // Add builds its row from the model's pending fields, and appends one even when all of
        // them are empty.
        listops::Add(m);
        QCOMPARE(m.conversionList.rowCount(), 1);
        QCOMPARE(m.conversionList.rowCells(0), QStringList({"", "", "", ""}));
    }

    // A row's own choices belong to its job: the same file or address added
    // again, by any way in, is a new job with the Preferences' choices; a
    // file of a dropped folder keeps its folder in its job.
    void aSourceAddedAgainStartsAFreshJob()
    {
        // The file must really exist: the dropped-folder way is given only the folder and has to
        // find a.mp3 inside it.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Album")));
        const QString file = dir.filePath(QStringLiteral("Album/a.mp3"));
        QFile made(file);
        QVERIFY(made.open(QIODevice::WriteOnly));
        made.close();
        // The lambdas capture file and dir by reference, so both must outlive the loop below.
        const std::vector<std::pair<const char *, std::function<void(MainModel &)>>> ways = {
            {"Add Files", [&](MainModel &m) { listops::AddFile(m, file); }},
            {"several at once", [&](MainModel &m) { listops::AddFilesAtOnce(m, {file}); }},
            {"a dropped folder", [&](MainModel &m) { listops::AddDropped(m, {dir.path()}, true); }},
        };
        for (const auto &[way, add] : ways) {
            MainModel m;
            listops::AddFile(m, file);
            // own is a copy; its changes reach the list only through setJob.
            Job own = m.conversionList.job(0);
            QCOMPARE(own.source, file);
            own.convert.start = QStringLiteral("1");
            own.convert.loudness = QStringLiteral("-16");
            m.conversionList.setJob(0, own);
            add(m);
            // One row means the second add replaced the first, so the empty choices checked next
            // belong to the new job and not to an extra row.
            QCOMPARE(m.conversionList.rowCount(), 1);
            QVERIFY2(m.conversionList.job(0).convert.start.isEmpty() && m.conversionList.job(0).convert.loudness.isEmpty(), way);
            // The subfolder is the file's folder relative to the dropped one, with a closing
            // slash: dropping dir with Album/a.mp3 in it gives "Album/". A file added directly has
            // none.
            QCOMPARE(m.conversionList.job(0).convert.subfolder, QString::fromLatin1(way) == QLatin1String("a dropped folder") ? QStringLiteral("Album/") : QString());
            QCOMPARE(m.conversionChoicesOf(0).start, QString());
        }
        // Downloads follow the same rule with the address as key: the 360 chosen for the row is
        // gone after the address is added again, leaving default choices.
        MainModel m;
        listops::AppendDownloadRow(m, QStringLiteral("http://x/watch?v=1"));
        m.changeDownloadJob(QStringLiteral("http://x/watch?v=1"), [](Job &job) { job.download.quality = QStringLiteral("360"); });
        QCOMPARE(m.downloadJob(QStringLiteral("http://x/watch?v=1")).download.quality, QStringLiteral("360"));
        listops::AppendDownloadRow(m, QStringLiteral("http://x/watch?v=1"));
        QCOMPARE(m.downloadJob(QStringLiteral("http://x/watch?v=1")).download, RowChoices());
    }

    void appendDownloadRowKeepsAddressesUnique()
    {
        MainModel m;
        // Adding 1, 2 and then 1 again moves 1 to the end, giving 2, 1. The last address differs
        // from the second only in letter case, which is enough to make it a row of its own.
        for (const char *a : {"http://x/watch?v=1", "http://x/watch?v=2", "http://x/watch?v=1", "HTTP://x/watch?v=2"})
            listops::AppendDownloadRow(m, QString::fromLatin1(a));
        QCOMPARE(addresses(m), QStringList({"http://x/watch?v=2", "http://x/watch?v=1", "HTTP://x/watch?v=2"}));
        QCOMPARE(m.downloadList.rowCells(1), QStringList({"http://x/watch?v=1", "", ""}));
    }

    // The reason shown for a failed row: its plain last line, never the
    // encoder program's name.
    void theShownReasonIsThePlainLine_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("shown");
        // The closing line break must not count as an empty last line, or the reason would come
        // out blank.
        QTest::newRow("encoder lines, then the sentence")
            << "Invalid data found when processing input\nnot a video or sound file\n" << "not a video or sound file";
        // The program name and its colon are cut from the front, leaving only the sentence after
        // them.
        QTest::newRow("the encoder's own last line") << "avformat.dll: the destination is the source file itself"
                                                     << "the destination is the source file itself";
        QTest::newRow("one plain line") << "The server answered 404." << "The server answered 404.";
        QTest::newRow("nothing") << "" << "";
    }
    void theShownReasonIsThePlainLine()
    {
        QFETCH(QString, note);
        QFETCH(QString, shown);
        QCOMPARE(listops::ShownReason(note), shown);
    }

    void cancelledDialogsChangeNothing()
    {
        MainModel m;
        ScriptedDialogs d;
        m.pendingTitle = QStringLiteral("keep");
        listops::AddFiles(m, d); // open-file dialog cancelled
        m.switchMode(Mode::Download);
        listops::AddUrl(m, d); // prompt cancelled
        // An empty answer differs from the unscripted prompt before it: here the user confirms
        // without typing, and still no row may be added.
        d.prompts.push_back(QString());
        listops::AddUrl(m, d); // prompt answered with nothing
        QCOMPARE(m.conversionList.rowCount(), 0);
        QCOMPARE(m.downloadList.rowCount(), 0);
        QCOMPARE(m.pendingTitle, QStringLiteral("keep"));
        // shown[0] is the open-file dialog, so the first URL prompt is at index 1.
        QCOMPARE(d.shown[1].text, QStringLiteral("Please type the Youtube URL"));
        QCOMPARE(d.shown[1].caption, QStringLiteral("Youtube URL"));
    }

    void deleteOne()
    {
        MainModel m;
        ScriptedDialogs d;
        // Nothing is selected in the empty list, so a message appears instead of the question.
        listops::DeleteOne(m, d);
        QCOMPARE(d.messageTexts(), QStringList({"Please select a video from the list!"}));

        for (const char *p : {"/a/1.mp3", "/a/2.mp3", "/a/3.mp3"})
            addFile(m, d, QString::fromLatin1(p));
        m.conversionList.setSelected(1);
        d.clear();
        d.answers.push_back(DialogAnswer::No);
        listops::DeleteOne(m, d);
        QCOMPARE(m.conversionList.rowCount(), 3);
        QCOMPARE(d.shown.back().text, QStringLiteral("Are you sure you want to delete the current item (2.mp3)?"));
        QCOMPARE(d.shown.back().caption, QStringLiteral("Delete File?"));
        // The selection survives the No, so the second call asks about row 1 again without
        // selecting it anew.
        d.answers.push_back(DialogAnswer::Yes);
        listops::DeleteOne(m, d);
        QCOMPARE(titles(m), QStringList({"1.mp3", "3.mp3"}));
    }

    void deleteAllAsksEvenOnAnEmptyList()
    {
        MainModel m;
        ScriptedDialogs d;
        m.switchMode(Mode::Download);
        listops::DeleteAll(m, d);
        QCOMPARE(d.shown.size(), size_t(1));
        QCOMPARE(d.shown[0].text, QStringLiteral("Are you sure you want to delete all the files?\n"
                                                 "The rows leave the list; the files stay on the disk."));
        QCOMPARE(d.shown[0].caption, QStringLiteral("Delete All Files?"));

        listops::AppendDownloadRow(m, QStringLiteral("a"));
        listops::AppendDownloadRow(m, QStringLiteral("b"));
        d.answers.push_back(DialogAnswer::No);
        listops::DeleteAll(m, d);
        QCOMPARE(m.downloadList.rowCount(), 2);
        d.answers.push_back(DialogAnswer::Yes);
        // A row in the other list makes it visible that deleting in Download mode leaves the
        // conversions alone.
        m.conversionList.append({"c", "", "", ""});
        listops::DeleteAll(m, d);
        QCOMPARE(m.downloadList.rowCount(), 0);
        QCOMPARE(m.conversionList.rowCount(), 1); // only the current mode's list
    }

    void selectingAConversionRowShowsIt()
    {
        MainModel m;
        ScriptedDialogs d;
        for (const char *p : {"/a/1.mp3", "/a/2.mp3", "/a/3.mp3"})
            addFile(m, d, QString::fromLatin1(p));
        // Rows count from 0 but the panel shows positions from 1, so index 2 reads "3".
        listops::SelectConversionRow(m, 2);
        QCOMPARE(m.text(PanelField::ConvertTitleText), QStringLiteral("3.mp3"));
        QCOMPARE(m.text(PanelField::ConvertPositionText), QStringLiteral("3"));
        QCOMPARE(m.text(PanelField::ConvertCountText), QStringLiteral("3"));
        listops::SelectConversionRow(m, -1); // no selection: only the count is set
        // A fourth row is added so that the count has something to change to: it becomes 4 while
        // title and position still show the row selected before.
        m.conversionList.append({"4.mp3", "", "", ""});
        listops::SelectConversionRow(m, -1);
        QCOMPARE(m.text(PanelField::ConvertTitleText), QStringLiteral("3.mp3"));
        QCOMPARE(m.text(PanelField::ConvertPositionText), QStringLiteral("3"));
        QCOMPARE(m.text(PanelField::ConvertCountText), QStringLiteral("4"));
    }

    void queueCursorLoadsRows()
    {
        MainModel m;
        m.conversionList.append({"a.flv", "/in/a.flv", "flv", "x"});
        m.conversionList.append({"b.avi", "/in/b.avi", "avi", "x"});
        // The cursor gets one entry per row, labelled from 1, yet it is selected by index from 0:
        // index 1 is the entry "2" and loads b.avi into the current fields.
        m.resetCursor(m.conversionCursor, 2);
        QCOMPARE(m.conversionCursor.entries, QStringList({"1", "2"}));
        m.selectConversionCursor(1);
        QCOMPARE(m.currentTitle, QStringLiteral("b.avi"));
        QCOMPARE(m.currentLink, QStringLiteral("/in/b.avi"));
        QCOMPARE(m.currentSourceFormat, QStringLiteral("avi"));
        QCOMPARE(m.text(PanelField::ConvertPositionText), QStringLiteral("2"));
        QCOMPARE(m.text(PanelField::ConvertCountText), QStringLiteral("2"));
    }
};

// The list operations need no window, so the test runs without a GUI application. The moc include
// below is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestListOps)
#include "tst_listops.moc"
