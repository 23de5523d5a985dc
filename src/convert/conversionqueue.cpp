#include "convert/conversionqueue.h"

#include "convert/avc.h"
#include "convert/presets.h"
#include "convert/conversionchoices.h"
#include "convert/reasons.h"
#include "platform/files.h"
#include "shell/dialogs.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"
#include "shell/needed.h"
#include "shell/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace {
const QString DoneConverting = QStringLiteral("Done converting");
const QString Dots = QStringLiteral("...");
} // namespace

ConversionQueue::ConversionQueue(MainModel &model, Dialogs &dialogs, AVC &job, Launcher &launcher, QObject *parent)
    : QObject(parent), m_model(model), m_dialogs(dialogs), m_job(job),
      m_launcher(launcher), m_active(&job)
{
    // Slot 0 is AVC1's: the slot of one file at a time.
    m_slots.emplace_back();
    m_slots[0].job = &m_job;
    // The wait before an automatic start gives up when the program ends.
    waitSeconds = [this](int n) { Needed::WaitSeconds(n, [this] { return m_abandoned; }); };
    m_timer.setInterval(400);
    connect(&m_timer, &QTimer::timeout, this, &ConversionQueue::tick);
    connect(&m_job, &AVC::Converting, this, &ConversionQueue::onConverting);
    connect(&m_job, &AVC::Complete, this, &ConversionQueue::onComplete);
    connect(&m_job, &AVC::ErrorEvent, this, &ConversionQueue::onErrorEvent);
    connect(&m_job, &AVC::TemporaryNamed, this, &ConversionQueue::jobStarted);
    // Rows added after a run: the panel's "Done converting" was the last
    // run's, not theirs.
    connect(&m_model.conversionList, &JobList::rowsAppended, this, [this] {
        if (!m_timer.isActive() && m_model.text(PanelField::StatusText) == DoneConverting) {
            m_model.setText(PanelField::StatusText, QStringLiteral("Ready"));
            m_model.setConvertProgressBar(0);
        }
    });
}

void ConversionQueue::resetCursor()
{
    m_model.resetCursor(m_model.conversionCursor, 0);
    m_model.setText(PanelField::ConvertPositionText, QStringLiteral("0"));
    m_model.setText(PanelField::ConvertCountText, QStringLiteral("0"));
    const int rows = m_model.conversionList.rowCount();
    m_model.resetCursor(m_model.conversionCursor, rows);
    if (rows == 1)
        m_model.selectConversionCursor(0);
}

void ConversionQueue::pressStartStop()
{
    if (m_model.conversionList.rowCount() == 0) {
        // Addresses wait in download mode: they are fetched by Download.
        if (m_model.mode() == Mode::Download && m_model.downloadList.rowCount() > 0)
            m_dialogs.inform(tr("Download fetches the addresses of the download list; Start converts the files of the "
                                "conversion list, which is empty."),
                             MainModel::Title);
        else
            m_dialogs.inform(tr(NoSourceText), MainModel::Title);
        return;
    }
    CommandStates states = m_model.commands();
    if (states.startCaption == QLatin1String("Start")) {
        // Rows that failed or were skipped in an earlier run are converted
        // again; rows that are done are not.
        beginRun(true);
        return;
    }
    stopRun();
}

void ConversionQueue::startFor(const QList<quint64> &rows)
{
    if (isRunning()) {
        // A run for rows of their own takes these along; the user's run
        // takes them anyway.
        if (!m_runRows.isEmpty())
            m_runRows.unite(QSet<quint64>(rows.cbegin(), rows.cend()));
        return;
    }
    if (rows.isEmpty())
        return;
    m_runRows = QSet<quint64>(rows.cbegin(), rows.cend());
    beginRun(false);
}

void ConversionQueue::beginRun(bool again)
{
    CommandStates states = m_model.commands();
    if (!listops::OutputFolderReady(m_model.convertOutputFolder(), m_dialogs)) {
        m_runRows.clear();
        return;
    }
    if (again) {
        m_runRows.clear();
        m_model.conversionList.retryFailed();
        for (int i = 0; i < m_model.conversionList.rowCount(); ++i)
            if (m_model.conversionList.mark(i) == RowMark::Skipped) {
                m_model.conversionList.setMark(i, RowMark::Waiting);
                m_model.conversionList.setNote(i, QString());
            }
    }
    m_model.setText(PanelField::ConvertNoteText, QString());
    m_started.clear();
    m_tookDownloads = false;
    m_downloadEnd.reset();
    m_nameHold.set(true);
    m_model.clearRunWord();
    resetCursor();
    m_errors.clear();
    prepareSlots();
    m_timer.start();
    // Several at once start at once; one at a time waits for the tick.
    tickSoon();
    states.startCaption = QStringLiteral("Stop");
    m_model.setCommands(states);
    Q_EMIT runBegan();
}

void ConversionQueue::stopRun()
{
    CommandStates states = m_model.commands();
    if (!m_dialogs.ask(tr("Do you want to stop the conversion?"), tr("Stop ?")))
        return;
    // While the question was open the run may have ended and the commands
    // changed: only what is current is written back.
    if (!m_timer.isActive())
        return;
    resetCursor();
    states = m_model.commands();
    states.startCaption = QStringLiteral("Start");
    m_model.setCommands(states);
    m_timer.stop();
    m_runRows.clear();
    m_nameHold.set(false);
    // The running encoders end now (each its own process tree only); their
    // unfinished files go with them, and their rows wait again.
    for (Slot &slot : m_slots) {
        if (slot.busy() && (slot.job->isRunning() || slot.job->outcome() == AVC::Outcome::Running)) {
            slot.stopping = true;
            slot.job->CancelConvert();
        }
    }
    Q_EMIT stopConfirmed();
    const int notDone = m_model.conversionList.notDone();
    Q_EMIT runOver(m_model.conversionList.rowCount() - notDone, 0);
    showErrors();
}

bool ConversionQueue::statusIsIdle() const
{
    const QString status = m_model.text(PanelField::StatusText);
    return status == DoneConverting || status == Dots || status == QLatin1String("Ready");
}

int ConversionQueue::nextRowToStart() const
{
    const JobList &list = m_model.conversionList;
    for (int i = 0; i < list.rowCount(); ++i)
        if (!m_started.contains(list.id(i)) && list.mark(i) != RowMark::Done
            && (m_runRows.isEmpty() || m_runRows.contains(list.id(i))))
            return i;
    return -1;
}

void ConversionQueue::abandon()
{
    m_abandoned = true;
    m_timer.stop();
    m_nameHold.set(false);
    for (const Slot &slot : m_slots)
        slot.job->CancelConvert();
}

QString ConversionQueue::formatOfRow(int row) const
{
    // The format the row shows (a row kept from an earlier start shows the
    // one it was added with); the chooser's where it names none known.
    const QString shown = m_model.conversionList.cell(row, 3);
    return !shown.isEmpty() && presets::find(shown) ? shown : m_model.chooserText();
}

std::optional<Estimate> ConversionQueue::estimateOfRow(const Estimator &estimator, int row) const
{
    const QString file = m_model.conversionList.cell(row, 1);
    const QString format = formatOfRow(row);
    const auto whole = estimator.estimateOf(file, format);
    const Preset *preset = presets::find(format);
    if (!whole || !preset)
        return whole;
    ConversionChoices own = m_model.conversionChoicesOf(row);
    own.loudness = loudnessOf(*preset, own);
    return estimates::forJob(*whole, *preset, own);
}

QString ConversionQueue::loudnessOf(const Preset &preset, const ConversionChoices &own) const
{
    if (!own.loudness.isEmpty())
        return own.loudness;
    // Preferences: even loudness for today's sound formats that name none.
    if (preset.loudness.isEmpty() && preset.group == Preset::Group::Today && !m_model.soundLoudness.isEmpty()
        && (preset.videoEncoding.isEmpty() || preset.videoEncoding == QLatin1String("none"))
        && preset.audioEncoding != QLatin1String("copy") && !preset.soundAsItIs)
        return m_model.soundLoudness;
    return {};
}

void ConversionQueue::Convert()
{
    if (!ConvertFLV(formatOfRow(loadedRow()), m_model.currentLink) && m_model.conversionList.mark(loadedRow()) != RowMark::Skipped) {
        // The job did not start: its row is marked failed so that the run
        // moves on instead of retrying it on every tick.
        failLoadedRow(m_active->outcome() == AVC::Outcome::StartFailed
                          ? tr("The encoder program %1 could not be started.").arg(m_active->encoderPath())
                          : QString());
    }
}

int ConversionQueue::loadedRow() const
{
    const QueueCursor &cursor = m_model.conversionCursor;
    return cursor.selected >= 0 ? cursor.entries.value(cursor.selected).toInt() - 1 : -1;
}

void ConversionQueue::noteError(const QString &reason, const QString &title)
{
    QStringList &titles = m_errors[reason];
    if (!titles.contains(title))
        titles << title;
}

void ConversionQueue::failLoadedRow(const QString &reason)
{
    const int row = loadedRow();
    if (row < 0)
        return;
    m_model.conversionList.setMark(row, RowMark::Failed);
    if (!reason.isEmpty()) {
        m_model.conversionList.setNote(row, reason);
        noteError(reason, m_model.conversionList.cell(row, 0));
    }
}

bool ConversionQueue::ConvertFLV(const QString &FormatType, const QString &SrcPath)
{
    const Preset *preset = presets::find(FormatType);
    if (!preset) {
        m_dialogs.message(tr("Error: %1 is not defined.").arg(FormatType), tr("Not Supported"), DialogButtons::Ok,
                          DialogIcon::Exclamation);
        return false;
    }
    // Each job starts from nothing: what a job that was refused before it
    // started set (such as -c:v / -c:a copy) never reaches the next one.
    m_active->clearJob();
    // Sound as it is: the source's sound decides the container.
    Preset resolved;
    m_remark.clear();
    if (preset->soundAsItIs) {
        const QString codec = m_active->probeAudioCodec(SrcPath);
        bool copied = false;
        resolved = presets::forSource(*preset, codec, &copied);
        preset = &resolved;
        m_remark = copied ? tr("%1 sound, copied as it is").arg(codec.toUpper())
                   : codec.isEmpty() ? tr("no sound found; converting to AAC")
                                     : tr("%1 sound, re-encoded to AAC").arg(codec.toUpper());
    }
    preset->applyTo(*m_active);
    m_active->setSourceFile(SrcPath);
    // The row's own choices: a part, even loudness, a size to fit in (the
    // last for today's video formats only).
    const int row = m_model.conversionList.indexOf(m_runningRow);
    const ConversionChoices own = m_model.conversionChoicesOf(row);
    m_active->setPartStart(own.start);
    m_active->setPartEnd(own.end);
    if (const QString loudness = loudnessOf(*preset, own); !loudness.isEmpty())
        m_active->setLoudness(loudness);
    if (own.targetBytes > 0)
        m_active->setTargetBytes(presets::canFitSize(*preset) ? own.targetBytes : 0);
    m_active->setCopyFitting(m_model.copyFitting);
    // The format is replaced in the title only, never in the folder.
    QString title = m_model.currentTitle;
    title.replace(QLatin1Char('.') + m_model.currentSourceFormat, preset->extension, Qt::CaseSensitive);
    // A name too long for the file system is shortened; the extension
    // stays. A folder typed without its separator is that folder. Two rows
    // of the runs never write one file, the source is never written, and a
    // file that is not the run's is replaced only as the user chose: the
    // later one is numbered ("Title (2).mp4").
    // A file of a dropped folder goes to its own folder under the output
    // folder, made where it is not there yet.
    // A watched folder's file goes to the folder chosen for it.
    QString folder = own.outputFolder.isEmpty() ? Needed::AsFolder(m_model.convertOutputFolder()) : own.outputFolder;
    if (!own.outputFolder.isEmpty())
        QDir().mkpath(folder);
    if (!own.subfolder.isEmpty()) {
        folder += QDir::toNativeSeparators(own.subfolder);
        QDir().mkpath(folder);
    }
    const QString destination = m_model.names.claim(
        QStringLiteral("conversion:%1").arg(m_runningRow),
        [&](int n) { return platform::fitPath(platform::numberedPath(folder + title, n)); }, SrcPath);
    const QString plain = platform::fitPath(folder + title);
    if (destination.isEmpty()) {
        // Asked about a file of that name, the user chose to skip this one:
        // passed over, no failure.
        m_model.conversionList.setNote(row, listops::SkippedReason(QFileInfo(plain).fileName()));
        m_model.conversionList.setMark(row, RowMark::Skipped);
        return false;
    }
    m_active->setDestFile(destination);
    // A name that was free stays another program's if it writes there
    // meanwhile: the output then takes the next free one.
    m_active->setKeepExisting(!QFileInfo::exists(destination));
    // A part copied as it is starts at the keyframe before its start: the
    // row, the panel's "To:" line and History say so.
    const bool copiedPart = !own.start.isEmpty() && preset->videoEncoding == QLatin1String("copy");
    const QString keyframe = copiedPart ? tr("copied from the keyframe at or before the start") : QString();
    QString note = destination == plain ? QString()
                                        : tr("Saved as %1 (%2 was taken)").arg(QFileInfo(destination).fileName(), QFileInfo(plain).fileName());
    if (QFileInfo::exists(destination))
        note = tr("Replaces the earlier %1").arg(QFileInfo(destination).fileName());
    if (copiedPart)
        note = note.isEmpty() ? keyframe : note + QLatin1Char('\n') + keyframe;
    m_model.conversionList.setNote(row, note);
    m_destination = destination;
    // History names the row's own choices beside the format.
    QString ownText = conversionchoices::describe(own);
    if (copiedPart)
        ownText += QStringLiteral(", ") + keyframe;
    Job job = m_model.conversionList.job(row);
    job.written = destination;
    job.started = QDateTime::currentDateTime();
    job.sourceStamp = platform::stampOf(SrcPath);
    job.convertedWith = ownText.isEmpty() ? FormatType : FormatType + QStringLiteral(" (") + ownText + QLatin1Char(')');
    m_model.conversionList.setJob(row, job);
    m_model.conversionList.setProgress(row, QString());
    m_active->ConvertMedia(true);
    if (m_active->outcome() != AVC::Outcome::Running)
        return false;
    Q_EMIT jobStarted();
    return true;
}

void ConversionQueue::pickOutputFormat(const QString &name)
{
    m_model.setChooserText(name);
    m_model.pendingOutputFormat = name;
    JobList &list = m_model.conversionList;
    for (int i = 0; i < list.rowCount(); ++i) {
        list.setSelected(i);
        list.setCell(i, 3, name);
    }
}

void ConversionQueue::stepAnimation()
{
    static const struct
    {
        const char *status;
        int bar;
    } steps[4] = {{"Please wait", 40}, {"Please wait", 10}, {"Converting", 20}, {"Converting", 30}};
    const int step = (convertStep >= 0 && convertStep < 4) ? convertStep : 0;
    m_model.setText(PanelField::StatusText, QString::fromLatin1(steps[step].status));
    m_model.setConvertProgressBar(steps[step].bar);
    convertStep = (step + 1) % 4;
}

bool ConversionQueue::showShare(const AVC &job)
{
    // Where the encoder tells how far it is, the bar shows that share and
    // the status stays "Converting"; the animation is for jobs of unknown
    // length.
    const AVC::Progress p = job.progress();
    const int percent = percentDone(p.seconds, p.duration);
    if (percent < 0)
        return false;
    m_model.setText(PanelField::StatusText, QStringLiteral("Converting"));
    m_model.setConvertProgressBar(int(std::lround(percent * m_model.convertProgressMax() / 100.0)));
    return true;
}

void ConversionQueue::onConverting()
{
    onSlotConverting(0);
}

void ConversionQueue::showJobTexts(const AVC &job, const QString &from, const QString &remark, const QString &format)
{
    m_model.setText(PanelField::ConvertFromText, from);
    // Once the encoder has said what it does with each stream, the panel
    // says it after the format.
    QString to = !remark.isEmpty() ? remark : format.isEmpty() ? m_model.chooserText() : format;
    if (job.streamsReport() != m_streamsReport) {
        m_streamsReport = job.streamsReport();
        m_streamsWords = reasons::describeStreams(m_streamsReport);
    }
    if (!m_streamsWords.isEmpty() && remark.isEmpty())
        to += QStringLiteral(": ") + m_streamsWords;
    m_model.setText(PanelField::ConvertToText, to);
    const AVC::Progress p = job.progress();
    m_model.setText(PanelField::ConvertFiguresText, describeProgress(p.seconds, p.duration, p.speed, p.size, p.elapsedMs));
}

void ConversionQueue::showJobInPanel(const AVC &job, int row, const QString &remark)
{
    // The animation of one Converting, at the pace of one job's polls
    // however many jobs report, and the texts of this job's row.
    if (!showShare(job) && (!m_panelPace.isValid() || m_panelPace.elapsed() >= 300)) {
        m_panelPace.start();
        stepAnimation();
    }
    const JobList &list = m_model.conversionList;
    m_model.setText(PanelField::ConvertTitleText, list.cell(row, 0));
    showJobTexts(job, list.cell(row, 2), remark, list.job(row).convertedWith);
}

void ConversionQueue::showDoneConverting()
{
    m_model.setText(PanelField::StatusText, DoneConverting);
    convertStep = 0;
    m_model.setConvertProgressBar(m_model.convertProgressMax());
    m_model.setText(PanelField::ConvertFromText, Dots);
    m_model.setText(PanelField::ConvertToText, Dots);
    m_model.setText(PanelField::ConvertTitleText, Dots);
    m_model.setText(PanelField::ConvertFiguresText, QString());
}

void ConversionQueue::onComplete()
{
    onSlotComplete(0);
}

QString ConversionQueue::failureOf(const AVC &job, const QString &destination) const
{
    // The encoder writes under a temporary name of ours; the user reads the
    // name of the file that was asked for. Its own lines stay in the row's
    // tip; the row, the panel and the end message show the plain sentence.
    const QString output = reasons::encoderLines(job.outputTail(), destination);
    const QString plain = reasons::plain(output, job.runningSource(), destination);
    auto withOutput = [&output](const QString &what) { return output.isEmpty() ? what : output + QLatin1Char('\n') + what; };
    if (job.outcome() == AVC::Outcome::Crashed)
        return withOutput(tr("The encoder stopped before it had finished."));
    if (job.exitCode() != 0)
        return output.isEmpty() ? tr("The encoder failed (exit code %1).").arg(job.exitCode()) : reasons::note(output, plain);
    if (!QFileInfo(destination).isFile())
        return withOutput(tr("The encoder wrote no file."));
    return {};
}

void ConversionQueue::onErrorEvent(const QString &ErrorMessage)
{
    // The run moves on (the row is marked failed by Convert); the text is
    // shown once at the end of the run, with the rows it hit.
    if (m_timer.isActive() || m_inTick) {
        const int row = loadedRow();
        noteError(ErrorMessage, row >= 0 ? m_model.conversionList.cell(row, 0) : m_model.currentTitle);
        m_model.conversionList.setNote(row, ErrorMessage);
        m_model.setText(PanelField::ConvertNoteText, ErrorMessage);
    } else {
        m_dialogs.message(ErrorMessage, MainModel::Title, DialogButtons::Ok, DialogIcon::Exclamation);
    }
}

void ConversionQueue::addDownloaded(int row)
{
    const JobList &downloads = m_model.downloadList;
    // The job goes on to its convert step: its choices and what its fetch
    // step made of it go with it, in a row of the conversion list.
    const Job &fetched = downloads.job(row);
    const auto jobOfFile = [&](const QString &file) {
        Job job = fetched;
        job.source = file;
        job.pieces.clear();
        job.written.clear();
        job.convertedWith.clear();
        job.started = QDateTime();
        job.fromDownload = true;
        return job;
    };
    // The video's real format: ".flv" from the 2008 site, or what yt-dlp
    // saved (".mp4", ".webm", ...).
    const QString path = downloads.cell(row, 2);
    // A video cut into its chapters goes on as its pieces, which keep their
    // folder under the output folder.
    if (!fetched.pieces.isEmpty()) {
        for (const QString &piece : fetched.pieces) {
            const QFileInfo file(piece);
            m_model.pendingTitle = file.fileName();
            m_model.pendingLink = piece;
            m_model.pendingSourceFormat = file.suffix();
            Job job = jobOfFile(piece);
            job.convert.subfolder = file.dir().dirName() + QLatin1Char('/');
            listops::Add(m_model, job);
        }
        return;
    }
    QString format = QFileInfo(path).suffix();
    if (format.isEmpty())
        format = QStringLiteral("flv");
    m_model.pendingTitle = downloads.cell(row, 1) + QLatin1Char('.') + format;
    m_model.pendingLink = path;
    m_model.pendingSourceFormat = format;
    listops::Add(m_model, jobOfFile(path));
}

void ConversionQueue::takeDownload(int row)
{
    JobList &downloads = m_model.downloadList;
    if (row < 0 || row >= downloads.rowCount() || downloads.mark(row) != RowMark::Done)
        return;
    const QList<quint64> added = rowsAddedBy([&] { addDownloaded(row); });
    downloads.removeAt(row);
    // The run that goes on takes the row; otherwise one starts for it.
    // Either way it ends only with the download run.
    startFor(added);
    if (isRunning())
        m_tookDownloads = true;
}

QList<quint64> ConversionQueue::rowsAddedBy(const std::function<void()> &add)
{
    const JobList &list = m_model.conversionList;
    QSet<quint64> before;
    for (int i = 0; i < list.rowCount(); ++i)
        before.insert(list.id(i));
    add();
    QList<quint64> added;
    for (int i = 0; i < list.rowCount(); ++i)
        if (!before.contains(list.id(i)))
            added << list.id(i);
    return added;
}

bool ConversionQueue::waitsForDownloads() const
{
    return m_tookDownloads && downloadsGoOn && downloadsGoOn();
}

void ConversionQueue::downloadsEnded(const DownloadEnd &end)
{
    m_downloadEnd = end;
    tickSoon();
}

void ConversionQueue::AddToConvert()
{
    // Only entries whose download completed move; the others stay in the
    // download list with their addresses.
    JobList &downloads = m_model.downloadList;
    QList<int> completed;
    for (int i = 0; i < downloads.rowCount(); ++i)
        if (downloads.mark(i) == RowMark::Done)
            completed << i;
    if (completed.isEmpty() && downloads.rowCount() == 0) {
        m_dialogs.inform(tr(NoSourceText), MainModel::Title);
        return;
    }
    if (completed.isEmpty()) {
        // Rows that wait or failed: say which, rather than that the list is empty.
        QStringList waiting;
        for (int i = 0; i < downloads.rowCount(); ++i)
            waiting << downloads.cell(i, 0);
        m_dialogs.inform(tr("These videos are not downloaded yet; press Download first:\n%1").arg(listops::AtMostTwenty(waiting)),
                         MainModel::Title);
        return;
    }
    const QList<quint64> added = rowsAddedBy([&] {
        for (int i : completed)
            addDownloaded(i);
    });
    for (auto it = completed.crbegin(); it != completed.crend(); ++it)
        downloads.removeAt(*it);
    m_model.switchMode(Mode::Conversion);
    if (m_model.optionYes(0)) {
        waitSeconds(1);
        if (m_abandoned)
            return; // the program ended during the wait
        // A run of these rows (the Start of old where one goes already).
        if (isRunning())
            pressStartStop();
        else
            startFor(added);
    }
}
