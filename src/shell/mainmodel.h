#pragma once
// What the main window shows and keeps: both job lists, the working fields
// through which operations hand work to each other, the two queue cursors,
// the panel fields, the options, the mode and the state of the commands.
// Widgets only show this model; the program's logic reads and writes it.

#include "shell/rowchoices.h"
#include "shell/joblist.h"
#include "shell/outputnames.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

enum class Mode { Conversion, Download };

enum class PanelField {
    // conversion panel
    StatusText,
    ConvertPositionText,
    ConvertCountText,
    ConvertFromText,
    ConvertToText,
    ConvertTitleText,
    // Why the conversion row shown in the panel failed; empty when it did not.
    ConvertNoteText,
    // How far the running conversion has come ("42 % at 2.3x, 0:12 left").
    ConvertFiguresText,
    // download panel
    DownloadPositionText,
    DownloadCountText,
    DownloadPercentText,
    DownloadSavedText,
    DownloadRemainingText,
    DownloadSizeText,
    DownloadTitleText,
};

// The enabled states and captions that the mode switch, the command-state
// refresher and the queues set.
struct CommandStates
{
    bool add = true;          // button "Add Files"/"Add URL" and menu "Add Files"
    bool remove = true;       // button "Delete Files"/"Delete URL" and menu "Delete Files"
    bool removeAll = true;    // button "Delete All" and menu "Delete All Files"
    bool menuStart = true;    // menu entry "Start" (the button is never disabled)
    bool addToConvert = false; // button and menu "Add to Convert"
    bool download = false;     // button and menu "Download"
    QString startCaption = QStringLiteral("Start");
    QString downloadCaption = QStringLiteral("Download");

    bool operator==(const CommandStates &) const = default;
};

// A queue cursor: the row numbers "1".."n" of its list, one of them selected.
struct QueueCursor
{
    QStringList entries;
    int selected = -1; // index into entries, -1 when none is selected
};

class MainModel : public QObject
{
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("Vornik ") + QString::number(VORNIK_VERSION_MAJOR);
    static inline const QString Title = QStringLiteral("Vornik");
    // What a download's title says while its page is read, one at a time
    // and side by side alike.
    static inline const QString GettingVideoName = QStringLiteral("Getting Video Name");

    explicit MainModel(QObject *parent = nullptr);

    JobList conversionList;
    JobList downloadList;

    // Working fields.
    QString pendingTitle;
    QString pendingLink;
    QString pendingSourceFormat;
    QString pendingOutputFormat;
    QString currentTitle;
    QString currentLink;
    QString currentSourceFormat;
    QString downloadAddress;
    // The page step's results: the video's title and its file's address.
    QString videoTitle;
    QString videoLink;

    const QString &convertOutputFolder() const { return m_convertOutputFolder; }
    const QString &downloadOutputFolder() const { return m_downloadOutputFolder; }
    void setConvertOutputFolder(const QString &folder);
    void setDownloadOutputFolder(const QString &folder);

    const QString &downloadTrigger() const { return m_downloadTrigger; }
    void setDownloadTrigger(const QString &text);

    // Queue cursors. Selecting entry `index` loads row index+1 of the list.
    QueueCursor conversionCursor;
    QueueCursor downloadCursor;
    void resetCursor(QueueCursor &cursor, int rows);
    void selectConversionCursor(int index);
    void selectDownloadCursor(int index);
    // A row of the cursor's list went from `from` to `to`: the cursor keeps
    // the row it loaded (its number and `position` follow it).
    void followMove(QueueCursor &cursor, PanelField position, int from, int to);
    // Gives every download row of `address` the failed mark and the reason:
    // the row keeps its address, its title column says it was not
    // downloaded (unless the title was known) and its path column says why.
    void failDownloadEntry(const QString &address, const QString &reason);

    // The job of the first download row of `address` (a blank one of that
    // source when none), and a change to the job of every row of it.
    Job downloadJob(const QString &address) const;
    void changeDownloadJob(const QString &address, const std::function<void(Job &)> &change);
    // The convert step's choices of conversion row `row`: its job's own,
    // else `everyConversion` (the terminal's options for its run).
    ConversionChoices conversionChoicesOf(int row) const;
    ConversionChoices everyConversion;
    // A dropped folder's files keep their folders under the output folder
    // (setting KeepFolderLayout, on by default).
    bool keepFolderLayout = true;
    static inline const QString KeepFolderLayoutKey = QStringLiteral("KeepFolderLayout");
    // Even loudness (LUFS) for today's sound formats where a row names none;
    // empty: off (setting SoundLoudness).
    QString soundLoudness;
    static inline const QString SoundLoudnessKey = QStringLiteral("SoundLoudness");
    // Formats of today copy the streams that already fit them (setting
    // CopyFittingStreams, on by default; the terminal's --no-copy).
    bool copyFitting = true;
    static inline const QString CopyFittingKey = QStringLiteral("CopyFittingStreams");
    // A converted file replaces its source: the source goes to the trash
    // once the output is checked and as long as it (setting
    // ReplaceOriginals, off by default; a row may say otherwise; the
    // terminal's --replace-original).
    bool replaceOriginals = false;
    static inline const QString ReplaceOriginalsKey = QStringLiteral("ReplaceOriginals");

    // The names this session's runs write, reserved until the runs end.
    NameBook names;
    // The sound languages a page was found to offer, by address.
    QHash<QString, QList<SoundTrack>> soundTracks;
    // Panel fields.
    QString text(PanelField field) const { return m_panel.value(field); }
    void setText(PanelField field, const QString &text);
    int convertProgressBar() const { return m_progress; }
    int convertProgressMax() const { return m_progressMax; }
    void setConvertProgressBar(int value);
    void setConvertProgressMax(int maximum);

    // Option pairs 0..2: Yes and No checks.
    bool optionYes(int pair) const { return m_yes[pair]; }
    bool optionNo(int pair) const { return m_no[pair]; }
    void setOption(int pair, bool yes, bool no);

    Mode mode() const { return m_mode; }
    // The mode switch: shows the mode's list, panel and folder, and enables
    // "Download" and "Add to Convert" only in download mode. Neither list nor
    // any working field changes.
    void switchMode(Mode mode);

    const CommandStates &commands() const { return m_commands; }
    void setCommands(const CommandStates &states);

    // The output-format chooser: its entries and the selected text.
    QStringList chooserEntries;
    const QString &chooserText() const { return m_chooserText; }
    void setChooserText(const QString &text);

    // A word on the last run for the status line (what was written and
    // where), kept until the next action; `runWordFolder` is the folder it
    // names, opened from there.
    const QString &runWord() const { return m_runWord; }
    const QString &runWordFolder() const { return m_runWordFolder; }
    void setRunWord(const QString &text, const QString &folder);
    void clearRunWord() { setRunWord(QString(), QString()); }

    // The list of the current mode.
    JobList &currentList() { return m_mode == Mode::Conversion ? conversionList : downloadList; }

Q_SIGNALS:
    void outputFoldersChanged();
    void downloadTriggerChanged(const QString &text);
    void panelChanged(PanelField field);
    void progressChanged();
    void optionsChanged();
    void modeChanged();
    void commandsChanged();
    void chooserChanged();
    // chooserEntries changed (the user's own formats were edited).
    void chooserEntriesChanged();
    void runWordChanged();

private:
    QString m_convertOutputFolder;
    QString m_downloadOutputFolder;
    QString m_downloadTrigger;
    QHash<PanelField, QString> m_panel;
    int m_progress = 0;
    int m_progressMax = 100;
    bool m_yes[3] = {true, false, false};
    bool m_no[3] = {false, true, true};
    Mode m_mode = Mode::Conversion;
    CommandStates m_commands;
    QString m_chooserText;
    QString m_runWord;
    QString m_runWordFolder;
};
