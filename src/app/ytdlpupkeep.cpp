/*
 * Decides when a yt-dlp is fetched and ties that to the download queue. One YtDlpUpdate does the
 * work for every path: an accepted offer or a direct request sets m_downloadAfterUpdate, and the
 * finished signal then presses the download button. The daily check only asks the index; its
 * newerFound signal starts an update to which no run is tied. offer() belongs before the start of
 * a run, and when it returns true the caller leaves the start to the update.
 */
#include "app/ytdlpupkeep.h"

#include "download/downloadqueue.h"
#include "download/ytdlp.h"
#include "download/ytdlpupdate.h"
#include "shell/dialogs.h"
#include "shell/guarded.h"
#include "shell/mainmodel.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>

#include <utility>

YtDlpUpkeep::YtDlpUpkeep(MainModel &model, Dialogs &dialogs, std::function<bool()> busy,
                         std::function<DownloadQueue *()> downloads, QObject *parent)
    : QObject(parent), m_model(model), m_dialogs(dialogs), m_busy(std::move(busy)), m_downloads(std::move(downloads)),
      m_update(std::make_unique<YtDlpUpdate>())
{
    // Vornik's own yt-dlp is swapped only while no download runs.
    m_update->mayPutInPlace = [this] {
        // Fetched at each call, since the queue may not exist yet when this object is built; no
        // queue counts as no running download.
        DownloadQueue *queue = m_downloads();
        return !(queue && queue->isRunning());
    };
    connect(m_update.get(), &YtDlpUpdate::stepChanged, this, [this] {
        if (m_downloadAfterUpdate && m_update->isRunning())
            m_model.setText(PanelField::DownloadTitleText, tr("Getting the current yt-dlp: %1").arg(m_update->stepText()));
    });
    connect(m_update.get(), &YtDlpUpdate::finished, this, [this](bool ok, const QString &sentence) {
        // Reads and clears the flag in one step, so one update starts at most one run. An update
        // that no run waits for ends here, without a message even when it failed.
        if (!std::exchange(m_downloadAfterUpdate, false))
            return;
        m_model.setText(PanelField::DownloadTitleText, QStringLiteral("..."));
        if (!ok)
            m_dialogs.message(sentence, MainModel::Title, DialogButtons::Ok, DialogIcon::Exclamation);
        // The run starts with what there is now, also when the update failed.
        DownloadQueue *queue = m_downloads();
        // The list or the queue may have changed while the update ran, so the conditions for a
        // press are tested now.
        if (!queue || queue->isRunning() || m_model.downloadList.rowCount() == 0)
            return;
        // Set only around the press: an offer() reached from it returns false instead of asking
        // again, while later presses may ask.
        m_offerAnswered = true;
        queue->pressDownloadStop();
        m_offerAnswered = false;
    });
    connect(m_update.get(), &YtDlpUpdate::newerFound, this, [this] {
        // The index answers some time after keepCurrent() looked, and a run may have begun since
        // then.
        if (!m_update->isRunning() && !m_busy())
            m_update->start();
    });
}

YtDlpUpkeep::~YtDlpUpkeep() = default;

bool YtDlpUpkeep::offer()
{
    if (m_update->isRunning()) {
        // An update is under way: the run starts when it is ready.
        m_downloadAfterUpdate = true;
        return true;
    }
    if (m_offerAnswered || ownytdlp::offerDeclinedToday() || !YtDlp::chosenProgram().isEmpty())
        return false;
    bool youtube = false;
    // Rows already done do not count, and the first address that needs the runtime ends the
    // search.
    for (int i = 0; i < m_model.downloadList.rowCount() && !youtube; ++i)
        youtube = m_model.downloadList.mark(i) != RowMark::Done && ownytdlp::needsRuntime(m_model.downloadList.cell(i, 0));
    if (!youtube)
        return false;
    const QString program = YtDlp::program();
    const YtDlp::Availability available = YtDlp::check(program);
    // -1 stands for no usable yt-dlp: it fails the test for current below and selects the question
    // that names no date.
    const int days = available.ok ? YtDlp::ageInDays(available.version) : -1;
    const bool current = available.ok && days >= 0 && days <= ownytdlp::OfferAfterDays;
    // Age alone does not settle it: a recent yt-dlp still leads to the question when it does not
    // know the runtime option or no runtime is found for it.
    if (current && YtDlp::knowsJsRuntimes(available.version) && YtDlp::runtimeFor(program).found())
        return false;
    const QDate made = YtDlp::madeOn(available.version);
    // Vornik's own is called so; a yt-dlp of the system is named by its path.
    const bool own = ownytdlp::exists() && QFileInfo(program) == QFileInfo(ownytdlp::programIn(ownytdlp::folder()));
    const QString question = days < 0
        ? tr("Vornik has no yt-dlp that can reach YouTube reliably. Get the current one now (about 60 MB)?")
        : own ? tr("Vornik's yt-dlp is from %1 and cannot reach YouTube reliably. Get the current one now (about 60 MB)?")
                    .arg(QLocale().toString(made, QLocale::ShortFormat))
              : tr("The yt-dlp of this computer (%1) is from %2 and cannot reach YouTube reliably. Get a current one of "
                   "Vornik's own now (about 60 MB)?")
                    .arg(QDir::toNativeSeparators(program), QLocale().toString(made, QLocale::ShortFormat));
    if (!m_dialogs.ask(question, MainModel::Title)) {
        ownytdlp::declineOfferToday();
        return false;
    }
    updateThenDownload();
    return true;
}

void YtDlpUpkeep::updateThenDownload()
{
    // Set before the start, so that the finished handler finds it however soon the update ends.
    m_downloadAfterUpdate = true;
    if (!m_update->isRunning())
        m_update->start();
}

void YtDlpUpkeep::keepCurrent()
{
    if (!ownytdlp::exists() || !ownytdlp::keepCurrent() || !ownytdlp::dailyCheckDue() || m_update->isRunning())
        return;
    if (m_busy()) {
        // Never during a run: asked again a little later.
        QTimer::singleShot(60000, this, &YtDlpUpkeep::keepCurrent);
        return;
    }
    // Marked when the question is sent, not when it is answered, so a look that fails counts as
    // today's too.
    ownytdlp::markDailyCheck();
    m_update->askIndex();
}

void YtDlpUpkeep::chooseProgram()
{
    guarded([this] {
        const QString chosen = m_dialogs.openFile(tr("yt-dlp program"), tr("Programs") + QStringLiteral("|*|"));
        if (chosen.isEmpty())
            return;
        // Stored before it is checked: a program that fails the check stays the chosen one, and
        // the message says what is wrong with it.
        if (!YtDlp::setProgram(chosen)) {
            m_dialogs.message(tr("The yt-dlp program could not be stored in the settings."), MainModel::Title,
                              DialogButtons::Ok, DialogIcon::Exclamation);
            return;
        }
        const YtDlp::Availability available = YtDlp::check(chosen);
        if (available.ok)
            m_dialogs.inform(tr("Pages of today's web are read with yt-dlp %1 (%2).").arg(available.version, chosen),
                             MainModel::Title);
        else
            m_dialogs.message(tr("yt-dlp cannot be used: %1").arg(available.problem), MainModel::Title,
                              DialogButtons::Ok, DialogIcon::Exclamation);
    });
}
