#pragma once
// Vornik's own yt-dlp kept usable: the offer before a YouTube download to
// get the current one (the run starts after it), the daily look at the
// package index, and the program the user names instead.

#include <QObject>

#include <functional>
#include <memory>

class Dialogs;
class DownloadQueue;
class MainModel;
class YtDlpUpdate;

class YtDlpUpkeep : public QObject
{
    Q_OBJECT
public:
    // `busy`: whether a run goes on; `downloads`: the download queue, once
    // there is one.
    YtDlpUpkeep(MainModel &model, Dialogs &dialogs, std::function<bool()> busy, std::function<DownloadQueue *()> downloads,
                QObject *parent = nullptr);
    ~YtDlpUpkeep() override;

    YtDlpUpdate *update() const { return m_update.get(); }
    // Before a download run: where the list holds a YouTube address and the
    // yt-dlp in use is old or has no JavaScript runtime, asks once whether
    // to get the current one first (Yes: the run starts after it). True
    // when the run waits for the update.
    bool offer();
    // Gets the current yt-dlp, then downloads (the failed rows again).
    void updateThenDownload();
    // At start-up, at most once a day and never during a run: asks the
    // index for a newer yt-dlp and updates to it.
    void keepCurrent();
    // Options / "yt-dlp program...": the program the user names, stored at once.
    void chooseProgram();

private:
    MainModel &m_model;
    Dialogs &m_dialogs;
    std::function<bool()> m_busy;
    std::function<DownloadQueue *()> m_downloads;
    std::unique_ptr<YtDlpUpdate> m_update;
    bool m_downloadAfterUpdate = false; // a run waits for the update
    bool m_offerAnswered = false;       // the press that follows the update asks nothing
};
