#pragma once
// The page step: reads a video's watch page and takes its title and the
// values that the site's get_video endpoint needs.

#include <QString>

#include <functional>

class Dialogs;
class InetTransfer;
class MainModel;

namespace pagestep {

// The first capture group of the first match, or the empty text.
QString FirstSubmatch(const QString &text, const QString &pattern);
// The title after "YouTube - " in the title element, or the empty text.
QString FindVideoName(const QString &page);
// "video_id=" + id + "&t=" + token, or the empty text without a video id.
QString GetVideoId(const QString &page);
// The text of an HTML title with its character references ("&amp;",
// "&#233;", "&#xE9;") decoded; a reference it does not know stays as it is.
QString DecodeCharacterReferences(const QString &text);
// The address of the get_video endpoint on the video site.
QString GetVideoEndpoint();

// What a watch page gives: the decoded title and the get_video link; where a
// value is missing, `reason` (for the row) and `message` (for the user, with
// %1 for the address) say which.
struct PageValues
{
    QString title;
    QString link;
    QString reason;
    QString message;
};
PageValues ReadPage(const QString &page);

// Fetches the page at `address` and sets the model's videoTitle and
// videoLink. On failure the user has been told why and false is returned.
// `takeOver` is asked when the page came but holds no video title or id (a
// page of today's web): it returns the empty text when another back end
// takes the entry over (false is returned, nothing is said), otherwise a
// line to add to the message.
bool GetVideoFile(MainModel &model, Dialogs &dialogs, InetTransfer &fetcher, const QString &address,
                  const std::function<QString()> &takeOver = {});

} // namespace pagestep
