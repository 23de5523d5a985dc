#pragma once
// What the encoder program tells the program that runs it (Vornik's job),
// one line at a time on its standard output, and what it asks of it.

#include "encoder/outputfacts.h"

#include <QString>

#include <optional>

namespace encoder {

// One line to the caller, at once.
void relay(const QString &line);
// Whether the caller reads outputs back for this program (VORNIK_READ_BACK
// =ask: Vornik, which keeps libavformat loaded for its whole run), so that
// this one need not load it for one file.
bool callerReads();
// The caller's reading of `file`: asked on standard output ("avformat.dll:
// read-back " and the path, percent-encoded), answered on standard input
// ("stream=1 duration=5.042", or "none" where it cannot read it); nullopt
// where it gave no usable answer.
std::optional<outputfacts::Facts> askCaller(const QString &file);

} // namespace encoder
