#pragma once
// Downloads made before: what History (or the download archive) knows of an
// address is said in its row when it is added, and a run passes such rows
// over (marked Skipped) unless the user asked for them again or turned that
// off (Preferences, page Downloads: "Skip what was downloaded before").

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class History;
class JobList;

namespace earlier {

struct Found
{
    QDateTime when; // invalid where only the archive knows it
    QString file;   // empty where unknown
};
// What is known of an earlier download of an address.
using Lookup = std::function<std::optional<Found>(const QString &address)>;

// What `history` knows (its newest done download of an address, also one
// another program entered meanwhile); it must outlive the lookup.
Lookup fromHistory(History &history);

// "Downloaded on 12 Dec to ~/Videos/Clip.mp4", "Downloaded before".
QString text(const Found &found);

// The waiting rows of `list` that `lookup` knows (and that were not asked
// for again) take what it knows: in their job, and said in their third
// cell; a row without a title takes its file's name. Rows passed over take
// it in their job too (their file, when they come back after a start).
void note(JobList &list, const Lookup &lookup);
// The waiting rows noted as downloaded before, unless asked for again, are
// marked Skipped; how many there are now.
int skip(JobList &list);
// The rows of the run that were passed over, one line each ("TITLE:
// Downloaded on ..."); empty when none was.
QString skippedLines(const JobList &list);
// The row is downloaded all the same at the next run.
void again(JobList &list, int row);
// The row is passed over by the runs.
void skipRow(JobList &list, int row);

} // namespace earlier
