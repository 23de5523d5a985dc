#pragma once
// A downloaded file is read back before it counts as downloaded: ffprobe
// must find a sound or a picture in it, and a part must last about as long
// as asked. It is read in this process by libavformat (the media module,
// loaded on first use) on a thread beside the window; without the module
// ffprobe reads it, and where no ffprobe can be started either, only an
// empty file is judged.

#include "encoder/outputfacts.h"

#include <QFutureWatcher>
#include <QObject>
#include <QProcess>
#include <QString>

#include <optional>

class OutputCheck : public QObject
{
    Q_OBJECT
public:
    explicit OutputCheck(QObject *parent = nullptr);

    // Reads `file`; `askedSeconds`: the length of a part asked, 0 for a whole.
    void start(const QString &file, double askedSeconds);
    void cancel();

    // The reason, in the user's words, for ffprobe's `report` on a file of
    // `bytes`; empty when the file counts as downloaded.
    static QString problem(const QString &report, qint64 bytes, double askedSeconds);
    // The same for the facts read of it.
    static QString problem(const outputfacts::Facts &facts, qint64 bytes, double askedSeconds);

Q_SIGNALS:
    void done(const QString &problem);

private:
    QFutureWatcher<std::optional<outputfacts::Facts>> m_reading;
    QProcess m_process;
    QString m_file;
    double m_asked = 0;
    bool m_wanted = false; // the read under way is to be told
};
