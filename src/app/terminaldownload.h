#pragma once
// The terminal's --download: the addresses given (or, with --follow and
// --check-followed, what the followed lists hold that is new) downloaded in
// groups of one folder and one format, each group one run of the download
// queue, with a "downloaded:" line for each file and a "skipped:" line for
// each address passed over.

#include "app/followrun.h"

#include <QSet>
#include <QString>

#include <functional>

class ConversionQueue;
class DownloadQueue;
class MainModel;
namespace leftovers {
class RunRecord;
}

namespace terminaldownload {

struct Run
{
    MainModel &model;
    DownloadQueue &downloads;
    ConversionQueue &queue;
    leftovers::RunRecord &record;
    QString folder; // the output folder, as a folder
    QString format; // --convert's, empty for none
    int atOnce = 1;
    bool noPlaylist = false;
    std::function<void(const QString &)> say;
    std::function<void(const std::function<bool()> &)> waitWhile;
};

// Downloads `groups` in turn (`following`: each group's own format, else
// the run's); how many rows did not end downloaded. `fetched` gets the
// addresses downloaded or passed over as downloaded before.
int download(const Run &run, const QList<followrun::Group> &groups, bool following, QSet<QString> *fetched);

} // namespace terminaldownload
