#pragma once
// ffmpeg run by the encoder program: its log read line by line (errors
// relayed to the caller, what it says of its input kept), its progress
// relayed as the caller's own lines, and the run waited for; a stop of
// this program takes the running ffmpeg down with it.

#include <QList>
#include <QString>
#include <QStringList>

namespace encoder {

// One run of ffmpeg that converts.
struct Attempt
{
    int exitCode = 1;
    bool started = false;
    QString unknownEncoder; // the encoder ffmpeg does not have, if that was why it failed
    QString log;            // the lines relayed
    QList<int> damaged;     // the source's streams that did not decode in places
    bool damagedFile = false; // the source's container is damaged in places
    QString description;    // ffmpeg's description of the source
};

// What one encode of several is of the whole: a part of the source is the
// whole length, and each of two passes half of the way.
struct Stage
{
    double partSeconds = 0; // > 0: only this much of the source is read
    int pass = 0;           // 0-based
    int passes = 1;
};
// The stage the progress lines tell (set before each run).
Stage &stage();

// Runs ffmpeg with `arguments` to its end, relaying its errors and progress.
Attempt runFfmpeg(const QStringList &arguments);
// Runs ffmpeg with `arguments` to the end and gives all it wrote.
QString runForLog(const QStringList &arguments);
// How a source is read: one local file, by the allowed demuxers.
QStringList sourceArguments();
// Ends the ffmpeg that runs now, if any; safe in a signal handler.
void killRunningFfmpeg();

} // namespace encoder
