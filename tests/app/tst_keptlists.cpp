// The kept lists: saved and read back, damaged and newer files set aside,
// and the real program's core killed (SIGKILL) in the middle of a conversion
// run and of a download run, then started again.
//
// The killed program is this test's own executable started again with
// --child-convert or --child-download: a Form1 that starts a run and waits.

#include "app/form1.h"
#include "app/historyfeed.h"
#include "convert/conversionqueue.h"
#include "download/downloadchoices.h"
#include "download/downloadqueue.h"
#include "download/earlier.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "shell/datafile.h"
#include "shell/dialogs.h"
#include "shell/folders.h"
#include "shell/history.h"
#include "shell/leftovers.h"
#include "shell/listops.h"
#include "shell/liststore.h"
#include "shell/mainmodel.h"
#include "shell/runs.h"
#include "shell/settings.h"
#include "support/servers.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QTranslator>

#include <unistd.h>

namespace {

// Reads the file from the disk anew at each call, so a test can follow what another process writes
// there. A file that cannot be opened, or whose JSON is broken, gives an empty object: the values
// looked up in it are then empty arrays, and a polling test simply asks again.
QJsonObject keptLists()
{
    QFile file(datafile::pathOf(ListStore::FileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The unfinished files named in the kept lists that are on the disk now.
QStringList partialsOnDisk()
{
    // A recorded path is used as the beginning of a name: for "/o/.p" both ".p" and ".p.mp4.part"
    // in "/o" are found, as the tools may add endings of their own. QDir::Hidden is needed because
    // names that begin with a dot are otherwise left out of the listing.
    QStringList found;
    for (const QJsonValue &value : keptLists().value(QStringLiteral("partials")).toArray()) {
        const QFileInfo info(value.toString());
        for (const QString &name : info.absoluteDir().entryList({info.fileName() + QStringLiteral("*")}, QDir::Files | QDir::Hidden))
            found << info.absoluteDir().filePath(name);
    }
    return found;
}

// `list` is the key of one list in the kept file, "conversion" or "download". A missing key, or a
// row without "running", counts as not running, so this can be polled before the other program has
// saved anything.
bool anyRunning(const char *list)
{
    for (const QJsonValue &row : keptLists().value(QString::fromLatin1(list)).toArray())
        if (row.toObject().value(QStringLiteral("running")).toBool())
            return true;
    return false;
}

// The program killed later: starts its run and waits for the end.
int child(const QString &mode, const QStringList &items, const QString &output)
{
    // Runs in the process that gets killed. Nothing here quits the event loop, so after a
    // successful start-up the run goes on until the parent test ends the process; an exit code of
    // 3 tells that start-up failed.
    ScriptedDialogs dialogs;
    RecordingLauncher launcher;
    Form1 form(dialogs, launcher);
    form.hooks.silentUpdateCheck = [] { return false; };
    if (!form.startUp())
        return 3;
    form.model.setConvertOutputFolder(output + QLatin1Char('/'));
    form.model.setDownloadOutputFolder(output + QLatin1Char('/'));
    if (mode == QLatin1String("--child-convert")) {
        form.pickOutputFormat(QStringLiteral("MP4 H.265 + AAC (smaller)"));
        form.conversionQueue()->jobsAtOnce = {}; // one at a time: the others wait
        // The files join the list before Start is pressed, in the order of the command line. With
        // one job at a time the first file is the row that runs when the kill comes, and the
        // others are still waiting rows.
        for (const QString &file : items)
            listops::AddFile(form.model, file);
        form.conversionQueue()->pressStartStop();
    } else {
        form.model.setOption(0, false, true); // no conversion after
        form.selectMode(Mode::Download);
        // Only the first address is a row when the run begins. The later receiveFiles() call hands
        // over the rest while the queue is busy, which is what puts them among the waiting
        // addresses and files of the kept lists instead of among the rows.
        listops::AppendDownloadRow(form.model, items.value(0));
        form.downloadQueue()->pressDownloadStop();
        // The rest is handed over during the run, as a later start would.
        form.receiveFiles(items.mid(1));
    }
    return QCoreApplication::exec();
}

} // namespace

// Each private slot is one test, and a slot ending in _data supplies the rows for its namesake.
// fill() and describe() stand outside the slots section, so QTest does not run them. The two tests
// of a killed run start this same executable as a child process; the others work within this one.
class TestKeptLists : public QObject
{
    Q_OBJECT

    static void fill(MainModel &model)
    {
        // 125 letters of two bytes each make 250 bytes, and "x.flv" adds 5. That is the longest
        // file name common Linux file systems take, though it has only 130 characters; a store
        // that cut or padded names would show here.
        const QString longName = QString(125, QChar(0x00e9)) + QStringLiteral("x.flv"); // 255 bytes in UTF-8
        // The cells are name, path, extension and format. None of these files exists: the rows
        // only have to pass through saving and reading. Between them they cover waiting, done and
        // failed rows, letters outside ASCII and quotation marks.
        model.conversionList.append({QStringLiteral("plain.flv"), QStringLiteral("/m/plain.flv"), "flv", "MP3 Sound (MP3)"});
        model.conversionList.append({QStringLiteral("Ünïcödé – 東京 \"quoted\".mp4"), QStringLiteral("/m/ü.mp4"), "mp4", "WebM VP9 + Opus"},
                                    RowMark::Done);
        model.conversionList.append({longName, QStringLiteral("/m/") + longName, "flv", "MP3 Sound (MP3)"}, RowMark::Failed);
        // The line break inside the note has to come back as a line break; describe() includes the
        // notes, so a lost second line makes the comparison fail.
        model.conversionList.setNote(2, QStringLiteral("Invalid data found when processing input\nsecond line"));
        model.downloadList.append({QStringLiteral("http://127.0.0.1:9/watch?v=a"), QStringLiteral("A title"), QStringLiteral("/dl/A title.flv")},
                                  RowMark::Done);
        model.downloadList.append({QStringLiteral("http://127.0.0.1:9/list.html"), QString(), QString()});
        // Passed over, downloaded before: it stays so.
        model.downloadList.append({QStringLiteral("http://127.0.0.1:9/old.html"), QStringLiteral("Old"), QStringLiteral("Downloaded before")},
                                  RowMark::Skipped);
        // The job is taken out as a copy, changed and put back with setJob(); a change to the copy
        // alone would not reach the list. Row 1 is the list address, which has no title or file
        // yet.
        Job listed = model.downloadList.job(1);
        listed.download = RowChoices{QStringLiteral("720"), QStringLiteral("yes"), QStringLiteral("10-20"), 3, QStringLiteral("pt-BR"), QStringLiteral("yes"), QStringLiteral("/dl/Channel/")};
        model.downloadList.setJob(1, listed);
        Job plain = model.conversionList.job(0);
        // One member is left empty on purpose, so that a choice not made is also kept as not made.
        // listsComeBackAsTheyWere() repeats these values literally and must be changed along with
        // them.
        plain.convert = ConversionChoices{QStringLiteral("5"), QStringLiteral("12.5"), QStringLiteral("-16"), 25000000, {}, QStringLiteral("yes")};
        model.conversionList.setJob(0, plain);
    }
    static QStringList describe(const MainModel &model)
    {
        // One line of text per row, conversions first, so two models can be compared with a single
        // QCOMPARE that also covers the order. The arg() call applies only to the literal with the
        // mark, so a percent sign in a cell is left alone. The rows' own choices are not in the
        // text and have to be compared separately.
        QStringList out;
        for (const JobList *list : {&model.conversionList, &model.downloadList})
            for (int i = 0; i < list->rowCount(); ++i)
                out << list->rowCells(i).join(QLatin1Char('|')) + QStringLiteral(" mark=%1 note=").arg(int(list->mark(i))) + list->note(i);
        return out;
    }

private Q_SLOTS:
    void listsComeBackAsTheyWere()
    {
        // Declared before every model and store of the test, and so destroyed after them: whatever
        // they still write at their end goes to the private folder.
        PrivateSettings store;
        QStringList before;
        {
            MainModel model;
            ListStore lists(model);
            // Nothing has been kept yet. A missing file is an ordinary first start, so restore()
            // reports no problem, which it does with an empty string.
            QCOMPARE(lists.restore(), QString());
            fill(model);
            QVERIFY(lists.saveTimer().isActive()); // a change is saved soon
            // The timer has to run out before the row is moved. Only then does the later check
            // that it is active prove that a move by itself asks for a save, and not that the
            // changes made by fill() are still pending.
            QTRY_VERIFY(!lists.saveTimer().isActive());
            // Rows the user moved come back in their new order.
            const QString last = model.downloadList.cell(model.downloadList.rowCount() - 1, 0);
            // The rows go from watch, list, old to old, watch, list. The text for the comparison
            // is taken after this, so a store that kept the rows in the order they were added
            // would fail.
            QVERIFY(model.downloadList.moveRow(model.downloadList.rowCount() - 1, 0));
            QVERIFY(lists.saveTimer().isActive());
            QTRY_VERIFY(!lists.saveTimer().isActive());
            QCOMPARE(model.downloadList.cell(0, 0), last);
            before = describe(model);
        }
        // The first store went with the block above. That matters because a second store beside a
        // living one does not write, as aSecondProgramNeverWritesTheLists() shows, and saveNow()
        // further down has to succeed.
        MainModel again;
        ListStore lists(again);
        QCOMPARE(lists.restore(), QString());
        QCOMPARE(describe(again), before);
        // Looked up by address, since the move has taken this row from place 1 to place 2. The
        // choices are compared here because describe() leaves them out.
        QCOMPARE(again.downloadJob(QStringLiteral("http://127.0.0.1:9/list.html")).download,
                 (RowChoices{QStringLiteral("720"), QStringLiteral("yes"), QStringLiteral("10-20"), 3, QStringLiteral("pt-BR"), QStringLiteral("yes"), QStringLiteral("/dl/Channel/")}));
        // Conversion rows are found by their path, which is in column 1; the second argument of
        // findKey() names that column. Download rows are found by their address without naming
        // one.
        QCOMPARE(again.conversionList.job(again.conversionList.findKey(QStringLiteral("/m/plain.flv"), 1)).convert,
                 (ConversionChoices{QStringLiteral("5"), QStringLiteral("12.5"), QStringLiteral("-16"), 25000000, {}, QStringLiteral("yes")}));
        QCOMPARE(again.downloadList.mark(again.downloadList.findKey(QStringLiteral("http://127.0.0.1:9/old.html"))), RowMark::Skipped);
        // Emptied lists stay empty.
        again.conversionList.clear();
        again.downloadList.clear();
        QVERIFY(lists.saveNow());
        // The third model reads what was just written while `lists` still exists. The two counts
        // are added because neither can be negative, so a sum of 0 proves both lists empty.
        MainModel third;
        ListStore(third).restore();
        QCOMPARE(third.conversionList.rowCount() + third.downloadList.rowCount(), 0);
    }

    // Notes kept in one language read, after a start in the other, as
    // notes of then (framed), or are said again where they come from the
    // row's own choices; framed once, and back as they were in their own
    // language.
    void notesKeepTheirLanguage()
    {
        PrivateSettings store;
        const QString video = QStringLiteral("http://127.0.0.1:9/watch?v=own");
        const QString failedNote = QStringLiteral("Die Datei ist beschädigt.");
        // Each call stands for one start of the program with a model of its own. The language of
        // that start is decided by whether the German translator is installed at that moment.
        const auto restart = [](MainModel &model, ScriptedDialogs &dialogs) {
            return openLists(model, nullptr, nullptr, dialogs);
        };
        {
            QTranslator german;
            QVERIFY(german.load(binFolder() + QStringLiteral("/translations/vornik_de.qm")));
            QVERIFY(QCoreApplication::installTranslator(&german));
            // No language was stored in the settings; the answer follows from the installed
            // translator alone. The check also catches a translation file that loads but does not
            // name its language.
            QCOMPARE(ListStore::wordsLanguage(), QStringLiteral("de"));
            MainModel model;
            ScriptedDialogs dialogs;
            auto lists = restart(model, dialogs);
            listops::AppendDownloadRow(model, video);
            // This note is worded by the program from the row's choices, so it can be worded again
            // in another language. The failure note set below is plain text that nothing can be
            // derived from, and it is the one that gets framed.
            downloadchoices::chooseForRow(model, video, RowChoices{QStringLiteral("720"), {}, {}, 0, {}, {}});
            QVERIFY2(model.downloadList.note(0).startsWith(QStringLiteral("Eigene")), qPrintable(model.downloadList.note(0)));
            model.conversionList.append({QStringLiteral("a.flv"), QStringLiteral("/m/a.flv"), "flv", "MP3 Sound (MP3)"}, RowMark::Failed);
            model.conversionList.setNote(0, failedNote);
            // Saved while German is still installed, so that the notes are kept as German ones.
            // With the translator removed first, the next start would see no change of language
            // and frame nothing.
            QVERIFY(lists->saveNow());
            QCoreApplication::removeTranslator(&german);
        }
        QCOMPARE(ListStore::wordsLanguage(), QStringLiteral("en"));
        {
            MainModel model;
            ScriptedDialogs dialogs;
            auto lists = restart(model, dialogs);
            // The download note is said anew from the kept choice of 720, without a frame, while
            // the German failure note stays word for word behind an English introduction.
            QCOMPARE(model.downloadList.note(0), QStringLiteral("This video's own choices: up to 720p"));
            QCOMPARE(model.conversionList.note(0), QStringLiteral("Noted in another language before the restart: ") + failedNote);
            QVERIFY(lists->saveNow());
        }
        {
            // Still English: framed once, not twice.
            MainModel model;
            ScriptedDialogs dialogs;
            // Reads what the first English start saved, where the note already had its frame.
            // Framing whatever is read would put the introduction there twice.
            auto lists = restart(model, dialogs);
            QCOMPARE(model.conversionList.note(0), QStringLiteral("Noted in another language before the restart: ") + failedNote);
            QVERIFY(lists->saveNow());
        }
        QTranslator german;
        QVERIFY(german.load(binFolder() + QStringLiteral("/translations/vornik_de.qm")));
        QVERIFY(QCoreApplication::installTranslator(&german));
        MainModel model;
        ScriptedDialogs dialogs;
        auto lists = restart(model, dialogs);
        // Back in German the frame is gone, so it must be possible to tell the note's own words
        // from the introduction even after two saves made in English.
        QCOMPARE(model.conversionList.note(0), failedNote);
        QVERIFY2(model.downloadList.note(0).startsWith(QStringLiteral("Eigene")), qPrintable(model.downloadList.note(0)));
        // Later tests compare English texts, so the translator must not stay installed. If a check
        // above fails and leaves the function early, the destructor of QTranslator takes it out as
        // well.
        QCoreApplication::removeTranslator(&german);
    }

    void theKeptFilesAreTheUsersAlone()
    {
        // Every address and path the user worked with is in these files: a
        // data folder of mode 0700, files of mode 0600, also those an
        // earlier Vornik left readable to all, and the settings file.
        const auto usersAlone = [](const QString &path) {
            // Qt gives each class of user one hexadecimal digit: owner, current user, group,
            // others. The mask 0x77 covers the last two, and 0x6000 is read and write for the
            // owner. So 0x6600 passes, while 0x6644 leaves 0x44 and 0x7755 leaves 0x55, and both
            // fail.
            const int p = QFileInfo(path).permissions().toInt();
            return (p & 0x77) == 0 && (p & 0x6000) == 0x6000; // nothing for group and others
        };
        PrivateSettings store;
        const QString data = store.path() + QStringLiteral("/data");
        QDir().mkpath(data);
        QFile old(data + QStringLiteral("/history.json"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("{}");
        old.close();
        // As an earlier Vornik left them under a umask of 022.
        QVERIFY(QFile::setPermissions(data, QFileDevice::Permissions(0x7755)));
        QVERIFY(QFile::setPermissions(old.fileName(), QFileDevice::Permissions(0x6644)));
        // Proves that the loose permissions really took effect. Without this the checks after
        // restore() would also pass on a file system that had ignored the change, and would show
        // nothing.
        QVERIFY(!usersAlone(data) && !usersAlone(old.fileName()));
        MainModel model;
        ListStore lists(model);
        QCOMPARE(lists.restore(), QString());
        // Checked before anything is saved: restore() alone must close the folder and the files
        // already in it, even history.json, which is not the file the lists are kept in.
        QVERIFY(usersAlone(data));
        QVERIFY(usersAlone(old.fileName()));
        fill(model);
        QVERIFY(lists.saveNow());
        QVERIFY(usersAlone(datafile::pathOf(ListStore::FileName)));
        // A value is stored first so that there is a settings file to look at; a missing file has
        // no permissions and would fail the check for the owner's own rights.
        QVERIFY(Settings().store(QStringLiteral("UserBrowse1"), QStringLiteral("/home/someone/Videos")));
        QVERIFY(usersAlone(store.file()));
        QVERIFY(usersAlone(QFileInfo(store.file()).absolutePath()));
    }

    void onlyWhatVornikMadeIsRemoved()
    {
        // Recorded names against what lies in the folders: only exact names
        // of Vornik's shape, letter case significant, in an output folder of
        // the run reached through no symbolic link.
        QTemporaryDir root;
        const QString out = root.filePath("out");
        const QString elsewhere = root.filePath("elsewhere");
        QDir().mkpath(out);
        QDir().mkpath(elsewhere);
        // "linked" is a second way into `out`. It is used below both in a recorded path and as an
        // output folder, to show that being listed as an output folder does not make up for the
        // link.
        QVERIFY(QFile::link(out, root.filePath("linked")));
        const QStringList files{"out/.vornik-part-12-deadbeef",         "out/.vornik-part-12-deadbeef.mp4.part",
                                "out/.vornik-part-12-deadbeefcafe",     "out/.VORNIK-PART-12-DEADBEEF",
                                "out/.vornik-part-12-0badf00d",         "out/.vornik-part-34-00c0ffee",
                                "elsewhere/.vornik-part-12-deadbeef",   "out/.vornik-part-56-11111111",
                                "out/.vornik-part-12-deadbeef-3.mp4.part", "out/.vornik-part-12-deadbeef-x.mp4",
                                "out/.vornik-part-12-deadbeef-12"};
        for (const QString &name : files) {
            QFile f(root.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The first path takes four files: the exact name and those with ".mp4.part",
        // "-3.mp4.part" and "-12" after it. The second differs in letter case, the third stops
        // before the hexadecimal part, the fourth lies in a folder that is not an output folder,
        // and the fifth goes through the link; these four remove nothing. The output folder may be
        // given with or without a slash at its end.
        leftovers::remove({out + "/.vornik-part-12-deadbeef", out + "/.VORNIK-PART-12-deadbeef", out + "/.vornik-part-34-",
                           elsewhere + "/.vornik-part-12-deadbeef", root.filePath("linked/.vornik-part-56-11111111")},
                          {out + "/", root.filePath("linked")});
        QStringList left;
        for (const QString &name : files)
            if (QFileInfo::exists(root.filePath(name)))
                left << name;
        // The loop goes through `files` in order, so the expected list has to keep that order too.
        // "deadbeefcafe" and "deadbeef-x.mp4" stay although they begin with a recorded name: only
        // an extension or a number may follow it.
        QCOMPARE(left, QStringList({"out/.vornik-part-12-deadbeefcafe", "out/.VORNIK-PART-12-DEADBEEF", "out/.vornik-part-12-0badf00d",
                                    "out/.vornik-part-34-00c0ffee", "elsewhere/.vornik-part-12-deadbeef",
                                    "out/.vornik-part-56-11111111", "out/.vornik-part-12-deadbeef-x.mp4"}));
    }

    // A program that died half-way through writing a file of the data
    // folder, or while it held its run mark, leaves nothing there after the
    // next start; what live programs write and hold stays.
    void whatADeadProgramWroteGoesAtTheNextStart()
    {
        PrivateSettings store;
        QProcess gone;
        gone.start(QStringLiteral("true"), QStringList());
        QVERIFY(gone.waitForFinished());
        const QString dead = QString::number(gone.processId());
        QVERIFY(!platform::processAlive(gone.processId()));
        // This test's own process plays the live program: a temporary file that carries its number
        // must outlast the clean-up.
        const QString alive = QString::number(QCoreApplication::applicationPid());
        QVERIFY(folders::makeDataFolder());
        const QDir data(folders::dataFolder());
        const QString runs = platform::privateRuntimeFolder(QStringLiteral("runs"));
        QVERIFY(!runs.isEmpty());
        const QStringList made{data.filePath(".vornik-part-" + dead + "-0badf00d.json"), data.filePath(".vornik-part-" + alive + "-0badf00d.json"),
                               data.filePath("history.json"), runs + "/" + dead};
        for (const QString &path : made) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        leftovers::removeDeadRuns();
        Runs keeper;
        QStringList left;
        for (const QString &path : made)
            if (QFileInfo::exists(path))
                left << QFileInfo(path).fileName();
        // The file with the live program's number stays because its writer may still need it.
        // history.json stays because its name does not have the shape of a temporary file,
        // although nothing is in it.
        QCOMPARE(left, QStringList({".vornik-part-" + alive + "-0badf00d.json", "history.json"}));
    }

    void aStoreThatGoesWhileItSavesLeavesWholeLists()
    {
        // The saver names its temporary file through the program's watcher:
        // a store that goes while a save runs waits for it before the
        // watcher goes, and the file it leaves is whole.
        PrivateSettings store;
        // Each round reads the rows of the rounds before and adds 200, so the expected count grows
        // from 200 to 6000. One lost save would lower every later count, and a half-written file
        // would read as no rows at all.
        for (int round = 0; round < 30; ++round) {
            MainModel model;
            {
                ListStore lists(model);
                lists.restore();
                for (int i = 0; i < 200; ++i)
                    model.downloadList.append({QStringLiteral("http://127.0.0.1:9/v%1-%2").arg(round).arg(i), QString(), QString()});
                // Returns while the save may still be going on, and the end of the block then
                // destroys the store. The model is declared outside the block, so it outlives the
                // store and whatever the store does at its end.
                lists.saveInBackground();
                platform::temporaryFile(QDir::tempPath()); // a job names one meanwhile
            }
            QCOMPARE(keptLists().value(QStringLiteral("download")).toArray().size(), 200 * (round + 1));
        }
    }

    void aPrivateFolderOfAFreshNameWhereAnotherTookTheName()
    {
        // Somebody else made the private folder's name first (here: a folder
        // open to all): short-lived private files go to one of a fresh name,
        // the user's alone, never to the other's.
        QTemporaryDir tmp;
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray oldTmp = qgetenv("TMPDIR");
        // Without this variable the private folder is looked for under TMPDIR, which now points at
        // the test's own folder. The old values of both were read beforehand so they can be put
        // back.
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
        const QString taken = tmp.filePath(QStringLiteral("vornik-%1").arg(::geteuid()));
        QVERIFY(QDir().mkpath(taken));
        QVERIFY(QFile::setPermissions(taken, QFileDevice::Permissions(0x7777)));
        // The folder has the expected name, which ends in the user's number, but is open to
        // everyone. The answer is an empty path instead of a folder that others can write to, so
        // callers have to expect an empty result.
        QCOMPARE(platform::privateRuntimeFolder(), QString());
        // Asked for while TMPDIR still names the test's folder. The fresh folder is therefore made
        // inside it, which is checked below, and it disappears together with it.
        const QString own = platform::privateFilesFolder();
        qputenv("XDG_RUNTIME_DIR", runtime);
        qputenv("TMPDIR", oldTmp);
        QVERIFY(!own.isEmpty());
        QVERIFY(own != taken);
        QVERIFY(own.startsWith(tmp.path()));
        QCOMPARE(QFileInfo(own).permissions().toInt() & 0x77, 0);
    }

    void aFileThatCannotBeReadIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("contents");
        // A piece of the expected message, not the whole of it. "newer Vornik (version 7" leaves
        // the bracket open so that the words after the number can change without breaking the
        // test.
        QTest::addColumn<QString>("why");
        QTest::newRow("damaged") << QByteArray("{\"version\": 1, \"conversion\": [") << QStringLiteral("is not a file of Vornik's");
        QTest::newRow("newer") << QByteArray("{\"version\": 7, \"conversion\": []}") << QStringLiteral("newer Vornik (version 7");
        QTest::newRow("no version") << QByteArray("{\"conversion\": []}") << QStringLiteral("has no version");
    }
    void aFileThatCannotBeReadIsSetAside()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, why);
        PrivateSettings store;
        QDir().mkpath(folders::dataFolder());
        QFile file(datafile::pathOf(ListStore::FileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        // Closed before the store starts, so the bytes are on the disk and not still in this
        // object's buffer when restore() reads them.
        file.close();
        MainModel model;
        ListStore lists(model);
        const QString problem = lists.restore();
        QVERIFY2(problem.contains(why) && problem.contains(QStringLiteral("set aside")), qPrintable(problem));
        QCOMPARE(model.conversionList.rowCount(), 0);
        // The file is kept, under another name, as it was.
        const QStringList aside = QDir(folders::dataFolder()).entryList({ListStore::FileName + QStringLiteral(".damaged-*")});
        // Exactly one file is put aside, and its bytes are unchanged: a newer program could still
        // use it, and a damaged one can still be looked into.
        QCOMPARE(aside.size(), 1);
        QFile kept(QDir(folders::dataFolder()).filePath(aside[0]));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), contents);
    }

    void aSecondProgramNeverWritesTheLists()
    {
        PrivateSettings store;
        MainModel first;
        ListStore lists(first);
        // Whichever store comes first is the one that writes. `lists` has to live until the end of
        // the test, for it is its presence that keeps `other` from writing.
        lists.restore();
        fill(first);
        QVERIFY(lists.saveNow());
        MainModel second;
        ListStore other(second);
        other.restore();
        QVERIFY(!other.writes());
        second.conversionList.append({"x.flv", "/x.flv", "flv", "MP3 Sound (MP3)"});
        QVERIFY(!other.saveNow());
        // The three rows are those of fill(). The row added to the second model exists only in
        // memory, and the refused save has left the file as it was.
        QCOMPARE(keptLists().value(QStringLiteral("conversion")).toArray().size(), 3);
    }

    void historyOfWhatEnded()
    {
        PrivateSettings store;
        QTemporaryDir media;
        QVERIFY(makeGoodAndBadSources(media.path()));
        QDir().mkpath(media.filePath("out"));
        {
            ScriptedDialogs dialogs;
            RecordingLauncher launcher;
            Form1 form(dialogs, launcher);
            form.hooks.silentUpdateCheck = [] { return false; };
            QVERIFY(form.startUp());
            form.model.setConvertOutputFolder(media.filePath("out") + QLatin1Char('/'));
            listops::AddFile(form.model, media.filePath("a.wav"));
            listops::AddFile(form.model, media.filePath("bad.flv"));
            form.conversionQueue()->pressStartStop();
            QTRY_VERIFY_WITH_TIMEOUT(!form.conversionQueue()->isRunning(), 60000);
            const QList<HistoryEntry> &entries = form.history()->entries();
            QCOMPARE(entries.size(), 2);
            // The two jobs may end in either order, so the entries are told apart by their result.
            // If both had succeeded, the check that `failed` is not ok would fail; if both had
            // failed, the check that the output exists would.
            const HistoryEntry &done = entries[0].ok ? entries[0] : entries[1];
            const HistoryEntry &failed = entries[0].ok ? entries[1] : entries[0];
            QCOMPARE(done.kind, History::Conversion);
            QCOMPARE(done.source, media.filePath("a.wav"));
            QCOMPARE(QFileInfo(done.output).fileName(), QStringLiteral("a.mp3"));
            QVERIFY(QFileInfo::exists(done.output));
            QCOMPARE(done.format, QStringLiteral("MP3 Sound (MP3)"));
            QVERIFY(done.durationMs >= 0);
            QVERIFY(!failed.ok);
            QCOMPARE(failed.source, media.filePath("bad.flv"));
            QVERIFY(!failed.reason.isEmpty());
            QVERIFY(failed.output.isEmpty());
            // Try again puts the failed file back in its list, waiting.
            form.model.conversionList.clear();
            // The list was emptied first, so the one row found afterwards can only come from this
            // call. It returns as a waiting row without the old failure mark.
            againFromHistory(form.model, *form.dialogs(), failed.kind, failed.source);
            QCOMPARE(form.model.conversionList.rowCount(), 1);
            QCOMPARE(form.model.conversionList.cell(0, 1), media.filePath("bad.flv"));
            QCOMPARE(form.model.conversionList.mark(0), RowMark::Waiting);
            // The search ignores letter case: the entry's source ends in "bad.flv".
            QCOMPARE(form.history()->matching(QStringLiteral("BAD.FLV")).size(), 1);
        }
        // Kept for the next start, and never more than the newest 5,000.
        History again;
        // The test never asked the form's history to save, so the two entries found here were
        // written by the program itself.
        QCOMPARE(again.load(), QString());
        QCOMPARE(again.entries().size(), 2);
        // Two entries are there already and 5,003 are added, which makes 5,005. The five oldest
        // fall out: both conversions and the downloads numbered 0 to 2. The last one added has the
        // number 5,002.
        for (int i = 0; i < History::Most + 3; ++i)
        {
            HistoryEntry e;
            e.when = QDateTime::currentDateTime();
            e.kind = History::Download;
            e.source = QStringLiteral("http://127.0.0.1:9/%1").arg(i);
            again.add(e);
        }
        QCOMPARE(again.entries().size(), History::Most);
        QCOMPARE(again.entries().last().source, QStringLiteral("http://127.0.0.1:9/%1").arg(History::Most + 2));
        QVERIFY(again.saveNow());
        History third;
        third.load();
        QCOMPARE(third.entries().size(), History::Most);
        // Cleared in one program while another entered a job: that job stays.
        HistoryEntry e;
        // One second ahead, so that this entry is later than all those added in the loop, even if
        // the whole loop took less than one step of the clock.
        e.when = QDateTime::currentDateTime().addSecs(1);
        e.kind = History::Conversion;
        e.source = QStringLiteral("/entered/meanwhile.wav");
        again.add(e);
        QVERIFY(again.saveNow());
        // `third` was loaded before the new entry was saved and knows nothing of it. Its clearing
        // covers only what it had, and its save takes in what the file has gained since; writing
        // its own empty list would lose the job.
        third.clear();
        QVERIFY(third.saveNow());
        QCOMPARE(third.entries().size(), 1);
        History fourth;
        fourth.load();
        QCOMPARE(fourth.entries().size(), 1);
        QCOMPARE(fourth.entries().first().source, e.source);
    }

    // Addresses imported together, one of them a list: the list becomes
    // its videos' rows, each downloaded and entered in History; the list's
    // own address never counts as done, so nothing of it is hidden later.
    // One that History shows downloaded before says so at once, with the
    // title it was saved under, and is passed over. One at a time and two
    // at once (the default).
    void aListAmongSeveralAddressesBecomesItsVideos_data() { oneAndTwoAtOnce(); }
    void aListAmongSeveralAddressesBecomesItsVideos()
    {
        QFETCH(int, atOnce);
        PrivateSettings store;
        QTemporaryDir root;
        QVERIFY(makeSampleSite(root.filePath("site"), 1));
        ServerProcess site;
        QVERIFY(startSampleSite(site, root.filePath("site")));
        QDir().mkpath(root.filePath("out"));
        const QString list = site.root() + QStringLiteral("three.html");
        const QString single = site.root() + QStringLiteral("html5.html");
        const QString before = site.root() + QStringLiteral("ladder.html");
        QVERIFY(writeProgram(root.filePath("addresses.txt"),
                             (list + QLatin1Char('\n') + single + QLatin1Char('\n') + before + QLatin1Char('\n')).toUtf8()));
        ScriptedDialogs dialogs;
        RecordingLauncher launcher;
        Form1 form(dialogs, launcher);
        form.hooks.silentUpdateCheck = [] { return false; };
        QVERIFY(form.startUp());
        // Set before the import because the import already depends on it: one at a time, the list
        // is opened at once and gives 3 + 1 + 1 = 5 rows; two at once, the three addresses stay as
        // they are until the run.
        form.downloadQueue()->atOnce = [atOnce] { return atOnce; };
        form.model.setOption(0, false, true);
        form.model.setOption(2, false, true);
        form.model.setDownloadOutputFolder(root.filePath("out") + QLatin1Char('/'));
        form.model.switchMode(Mode::Download);
        HistoryEntry earlier;
        earlier.when = QDateTime::currentDateTime().addDays(-2);
        earlier.kind = History::Download;
        earlier.source = before;
        earlier.output = root.filePath("Videos/The Ladder.mp4");
        earlier.ok = true;
        // Has to be in History before importAddresses() is called, as the row is checked for its
        // "Downloaded on" text before any run has started.
        form.history()->add(earlier);
        dialogs.files.push_back(root.filePath("addresses.txt"));
        form.importAddresses();
        QCOMPARE(form.model.downloadList.rowCount(), atOnce == 1 ? 5 : 3);
        const int known = form.model.downloadList.findKey(before);
        QVERIFY2(form.model.downloadList.cell(known, 2).startsWith(QStringLiteral("Downloaded on ")),
                 qPrintable(form.model.downloadList.cell(known, 2)));
        // Its title: the page's where it was read (one at a time), else the
        // one its file was saved under.
        QCOMPARE(form.model.downloadList.cell(known, 1), atOnce == 1 ? QStringLiteral("Three Heights") : QStringLiteral("The Ladder"));
        form.downloadQueue()->pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(!form.downloadQueue()->isRunning(), 60000);
        // Four files: the three videos of the list and the single one. A fifth would mean that the
        // address downloaded before was fetched again.
        QVERIFY2(QDir(root.filePath("out")).entryList(QDir::Files).size() == 4,
                 qPrintable(QDir(root.filePath("out")).entryList(QDir::Files).join('|') + dialogs.messageTexts().join('|')));
        QStringList sources;
        for (const HistoryEntry &e : form.history()->entries())
            if (e.ok)
                sources << e.source;
        // Five successes, although only four files were downloaded: the entry made by hand above
        // counts too. The list's own address must be missing, or the list would be taken for
        // downloaded the next time.
        QVERIFY2(sources.size() == 5 && !sources.contains(list) && sources.contains(site.root() + QStringLiteral("media/part3.mp4")),
                 qPrintable(sources.join('|')));
        // Searched for again, since opening the list puts its videos into the rows and the number
        // found earlier may belong to another row by now.
        QCOMPARE(form.model.downloadList.mark(form.model.downloadList.findKey(before)), RowMark::Skipped);
    }

    // A row passed over as downloaded before still opens its file after
    // the program started again.
    void aPassedOverRowKnowsItsFileAfterAStart()
    {
        PrivateSettings store;
        const QString address = QStringLiteral("http://127.0.0.1:9/known.html");
        {
            ScriptedDialogs dialogs;
            RecordingLauncher launcher;
            Form1 form(dialogs, launcher);
            form.hooks.silentUpdateCheck = [] { return false; };
            QVERIFY(form.startUp());
            HistoryEntry e;
            e.when = QDateTime::currentDateTime().addDays(-1);
            e.kind = History::Download;
            e.source = address;
            e.output = QStringLiteral("/srv/videos/Known.mp4");
            e.ok = true;
            form.history()->add(e);
            listops::AppendDownloadRow(form.model, address);
            // Two steps: the first compares the rows with History and notes the earlier file in
            // the job, the second marks such rows as passed over. In the other order skip() would
            // find nothing noted.
            form.downloadQueue()->noteEarlier();
            earlier::skip(form.model.downloadList);
            QCOMPARE(form.model.downloadList.job(0).earlierFile, e.output);
            QVERIFY(form.lists()->saveNow());
            QVERIFY(form.history()->saveNow());
        }
        ScriptedDialogs dialogs;
        RecordingLauncher launcher;
        Form1 form(dialogs, launcher);
        form.hooks.silentUpdateCheck = [] { return false; };
        QVERIFY(form.startUp());
        QCOMPARE(form.model.downloadList.rowCount(), 1);
        QCOMPARE(form.model.downloadList.mark(0), RowMark::Skipped);
        // No file of this name exists on the disk; what is tested is that the path itself comes
        // back with the row.
        QCOMPARE(form.model.downloadList.job(0).earlierFile, QStringLiteral("/srv/videos/Known.mp4"));
    }

    void aKilledConversionRunComesBack()
    {
        PrivateSettings store;
        QTemporaryDir media;
        // A clip that takes H.265 a while, and two short ones.
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"),
                                   {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25", "-f", "lavfi", "-i",
                                    "sine", "-t", "20", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac",
                                    media.filePath("long.mp4")}),
                 0);
        for (const char *name : {"a.wav", "b.wav"})
            QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"),
                                       {"-v", "error", "-f", "lavfi", "-i", "sine=d=0.5", media.filePath(QString::fromLatin1(name))}),
                     0);
        QDir().mkpath(media.filePath("out"));
        // Files of others in the output folder, one with a name like ours.
        for (const char *other : {"out/keep.txt", "out/.vornik-part-1-deadbeef"}) {
            QFile f(media.filePath(QString::fromLatin1(other)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not ours to remove");
        }
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        // A process of its own, because the kill must not hit the test. It has to work in the same
        // data folder, since keptLists() reads here what it writes there. main() takes the
        // arguments as mode, output folder and files.
        program.start(QCoreApplication::applicationFilePath(),
                      {"--child-convert", media.filePath("out"), media.filePath("long.mp4"), media.filePath("a.wav"), media.filePath("b.wav")});
        QVERIFY(program.waitForStarted());
        // Killed once the kept lists name the running row and its file is there.
        QTRY_VERIFY_WITH_TIMEOUT(anyRunning("conversion") && !partialsOnDisk().isEmpty(), 60000);
        // Noted before the kill: the next start rewrites the kept lists, and after that
        // partialsOnDisk() could no longer tell which files to look for.
        const QStringList partials = partialsOnDisk();
        // On Unix this is SIGKILL, so no destructor runs and no last save is made. Whatever the
        // next start finds had been written while the run was going on.
        program.kill();
        // The old program must be gone before the new form starts; a start beside a living one
        // would be a second program, which does not write the lists and has to leave the other's
        // files alone.
        QVERIFY(program.waitForFinished());

        ScriptedDialogs dialogs;
        RecordingLauncher launcher;
        Form1 form(dialogs, launcher);
        form.hooks.silentUpdateCheck = [] { return false; };
        QVERIFY(form.startUp());
        const JobList &rows = form.model.conversionList;
        QCOMPARE(rows.rowCount(), 3);
        QCOMPARE(rows.cell(0, 0), QStringLiteral("long.mp4"));
        // A row that was running returns as waiting, so that Start takes it up again. Only its
        // note tells that it was interrupted.
        QCOMPARE(rows.mark(0), RowMark::Waiting);
        QCOMPARE(rows.note(0), QStringLiteral("Interrupted"));
        QCOMPARE(rows.progress(0), QStringLiteral("Interrupted")); // shown before the name
        for (const QString &partial : partials)
            QVERIFY2(!QFileInfo::exists(partial), qPrintable(partial));
        QVERIFY(QFileInfo::exists(media.filePath("out/keep.txt")));
        // Its name has the shape of a temporary file, but the kept lists never recorded it, so the
        // clean-up has to leave it alone.
        QVERIFY(QFileInfo::exists(media.filePath("out/.vornik-part-1-deadbeef")));
        QVERIFY(dialogs.messageTexts().isEmpty());

        // The format of the run is back in the chooser and in the rows, and
        // Start finishes the run with it (the long clip is left out here).
        const QString h265 = QStringLiteral("MP4 H.265 + AAC (smaller)");
        QCOMPARE(form.model.chooserText(), h265);
        for (int i = 0; i < rows.rowCount(); ++i)
            QCOMPARE(rows.cell(i, 3), h265);
        form.model.conversionList.removeAt(0);
        form.model.setConvertOutputFolder(media.filePath("out") + QLatin1Char('/'));
        form.conversionQueue()->pressStartStop();
        QTRY_VERIFY_WITH_TIMEOUT(!form.conversionQueue()->isRunning(), 120000);
        // `rows` refers to the live list and not to a copy: rows that were converted leave it, so
        // 0 means that both short clips succeeded.
        QCOMPARE(rows.rowCount(), 0);
        for (const char *name : {"out/a.mp4", "out/b.mp4"})
            QVERIFY2(QFileInfo(media.filePath(QString::fromLatin1(name))).size() > 0, name);
        // MP3 is what files become when no format is chosen, as historyOfWhatEnded() shows. An
        // .mp3 here would mean that the restart had lost the chosen format.
        QCOMPARE(QDir(media.filePath("out")).entryList({"*.mp3"}), QStringList());
        // History names the format each row was converted with, and what
        // became of its streams.
        const QList<HistoryEntry> &done = form.history()->entries();
        QVERIFY(!done.isEmpty());
        QCOMPARE(done.last().format, h265 + QStringLiteral("; sound encoded (its codec is PCM_S16LE)"));
    }

    void aKilledDownloadRunComesBack()
    {
        PrivateSettings store;
        QTemporaryDir root;
        QFile page(root.filePath(QStringLiteral("watch.html")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        // The title becomes the file name, "Slow Clip.flv", which is checked at the end; the
        // site's own prefix is dropped from it.
        page.write("<title>YouTube - Slow Clip</title><script>var a = {\"video_id\": \"s1\", \"t\": \"tk\"};</script>");
        page.close();
        ServerProcess server;
        QVERIFY(startFaultyServer(server, root.path()));
        // The video comes at two bytes a second.
        qputenv("VORNIK_VIDEO_SITE", (server.root() + QStringLiteral("trickle/5000/")).toUtf8());
        QTemporaryDir out;
        const QString address = server.root() + QStringLiteral("file/watch.html");
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        // Handed over during the run: an address and a file, kept with the
        // lists at once though they have not joined yet.
        const QString handedAddress = server.root() + QStringLiteral("file/later.html");
        const QString handedFile = root.filePath(QStringLiteral("handed.flv"));
        {
            // The block closes the file before the other program starts, so its three bytes are on
            // the disk when it is handed over.
            QFile handed(handedFile);
            QVERIFY(handed.open(QIODevice::WriteOnly));
            handed.write("FLV");
        }
        program.start(QCoreApplication::applicationFilePath(), {"--child-download", out.path(), address, handedAddress, handedFile});
        QVERIFY(program.waitForStarted());
        // At two bytes a second some 120 bytes arrive within the longest wait of 60 seconds, far
        // fewer than the 5000 of the whole video, so the run cannot end before the kill. All four
        // conditions must hold at once, or the restart would have less to bring back than is
        // checked below.
        QTRY_VERIFY_WITH_TIMEOUT(anyRunning("download") && !partialsOnDisk().isEmpty()
                                     && keptLists().value(QStringLiteral("waitingAddresses")).toArray().size() == 1
                                     && keptLists().value(QStringLiteral("waitingFiles")).toArray().size() == 1,
                                 60000);
        const QStringList partials = partialsOnDisk();
        program.kill();
        QVERIFY(program.waitForFinished());

        // The video's server answers at once now.
        qputenv("VORNIK_VIDEO_SITE", server.root().toUtf8());
        ScriptedDialogs dialogs;
        RecordingLauncher launcher;
        Form1 form(dialogs, launcher);
        form.hooks.silentUpdateCheck = [] { return false; };
        QVERIFY(form.startUp());
        const JobList &rows = form.model.downloadList;
        // The interrupted address and the one handed over during the run, in that order. The
        // handed file goes to the other list because it is to be converted, not downloaded.
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.cell(0, 0), address);
        QCOMPARE(rows.mark(0), RowMark::Waiting);
        QCOMPARE(rows.note(0), QStringLiteral("Interrupted"));
        // What was handed over joined the lists.
        QCOMPARE(rows.cell(1, 0), handedAddress);
        QCOMPARE(form.model.conversionList.rowCount(), 1);
        QCOMPARE(form.model.conversionList.cell(0, 1), handedFile);
        // No page of that name was put on the server, so this row could only fail. Without it the
        // run has just the interrupted download to finish.
        form.model.downloadList.removeAt(1);
        for (const QString &partial : partials)
            QVERIFY2(!QFileInfo::exists(partial), qPrintable(partial));
        // Hidden files are listed too, since the unfinished ones begin with a dot and would
        // otherwise go unnoticed.
        QVERIFY(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

        form.model.setOption(0, false, true);
        form.model.setDownloadOutputFolder(out.path() + QLatin1Char('/'));
        form.selectMode(Mode::Download);
        form.downloadQueue()->pressDownloadStop();
        QTRY_VERIFY_WITH_TIMEOUT(!form.downloadQueue()->isRunning(), 60000);
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList({"Slow Clip.flv"}));
        // The full length shows that the video was fetched whole and that the few bytes received
        // before the kill were not taken for the finished file.
        QCOMPARE(QFileInfo(QDir(out.path()).filePath("Slow Clip.flv")).size(), 5000);
        qputenv("VORNIK_VIDEO_SITE", "http://127.0.0.1:9/");
    }
};

int main(int argc, char *argv[])
{
    // Looked at before any application object exists, since each branch makes its own. The child
    // mode must not reach QTest, which would refuse the option as unknown.
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode.startsWith(QLatin1String("--child-"))) {
        QApplication app(argc, argv);
        const QStringList args = QCoreApplication::arguments();
        // The list holds the program, the mode, the output folder and then the items, so the items
        // begin at 3. value(2) gives an empty string if the folder is missing, where an index
        // would stop the program.
        return child(mode, args.mid(3), args.value(2));
    }
    QApplication app(argc, argv);
    TestKeptLists test;
    // Returns the number of failed tests, so the exit code is 0 only when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keptlists.moc"
