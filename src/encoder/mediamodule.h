#pragma once
// The media module ("vornik_media" beside the program): libavformat's
// reading of a file in this process, loaded when first wanted, so that no
// program starts with the some 140 libraries it brings and none pays a
// program started per file. Every call may come from any thread.

#include "encoder/copyfit.h"
#include "encoder/outputfacts.h"

#include <QString>

#include <optional>

namespace mediamodule {

// Begins loading the module on a thread of its own, while the caller goes
// on (an encoder loads it while ffmpeg converts); the first read waits for it.
void preload();
// Whether the module is there (loading it where it is not loaded yet).
bool loaded();
// Whether loading it has begun in this process (preload() or a read).
bool begun();
// What it reads of `file`; nullopt where there is no module.
std::optional<outputfacts::Facts> facts(const QString &file);
std::optional<encoder::StreamFacts> streams(const QString &file);
// What `file` holds, read by the module, else by ffprobe (a folder an older
// version filled); nullopt where neither could read it.
std::optional<outputfacts::Facts> read(const QString &file);

} // namespace mediamodule
