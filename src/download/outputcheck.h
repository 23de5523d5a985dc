#pragma once
// A downloaded file is read back before it counts as downloaded: it must
// hold a sound or a picture, and a part must last about as long as asked.
// It is read beside the events (readback::later: libavformat in this
// process, ffprobe where the media module is missing); where nothing can
// read it, only an empty file is judged.

#include "encoder/outputfacts.h"

#include <QObject>
#include <QString>

class OutputCheck : public QObject
{
    Q_OBJECT
public:
    explicit OutputCheck(QObject *parent = nullptr);

    // Reads `file`; `askedSeconds`: the length of a part asked, 0 for a whole.
    void start(const QString &file, double askedSeconds);
    // What a read under way finds is not told.
    void cancel();

    // The reason, in the user's words, for what was read of a file of
    // `bytes`; empty when the file counts as downloaded.
    static QString problem(const outputfacts::Facts &facts, qint64 bytes, double askedSeconds);

Q_SIGNALS:
    void done(const QString &problem);

private:
    quint64 m_reads = 0; // reads begun or cancelled; only the last one begun is told
};
