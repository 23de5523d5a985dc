#pragma once
// The 27 output formats: for each name the encoder-job properties it sets
// and the extension of the file it writes.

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
    int chooserPosition = 0; // 1 = first entry of the chooser

    // Writes the properties this preset names into the job; the others keep
    // whatever the job holds.
    void applyTo(AVC &job) const;
};

namespace presets {

// All presets, in the order in which names are compared.
const std::vector<Preset> &all();
// The preset of that name (whole text, letter case significant), or null.
const Preset *find(const QString &name);
// The names in the chooser's own order.
QStringList chooserOrder();

} // namespace presets
