#pragma once
// A download row's own choices, kept with the row by its address: its
// quality, sound-only, sound-language and chapter picks (empty: the
// Preferences' own), a part of the video, and the entry of a page that
// holds several videos.

#include <QString>

struct RowChoices
{
    QString quality;      // empty, or one of the qualities ("best", "720", ...)
    QString audioOnly;    // empty, "yes" or "no"
    QString section;      // empty, or "START-END" (seconds or [H:]MM:SS)
    int playlistItem = 0; // 1.. for an entry of a page read as a playlist
    QString language;     // empty (the Preferences'), "original", "all", or a language code ("de")
    QString chapters;     // empty (the Preferences'), "yes" or "no": one file per chapter
    // The folder its file goes to in place of the download folder (a
    // followed address's own, ending with the separator); empty: the
    // download folder.
    QString folder;

    bool operator==(const RowChoices &) const = default;
};

// A conversion row's own choices, kept with the row by its file: a part of
// the source (seconds; either end may be open), even loudness (LUFS, such
// as "-16"), a size the file must fit in (bytes) and the folder it goes to.
struct ConversionChoices
{
    QString start;
    QString end;
    QString loudness;
    qint64 targetBytes = 0;
    // The file's folder under a dropped folder ("Album 1/"), made again
    // under the output folder; empty for the output folder itself.
    QString subfolder;
    // Whether the source goes to the trash once its output is checked:
    // empty (the Preferences'), "yes" or "no".
    QString replaceOriginal;
    // The folder the file goes to in place of the output folder (a watched
    // folder's own, ending with the separator); empty for the output folder.
    QString outputFolder;

    bool operator==(const ConversionChoices &) const = default;
    bool isEmpty() const { return *this == ConversionChoices(); }
};

// A sound track a page offers in a language of its own.
struct SoundTrack
{
    QString language; // "de", "en-US"
    QString name;     // "Deutsch", "English (original)"
    bool original = false;
    bool operator==(const SoundTrack &) const = default;
};
