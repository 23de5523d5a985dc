#include "download/outputcheck.h"

#include "convert/avc.h"
#include "convert/readback.h"

#include <QCoreApplication>
#include <QFileInfo>

OutputCheck::OutputCheck(QObject *parent) : QObject(parent)
{
}

void OutputCheck::start(const QString &file, double askedSeconds)
{
    const quint64 read = ++m_reads;
    readback::later(this, file, [this, read, file, askedSeconds](const std::optional<outputfacts::Facts> &facts) {
        if (read != m_reads)
            return;
        ++m_reads;
        const qint64 bytes = QFileInfo(file).size();
        if (facts)
            Q_EMIT done(problem(*facts, bytes, askedSeconds));
        else
            Q_EMIT done(bytes == 0 ? problem(outputfacts::Facts(), 0, 0) : QString());
    });
}

void OutputCheck::cancel()
{
    ++m_reads;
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
