#include "download/earlier.h"

#include "shell/history.h"
#include "shell/joblist.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>

#include <memory>

namespace earlier {

Lookup fromHistory(History &history)
{
    // Also what a terminal run downloaded meanwhile: looked for once a
    // second at most, not for each row of a list.
    auto lookedAt = std::make_shared<QElapsedTimer>();
    return [&history, lookedAt](const QString &address) -> std::optional<Found> {
        if (!lookedAt->isValid() || lookedAt->hasExpired(1000)) {
            history.catchUp();
            lookedAt->start();
        }
        if (const HistoryEntry *e = history.lastDownload(address))
            return Found{e->when, e->output};
        return std::nullopt;
    };
}

QString text(const Found &found)
{
    // Without a valid date the file is left out as well, even where it is known.
    if (!found.when.isValid())
        return QCoreApplication::translate("Earlier", "Downloaded before");
    const QDate day = found.when.date();
    // The day as the language writes it ("12 Dec", "12. Dez."), with the
    // year where it is not this one.
    const QString date = QLocale().toString(day, day.year() == QDate::currentDate().year()
                                                     ? QCoreApplication::translate("Earlier", "d MMM", "a date of this year")
                                                     : QCoreApplication::translate("Earlier", "d MMM yyyy", "a date of another year"));
    if (found.file.isEmpty())
        return QCoreApplication::translate("Earlier", "Downloaded on %1").arg(date);
    // The home folder as "~", as a terminal shows it.
    QString where = QDir::toNativeSeparators(found.file);
    const QString home = QDir::toNativeSeparators(QDir::homePath());
    // The separator belongs to the test: with the home folder /home/me, the path /home/media/x.mp4
    // must not become ~dia/x.mp4.
    if (where.startsWith(home + QDir::separator()))
        where = QLatin1Char('~') + where.mid(home.size());
    return QCoreApplication::translate("Earlier", "Downloaded on %1 to %2").arg(date, where);
}

void note(JobList &list, const Lookup &lookup)
{
    if (!lookup)
        return;
    for (int i = 0; i < list.rowCount(); ++i) {
        const bool passedOver = list.mark(i) == RowMark::Skipped;
        if ((list.mark(i) != RowMark::Waiting && !passedOver) || list.job(i).again)
            continue;
        const std::optional<Found> found = lookup(list.cell(i, 0));
        if (!found)
            continue;
        Job job = list.job(i);
        job.earlier = true;
        job.earlierOn = found->when;
        job.earlierFile = found->file;
        list.setJob(i, job);
        // A row without a title yet shows the one its file was saved under.
        if (list.cell(i, 1).isEmpty() && !found->file.isEmpty())
            list.setCell(i, 1, QFileInfo(found->file).completeBaseName());
        // Said where a waiting row shows nothing else yet.
        if (!passedOver && (list.cell(i, 2).isEmpty() || list.cell(i, 2) == text(*found)))
            list.setCell(i, 2, text(*found));
    }
}

int skip(JobList &list)
{
    int count = 0;
    for (int i = 0; i < list.rowCount(); ++i) {
        const Job &job = list.job(i);
        if (list.mark(i) == RowMark::Waiting && job.earlier && !job.again)
            skipRow(list, i);
        // Rows marked by an earlier call count too, so a second call gives the same number and not
        // 0.
        count += list.mark(i) == RowMark::Skipped ? 1 : 0;
    }
    return count;
}

void skipRow(JobList &list, int row)
{
    const Job &job = list.job(row);
    const QString said = text({job.earlierOn, job.earlierFile});
    list.setCell(row, 2, said);
    list.setNote(row, said);
    list.setMark(row, RowMark::Skipped);
}

QString skippedLines(const JobList &list)
{
    QStringList lines;
    for (int i = 0; i < list.rowCount(); ++i) {
        if (list.mark(i) != RowMark::Skipped)
            continue;
        const QString title = list.cell(i, 1).isEmpty() ? list.cell(i, 0) : list.cell(i, 1);
        lines << title + QStringLiteral(": ") + list.note(i);
    }
    if (lines.isEmpty())
        return {};
    return QCoreApplication::translate("Earlier", "Passed over, downloaded before:") + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}

void again(JobList &list, int row)
{
    Job job = list.job(row);
    job.again = true;
    list.setJob(row, job);
    // Only a Skipped row goes back to Waiting; a row with another mark keeps it, though its note
    // and third cell are cleared all the same.
    if (list.mark(row) == RowMark::Skipped)
        list.setMark(row, RowMark::Waiting);
    list.setNote(row, {});
    list.setCell(row, 2, QString());
}

} // namespace earlier
