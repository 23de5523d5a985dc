#pragma once
// The download queue: downloads the download list entry after entry (page
// step, then transfer), driven by a 400 ms tick, and ends the run with the
// message, the hand-over to the converter and the folder as the options say.

#include "download/earlier.h"
#include "download/flvfetch.h"
#include "download/inettransfer.h"
#include "download/ytdlp.h"
#include "download/ytdlpbatch.h"

#include "shell/mainmodel.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class ConversionQueue;
class Dialogs;
class Launcher;

class DownloadQueue : public QObject
{
    Q_OBJECT
public:
    DownloadQueue(MainModel &model, Dialogs &dialogs, ConversionQueue &conversion, Launcher &launcher,
                  QObject *parent = nullptr);

    // The Download/Stop button, its menu entry and the download trigger.
    void pressDownloadStop();
    // One queue tick (every 400 ms while a run is going).
    void tick();
    // Downloads the entry whose address is in downloadAddress.
    void Download();

    // An address just added as a row of its own: when the memory of what
    // was fetched holds it, asks whether to fetch it again (No: the row
    // goes); when yt-dlp reads it as a list of videos, asks "Add all N
    // videos of "TITLE"?" (Yes: one row per entry; No: the first entry).
    // With `ask` false neither is asked: every entry is taken unless
    // `firstOnly`, and the memory is not looked at.
    void addressAdded(const QString &address, bool ask = true, bool firstOnly = false);
    // Addresses added as rows of their own, read by one yt-dlp, each then
    // taken as addressAdded takes it (without asking about the memory).
    void addressesAdded(const QStringList &addresses, bool ask = false, bool firstOnly = false);
    // Several at once, the rows are not read as lists before the run: an
    // address that turns out to be a list when its download starts becomes
    // its videos' rows then (the terminal, which would otherwise pay a read
    // of every address before the first byte).
    bool expandsLists = false;
    // Several addresses added in the window at once (a paste, an import, a
    // hand-over) are taken as the terminal takes them: several at once, the
    // download of each finds out whether it is a list, whose videos then
    // take its row; one at a time, one yt-dlp reads them all now.
    void severalAdded(const QStringList &addresses);

    // What History knows of an earlier download of an address (the window's
    // and the terminal's History; the download archive is asked besides).
    earlier::Lookup earlierDownloads;
    // The waiting rows downloaded before say so (and the rows passed over
    // know their file again, after a start).
    void noteEarlier();

    // The program is ending: the run stops where it is, a transfer that is
    // waiting gives up at once and leaves no file behind.
    void abandon();

    bool isRunning() const { return m_timer.isActive(); }
    QTimer &timer() { return m_timer; }
    InetTransfer &pageFetcher() { return m_pageFetcher; }
    InetTransfer &fileTransfer() { return m_fileTransfer; }
    YtDlp &ytdlp() { return m_ytdlp; }

    // Shows the download panel at once; the transfer calls it while it
    // holds the thread.
    std::function<void()> repaintPanel;

    // How many addresses a run downloads at once, asked at each Download
    // (the setting DownloadAtOnce in the window, --jobs on the terminal).
    // Unset or 1: one after another, step for step as always; N: up to N
    // downloads side by side, 2008 pages and pages of today alike, each row
    // with its own share, and with the automatic conversion on each
    // finished download goes to the converter as it finishes.
    std::function<int()> atOnce;

    // Asked before a run starts (Download pressed): true when it takes the
    // press over and starts the run itself later (the window offers a
    // current yt-dlp first).
    std::function<bool()> beforeRun;
    // Gets the current yt-dlp and downloads the failed rows again; offered
    // at the end of a run in which yt-dlp said it is out of date. Unset (the
    // terminal): the message says how instead.
    std::function<void()> updateAndRetry;
    int runningDownloads() const;

    // The queue in the user's hands. The row at `from` goes to `to` (where
    // it stands afterwards). At rest any row moves anywhere; while a run
    // goes, only a row that waits and has not begun, and never before the
    // rows the run has begun (one at a time: not before the row after the
    // one under way). False where it may not move.
    bool moveRow(int from, int to);
    // Whether the row may move (or start now) at this moment.
    bool mayMove(int row) const;
    // "Start now": one at a time the row is downloaded next, several at once
    // in the next free slot; at rest it goes first and the run starts.
    void startNow(int row);
    // Where a row that is to start next stands: the first row the run has
    // not reached (0 at rest).
    int firstFreeRow() const;
    // A stopped download of today's page keeps what it fetched while its
    // row stays: the address's short name for yt-dlp's partial file.
    bool keepsPartial(const QString &address) const { return m_partials.contains(address); }
Q_SIGNALS:
    // A run ended (its message, if any, was shown): how many addresses were
    // downloaded and how many failed.
    void runEnded(int done, int failed);
    // A run began; it is over (before its message, or by a confirmed Stop;
    // after the converter took its files where it hands them over).
    void runBegan();
    void runOver(int done, int failed);
    // The user answered Yes to the Stop question.
    void stopConfirmed();

public:
    // The addresses of the rows being downloaded now.
    QSet<QString> addressesDownloading() const;
    static int storedAtOnce();
    static bool storeAtOnce(int n);
    static constexpr int MostAtOnce = 6;
    static constexpr int DefaultAtOnce = 2;
    static inline const QString AtOnceKey = QStringLiteral("DownloadAtOnce");

private:
    // What the list check read of `address`: its title, its entries.
    void takeListing(const QString &address, const YtDlp::Listing &listing, bool ask, bool firstOnly);
    void resetPanel();
    void endRun();
    std::optional<earlier::Found> lookUpEarlier(const QString &address) const;
    // ... and are passed over, where the run's choices say so.
    void passOverEarlier();
    // The download choices of the run: the terminal's own, else the stored.
    DownloadChoices runChoices() const;
    // One at a time: the cursor has passed every row the run downloads.
    bool cursorPastTheRun() const;
    // A choice a page could not honour: said in the row and at the end.
    void noteWholeVideo(const QString &address);
    void noteNotHonoured(const QString &address, const QString &why);
    QString notHonouredText() const;

    // Several downloads at once: one slot per download of the run.
    struct Slot
    {
        std::unique_ptr<FlvFetch> flv;
        std::unique_ptr<YtDlp> ytdlp;
        // Several rows downloaded by one yt-dlp, one after another; the
        // slot shows the one it downloads now.
        std::unique_ptr<YtDlpBatch> batch;
        QString address; // the row it downloads now; empty when free
        QString title;
        qint64 saved = 0, size = -1;
        bool busy() const { return !address.isEmpty() || batch; }
    };
    void preparePool();
    void tickPool();
    void startInSlot(size_t index, const QString &address);
    void onSlotProgress(size_t index);
    void onSlotFinished(size_t index, bool ok, bool handOver, const QString &reason);
    // A row of the run ended: with the automatic conversion on, its file
    // goes to the converter.
    void rowEnded(const QString &address, bool ok);
    // The slot's row of today goes to one yt-dlp with a share of the rows
    // waiting that it can take along; false where it downloads alone.
    bool startBatch(size_t index);
    // The slot at `index` shows the row of `address` from its start.
    void beginRow(size_t index, const QString &address);
    int nextAddressRow() const;
    int panelSlot() const;
    // A tick of the slots as soon as the events allow.
    void fillSoon();
    // A slot's address was found to be a list: its videos take its row.
    void onSlotList(size_t index, const QString &address);
    // What a stopped download of `address` fetched stays, under `base`
    // (nothing where it is empty); the row says so.
    void keepPartial(const QString &address, const QString &base);
    // The partial file a download of `address` goes on with (taken once).
    QString takePartial(const QString &address);
    // Partial files of rows that left the list (or were done) go.
    void dropGonePartials();
    void dropAllPartials();

    MainModel &m_model;
    Dialogs &m_dialogs;
    ConversionQueue &m_conversion;
    Launcher &m_launcher;
    InetTransfer m_pageFetcher;
    InetTransfer m_fileTransfer;
    YtDlp m_ytdlp{m_model};
    QTimer m_timer;
    QSet<QString> m_notLists; // addresses found not to be lists after all
    QSet<QString> m_mayBeLists; // added among several: read as lists by their download
    bool expandsListOf(const QString &address) const
    {
        return (expandsLists || m_mayBeLists.contains(address)) && !m_notLists.contains(address);
    }
    QSet<QString> m_alone;    // addresses a batch handed back: downloaded alone
    bool m_inTick = false;
    bool m_lastFailed = false;
    NameBook::Hold m_nameHold{m_model.names}; // the run's hold on the names it hands out
    bool m_usedYtDlp = false; // this run sent a page to yt-dlp
    int m_atOnce = 1;
    bool m_pooled = false;
    std::vector<Slot> m_slots;
    QSet<QString> m_started; // addresses this run has started
    int m_handedOver = 0;    // rows this run gave to the converter
    QStringList m_notHonoured; // "TITLE: why", of choices pages could not honour
    QString m_lastStarted;
    struct Partial
    {
        QString base;       // the short name yt-dlp wrote under
        RowChoices row;     // the choices it was fetched with: other ones start afresh
        DownloadChoices all;
        QString stamp;      // its partial file as it was left (platform::stampOf)
    };
    QHash<QString, Partial> m_partials; // address -> what its stopped download left

};
