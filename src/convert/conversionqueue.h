#pragma once
// The conversion queue: converts the conversion list row after row with the
// chosen output format, driven by a 400 ms tick, and handles the encoder
// job's events. Its state is what the main window shows: the rows' marks,
// the conversion cursor, the position, count and status texts.

#include "convert/estimates.h"
#include "shell/mainmodel.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AVC;
class Dialogs;
class Launcher;

class ConversionQueue : public QObject
{
    Q_OBJECT
public:
    ConversionQueue(MainModel &model, Dialogs &dialogs, AVC &job, Launcher &launcher, QObject *parent = nullptr);

    // Start/Stop: the button "Start"/"Stop", the Actions menu entry "Start".
    void pressStartStop();
    // A run of these rows alone, started by the program (a watched folder's
    // file, downloads handed on): rows that failed before or wait are left
    // for the user's Start, and the run's end speaks of its own rows only.
    // During a run the rows join it.
    void startFor(const QList<quint64> &rows);
    // One queue tick (every 400 ms while a run is going).
    void tick();
    // Converts the row loaded into the current-row fields.
    void Convert();
    // Writes the preset into the job, forms the destination and starts it.
    // Returns true when the job started.
    bool ConvertFLV(const QString &FormatType, const QString &SrcPath);
    // The output format of conversion row `row`: the one it shows.
    QString formatOfRow(int row) const;
    // A pick in the output-format chooser (also the one made at start-up).
    void pickOutputFormat(const QString &name);
    // Moves the download list into the conversion list and, with the
    // automatic conversion on, starts the run.
    void AddToConvert();
    // One download that has just finished, while other downloads still
    // run: its row moves into the conversion list at once and is converted
    // by the run that goes on, or by one that starts now.
    void takeDownload(int row);

Q_SIGNALS:
    // An encoder job started (its row is being worked on now), or named
    // the temporary file it writes.
    void jobStarted();
    // A run ended (its message, if any, was shown): how many rows were
    // converted and how many failed.
    void runEnded(int done, int failed);
    // A run began; it is over (before its message, or by a confirmed Stop)
    // with `done` and `failed` rows.
    void runBegan();
    void runOver(int done, int failed);
    // The user answered Yes to the Stop question.
    void stopConfirmed();

public:
    void onConverting();
    void onComplete();
    void onErrorEvent(const QString &ErrorMessage);

    // A download run and the conversions it hands over end together. Set
    // by the download queue: true while its run goes on and may hand over
    // more rows; a run that took rows from it waits for it before it ends.
    std::function<bool()> downloadsGoOn;
    // How the download run that handed rows to this run ended: told with
    // this run's end, in one message.
    struct DownloadEnd
    {
        int done = 0;
        int failed = 0;
        QString failures; // its failure message, empty when none failed
        QString success;  // its success sentence
    };
    void downloadsEnded(const DownloadEnd &end);
    // This run (or the last one) took rows from a download run.
    bool tookDownloads() const { return m_tookDownloads; }
    // The downloads of the run that ended last with this one; none when it
    // took no rows from a download run.
    std::optional<DownloadEnd> downloadEndOfLastRun() const { return m_downloadEnd; }

    // The program is ending: no run goes on and no encoder of the job is
    // left running.
    void abandon();

    // The queue in the user's hands, as the download queue's: the row at
    // `from` goes to `to` (where it stands afterwards); while a run goes,
    // only a row that waits and has not begun, never before the first row
    // the run has still to start. Start now: that row is converted next (or
    // in the next free slot); at rest it goes first and the run starts.
    bool moveRow(int from, int to);
    bool mayMove(int row) const;
    void startNow(int row);
    int firstFreeRow() const;

    bool isRunning() const { return m_timer.isActive(); }

    // How many files a run converts at once, asked at each Start (the
    // setting ConvertAtOnce in the window, --jobs on the terminal). Unset or
    // 1: one file after another, step for step as always; N: up to N
    // encoder jobs, each its own child and temporary file.
    std::function<int()> jobsAtOnce;
    // One at a time through a slot of its own, as several at once run:
    // each row starts as the one before ends, with no tick between them
    // (the terminal's --jobs 1; the window keeps the ticks of old).
    bool slotEvenForOne = false;
    // The encoder jobs that run now, and the ids of their rows.
    int runningJobs() const;
    QSet<quint64> rowsConverting() const;
    // How far the job of row `row` (by id) is, as the panel says it ("42 %
    // at 2.3x, 0:12 left"); empty when no job of that row runs or it has
    // told nothing yet.
    QString figuresOf(quint64 row) const;
    // Where the running encoders write: the whole temporary name each told.
    QStringList unfinishedFiles() const;
    // How large and how long row `row` will come out, as its own choices
    // (a part, a size to fit) make it; nullopt until the estimator knows.
    std::optional<Estimate> estimateOfRow(const Estimator &estimator, int row) const;
    // The stored ConvertAtOnce (1 .. the number of cores), else the number
    // of cores, at most 4.
    static int storedJobsAtOnce();
    static int defaultJobsAtOnce();
    static int mostJobsAtOnce(); // the number of cores
    static bool storeJobsAtOnce(int n);
    static inline const QString JobsAtOnceKey = QStringLiteral("ConvertAtOnce");
    QTimer &timer() { return m_timer; }
    int convertStep = 0;

    // How Add to Convert waits before it starts the run; tests replace it.
    // One at a time, the tick after a job's end comes at once (tests that
    // drive the ticks by hand turn it off).
    bool nextAtOnce = true;
    std::function<void(int)> waitSeconds;

    static constexpr const char *NoSourceText = QT_TR_NOOP("No source file is ready! Please add a source file.");
    static inline const QString NoSourceMessage = QString::fromLatin1(NoSourceText);

private:
    bool statusIsIdle() const;
    // The even loudness a job of `preset` applies: its own, else the
    // Preferences' for today's sound formats; empty when none.
    QString loudnessOf(const Preset &preset, const ConversionChoices &own) const;
    // The conversion row the cursor has loaded, -1 when none.
    int loadedRow() const;
    // Notes an error text for the end of the run, with the row it hit.
    void noteError(const QString &reason, const QString &title);
    void endRun();
    // Whether the run must wait for the download run that hands it rows.
    bool waitsForDownloads() const;
    // Marks a row whose job ended done, or failed with `failure` as its
    // note; a done download of which only the sound was asked for leaves
    // its sound file alone.
    void finishRow(int row, const QString &failure, const QString &streams = {});
    // A download that came out as a copy of itself beside itself keeps its
    // own file (`streams`: the encoder's report).
    void keepDownloadAsItIs(int row, const QString &streams);
    // Moves `source` to the trash where the job's written file is its
    // checked output of the same length, of the whole file, and the source
    // is still the file the job started on; what became of it, said for
    // the row.
    QString replaceOriginal(const QString &source, const Job &job);
    void resetCursor();
    // The first row, in list order, that this run has not started yet; -1
    // when every row has been started. Rows appended during the run join it.
    int nextRowToStart() const;
    void failLoadedRow(const QString &reason);
    void showErrors();
    QString failureOf(const AVC &job, const QString &destination) const;
    void addDownloaded(int row);

    // One slot per encoder job of the run: slot 0 holds AVC1 (one file at
    // a time), slots 1..N jobs of their own (several at once).
    struct Slot
    {
        AVC *job = nullptr;
        std::unique_ptr<AVC> own; // slots 1..N: their own job, polled often
        quint64 row = 0;          // the row it converts, 0 when free
        QString destination;
        QString remark;
        bool stopping = false;
        quint64 startedAs = 0;    // the order of its job's start in the run
        bool busy() const { return row != 0; }
        void free()
        {
            row = 0;
            destination.clear();
            remark.clear();
            stopping = false;
        }
    };
    // Whether a slot other than `except` converts a row.
    bool anySlotBusy(size_t except = size_t(-1)) const;
    // The slots of the run: [firstSlot, endOfSlots).
    // Whether the rows run in the slots beside the job of old.
    bool pooled() const;
    size_t firstSlot() const;
    size_t endOfSlots() const;
    // A tick as soon as the events allow, where several run at once.
    void tickSoon();
    // One step of the panel's "Please wait" / "Converting" animation.
    void stepAnimation();
    // The share of `job` done in the bar, where it is known; false when not.
    bool showShare(const AVC &job);
    // The panel's from, to (or what "sound as it is" does) and figures of a job.
    void showJobTexts(const AVC &job, const QString &from, const QString &remark, const QString &format);
    void prepareSlots();
    int panelRow() const;
    void startInSlot(Slot &slot, int row);
    void onSlotConverting(size_t slot);
    void onSlotComplete(size_t slot);
    // The running job's figures in the panel (status, bar, from, to, figures).
    void showJobInPanel(const AVC &job, int row, const QString &remark);
    // The panel of a job that completed: "Done converting", the bar full.
    void showDoneConverting();

    MainModel &m_model;
    Dialogs &m_dialogs;
    AVC &m_job;
    Launcher &m_launcher;
    QTimer m_timer;
    bool m_inTick = false;
    bool m_abandoned = false;
    QSet<quint64> m_started;    // rows started in this run, by row id
    QSet<quint64> m_runRows;    // the rows of a run started for them alone; empty: every row
    // Start (`again`: what failed or was skipped before is tried again) and
    // Stop (after the question).
    void beginRun(bool again);
    void stopRun();
    // The ids of the rows that `add` put in the list.
    QList<quint64> rowsAddedBy(const std::function<void()> &add);
    QString m_destination;      // destination of the job that runs
    quint64 m_runningRow = 0;   // the row of the job that runs, by id
    NameBook::Hold m_nameHold{m_model.names}; // the run's hold on the names it hands out
    bool m_tookDownloads = false;          // this run took rows from a download run
    std::optional<DownloadEnd> m_downloadEnd; // how that download run ended
    QString m_remark;           // what "sound as it is" does with the running row
    // The words of the last streams report the panel showed, worked out
    // once per report, not at every poll.
    QString m_streamsReport, m_streamsWords;
    QMap<QString, QStringList> m_errors; // error text -> titles of the rows it hit, this run
    AVC *m_active = nullptr;    // the job ConvertFLV writes: AVC1, or a slot's
    int m_atOnce = 1;           // of the run that goes on or went last
    static constexpr int ManyPollMs = 10;
    QElapsedTimer m_panelPace;
    std::vector<Slot> m_slots;
    quint64 m_starts = 0; // jobs started in slots so far
};
