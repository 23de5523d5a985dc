#pragma once
// Knowing before the start: how large a converted file will be and how long
// its conversion takes. Sound formats and copies are worked out from the
// rates and the source's size; the others from three short samples encoded
// beside the window with one core (a quarter, half and three quarters into
// the file), while nothing converts. Estimates are kept per file and format.

#include "convert/presets.h"
#include "shell/rowchoices.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QSet>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

struct Estimate
{
    qint64 bytes = -1;
    double seconds = -1;
    double duration = -1; // the length of the source it was worked out for
    bool known() const { return bytes >= 0 && seconds >= 0; }
};

namespace estimates {

// Length of one sample, in seconds of the source.
constexpr double SampleSeconds = 2;
// Where the samples start: a quarter, half and three quarters into a source
// of `duration` seconds; one at the start of a short one.
QList<double> sampleStarts(double duration);
// Without encoding: a sound format by its rate, a copy by the source's
// size; nullopt where samples are needed.
std::optional<Estimate> withoutEncoding(const Preset &preset, double duration, qint64 sourceBytes);
// From samples of `sampleLength` seconds each (their sizes and the seconds
// each took on one core), for `duration` seconds converted on `cores`.
Estimate fromSamples(const QList<qint64> &bytes, const QList<double> &seconds, double sampleLength, double duration, int cores);
// The estimate of a whole file in a format, followed to what a job asks of
// it: a part (its share of the length) and a size to fit in (the row's, or
// the format's own; that size, in two passes where the codec has them), and
// even loudness (`own.loudness` as the job will apply it, or the format's),
// measured in a pass of its own before the encode.
Estimate forJob(const Estimate &whole, const Preset &preset, const ConversionChoices &own);
// "≈ 42 MB, ≈ 1:10".
QString text(const Estimate &estimate);

} // namespace estimates

class Estimator : public QObject
{
    Q_OBJECT
public:
    // `programFolder`: where the encoder program is.
    explicit Estimator(const QString &programFolder, QObject *parent = nullptr);
    ~Estimator() override;

    // Asks for the estimate of `file` in `format`; known ones are not asked
    // again. Work goes on one file at a time.
    void request(const QString &file, const QString &format);
    // The estimate, if known.
    std::optional<Estimate> estimateOf(const QString &file, const QString &format) const;
    // Whether it is being worked out or waits to be.
    bool isWorkingOn(const QString &file, const QString &format) const { return m_asked.contains(key(file, format, copying())); }
    // While this says so no new step starts (a conversion runs).
    std::function<bool()> paused;
    // Whether conversions copy the streams that already fit (the
    // Preferences' switch): such a conversion takes the time of a copy.
    std::function<bool()> copyFitting;
    // How many cores a conversion will use: all of them, shared by the
    // files converted `together`.
    int cores = 2;
    void shareCores(int together);
    bool idle() const { return !m_process && !m_work && m_waiting.isEmpty(); }
    // Starts waiting work (after a pause ended).
    void resume();

Q_SIGNALS:
    void estimated(const QString &file, const QString &format);

private:
    struct Work
    {
        QString file;
        QString format;
        double duration = -1;
        double startCost = 0; // seconds a run of the encoder takes before it encodes
        bool copy = false;    // asked while conversions copy what fits
        // What the conversion copies as it is: left out of the samples,
        // its bytes added as they are.
        bool videoCopied = false;
        bool audioCopied = false;
        qint64 copiedBytes = 0;
        QList<double> starts;
        QList<qint64> bytes;
        QList<double> seconds;
    };
    void next();
    void step();
    void finish(const Estimate &estimate);
    // Estimates made with and without copying are kept apart.
    static QString key(const QString &file, const QString &format, bool copy)
    {
        return format + QLatin1Char('\n') + file + (copy ? QStringLiteral("\ncopy") : QString());
    }
    bool copying() const { return copyFitting && copyFitting(); }

    QString m_programFolder;
    QList<Work> m_waiting;
    std::optional<Work> m_work;
    std::unique_ptr<QProcess> m_process;
    qint64 m_started = 0;
    QHash<QString, Estimate> m_known;
    QSet<QString> m_asked; // waiting or being worked out
    std::optional<QTemporaryDir> m_samples; // made with the first sample
};
