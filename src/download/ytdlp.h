#pragma once
// The second download back end: pages of today's web, read by the yt-dlp
// program (one the user names, else Vornik's own in the data folder, else
// the PATH's) run as a child process, never
// through a shell, with the address as one argument after "--". It tells
// the title and the chosen format before it downloads (--print), then
// downloads into the download folder through its own ".part" file; the
// complete file takes the cleaned title and the real extension. Its progress
// drives the download panel. The user-interface thread stays free: Stop ends
// it at once.

#include "download/chapters.h"
#include "download/outputcheck.h"
#include "download/downloadchoices.h"

#include <QObject>
#include <QDate>
#include <QHash>
#include <QProcess>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class MainModel;

class YtDlp : public QObject
{
    Q_OBJECT
public:
    // The settings key (section Datainfo) that names the program.
    static inline const QString SettingKey = QStringLiteral("YtDlpProgram");
    // The program that runs: the one the setting names, else Vornik's own
    // (in the data folder) where it exists, else "yt-dlp" on the PATH.
    static QString program();
    // The setting as stored (empty: none chosen).
    static QString chosenProgram();
    // Stores the program's path at once; false when it could not be stored.
    static bool setProgram(const QString &program);

    struct Availability
    {
        bool ok = false;
        QString version;
        QString problem; // why it cannot be used, naming the setting
    };
    // Whether `program` runs and answers --version. The events go on while
    // it is asked; a program that answered is not asked again in this run
    // of Vornik, one that failed is.
    static Availability check(const QString &program);
    // Whether check() is asking `program` right now (another download
    // waits for that answer instead of asking again).
    static bool asking(const QString &program);
    // What was learnt of programs and runtimes is asked again (a yt-dlp was
    // put in place).
    static void forgetChecks();

    // The JavaScript runtime a yt-dlp will use for YouTube's challenges: the
    // Deno beside it (its own environment's), else deno, node 22 or later,
    // bun or qjs on the PATH. Asked like check(): the events go on.
    struct Runtime
    {
        QString name;    // as yt-dlp's --js-runtimes names it: deno, node, bun, quickjs
        QString path;
        QString version; // empty when it does not answer
        bool found() const { return !path.isEmpty(); }
        // "Deno 2.6.1"
        QString text() const;
    };
    static Runtime runtimeFor(const QString &program);
    // Whether Vornik's own yt-dlp `own` does not start (asked once per
    // program file).
    static bool ownIsBroken(const QString &own);
    // Which runtimes yt-dlp may be given (setting "YtDlpJsRuntime"): Deno
    // alone by default, the sandboxed one, as yt-dlp itself does; Node, Bun
    // or QuickJS only when chosen ("node", "bun", "quickjs"), then before
    // Deno.
    static inline const QString RuntimeKey = QStringLiteral("YtDlpJsRuntime");
    static QStringList allowedRuntimes();
    static bool chooseRuntime(const QString &name);
    // Reads a runtime's answer to --version ("deno 2.6.1 (stable, ...)",
    // "v22.3.0", "1.1.8"); empty when it names no version.
    static QString runtimeVersion(const QString &name, const QString &answer);
    // Whether a yt-dlp of `version` knows --js-runtimes.
    static bool knowsJsRuntimes(const QString &version);
    // The arguments that name the runtime to `program` ("--js-runtimes",
    // "deno:PATH"); none where it does not know the option or none is found.
    // Without `mayAsk`, only what was learnt before is used (no program is
    // started).
    static QStringList runtimeArguments(const QString &program, bool mayAsk = true);
    // The day a yt-dlp of `version` ("2023.03.04", "2026.1.9.232950") was
    // made; invalid when the version names no date.
    static QDate madeOn(const QString &version);
    // How old a yt-dlp of `version` is, in days; -1 when the version names no
    // date.
    static int ageInDays(const QString &version);
    // Where `program` lives: itself when it is a path, else the PATH's (empty
    // when none is found).
    static QString pathOf(const QString &program);
    // The reason of a page that holds no video (yt-dlp's words follow it).
    static QString noVideoText();
    // Said in the row of a stopped download that the site sends whole again.
    static QString startedAgainText();
    // Old enough for a notice that names how to get a current one.
    static constexpr int OldAfterDays = 90;

    // What yt-dlp reads at `address` when it reads it as a list of videos
    // ("--flat-playlist -J"): the list's title and its entries, each with an
    // address of its own where the page gives one. Fewer than two entries:
    // the address is one video (or cannot be read). The events go on while
    // yt-dlp lists it.
    struct Entry
    {
        QString address;
        QString title;
    };
    struct Listing
    {
        QString title;
        QString id; // of a single video
        QList<Entry> entries; // at most MostEntries, each address once
        int total = 0;        // how many entries the list has
        QByteArray info;      // all yt-dlp read of a single video, for its download
    };
    static constexpr int MostEntries = 5000;
    static Listing list(const QString &program, const QString &address);
    // Several addresses read by one yt-dlp, each as list() reads it; an
    // address that could not be read has no listing.
    static QHash<QString, Listing> listMany(const QString &program, const QStringList &addresses);
    // yt-dlp numbers the videos it finds on a page ("Page (1)", with the id
    // "page-1"): a page of one video keeps the page's title.
    static QString withoutPageNumber(const QString &title, const QString &id);

    // The sound tracks a page offers in several languages (HLS/DASH sound
    // renditions, formats with a language): each language once, the
    // original first where the page names one. Empty where the page has
    // one language or none. The events go on while yt-dlp reads the page.
    using SoundTrack = ::SoundTrack;
    static QList<SoundTrack> soundTracks(const QString &program, const QString &address, QString *problem = nullptr);
    // Reads yt-dlp's JSON of one video (exposed for tests).
    static QList<SoundTrack> readSoundTracks(const QByteArray &json);
    // Reads yt-dlp's JSON of a list (exposed for tests).
    static Listing readListing(const QByteArray &json, const QString &address);

    // Ends the wait of a check under way (the user stopped the run).
    static void interruptCheck();

    explicit YtDlp(MainModel &model, QObject *parent = nullptr);
    ~YtDlp() override;

    // Downloads the page at `address` for the download rows of
    // model.downloadAddress into the download folder; finished() follows.
    void start(const QString &address);
    // The choices a download is made with; unset: the stored ones, read at
    // each start (the terminal sets its own and changes no setting).
    std::optional<DownloadChoices> choices;

    // Whether the download panel follows this download (true); off where
    // several run at once and the queue chooses what the panel shows.
    bool writesPanel = true;
    // An address found to be a list of videos before anything is
    // downloaded ends the download with listFound() instead (the terminal
    // reads no list before its run).
    bool expandsLists = false;

    // A download followed in a batch (ytdlpbatch.h): one yt-dlp downloads
    // this row's video among others, under `base`; the batch hands this
    // download the lines about its video, then says batchEnded().
    void joinBatch(const QString &key, const QString &base);
    void takeBatchLine(const QString &line);
    // The batch's yt-dlp is past this video. With its file, the download
    // goes on as one alone does after yt-dlp (read back, put in place,
    // finished() follows) and true comes back; without one, the row is left
    // as it was (false) and this download is over.
    bool batchEnded();
    // The whole command line of a download but its address (exposed for
    // the batch): `output` is yt-dlp's output template; `listTag` asks
    // whether the page is a list.
    static QStringList commandArguments(const DownloadChoices &chosen, const RowChoices &row, const QStringList &proxy,
                                        const QStringList &runtime, bool listTag, const QString &output);

    // Ends the running download at once and removes what it left half-done.
    void cancel();
    // Ends it at once too, but keeps what yt-dlp wrote of the video so far:
    // the short name it is kept under (empty where nothing was written, or
    // the download was past its transfer; then all went as with cancel()).
    // A download started with resumeFrom giving that name goes on from there.
    QString stopKeepingPartial();
    // Asked at each start of a download alone: the short name of what an
    // earlier download of `address` left (stopKeepingPartial), empty for a
    // start afresh. yt-dlp then fetches only the rest.
    std::function<QString(const QString &address)> resumeFrom;
    bool isRunning() const { return m_stage != Stage::Idle; }
    // The file of the last download that succeeded.
    QString file() const { return m_file; }

    // The name a download takes from yt-dlp's title: cleaned as the page
    // step cleans it, and never empty, hidden or only blanks.
    static QString FileTitle(const QString &title, const QString &id, const QString &address);
    // Takes output of yt-dlp's as it comes (exposed for tests).
    void takeOutput(const QByteArray &data);
    qsizetype pendingLineBytes() const { return m_pending.size(); }

    // The address of the download started last, and the choice of it that
    // the page could not honour (empty when every one was).
    const QString &key() const { return m_key; }
    const QString &notHonoured() const { return m_notHonoured; }

Q_SIGNALS:
    // `reason`: yt-dlp's own error line when the download failed.
    void finished(bool ok, const QString &reason);
    // Bytes saved of the file's size, as yt-dlp tells them; and the title
    // once the file is named.
    void progressed(qint64 saved, qint64 size);
    void named(const QString &title);
    // With expandsLists: the address is a list of videos; nothing was kept.
    void listFound(const QString &address);

private:
    enum class Stage { Idle, Downloading, Checking, Splitting };
    // What a download learns of its video is forgotten, for `address`.
    void reset(const QString &address);
    QString foreignFileText() const;
    // Starts yt-dlp for `address`; with `mayLoad`, on what the list check
    // read of it where that is still good.
    void launch(const QString &address, bool mayLoad);
    // The file yt-dlp wrote was read back: it is put in place, or fails.
    void checked(const QString &problem);
    // The file is in place: it is cut into its chapters where that is asked
    // for, then the download is done.
    void complete();
    void completed(const QStringList &pieces, const QString &folder);
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onOutput();
    void handleLine(const QString &line);
    // Names the file from the title and format yt-dlp chose.
    void nameFile(const QString &title, const QString &extension);
    void fail(const QString &reason);
    void removePartialFiles();
    // Subtitles written beside the video under our short name take the
    // video's name ("Title.en.srt").
    void nameSubtitles();
    // The arguments that name the proxy to yt-dlp without showing it.
    QStringList proxyArguments(const QString &proxy);
    // The choices with a private copy of the cookies file in place of the
    // user's own (or none, with the reason kept for the row).
    DownloadChoices withPrivateCookies(DownloadChoices chosen);
    // The whole command line of a download of `address`.
    QStringList downloadArguments(const DownloadChoices &chosen, const QStringList &proxy, const QStringList &runtime,
                                  const QString &address) const;
    // The private copy of the cookies and the proxy's file go.
    void removePrivateFiles();
    QString errorLine() const;

    MainModel &m_model;
    QProcess m_process;
    Stage m_stage = Stage::Idle;
    QString m_key; // the rows' address
    QString m_address;
    QString m_id; // the video's id, as yt-dlp tells it
    qint64 m_group = 0; // the process group of the running download
    QString m_base;   // the short name yt-dlp writes under, without extension
    qint64 m_lastSize = 0; // the size told by the last progress line
    // A download that goes on from a stopped one: the size of its partial
    // file, until the first progress line; whether the site sent it all
    // again (said in its row).
    qint64 m_resumedFrom = 0;
    bool m_startedAgain = false;
    QString m_notHonoured; // a choice the page could not honour, said
    bool m_gotPicture = true; // the chosen format holds a picture
    int m_gotHeight = 0;       // its height, 0 when not told
    QString m_rawTitle; // the title as yt-dlp told it
    QString m_target; // folder + cleaned title + extension
    bool m_replace = false; // it was there when named: the user chose to replace it
    QString m_file;
    QString m_foreignFile; // a file yt-dlp named outside our temporary name
    QByteArray m_pending;
    QByteArray m_errors; // the end of yt-dlp's error output
    QString m_cookieProblem; // why the cookies were not used, empty when they were
    QString m_proxyFile; // the private file that names the proxy
    QString m_cookieCopy; // the private copy of the cookies file of the running download
    bool m_inBatch = false; // followed in a batch, without a process of its own
    bool m_keepPartial = false; // the running cancel leaves the partial files
    bool m_naming = false;  // the user is asked about a file of the title's name
    std::optional<std::pair<int, QProcess::ExitStatus>> m_endedWhileNaming; // yt-dlp's end, taken after the answer
    QString m_infoFile;   // the private copy of what the list check read, loaded by the running download
    QString m_gotLanguage;   // the language(s) of the sound got ("de", "en+de"), as yt-dlp tells them
    QByteArray m_chapters;   // the chapters yt-dlp knows, as its JSON
    QString m_splitProblem;  // why the video could not be cut into its chapters
    ChapterSplit m_split;
    OutputCheck m_check;
};
