#include "download/outputcheck.h"

#include "convert/avc.h"
#include "encoder/mediamodule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QtConcurrent>

OutputCheck::OutputCheck(QObject *parent) : QObject(parent)
{
    m_process.setStandardInputFile(QProcess::nullDevice());
    connect(&m_process, &QProcess::finished, this, [this] {
        Q_EMIT done(problem(QString::fromUtf8(m_process.readAllStandardOutput()), QFileInfo(m_file).size(), m_asked));
    });
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        const qint64 bytes = QFileInfo(m_file).size();
        Q_EMIT done(bytes == 0 ? problem(QString(), 0, 0) : QString());
    });
    connect(&m_reading, &QFutureWatcher<std::optional<outputfacts::Facts>>::finished, this, [this] {
        if (!m_wanted)
            return;
        m_wanted = false;
        const std::optional<outputfacts::Facts> facts = m_reading.result();
        if (facts)
            Q_EMIT done(problem(*facts, QFileInfo(m_file).size(), m_asked));
        else
            m_process.start(outputfacts::probeProgram(), outputfacts::probeArguments(m_file));
    });
}

void OutputCheck::start(const QString &file, double askedSeconds)
{
    cancel();
    m_file = file;
    m_asked = askedSeconds;
    m_wanted = true;
    // A read begun before (and cancelled) is no longer watched: only this
    // one's end is told.
    m_reading.setFuture(QtConcurrent::run([file] { return mediamodule::facts(file); }));
}

void OutputCheck::cancel()
{
    // A read under way ends by itself on its thread; what it finds is not told.
    m_wanted = false;
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.blockSignals(true);
    m_process.kill();
    m_process.waitForFinished(2000);
    m_process.blockSignals(false);
}

QString OutputCheck::problem(const QString &report, qint64 bytes, double askedSeconds)
{
    return problem(outputfacts::read(report), bytes, askedSeconds);
}

QString OutputCheck::problem(const outputfacts::Facts &facts, qint64 bytes, double askedSeconds)
{
    switch (outputfacts::judge(facts, bytes, askedSeconds)) {
    case outputfacts::Verdict::Empty:
        return QCoreApplication::translate("Transfer", "The file written is empty.");
    case outputfacts::Verdict::NoStream:
        return QCoreApplication::translate("Transfer", "The file written holds no sound or picture (%1 bytes).").arg(bytes);
    case outputfacts::Verdict::TooShort:
        return QCoreApplication::translate("Transfer", "The file written lasts %1, not the %2 asked: the part lies (partly) "
                                                       "past the end of the video.")
            .arg(clockText(qRound64(facts.duration)), clockText(qRound64(askedSeconds)));
    case outputfacts::Verdict::Fine:
        break;
    }
    return {};
}
