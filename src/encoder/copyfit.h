#pragma once
// Streams that already fit a format of today are copied, not encoded: no
// generation of quality lost and a conversion in the time it takes to write
// the file. Each stream is decided by itself, from what ffprobe reads in the
// source, against the limits players of the format take.

#include "encoder/translate.h"

#include <QString>
#include <QStringList>

namespace encoder {

// The first picture (not a cover image) and the first sound of a source.
struct StreamFacts
{
    bool read = false; // ffprobe answered
    double duration = -1;
    QString videoCodec; // ffmpeg's names; empty: no such stream
    QString videoProfile;
    int videoLevel = -1; // as ffprobe gives it (H.264: 41 = 4.1; H.265: 30 x level)
    QString pixelFormat;
    int width = 0;
    int height = 0;
    double fps = 0;
    QString audioCodec;
    QString audioProfile;
    int sampleRate = 0;
    int channels = 0;
    // The first picture's turn for showing (degrees, from its display
    // matrix), and how many pictures there are besides covers.
    int rotation = 0;
    int videoStreams = 0;
    // The cover (an attached picture): its stream's index and codec; -1
    // where there is none.
    int coverIndex = -1;
    QString coverCodec;
    int audioIndex = -1; // the first sound's stream
    bool untitledChapters = false; // chapters without a name (a WAV's cue points)
};

// ffprobe's arguments that read those facts as JSON, the reading, and
// both (facts not read where ffprobe does not answer).
QStringList streamProbeArguments(const QString &file);
StreamFacts readStreamFacts(const QString &json);
StreamFacts readStreams(const QString &file);
// What ffmpeg's description of its input (readSourceFacts) tells of the
// facts beyond the copy planning: length, cover, sound stream, pictures,
// turn, chapters; read where it described one.
StreamFacts heldIn(const SourceFacts &told);
// The bytes of one stream's packets (`stream`: ffprobe's specifier, such
// as "V:0"), read by ffprobe.
qint64 streamBytes(const QString &file, const QString &stream);

// What becomes of one stream, and why it is encoded when it is.
struct StreamChoice
{
    bool present = false; // the output holds this stream
    bool copied = false;
    QString why;    // a key: codec, profile, level, pixfmt, framerate, size, height,
                    // rate, channels, part, fit, loudness, setting, copyfailed, unread
    QString detail; // what the source has ("mpeg4", "yuv444p", "120")
};
struct CopyPlan
{
    StreamChoice video;
    StreamChoice audio;
};

// The plan for `request` (a line of today) and a source of `facts`: a
// stream is copied where its facts fit the format, and no part, size,
// loudness (sound), smaller picture or setting of the line asks for an
// encode.
CopyPlan planCopies(const Request &request, const StreamFacts &facts);

// The line the encoder writes for the program that runs it:
// "streams video=copied audio=encoded,codec,mp3" (a stream the output does
// not hold is left out; what the source has is percent-encoded).
QString streamsLine(const CopyPlan &plan);

} // namespace encoder
