/*
 * Brings addresses and files from outside into the two job lists. Pasting, dropping and importing
 * act only in the matching mode and while the add command is enabled; otherwise they do nothing.
 * Handed-over items and copied addresses are kept in two waiting lists during a run, and the next
 * receiveFiles call that finds the program free moves them all into rows. Paste, import and
 * hand-over count the download rows first and pass that count to offerEntries, which shows the new
 * rows to the download queue.
 */
#include "app/intake.h"

#include "download/downloadqueue.h"
#include "shell/dialogs.h"
#include "shell/guarded.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"
#include "shell/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <utility>

// The queue comes through a function that is asked at each use, and it may return null;
// offerEntries then leaves the rows as they are.
Intake::Intake(MainModel &model, Dialogs &dialogs, Settings &settings, std::function<bool()> busy,
               std::function<DownloadQueue *()> downloads, QObject *parent)
    : QObject(parent), m_model(model), m_dialogs(dialogs), m_settings(settings), m_busy(std::move(busy)),
      m_downloads(std::move(downloads))
{
}

void Intake::pasteAddresses(const QString &text)
{
    if (m_model.mode() != Mode::Download || !m_model.commands().add)
        return;
    const int before = m_model.downloadList.rowCount();
    guarded([this, &text] { listops::PasteAddresses(m_model, text); });
    offerEntries(before);
}

// Relies on new rows being appended at the end: everything from index rowsBefore on is new. With 5
// rows before and 8 now, rows 5, 6 and 7 are offered together; with 6 now, row 5 goes alone
// through addressAdded.
void Intake::offerEntries(int rowsBefore)
{
    JobList &list = m_model.downloadList;
    DownloadQueue *queue = m_downloads();
    if (m_model.mode() != Mode::Download || !queue || list.rowCount() <= rowsBefore)
        return;
    if (list.rowCount() == rowsBefore + 1) {
        const QString address = list.cell(list.rowCount() - 1, 0);
        guarded([queue, &address] { queue->addressAdded(address); });
        return;
    }
    // Several: a list among them becomes its videos' rows too.
    QStringList added;
    // The addresses are copied out before the queue is called, so the loop does not depend on rows
    // the queue may add.
    for (int i = rowsBefore; i < list.rowCount(); ++i)
        added << list.cell(i, 0);
    guarded([queue, &added] { queue->severalAdded(added); });
}

void Intake::dropFiles(const QStringList &paths)
{
    if (m_model.mode() != Mode::Conversion || !m_model.commands().add)
        return;
    guarded([this, &paths] { listops::AddDropped(m_model, paths); });
}

// New paths join the waiting lists first, and then either everything waits on or everything is
// delivered. A call with an empty list therefore still delivers what was kept earlier.
void Intake::receiveFiles(const QStringList &paths)
{
    const qsizetype waitedBefore = m_waitingFiles.size() + m_waitingAddresses.size();
    for (const QString &path : paths) {
        if (listops::IsAddress(path)) {
            // An address already waiting is not kept twice.
            if (!m_waitingAddresses.contains(path))
                m_waitingAddresses << path;
            continue;
        }
        // A relative path, a folder or a file that does not exist is dropped without a word.
        const QFileInfo file(path);
        if (file.isAbsolute() && file.isFile())
            m_waitingFiles << path;
    }
    if (!somethingWaits() || m_busy() || !m_model.commands().add) {
        // Signals only when this call made the waiting lists longer.
        if (m_waitingFiles.size() + m_waitingAddresses.size() != waitedBefore)
            Q_EMIT waitingChanged();
        return;
    }
    // Both lists are emptied before any row is added, so a call arriving in the middle cannot add
    // the same items again.
    const QStringList files = std::exchange(m_waitingFiles, {});
    const QStringList addresses = std::exchange(m_waitingAddresses, {});
    guarded([this, &files, &addresses] {
        for (const QString &path : files)
            listops::AddFile(m_model, path);
        if (!files.isEmpty())
            m_model.switchMode(Mode::Conversion);
        if (!addresses.isEmpty()) {
            // The mode must change before offerEntries, which returns at once outside download
            // mode. When files and addresses come together, the download list is the one left
            // showing.
            m_model.switchMode(Mode::Download);
            const int before = m_model.downloadList.rowCount();
            for (const QString &address : addresses)
                listops::AppendDownloadRow(m_model, address);
            offerEntries(before);
        }
    });
}

void Intake::importAddresses()
{
    if (m_model.mode() != Mode::Download || !m_model.commands().add)
        return;
    const QString path = m_dialogs.openFile(tr("Import addresses"), tr("Text Files|*.txt;*.lst;*.list|All Files|*"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 16 * 1024 * 1024) {
        m_dialogs.message(tr("%1 cannot be read: %2").arg(QDir::toNativeSeparators(path), file.errorString()), MainModel::Title,
                          DialogButtons::Ok, DialogIcon::Exclamation);
        return;
    }
    const listops::AddressList read = listops::ReadAddresses(QString::fromUtf8(file.readAll()));
    const int before = m_model.downloadList.rowCount();
    // Good lines are added even when others are refused; the refused ones are reported after the
    // rows are in.
    guarded([this, &read] { listops::AppendDownloadRows(m_model, read.addresses); });
    offerEntries(before);
    // A file with bad lines only gets this message, with 0 addresses added; the one about holding
    // no address is for a file without bad lines.
    if (!read.notAddresses.isEmpty())
        m_dialogs.message((read.addresses.size() == 1 ? tr("1 address added.") : tr("%1 addresses added.").arg(read.addresses.size()))
                              + QLatin1Char(' ') + tr("These lines are not addresses and were left out:") + QLatin1Char('\n')
                              + listops::AtMostTwenty(read.notAddresses),
                          MainModel::Title, DialogButtons::Ok, DialogIcon::Exclamation);
    else if (read.addresses.isEmpty())
        m_dialogs.message(tr("%1 holds no address.").arg(QDir::toNativeSeparators(path)), MainModel::Title, DialogButtons::Ok,
                          DialogIcon::Exclamation);
}

void Intake::readWatchClipboard()
{
    // A missing or unreadable setting counts as off.
    const bool on = Settings::parseTruth(m_settings.read(WatchClipboardKey).value_or(QString())).value_or(false);
    if (on == m_watchClipboard)
        return;
    m_watchClipboard = on;
    Q_EMIT watchChanged(on);
}

// The switch takes effect for this run even when storing fails; the result tells only whether it
// was stored.
bool Intake::setWatchClipboard(bool on)
{
    const bool changed = on != m_watchClipboard;
    m_watchClipboard = on;
    const bool stored = m_settings.store(WatchClipboardKey, Settings::truthText(on));
    if (changed)
        Q_EMIT watchChanged(on);
    return stored;
}

void Intake::clipboardChanged(const QString &text)
{
    if (!m_watchClipboard)
        return;
    // One address alone is taken; any other text is not looked at further
    // and not kept.
    const QString address = listops::VideoAddress(text);
    // An address taken once is not taken again by this object, so copying it again does not bring
    // back a row the user deleted.
    if (address.isEmpty() || m_clipboardTaken.contains(address))
        return;
    for (int i = 0; i < m_model.downloadList.rowCount(); ++i)
        if (m_model.downloadList.cell(i, 0) == address)
            return;
    // Remembered only after the check of the rows: an address that was already listed is not
    // marked as taken, and can be added from the clipboard once its row is gone.
    m_clipboardTaken.insert(address);
    // During a run it waits, as a handed-over address does, and joins when
    // the run has ended.
    // The status line names only the host: the rest of an address may be
    // private (a token, a list of someone's).
    const QString host = QUrl(address).host();
    if (m_busy() || !m_model.commands().add) {
        if (!m_waitingAddresses.contains(address)) {
            m_waitingAddresses << address;
            Q_EMIT waitingChanged();
        }
        m_model.setRunWord(tr("From the clipboard: a video of %1 joins the download list when the run ends").arg(host), QString());
        return;
    }
    // The mode is left alone and offerEntries is not called, so copying something never switches
    // the list the user is looking at.
    listops::AppendDownloadRow(m_model, address);
    // Said after the row is there: a new row takes the last run's word away.
    m_model.setRunWord(tr("Added to the download list from the clipboard: %1").arg(host), QString());
}
