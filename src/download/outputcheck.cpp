#include "download/outputcheck.h"

#include "convert/avc.h"
#include "encoder/mediaread.h"
#include "encoder/outputfacts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

OutputCheck::OutputCheck(QObject *parent) : QObject(parent)
{
}

OutputCheck::~OutputCheck()
{
    cancel();
}

void OutputCheck::start(const QString &file, double askedSeconds)
{
    cancel();
    // Read beside the window, in this process (libavformat): no program
    // started for it. What a read cancelled or outlived says is dropped.
    const quint64 generation = ++m_generation;
    QPointer<OutputCheck> self(this);
    QThreadPool::globalInstance()->start([self, generation, file, askedSeconds] {
        const outputfacts::Facts facts = mediaread::facts(file);
        const QString said = problemOf(facts, QFileInfo(file).size(), askedSeconds);
        QMetaObject::invokeMethod(
            qApp,
            [self, generation, said] {
                if (self && self->m_generation == generation)
                    Q_EMIT self->done(said);
            },
            Qt::QueuedConnection);
    });
}

void OutputCheck::cancel()
{
    ++m_generation;
}

QString OutputCheck::problem(const QString &report, qint64 bytes, double askedSeconds)
{
    return problemOf(outputfacts::read(report), bytes, askedSeconds);
}

QString OutputCheck::problemOf(const outputfacts::Facts &facts, qint64 bytes, double askedSeconds)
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
