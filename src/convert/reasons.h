#pragma once
// Why a conversion failed, in words a person reads: the encoder's own lines
// (kept for the row's tip) cleaned of its internal markers, and one plain
// sentence for the list, the panel and the end message.

#include <QString>

namespace reasons {

// The encoder's lines with the temporary output name replaced by
// `destination`, without "file:" prefixes and "[mov,mp4,... @ 0x…]" markers.
QString encoderLines(const QString &tail, const QString &destination);

// The plain sentence for the encoder's (cleaned) lines, empty where they
// say nothing known: "not a video or sound file", "the file is damaged or
// incomplete (no index)", "the output folder … cannot be written", ...
QString plain(const QString &lines, const QString &source, const QString &destination);

// The row's note: the encoder's lines, then the plain sentence as the last
// line (the one lists and messages show); the lines alone where no plain
// sentence is known.
QString note(const QString &lines, const QString &plainSentence);

// What the encoder did with each stream, from its report
// ("video=copied audio=encoded,codec,mp3"): "video copied, sound encoded
// (its codec is MP3)". Empty for an empty report.
QString describeStreams(const QString &report);

// The encoder's word on what did not decode ("sound", "picture"), as a
// sentence; empty for none.
QString damageSentence(const QString &damage);

} // namespace reasons
