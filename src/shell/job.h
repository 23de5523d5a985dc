#pragma once
// One piece of work of either list, from its source to its files: where it
// comes from, every choice made for it alone, and what came of it. A row
// carries its job and nothing else keeps a copy: the queues, the estimates,
// the kept lists, History, the terminal and the end message read it from
// the row. It goes with its row, so a file added again starts afresh with
// the Preferences' choices. A download handed to the converter hands its job
// on, so the convert step knows what the fetch step made of it (its
// chapters' folder, the sound alone).

#include "shell/rowchoices.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

struct Job
{
    // An address (a download) or a file (a conversion).
    QString source;

    // Choices of its own; an empty one takes the Preferences'.
    RowChoices download;       // the fetch step's: quality, sound only, part, language, chapters
    ConversionChoices convert; // the convert step's: part, loudness, size to fit, folder under the output folder
    // The title a page's list gave it; its file is saved under it.
    QString listedTitle;
    // Downloaded before (History or the download archive): when (invalid
    // where only the archive knows it) and to which file (empty where
    // unknown); `again`: the user asked for it all the same.
    QDateTime earlierOn;
    QString earlierFile;
    bool earlier = false;
    bool again = false;

    // When its step last started, and the source as it was then
    // (platform::stampOf): only that file is ever replaced.
    QDateTime started;
    QString sourceStamp;
    // What the fetch step got ("720p, part 0:01-0:02").
    QString got;
    // The chapters the download was cut into, in order; empty when whole.
    QStringList pieces;
    // Only the sound was asked for: once converted to a sound format, the
    // sound file alone stays.
    bool soundOnly = false;
    // A conversion row handed on by a download: its source is the fetch
    // step's file.
    bool fromDownload = false;
    // What the convert step wrote (or was to write) and the format it used,
    // with the job's own choices ("MP3 (0:01-0:03)").
    QString written;
    QString convertedWith;
    // What the convert step did with each stream ("video copied, sound
    // encoded (its codec is MP3)"); empty where it did not say.
    QString streams;
    // What became of the source where it was to be replaced ("the original
    // went to the trash", or why it was kept); empty where it was not.
    QString original;
    // What the convert step did, in words: its streams, then its source
    // ("video copied, sound copied; the original went to the trash").
    QString convertedWords() const
    {
        if (streams.isEmpty() || original.isEmpty())
            return streams + original;
        return streams + QStringLiteral("; ") + original;
    }

    bool operator==(const Job &) const = default;
};
