// The end of a conversion run and of its rows: the marks, what became of
// each stream, the one message, the status line's word, the rows that leave
// the list.

#include "convert/conversionqueue.h"

#include "convert/avc.h"
#include "convert/conversionchoices.h"
#include "platform/files.h"
#include "shell/dialogs.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"
#include "shell/needed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

void ConversionQueue::endRun()
{
    m_timer.stop();
    CommandStates states = m_model.commands();
    states.startCaption = QStringLiteral("Start");
    m_model.setCommands(states);

    JobList &list = m_model.conversionList;
    // Only the rows this run started count: a row that failed in an
    // earlier run and waits for the user's Start is not this run's. A row
    // skipped at the question about its name is neither done nor failed,
    // as a download passed over is not.
    const auto ofRun = [this, &list](int row) { return m_started.contains(list.id(row)); };
    int failed = 0, skipped = 0, done = 0;
    QStringList skippedLines;
    for (int i = 0; i < list.rowCount(); ++i) {
        if (!ofRun(i))
            continue;
        if (list.mark(i) == RowMark::Skipped) {
            ++skipped;
            skippedLines << list.cell(i, 0) + QStringLiteral(": ") + list.note(i);
        } else if (list.mark(i) == RowMark::Done) {
            ++done;
        } else {
            ++failed;
        }
    }
    const QString skippedText = skippedLines.isEmpty() ? QString() : QStringLiteral("\n\n") + skippedLines.join(QLatin1Char('\n'));
    // The run is over now, whatever the message below waits for.
    Q_EMIT runOver(done, failed);
    // One message for the run: what failed and why (the rows hold the
    // reasons, those of jobs that could not start among them), whatever the
    // option says; the success message as the option says.
    m_errors.clear();
    // Every file the run wrote is named, with a free name or a file replaced.
    QStringList writtenFiles, writtenNotes;
    for (int i = 0; i < list.rowCount(); ++i)
        if (list.mark(i) == RowMark::Done && !list.job(i).written.isEmpty()) {
            writtenFiles << list.job(i).written;
            const QString first = list.note(i).section(QLatin1Char('\n'), 0, 0).trimmed();
            const QString words = list.job(i).convertedWords();
            // A note the words already tell (a damaged source) is said once.
            writtenNotes << (first.isEmpty() || words.contains(first) ? words : words.isEmpty() ? first : first + QStringLiteral("; ") + words);
        }
    // Where the run's files went: the output folder, or the one folder all
    // of them went to in its place (a watched folder's own).
    QString runFolder = Needed::AsFolder(m_model.convertOutputFolder());
    {
        QSet<QString> bases;
        for (int i = 0; i < list.rowCount(); ++i)
            if (list.mark(i) == RowMark::Done && !list.job(i).written.isEmpty())
                bases.insert(list.job(i).convert.outputFolder.isEmpty() ? runFolder : list.job(i).convert.outputFolder);
        if (bases.size() == 1)
            runFolder = *bases.cbegin();
    }
    const QString folder = QStringLiteral("(") + runFolder + QStringLiteral(")");
    // With the downloads that handed this run its rows: one message for
    // both, the downloads' failures first.
    QStringList failures;
    if (m_downloadEnd && !m_downloadEnd->failures.isEmpty())
        failures << m_downloadEnd->failures;
    // Conversions failed where the downloads did not: the message says what
    // became of the downloads too (saved, passed over) before them.
    else if (m_downloadEnd && failed > 0 && !m_downloadEnd->success.isEmpty())
        failures << m_downloadEnd->success;
    if (failed > 0)
        failures << listops::FailureSummary(failed, done + failed + skipped, tr("files could not be converted"), folder)
                + QStringLiteral("\n\n") + listops::FailureLines(list, [&list](int row) { return list.cell(row, 0); }, ofRun);
    const QString written = listops::WrittenLines(writtenFiles, writtenNotes);
    if (!failures.isEmpty())
        m_dialogs.inform(failures.join(QStringLiteral("\n\n")) + (written.isEmpty() ? QString() : QStringLiteral("\n\n") + written)
                             + skippedText,
                         MainModel::Title);
    else if (m_model.optionYes(1))
        m_dialogs.inform((m_downloadEnd ? m_downloadEnd->success + QLatin1Char('\n') : QString())
                             + tr("Successfully Extract Audio and Saved to %1").arg(folder)
                             + (written.isEmpty() ? QString() : QStringLiteral("\n\n") + written) + skippedText,
                         MainModel::Title);
    for (const Slot &slot : m_slots)
        slot.job->CancelConvert();
    // The status line keeps a word on what was written, also where no
    // message says it: how many files, where, and a name that was taken.
    if (done > 0) {
        // Every file replaced is named (and the first other name taken).
        const QString replacing = tr("Replaces the earlier %1").section(QLatin1String("%1"), 0, 0);
        QStringList replaced;
        QString renamed;
        for (int i = 0; i < list.rowCount(); ++i) {
            const QString first = list.note(i).section(QLatin1Char('\n'), 0, 0);
            if (list.mark(i) != RowMark::Done || first.isEmpty())
                continue;
            if (first.startsWith(replacing))
                replaced << first.mid(replacing.size());
            else if (renamed.isEmpty())
                renamed = first;
        }
        if (!replaced.isEmpty())
            renamed = (renamed.isEmpty() ? QString() : renamed + QStringLiteral("; "))
                + tr("Replaces the earlier %1").arg(replaced.join(QStringLiteral(", ")));
        const QString where = QDir::toNativeSeparators(runFolder);
        QString word = done == 1 && !writtenFiles.isEmpty()
            ? tr("%1 converted to %2").arg(QFileInfo(writtenFiles.first()).fileName(), where)
            : done == 1 ? tr("1 file converted to %1").arg(where) : tr("%1 files converted to %2").arg(done).arg(where);
        if (failed > 0)
            word += QStringLiteral("; ") + tr("%1 failed").arg(failed);
        if (skipped > 0)
            word += QStringLiteral("; ") + tr("%1 skipped").arg(skipped);
        if (!renamed.isEmpty())
            word += QStringLiteral("; ") + renamed;
        m_model.setRunWord(word, runFolder);
    } else if (failed > 0) {
        m_model.setRunWord(failed == 1 ? tr("Nothing was converted: 1 file failed") : tr("Nothing was converted: %1 files failed").arg(failed),
                           QString());
    } else if (skipped > 0) {
        m_model.setRunWord(skipped == 1 ? tr("Nothing was converted: 1 file skipped") : tr("Nothing was converted: %1 files skipped").arg(skipped),
                           QString());
    }
    // Converted rows leave the list; the others stay, with their reasons,
    // for another Start.
    for (int i = list.rowCount() - 1; i >= 0; --i)
        if (list.mark(i) == RowMark::Done)
            list.removeAt(i);
    m_model.setText(PanelField::ConvertPositionText, QStringLiteral("0"));
    m_model.setText(PanelField::ConvertCountText, QStringLiteral("0"));
    // Nothing was converted: the panel does not say "Done converting".
    if (done == 0 && m_model.text(PanelField::StatusText) == QLatin1String("Done converting")) {
        m_model.setText(PanelField::StatusText, QStringLiteral("Ready"));
        m_model.setConvertProgressBar(0);
    }
    // A row's reason stays with its row; the panel's line goes with the run.
    m_model.setText(PanelField::ConvertNoteText, QString());
    if (m_model.optionYes(2))
        Needed::OpenAddress(runFolder, m_launcher);
    m_nameHold.set(false);
    m_runRows.clear();
    Q_EMIT runEnded(done, failed);
}

QString ConversionQueue::replaceOriginal(const QString &source, const Job &job)
{
    // Only after a file that lasts as long as its source (a second either
    // way): the source goes to the desktop's trash, where it can be
    // restored; it is never deleted. Only the file that was converted: one
    // written to or put in its place meanwhile stays, and a part never
    // replaces its whole.
    const QString &written = job.written;
    const QFileInfo original(source);
    if (written.isEmpty() || !original.isFile() || original.isSymLink() || QFileInfo(written) == original)
        return tr("the original was kept: there is no file apart from it");
    if (!job.convert.start.isEmpty() || !job.convert.end.isEmpty())
        return tr("the original was kept: only a part of it was converted");
    if (job.sourceStamp.isEmpty() || platform::stampOf(source) != job.sourceStamp)
        return tr("the original was kept: it changed while it was converted");
    const double was = conversionchoices::lengthOf(source);
    const double now = conversionchoices::lengthOf(written);
    if (was <= 0 || now <= 0)
        return tr("the original was kept: the length of %1 could not be read")
            .arg(QDir::toNativeSeparators(was <= 0 ? source : written));
    if (qAbs(was - now) > 1.0)
        return tr("the original was kept: the new file lasts %1, the original %2")
            .arg(clockText(qint64(now + 0.5)), clockText(qint64(was + 0.5)));
    QString inTrash;
    if (!QFile::moveToTrash(source, &inTrash))
        return tr("the original was kept: it could not be moved to the trash");
    return tr("the original went to the trash");
}

void ConversionQueue::keepDownloadAsItIs(int row, const QString &streams)
{
    // A download that already is the chosen format came out as a copy of
    // itself beside itself ("Clip (2).mp4"): the copy goes, the download
    // stays as the row's file, and the row says so.
    JobList &list = m_model.conversionList;
    if (row < 0 || row >= list.rowCount())
        return;
    Job job = list.job(row);
    const QFileInfo source(list.cell(row, 1));
    const QFileInfo written(job.written);
    const QStringList entries = streams.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Every picture and sound stream copied ("video=copied audio=copied").
    const bool allCopied = !entries.isEmpty() && std::all_of(entries.cbegin(), entries.cend(), [](const QString &entry) {
        const bool stream = entry.startsWith(QLatin1String("video=")) || entry.startsWith(QLatin1String("audio="));
        return !stream || entry.section(QLatin1Char('='), 1).startsWith(QLatin1String("copied"));
    });
    const ConversionChoices &own = job.convert;
    if (!job.fromDownload || !allCopied || !own.start.isEmpty() || !own.end.isEmpty() || !own.loudness.isEmpty() || own.targetBytes > 0
        || written.absolutePath() != source.absolutePath() || written.suffix().compare(source.suffix(), Qt::CaseInsensitive) != 0
        || written == source || !source.isFile() || !QFile::remove(written.absoluteFilePath()))
        return;
    job.written = source.absoluteFilePath();
    list.setJob(row, job);
    list.setNote(row, tr("Already %1: the download was kept as it is, with no copy beside it.")
                          .arg(job.convertedWith.isEmpty() ? list.cell(row, 3) : job.convertedWith));
}

void ConversionQueue::showErrors()
{
    for (auto it = m_errors.cbegin(); it != m_errors.cend(); ++it)
        m_dialogs.message(it.key() + QStringLiteral("\n(") + it.value().join(QStringLiteral(", ")) + QStringLiteral(")"),
                          MainModel::Title, DialogButtons::Ok, DialogIcon::Exclamation);
    m_errors.clear();
}

void ConversionQueue::finishRow(int row, const QString &failure, const QString &streams)
{
    JobList &list = m_model.conversionList;
    // What became of each stream, and of a source to be replaced: in the
    // row, its tip, the end message and History (which reads the job when
    // the mark changes).
    if (failure.isEmpty()) {
        Job job = list.job(row);
        if (!streams.isEmpty())
            job.streams = streams;
        const QString &own = job.convert.replaceOriginal;
        if (own == QLatin1String("yes") || (own.isEmpty() && m_model.replaceOriginals))
            job.original = replaceOriginal(list.cell(row, 1), job);
        list.setJob(row, job);
    }
    list.setMark(row, failure.isEmpty() ? RowMark::Done : RowMark::Failed);
    if (!failure.isEmpty()) {
        list.setNote(row, failure);
        return;
    }
    // A done row keeps its note: the name it was saved under. A download of
    // which the sound alone was asked for, converted to a sound format,
    // leaves the sound file, not the video beside it.
    const QString source = list.cell(row, 1);
    if (!list.job(row).soundOnly)
        return;
    static const QStringList sound{QStringLiteral(".mp3"), QStringLiteral(".wav"), QStringLiteral(".m4a"), QStringLiteral(".aac"),
                                   QStringLiteral(".ogg"), QStringLiteral(".opus"), QStringLiteral(".flac"), QStringLiteral(".wma"),
                                   QStringLiteral(".ac3"), QStringLiteral(".mp2"), QStringLiteral(".aiff"), QStringLiteral(".aif")};
    const QString written = list.job(row).written;
    if (!sound.contains(QFileInfo(written).suffix().prepend(QLatin1Char('.')).toLower()) || written == source)
        return;
    if (!QFile::remove(source))
        return;
    // The download's row names what is there now: the sound, not the video
    // it came from.
    JobList &downloads = m_model.downloadList;
    for (int i = 0; i < downloads.rowCount(); ++i)
        if (downloads.cell(i, 2) == source) {
            downloads.setCell(i, 2, written);
            downloads.setNote(i, tr("Only the sound was kept: %1 (the video was removed once its sound was taken).")
                                     .arg(QDir::toNativeSeparators(written)));
        }
}
