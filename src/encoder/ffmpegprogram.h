#pragma once
// The ffmpeg program the encoder runs, and what it asks of it once: the
// demuxers it may read a source with.

#include <QString>

class QProcess;

namespace encoder {

// VORNIK_FFMPEG, else "ffmpeg" from the PATH.
QString ffmpegProgram();
// Makes `child` go down with this program, whatever ends it (on Windows
// the job object of the run does this).
void tieToParent(QProcess &child);
// The demuxers this ffmpeg may read a source with (formatWhitelist), kept
// in the user's cache folder for each ffmpeg program (its path, size and
// time of change), so that a conversion does not pay for asking ffmpeg
// first. A cache entry that cannot be read is made anew.
QString cachedSourceFormats();

} // namespace encoder
