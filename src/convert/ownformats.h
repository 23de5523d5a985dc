#pragma once
// The user's own output formats: made of fields (container, codecs,
// quality, size, rate, sound), checked field by field, kept as a versioned
// JSON file in the data folder and shown in the chooser after the built-in
// formats. The encoder's command line is built from the fields alone.

#include "convert/presets.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct OwnFormat
{
    QString name;
    QString container = QStringLiteral("mp4"); // see ownformats::containers()
    QString video = QStringLiteral("h264");    // copy, h264, h265, av1, vp9, none
    int quality = 0;                           // constant quality (CRF); 0: the codec's usual
    int videoKbps = 0;                         // a bitrate instead of the quality; 0: none
    int maxHeight = 0;                         // 0: the source's size
    QString frameRate;                         // empty: the source's rate
    QString audio = QStringLiteral("aac");     // copy, aac, opus, mp3, flac, none
    int audioKbps = 0;                         // 0: the codec's usual
    int channels = 0;                          // 0: as the source
    int atMostMB = 0;                          // each file fits in this many MB (10^6 bytes); 0: any size
    bool evenLoudness = false;                 // even loudness at -16 LUFS

    bool operator==(const OwnFormat &) const = default;
};

namespace ownformats {

// What the fields may hold, in the order the editor offers them.
QStringList containers();  // mp4 mkv webm mov avi m4a opus ogg flac mp3
QStringList videoCodecs(); // copy h264 h265 av1 vp9 none
QStringList audioCodecs(); // copy aac opus mp3 flac none
// The names users read: "MP4", "H.264", "Opus", "copy", ...
QString shownName(const QString &value);
QString extensionOf(const QString &container);

// One thing wrong with a format: the field ("name", "container", "video",
// "quality", "videoKbps", "maxHeight", "frameRate", "audio", "audioKbps",
// "channels", "atMostMB", "evenLoudness") and a message that says what to enter.
struct Problem
{
    QString field;
    QString message;
};
// Everything wrong with `format`; `takenNames` are the names of the other
// formats (the built-in ones and the user's others).
QList<Problem> check(const OwnFormat &format, const QStringList &takenNames);

Preset toPreset(const OwnFormat &format);
// The fields of a built-in format of today (nullopt for one they cannot
// hold); its name stays, for the caller to make free.
std::optional<OwnFormat> fromPreset(const Preset &preset);

QByteArray toJson(const QList<OwnFormat> &formats);
// The formats of a file written by toJson; nullopt with the reason when the
// file is damaged, of a newer version, or holds a format that fails check.
// Of a file of more than 1,000 formats the first 1,000 are given, and
// `error` says so.
std::optional<QList<OwnFormat>> fromJson(const QByteArray &json, const QStringList &builtInNames, QString *error);

// The file in the data folder.
QString storePath();
// Reads the store. A file that cannot be read is set aside beside itself
// (".damaged-<time>", unless `setAside` is false) and the reason given; no
// file is no formats.
QList<OwnFormat> load(QString *error, bool setAside = true);
// Writes the store at once and whole (written aside, flushed, renamed).
bool save(const QList<OwnFormat> &formats, QString *error);
// Makes the formats those of the chooser.
void install(const QList<OwnFormat> &formats);
// The names of the built-in formats, which no own format may take.
QStringList builtInNames();

// The editor's working list: every change is checked before it is taken,
// so that the list never holds a broken format.
class Book
{
    Q_DECLARE_TR_FUNCTIONS(Book)

public:
    explicit Book(QList<OwnFormat> formats = {}) : m_formats(std::move(formats)) {}
    const QList<OwnFormat> &formats() const { return m_formats; }

    // A new format (H.264 + AAC in MP4) with a free name; its index.
    int create();
    // A copy of format `index` under a free name; its index.
    int duplicate(int index);
    // A format of one's own made from the built-in format of today named
    // `name` ("Copy to my formats"), under a free name: its index, or -1
    // where that format has nothing the fields can hold (sound as it is).
    int copyBuiltIn(const QString &name);
    // The built-in formats of today that can be copied so.
    static QStringList copyableBuiltIns();
    void remove(int index);
    // Replaces format `index` when `format` passes the checks; the problems
    // otherwise, and nothing changes.
    QList<Problem> update(int index, const OwnFormat &format);
    // The names format `index` may not take (built-in ones and the others).
    QStringList takenNames(int index) const;

    // Adds the formats of a file written by exportTo; a name that is taken
    // gets a number. The reason when the file cannot be read, and then
    // nothing is added.
    QString importFrom(const QString &path, int *added = nullptr);
    QString exportTo(const QString &path) const;

private:
    QString freeName(const QString &base) const;
    QList<OwnFormat> m_formats;
};

} // namespace ownformats
