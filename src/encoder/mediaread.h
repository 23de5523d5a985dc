#pragma once
// What a media file holds, read in this process by libavformat (Debian's
// libavformat): no program is started per file. The same facts, and so the
// same verdicts, as ffprobe gives of it.

#include "encoder/copyfit.h"
#include "encoder/outputfacts.h"

#include <QString>

namespace mediaread {

// Its streams' kinds and its length (outputfacts::Facts: no stream where
// it cannot be read as media).
outputfacts::Facts facts(const QString &file);
// The facts the copies are planned from (read false where it cannot be
// opened).
encoder::StreamFacts streams(const QString &file);

} // namespace mediaread
