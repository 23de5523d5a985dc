#pragma once
// A finished file read back beside the events: on a thread of the pool, by
// the media module (ffprobe where it is missing), so that neither the window
// nor the terminal waits for it and no program is started per file.

#include "encoder/outputfacts.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace readback {

// Reads `file` and hands what was read (nullopt: nothing could read it) to
// `then` on `context`'s thread; nothing is handed once `context` is gone.
void later(QObject *context, const QString &file, std::function<void(const std::optional<outputfacts::Facts> &)> then);

} // namespace readback
