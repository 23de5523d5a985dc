#pragma once
// The video transfer: downloads the video file into the download folder as
// title + ".flv" while the download list row and panel follow the bytes.

#include <QString>

#include <functional>

class Dialogs;
class InetTransfer;
class JobList;
class MainModel;

namespace videotransfer {

// The title as a file's base name: "/", "\", "*", ":", "?", "<", ">",
// "|" and control characters each become a blank, and so do leading dots.
QString CleanTitle(const QString &title);
// The first of `candidates` that, cleaned, names a file: not empty (and,
// with `noBlanks`, not only blanks either); "video" where none does.
QString FirstFileTitle(const QStringList &candidates, bool noBlanks);
// The last part of the path of `address` ("watch" of ".../watch?v=1");
// empty where it has none.
QString AddressTail(const QString &address);
// The size in thousands of bytes in the user's locale, then " Kb".
QString SizeText(qint64 size);
// 100 / size * saved, rounded half to even.
qint16 Percent(qint64 size, qint64 saved);
// The title a download of `address` takes, and in `path` its file: the
// download folder (typed with or without its separator) + title +
// `dotExtension`, the title cleaned (FirstFileTitle, the address's last
// path part standing in where it is empty), shortened so that the
// name fits, and numbered
// "Title (2)", "Title (3)", ... where another row of the list writes that
// file already, where another download or conversion of the run holds the
// name, or where a file of that name exists (unless the user chose to
// replace such files, or says so when asked). The name is held for
// `address` until the runs end. `path` is left empty where the user, asked,
// chose to skip the download (listops::SkippedReason says why), and where
// the file would not lie in the download folder itself: then `refused`
// says why.
QString RowName(MainModel &model, const QString &address, const QString &title, const QString &dotExtension,
                QString *path, QString *refused = nullptr);
// Puts the finished download `from` in place as `*path`: over a file of
// that name only where `replace` (it was there when the name was chosen and
// the user chose to replace it); a file that appeared there meanwhile keeps
// its name and the download takes the next free one, which `*path` and the
// rows of `address` then name, with a note. The reason of a failure, empty
// on success.
QString PlaceDownload(MainModel &model, const QString &address, const QString &from, QString *path, bool replace);
// Whether `path` names a file of `folder` itself (not of a folder above,
// beside or below it).
bool LiesIn(const QString &path, const QString &folder);
// The share of `size` that `saved` is, in percent from 0 to 100, rounded
// half to even (1 of 8 is 12); 0 for an unknown size.
int PercentOf(qint64 saved, qint64 size);
// The download panel's size, saved, remaining and percent texts for
// `saved` of `size` bytes (a size beyond 2 GB shows as 2 GB).
void ShowFigures(MainModel &model, qint64 saved, qint64 size);
// A hidden file beside `path`, short and of this process alone, that takes
// the bytes until they are complete.
QString TemporaryFor(const QString &path);

// The body's size from a Content-Length header; throws TransferError when
// the server sent none or one that cannot be used.
qint64 ContentLength(const QString &header);
// Why a body that ended early failed: "The connection closed after GOT of
// SIZE bytes." and the transfer's own reason, if any.
QString ClosedEarly(qint64 got, qint64 size, const QString &why);

// Downloads `link` as the download folder + cleaned title + ".flv". The
// title is cleaned in place. On failure the user has been told why, the rows
// of the entry carry the failed mark, and no file of the final name was
// touched. `repaint` is called at least ten times a second while the body
// arrives, so the panel can be shown without running the event loop.
bool DownloadFlv(MainModel &model, Dialogs &dialogs, InetTransfer &transfer, const QString &link, QString &title,
                 const std::function<void()> &repaint = {});

} // namespace videotransfer
