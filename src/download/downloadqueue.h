#pragma once
// The download queue: downloads the download list entry after entry (page
// step, then transfer), driven by a 400 ms tick, and ends the run with the
// message, the hand-over to the converter and the folder as the options say.

#include "download/inettransfer.h"
#include "download/ytdlp.h"

#include <QObject>
#include <QTimer>

#include <functional>

class ConversionQueue;
class Dialogs;
class Launcher;
class MainModel;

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

private:
    void resetPanel();
    void endRun();

    MainModel &m_model;
    Dialogs &m_dialogs;
    ConversionQueue &m_conversion;
    Launcher &m_launcher;
    InetTransfer m_pageFetcher;
    InetTransfer m_fileTransfer;
    YtDlp m_ytdlp{m_model};
    QTimer m_timer;
    bool m_inTick = false;
    bool m_lastFailed = false;
    bool m_usedYtDlp = false; // this run sent a page to yt-dlp

};
