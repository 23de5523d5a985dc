#include "app/terminaldownload.h"

#include "convert/conversionqueue.h"
#include "convert/presets.h"
#include "download/downloadqueue.h"
#include "shell/leftovers.h"
#include "shell/mainmodel.h"

#include <QCoreApplication>
#include <QDir>

namespace terminaldownload {

int download(const Run &run, const QList<followrun::Group> &groups, bool following, QSet<QString> *fetched)
{
    run.model.switchMode(Mode::Download);
    JobList &addresses = run.model.downloadList;
    int failed = 0;
    QObject scope; // what is told below is told during these runs only
    QSet<quint64> downloaded;
    // A download of which only the sound is wanted, converted to a sound
    // format, leaves the sound file alone: it is named once converted.
    const Preset *convertedTo = presets::find(run.format);
    const bool soundKeptAlone = convertedTo && (convertedTo->videoEncoding.isEmpty() || convertedTo->videoEncoding == QLatin1String("none"));
    QObject::connect(&addresses, &JobList::rowRewritten, &scope, [&run, &addresses, &downloaded, soundKeptAlone](int row) {
        if (addresses.mark(row) == RowMark::Done && !addresses.cell(row, 2).isEmpty()
            && !downloaded.contains(addresses.id(row))) {
            downloaded.insert(addresses.id(row));
            if (soundKeptAlone && addresses.job(row).soundOnly)
                return;
            // A video cut into its chapters: each piece.
            const QStringList pieces = addresses.job(row).pieces;
            for (const QString &file : pieces.isEmpty() ? QStringList{addresses.cell(row, 2)} : pieces)
                run.say(QCoreApplication::translate("main", "downloaded: %1").arg(QDir::toNativeSeparators(file)));
        }
    });
    // The videos downloaded (or passed over as downloaded before) count
    // as seen by their followed address.
    QObject::connect(&addresses, &JobList::rowRewritten, &scope, [&addresses, fetched](int row) {
        if (addresses.mark(row) == RowMark::Done || addresses.mark(row) == RowMark::Skipped)
            fetched->insert(addresses.cell(row, 0));
    });
    for (const followrun::Group &group : std::as_const(groups)) {
        const QString groupFolder = group.folder.isEmpty() ? run.folder : group.folder;
        const QString groupFormat = following ? group.format : run.format;
        run.model.setDownloadOutputFolder(groupFolder);
        run.model.setConvertOutputFolder(groupFolder);
        run.model.setOption(0, !groupFormat.isEmpty(), groupFormat.isEmpty());
        if (!groupFormat.isEmpty())
            run.queue.pickOutputFormat(groupFormat);
        run.record.addFolder(groupFolder);
        const QStringList given = followrun::addRows(run.model, group);
        // Several at once, no address is read before the run: each
        // download reads its page itself, and the pages of today go to
        // yt-dlp a share of them to each slot, one start of yt-dlp for
        // many videos; an address that is a list becomes its videos' rows
        // when its download finds it so. One at a time (the path of old)
        // and --no-playlist read the addresses first, by one yt-dlp, and
        // each download loads what was read.
        if (run.atOnce > 1 && !run.noPlaylist)
            run.downloads.expandsLists = true;
        else
            run.downloads.addressesAdded(given, false, run.noPlaylist);
        run.downloads.pressDownloadStop();
        run.waitWhile([&] { return run.downloads.isRunning() || run.queue.isRunning(); });
        for (int i = 0; i < addresses.rowCount(); ++i) {
            if (addresses.mark(i) == RowMark::Skipped)
                run.say(QCoreApplication::translate("main", "skipped: %1 (%2)").arg(addresses.cell(i, 0), addresses.note(i)));
            else if (addresses.mark(i) != RowMark::Done)
                ++failed;
        }
        addresses.clear();
    }
    return failed;
}

} // namespace terminaldownload
