#pragma once
// The output formats: for each name the encoder-job properties it sets and
// the extension of the file it writes. First the 27 device formats of old,
// then the built-in formats of today, then the user's own.

#include <QString>
#include <QStringList>
#include <vector>

class AVC;

struct Preset
{
    QString name;
    QString extension;
    QString forceFormat;
    QString videoSize;
    QString videoFrameRate;
    QString videoBitrate;
    QString videoCodec;
    QString videoBitrateTolerance;
    QString groupOfPictureSize;
    QString videoQuantiserScale;
    QString maxVideoBitrate;
    QString rateControlBuffer;
    QString videoAspectRatio;
    QString audioCodec;
    QString audioChannels;
    QString audioBitrate;
    QString audioSamples;
    bool bothFlags = false; // sets DeInterlace and SameQuality
    int chooserPosition = 0; // 1 = first entry of the chooser (the 27)

    // Formats of today (empty for the 27): video and audio encoding by the
    // encoder's own names, constant quality, height limit.
    QString videoEncoding;
    QString audioEncoding;
    QString videoQuality;
    QString maxVideoHeight;
    // "Sound as it is": the audio stream is copied into the container of
    // its codec when it has one, and re-encoded to AAC otherwise; the
    // extension then follows the source (see forSource).
    bool soundAsItIs = false;
    // A format of one's own may fit every file in a size (bytes) and even
    // the loudness (LUFS); a row's own choices go before them.
    qint64 targetBytes = 0;
    QString loudness;

    enum class Group { Classic, Today, Own };
    Group group = Group::Classic;

    // Writes the properties this preset names into the job; the others keep
    // whatever the job holds.
    void applyTo(AVC &job) const;
};

namespace presets {

// The 27 formats of old, in the order in which names are compared.
const std::vector<Preset> &all();
// The built-in formats of today, in the chooser's order.
const std::vector<Preset> &today();
// The user's own formats, in the chooser's order.
const std::vector<Preset> &own();
void setOwn(std::vector<Preset> formats);
// The preset of that name (whole text, letter case significant) among all
// three groups, or null.
const Preset *find(const QString &name);
// The names in the chooser's own order: the 27, today's, the user's own.
QStringList chooserOrder();
// The names of one group, in the chooser's order.
QStringList namesOf(Preset::Group group);
// True for a format that can be made to fit a size: a video codec of today
// that is encoded (not copied).
bool canFitSize(const Preset &preset);
// What a format makes, in a line for the chooser's tip; empty where its
// name says it all.
QString explanation(const QString &name);

// "Sound as it is" for a source whose sound has `audioCodec` (ffmpeg's
// name): a copy into the codec's own container when it has one, AAC in an
// M4A file otherwise. `copied` tells which.
Preset forSource(const Preset &soundAsItIs, const QString &audioCodec, bool *copied);

} // namespace presets
