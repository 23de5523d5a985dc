#pragma once
// Vornik's own yt-dlp: a Python virtual environment in the data folder
// ("yt-dlp-env"), filled by pip with the newest yt-dlp, its challenge-solver
// scripts and Deno ("yt-dlp[default,deno]"). pip's own configuration holds
// (PIP_INDEX_URL, PIP_TRUSTED_HOST, pip.conf), so a mirror works.
//
// An update never breaks what works: the new environment is built beside the
// one in use ("yt-dlp-env.new"), checked (yt-dlp answers --version, the
// runtime it will use answers its own), and only then put in place by a
// rename; the one it replaces stays as "yt-dlp-env.previous" for one step
// back. A failed, cancelled or killed update leaves the one in use as it
// was; the half-built folder goes at the next start. A lock in the data
// folder ("yt-dlp-env.lock") keeps two Vornik programs from building at once.
// Every command runs as a child without a shell; the user-interface thread
// only reacts to its output.
//
// On Windows the same steps take the publishers' standalone yt-dlp.exe and
// deno.exe instead of pip: fetched into the ".new" folder, each checked
// against the SHA-256 sum its publisher lists beside it, asked for its
// version, then renamed into place as here.

#include <QDate>
#include <QLockFile>
#include <QObject>
#include <QProcess>
#include <QString>

#include <functional>
#include <memory>

namespace ownytdlp {

// The folders in the data folder: the one in use, the one being built and
// the one kept for a step back.
QString folder();
QString newFolder();
QString previousFolder();
// The yt-dlp program of an environment folder.
QString programIn(const QString &environment);
// Whether Vornik's own yt-dlp (or the previous one) is there.
bool exists();
bool previousExists();
// Whether the page at `address` needs yt-dlp's JavaScript runtime (YouTube).
bool needsRuntime(const QString &address);
// How old a yt-dlp may be before Vornik offers a current one for YouTube.
constexpr int OfferAfterDays = 60;
// The signs in yt-dlp's words that a newer yt-dlp is needed; the ones in
// `reason` (empty when none).
QStringList updateSigns(const QString &reason);

// "Keep Vornik's yt-dlp current": the stored switch, on by default once
// Vornik's own yt-dlp exists.
bool keepCurrent();
bool setKeepCurrent(bool on);
// Whether the index is due to be asked today (at most once a day); marks
// today as asked.
bool dailyCheckDue(const QDate &today = QDate::currentDate());
void markDailyCheck(const QDate &today = QDate::currentDate());
// The offer before a YouTube download that the user declined today.
bool offerDeclinedToday(const QDate &today = QDate::currentDate());
void declineOfferToday(const QDate &today = QDate::currentDate());

// Compares two versions ("2026.12.09" and pip's "2026.12.9"): < 0, 0, > 0.
int compareVersions(const QString &a, const QString &b);

// At start-up: removes what a killed or crashed update left half-built (and
// environments set aside to be removed), unless another program is building
// now. True when a half-built folder was removed.
bool cleanUp();

// What the page yt-dlp of Preferences and --version tell: the yt-dlp that
// downloads use and the JavaScript runtime it will be given.
struct InUse
{
    QString program;    // the path, where it is found
    QString version;    // empty when it cannot be used
    QString problem;    // why it cannot be used
    int days = -1;      // its age
    bool own = false;   // Vornik's own
    QString runtime;    // "Deno 2.6.1", empty when none it can use
    QString runtimePath;
};
InUse inUse();

// The Python that makes the environment: VORNIK_PYTHON, else python3 on the
// PATH.
QString python();

} // namespace ownytdlp

class YtDlpUpdate : public QObject
{
    Q_OBJECT
public:
    enum class Step { Idle, Waiting, MakingEnvironment, Installing, Checking, PuttingInPlace };

    explicit YtDlpUpdate(QObject *parent = nullptr);
    ~YtDlpUpdate() override;

    // Builds or updates Vornik's own yt-dlp beside the one in use; stepChanged
    // and output follow, finished() at the end. False (and finished() at
    // once) when it cannot start.
    bool start();
    // Ends the update under way at once; the one in use stays.
    void cancel();
    bool isRunning() const { return m_step != Step::Idle; }
    Step step() const { return m_step; }
    // The step's words ("Making the environment", ...).
    QString stepText() const;
    // The last line pip or the check wrote.
    QString lastLine() const { return m_lastLine; }
    // What the last update ended with.
    bool succeeded() const { return m_ok; }
    QString result() const { return m_result; }
    QString version() const { return m_version; }
    QString runtime() const { return m_runtime; }

    // Swaps the previous yt-dlp back into place (the current one becomes the
    // previous); the reason when it could not.
    static QString goBack();
    // Whether another Vornik program of the user runs something now (and
    // may download with the yt-dlp in use): the swap waits, a step back is
    // refused meanwhile. Set by the program.
    static inline std::function<bool()> usedElsewhere;

    // Asks the index, beside the window, whether a newer yt-dlp than Vornik's
    // own is published; newerFound() when one is. Nothing when the index
    // cannot be asked.
    void askIndex();

    // False while the yt-dlp in use must not be swapped (a download runs):
    // the swap waits until it says true.
    std::function<bool()> mayPutInPlace;

Q_SIGNALS:
    void stepChanged(YtDlpUpdate::Step step);
    void output(const QString &lastLine);
    // `sentence`: "yt-dlp 2026.12.09 with Deno 2.6.1 is ready", or what
    // failed.
    void finished(bool ok, const QString &sentence);
    void newerFound(const QString &version);

private:
    void setStep(Step step);
    void run(const QString &program, const QStringList &arguments, Step step);
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onOutput();
    void check();
    void putInPlaceWhenFree();
    void putInPlace();
    void end(bool ok, const QString &sentence);
    QString failure(const QString &what) const;

    QProcess m_process;
    std::unique_ptr<QLockFile> m_lock;
    Step m_step = Step::Idle;
    bool m_cancelling = false;
    QByteArray m_log;    // the end of the running command's output
    QByteArray m_pending;
    QString m_lastLine;
    bool m_ok = false;
    QString m_result;
    QString m_version;
    QString m_runtime;   // "Deno 2.6.1"
    std::unique_ptr<QProcess> m_index; // the question to the index
};
