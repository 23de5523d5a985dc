#pragma once
// A downloaded file is read back before it counts as downloaded: a sound
// or a picture must be found in it (read by libavformat, as ffprobe reads
// it), and a part must last about as long as asked. It runs beside the
// window, in this process.

#include "encoder/outputfacts.h"

#include <QObject>
#include <QString>

class OutputCheck : public QObject
{
    Q_OBJECT
public:
    explicit OutputCheck(QObject *parent = nullptr);
    ~OutputCheck() override;

    // Reads `file`; `askedSeconds`: the length of a part asked, 0 for a whole.
    void start(const QString &file, double askedSeconds);
    void cancel();

    // The reason, in the user's words, for ffprobe's `report` on a file of
    // `bytes`; empty when the file counts as downloaded.
    static QString problem(const QString &report, qint64 bytes, double askedSeconds);
    static QString problemOf(const outputfacts::Facts &facts, qint64 bytes, double askedSeconds);

Q_SIGNALS:
    void done(const QString &problem);

private:
    quint64 m_generation = 0; // the read whose word counts
};
