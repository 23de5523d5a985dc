#pragma once
// The commands of the terminal: the same queues as the window, on a core
// application, without a display; messages go to standard error and no
// question waits for an answer. No setting is changed.
//
//   vornik --list-formats
//   vornik --convert FORMAT [--output-folder DIR] FILE...
//   vornik --download [--output-folder DIR] [--quality Q] [--audio-only]
//          [--subtitles LANGS] [--no-playlist] [--convert FORMAT] ADDRESS...
//   vornik --update-yt-dlp

#include <QStringList>

class QCoreApplication;

namespace terminal {

// Whether the command line asks for a terminal command.
bool wanted(int argc, char **argv);
// Text from pages, servers and yt-dlp as it may reach a terminal: control
// characters (C0 but line breaks and tabs, DEL, C1) become U+FFFD, so no
// escape sequence of theirs acts on the user's terminal.
QString forTerminal(const QString &text);
// The lines --version adds: the yt-dlp that downloads would use and its
// JavaScript runtime.
QStringList versionLines();
// Runs it; the exit status: 0 all done, 1 any file failed, 2 a usage error.
int run(QCoreApplication &app);

// The one format that `wanted` names: the exact name, or else the only one
// that holds it (letter case ignored). Empty when none or several do; then
// `candidates` holds those that could be meant.
QString matchFormat(const QString &wanted, const QStringList &names, QStringList *candidates);

} // namespace terminal
