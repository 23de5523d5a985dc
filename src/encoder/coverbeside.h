#pragma once
// A cover that a container takes only beside its streams: Matroska as an
// attachment (a picture file), Opus among its tags (a FLAC picture block in
// METADATA_BLOCK_PICTURE, as players read it).

#include "encoder/translate.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace encoder {

// The tag line of `picture` (its bytes, of MIME type `mime`) for an
// ffmetadata file: "METADATA_BLOCK_PICTURE=<base64>", escaped.
QByteArray pictureTag(const QByteArray &picture, const QString &mime);

// Takes the source's cover (request.coverStream) out into `folder` and sets
// what the command needs: coverFile and coverMime (Matroska) or tagsFile
// (Opus, with the source's own tags). `ffmpeg` runs ffmpeg on the source
// with the given arguments after the input's. False where nothing was made.
bool writeCoverBeside(Request &request, const QString &folder, const std::function<void(const QStringList &)> &ffmpeg);

} // namespace encoder
