/*
 * Keeps the state the main window shows: the two job lists, a cursor into each, the panel texts,
 * the progress, the options, the mode and the command states. The setters compare first and signal
 * only a real difference, so setting a value again is silent. The cursors hold row numbers as
 * text, filled by resetCursor and read back by the select methods, which load a row into the
 * current fields and the panel. Download rows are found by address, conversion rows by index.
 */
#include "shell/mainmodel.h"

#include "shell/listops.h"

#include <QCoreApplication>

// An address that is not in the list still gets a usable job, blank except for its source.
Job MainModel::downloadJob(const QString &address) const
{
    const int row = downloadList.findKey(address, 0);
    if (row >= 0)
        return downloadList.job(row);
    Job blank;
    blank.source = address;
    return blank;
}

// Changes the job of each row with this address, so `change` runs once per match and not at all
// without one. It works on a copy, which setJob then puts back into the list.
void MainModel::changeDownloadJob(const QString &address, const std::function<void(Job &)> &change)
{
    for (int i = 0; i < downloadList.rowCount(); ++i) {
        if (downloadList.cell(i, 0) != address)
            continue;
        Job job = downloadList.job(i);
        change(job);
        downloadList.setJob(i, job);
    }
}

// The choice is between whole sets, with no merging field by field: a row with choices of its own
// takes nothing from everyConversion, even for fields it leaves empty.
ConversionChoices MainModel::conversionChoicesOf(int row) const
{
    const ConversionChoices &own = conversionList.job(row).convert;
    return own.isEmpty() ? everyConversion : own;
}

MainModel::MainModel(QObject *parent)
    : QObject(parent),
      conversionList({QStringLiteral("Title"), QStringLiteral("Input Path"), QStringLiteral("Source Format"),
                      QStringLiteral("Output Format")},
                     1),
      downloadList({QStringLiteral("Youtube URL:"), QStringLiteral("Title:"), QStringLiteral("Output Path:")})
{
    // The word on the last run goes with the next thing the user adds or deletes.
    for (JobList *list : {&conversionList, &downloadList}) {
        connect(list, &JobList::rowsAppended, this, &MainModel::clearRunWord);
        connect(list, &JobList::cleared, this, &MainModel::clearRunWord);
    }
    // A row moved while a run goes: the cursor stays on the row it loaded.
    connect(&conversionList, &JobList::rowMoved, this, [this](int from, int to) {
        followMove(conversionCursor, PanelField::ConvertPositionText, from, to);
    });
    connect(&downloadList, &JobList::rowMoved, this, [this](int from, int to) {
        followMove(downloadCursor, PanelField::DownloadPositionText, from, to);
    });
    const QString dots = QStringLiteral("...");
    const QString inBits = QStringLiteral("in bits");
    // Filled directly, not through setText, so no panelChanged goes out during construction.
    m_panel = {
        {PanelField::StatusText, dots},
        {PanelField::ConvertPositionText, QStringLiteral("0")},
        {PanelField::ConvertCountText, QStringLiteral("0")},
        {PanelField::ConvertFromText, dots},
        {PanelField::ConvertToText, dots},
        {PanelField::ConvertTitleText, dots},
        {PanelField::ConvertNoteText, QString()},
        {PanelField::DownloadPositionText, QStringLiteral("0")},
        {PanelField::DownloadCountText, QStringLiteral("0")},
        {PanelField::DownloadPercentText, QStringLiteral("Download Progress in %")},
        {PanelField::DownloadSavedText, inBits},
        {PanelField::DownloadRemainingText, inBits},
        {PanelField::DownloadSizeText, inBits},
        {PanelField::DownloadTitleText, dots},
    };
}

void MainModel::setConvertOutputFolder(const QString &folder)
{
    if (folder == m_convertOutputFolder)
        return;
    m_convertOutputFolder = folder;
    Q_EMIT outputFoldersChanged();
}

void MainModel::setDownloadOutputFolder(const QString &folder)
{
    if (folder == m_downloadOutputFolder)
        return;
    m_downloadOutputFolder = folder;
    Q_EMIT outputFoldersChanged();
}

void MainModel::setDownloadTrigger(const QString &text)
{
    if (text == m_downloadTrigger)
        return;
    m_downloadTrigger = text;
    Q_EMIT downloadTriggerChanged(text);
}

// Entries count from 1: three rows give "1", "2", "3", with nothing selected until a select method
// is called.
void MainModel::resetCursor(QueueCursor &cursor, int rows)
{
    cursor.entries.clear();
    cursor.selected = -1;
    for (int i = 1; i <= rows; ++i)
        cursor.entries << QString::number(i);
}

void MainModel::followMove(QueueCursor &cursor, PanelField position, int from, int to)
{
    if (cursor.selected < 0 || cursor.selected >= cursor.entries.size())
        return;
    // The entries keep their order and only the selection moves. If the row at index 2 moves to 0,
    // the selection goes from 2 to 0 and the position text from "3" to "1".
    const int at = JobList::movedIndex(cursor.selected, from, to);
    if (at == cursor.selected || at >= cursor.entries.size())
        return;
    cursor.selected = at;
    setText(position, cursor.entries[at]);
}

// An index outside the entries, -1 included, changes nothing; only resetCursor takes the selection
// away.
void MainModel::selectConversionCursor(int index)
{
    if (index < 0 || index >= conversionCursor.entries.size())
        return;
    conversionCursor.selected = index;
    // Entry "3" stands for list row 2.
    const int row = conversionCursor.entries[index].toInt() - 1;
    currentTitle = conversionList.cell(row, 0);
    // This signals at once: a slot called directly still finds the previous row's currentLink and
    // currentSourceFormat.
    setText(PanelField::ConvertTitleText, currentTitle);
    setText(PanelField::ConvertNoteText, QString());
    currentLink = conversionList.cell(row, 1);
    currentSourceFormat = conversionList.cell(row, 2);
    // The count is the list's length now, which may differ from the number of entries when rows
    // came after the cursor was filled.
    setText(PanelField::ConvertCountText, QString::number(conversionList.rowCount()));
    setText(PanelField::ConvertPositionText, conversionCursor.entries[index]);
}

void MainModel::selectDownloadCursor(int index)
{
    if (index < 0 || index >= downloadCursor.entries.size())
        return;
    downloadCursor.selected = index;
    const int row = downloadCursor.entries[index].toInt() - 1;
    downloadAddress = downloadList.cell(row, 0);
    setText(PanelField::DownloadCountText, QString::number(downloadList.rowCount()));
    setText(PanelField::DownloadPositionText, downloadCursor.entries[index]);
}

void MainModel::failDownloadEntry(const QString &address, const QString &given)
{
    // A site that cannot be reached is said so, in the user's words; what
    // the program said stays before it (the row's tip).
    const QString reason = listops::IsNetworkTrouble(given) && !given.contains(listops::NetworkAdvice())
        ? given.trimmed() + QLatin1Char('\n') + listops::NetworkAdvice()
        : given;
    // ShownReason takes the last line, so where the advice was appended the output cell shows the
    // advice, while the note keeps both.
    const QString oneLine = listops::ShownReason(reason);
    for (int i = 0; i < downloadList.rowCount(); ++i) {
        if (downloadList.cell(i, 0) != address)
            continue;
        const QString title = downloadList.cell(i, 1);
        // A title already found stays; only an empty one or the placeholder is replaced.
        if (title.isEmpty() || title == GettingVideoName)
            downloadList.setCell(i, 1, QStringLiteral("Not downloaded"));
        downloadList.setCell(i, 2, QCoreApplication::translate("JobList", "Failed: %1").arg(oneLine));
        downloadList.setNote(i, reason.trimmed());
        downloadList.setMark(i, RowMark::Failed);
    }
}

void MainModel::setText(PanelField field, const QString &text)
{
    auto it = m_panel.find(field);
    // A field not yet in the panel is stored and signalled even with an empty text.
    if (it != m_panel.end() && *it == text)
        return;
    m_panel.insert(field, text);
    Q_EMIT panelChanged(field);
}

void MainModel::setConvertProgressBar(int value)
{
    // With a maximum of 100, 130 is kept as 100. Set the maximum before the value: a value cut
    // here does not grow back when the maximum is raised later.
    value = qBound(0, value, m_progressMax);
    if (value == m_progress)
        return;
    m_progress = value;
    Q_EMIT progressChanged();
}

void MainModel::setConvertProgressMax(int maximum)
{
    // A negative maximum is refused, as the bounds 0 to m_progressMax must stay in order for
    // qBound.
    if (maximum == m_progressMax || maximum < 0)
        return;
    m_progressMax = maximum;
    m_progress = qMin(m_progress, maximum);
    Q_EMIT progressChanged();
}

void MainModel::setOption(int pair, bool yes, bool no)
{
    // The range test comes first because `pair` indexes both arrays.
    if (pair < 0 || pair > 2 || (m_yes[pair] == yes && m_no[pair] == no))
        return;
    m_yes[pair] = yes;
    m_no[pair] = no;
    Q_EMIT optionsChanged();
}

void MainModel::switchMode(Mode mode)
{
    // Done before the mode is compared, so the two commands are put right even when the mode
    // stays. On a real switch commandsChanged goes out while m_mode is still the old one.
    CommandStates states = m_commands;
    states.download = mode == Mode::Download;
    states.addToConvert = mode == Mode::Download;
    setCommands(states);
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT modeChanged();
}

void MainModel::setCommands(const CommandStates &states)
{
    if (states == m_commands)
        return;
    m_commands = states;
    Q_EMIT commandsChanged();
}

void MainModel::setChooserText(const QString &text)
{
    if (text == m_chooserText)
        return;
    m_chooserText = text;
    Q_EMIT chooserChanged();
}

void MainModel::setRunWord(const QString &text, const QString &folder)
{
    // The same word with another folder still counts as a change.
    if (text == m_runWord && folder == m_runWordFolder)
        return;
    m_runWord = text;
    m_runWordFolder = folder;
    Q_EMIT runWordChanged();
}
