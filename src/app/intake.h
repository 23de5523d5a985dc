#pragma once
// Where rows come from besides Add Files and Add URL: addresses pasted,
// files and folders dropped, files and addresses handed over by a later
// start (or named on the command line), a text file of addresses imported,
// and video addresses copied anywhere while the clipboard is watched. What
// arrives during a run waits and joins when the runs have ended.

#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>

class Dialogs;
class DownloadQueue;
class MainModel;
class Settings;

class Intake : public QObject
{
    Q_OBJECT
public:
    // `busy`: whether a run goes on; `downloads`: the download queue, once
    // there is one (it offers what was fetched before and a list's videos).
    Intake(MainModel &model, Dialogs &dialogs, Settings &settings, std::function<bool()> busy,
           std::function<DownloadQueue *()> downloads, QObject *parent = nullptr);

    // Addresses pasted on the download list, one a line (download mode, idle).
    void pasteAddresses(const QString &text);
    // Files and folders dropped on the conversion list (conversion mode,
    // while adding is allowed).
    void dropFiles(const QStringList &paths);
    // Files and addresses of a later start (or of the command line): the
    // files join the conversion list, the addresses (http, https) the
    // download list, once no run goes on; an empty call lets what waits join.
    void receiveFiles(const QStringList &paths);
    bool somethingWaits() const { return !m_waitingFiles.isEmpty() || !m_waitingAddresses.isEmpty(); }
    const QStringList &waitingFiles() const { return m_waitingFiles; }
    const QStringList &waitingAddresses() const { return m_waitingAddresses; }
    // Reads a text file of addresses, one a line (blank lines and lines
    // starting with "#" skipped), into the download list; one message names
    // the lines that are not addresses.
    void importAddresses();
    // Something was copied: a video address that was not taken before
    // becomes a row, when the switch is on.
    void clipboardChanged(const QString &text);
    static inline const QString WatchClipboardKey = QStringLiteral("WatchClipboard");
    bool watchesClipboard() const { return m_watchClipboard; }
    bool setWatchClipboard(bool on);
    // The stored switch, read at start-up.
    void readWatchClipboard();
    // Addresses were just added: one alone has what was fetched before and
    // the videos of a list offered; of several, a list becomes its videos'
    // rows (DownloadQueue::severalAdded).
    void offerEntries(int rowsBefore);

Q_SIGNALS:
    // The clipboard switch was turned on or off.
    void watchChanged(bool on);
    // Something more waits for the run to end (kept with the lists at once).
    void waitingChanged();

private:
    MainModel &m_model;
    Dialogs &m_dialogs;
    Settings &m_settings;
    std::function<bool()> m_busy;
    std::function<DownloadQueue *()> m_downloads;
    QStringList m_waitingFiles;
    QStringList m_waitingAddresses;
    bool m_watchClipboard = false;
    QSet<QString> m_clipboardTaken; // the addresses taken from the clipboard in this run of Vornik
};
