#pragma once
// Several files joined into one, in their order: where every part holds the
// same streams (codecs, picture size and rate, sound rate and channels) they
// are copied one after another, else each is decoded and the whole encoded
// once at a high quality; either way a chapter marks where each part began.
// The joined file (Matroska, which holds any streams) is then converted
// with the row's format like any other file, so a format that fits copies
// it as it is.

#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>

namespace join {

// What a part holds, as ffprobe reads it.
struct Part
{
    QString path;
    double seconds = -1; // -1: not told
    bool video = false;
    bool sound = false;
    // The streams' codecs and parameters, one line a stream; parts with the
    // same text can be copied one after another.
    QString streams;
};
Part probe(const QString &path);
// Why the parts cannot be copied into one file, in words ("the parts
// differ: clip.mp4 has h264 1280x720, tune.wav pcm_s16le 44100 Hz"); empty
// where they can.
QString difference(const QList<Part> &parts);
// Why they cannot be joined at all (one part cannot be read, or holds a
// picture where another holds none); empty where they can.
QString problem(const QList<Part> &parts);
// How far the whole may be from the parts' lengths added up: half a second,
// and a tenth more for each place where two parts meet.
double lengthTolerance(int parts);
// ffmpeg's metadata file of the chapters: one at the start of each part,
// named after its file.
QByteArray chapters(const QList<Part> &parts);

} // namespace join

class Joiner : public QObject
{
    Q_OBJECT
public:
    explicit Joiner(QObject *parent = nullptr);
    ~Joiner() override;

    // Joins `files` into `output` (a .mkv); finished() follows, with the
    // reason where they cannot be joined (nothing is written then). The
    // parts and the whole are read beside the window; ffmpeg runs in a
    // process group of its own that ends with this program.
    void start(const QStringList &files, const QString &output);
    void cancel();
    bool isRunning() const { return m_stage != Stage::Idle; }
    // Whether the streams were copied (else encoded), and why not.
    bool copied() const { return m_copied; }
    const QString &why() const { return m_why; }
    // The parts' lengths added up.
    double seconds() const { return m_seconds; }

Q_SIGNALS:
    // The joined file was written and read back (it lasts as long as the
    // parts together, within half a second); `reason` where it was not.
    void finished(bool ok, const QString &reason);

private:
    // The parts, read beside the window.
    void onProbed(const QList<join::Part> &parts);
    void onFinished();
    // The whole, read back beside the window.
    void onReadBack(const join::Part &made);
    void removeHelpers();
    void end(bool ok, const QString &reason);

    enum class Stage { Idle, Probing, Joining, ReadingBack };
    Stage m_stage = Stage::Idle;
    QThreadPool m_reader;
    QProcess m_process;
    QString m_output;
    QString m_list;     // the concat list of the copy
    QString m_metadata; // the chapters
    bool m_copied = false;
    QString m_why;
    double m_seconds = 0;
    qint64 m_group = 0; // ffmpeg's process group
    int m_partCount = 0;
    QStringList m_links; // the parts listed under a name of the joiner's own
};

class Dialogs;
class MainModel;

// Join on the conversion list: the chosen rows become one row, the joined
// file, converted with the row's format when the run reaches it. The joined
// files lie in the data folder's "joined" folder and go when their row
// leaves the list.
class JoinedRows : public QObject
{
    Q_OBJECT
public:
    explicit JoinedRows(MainModel &model, QObject *parent = nullptr);

    static QString folder();
    // Joins the files of `rows` (0-based, in the list's order). The events
    // go on meanwhile; `whileJoining` is told the joiner at its start (the
    // window shows its progress and may cancel it). The joined row takes the
    // first row's place and says how it was made; a failure is said and
    // leaves the rows as they were. False where nothing was joined.
    bool join(Dialogs &dialogs, QList<int> rows, const std::function<void(Joiner &)> &whileJoining = {});

private:
    // The joined files no row names any more go.
    void dropUnused();
    MainModel &m_model;
};
