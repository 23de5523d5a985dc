#pragma once
// A conversion row's own choices (a part, even loudness, a size to fit
// in), kept with the row by its file, said in words and chosen for a row.

#include "shell/rowchoices.h"

#include <QString>
#include <QStringList>

class MainModel;
class Settings;

namespace conversionchoices {

// The loudness targets offered (LUFS); -16 is the usual one.
QStringList loudnessTargets();
// The choices in words: "0:05-0:12, at most 25 MB, even loudness -16 LUFS".
QString describe(const ConversionChoices &choices);
// The part of `choices` as the part box offers it again ("0:05-0:08",
// "0:30-" for an open end); empty for the whole file.
QString partText(const ConversionChoices &choices);
// The length of the media file `path` in seconds, as ffprobe reads it (a
// few seconds at most); -1 when it cannot be told.
double lengthOf(const QString &path);
// Whether the part `section` ("START-END") fits in a file of `length`
// seconds (-1: not known, not judged): empty when it does, else why not.
QString checkPart(const QString &section, double length);

// Keeps `choices` for the rows of the file `path` (none: forgets them) and
// says them in those rows' notes.
void chooseForRow(MainModel &model, const QString &path, const ConversionChoices &choices);
// The stored choices every conversion follows: whether a dropped folder's
// layout is kept, and the even loudness of today's sound formats.
void readStored(MainModel &model, const Settings &settings);

} // namespace conversionchoices
