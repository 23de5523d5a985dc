/*
 * Joins two or more media files into one Matroska file with a chapter for each part, and gives it
 * a row in the conversion list in place of the parts' rows. A Joiner goes through stages: it
 * probes the parts on a reader thread, runs ffmpeg, then probes the result and compares its length
 * with the sum of the parts. Parts whose stream descriptions match are copied; otherwise the whole
 * is encoded. m_stage ties the steps together: each result that comes back is dropped unless the
 * stage is still the one that asked for it. JoinedRows runs a Joiner in a local event loop and
 * deletes joined files that no row names.
 */
#include "convert/join.h"

#include "encoder/outputfacts.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "shell/dialogs.h"
#include "shell/folders.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QSet>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// Gives the free functions and both classes here one translation context, "Join". The texts are
// looked up under that name, so another name would lose their translations.
struct JoinText
{
    Q_DECLARE_TR_FUNCTIONS(Join)
};

// The program to run: VORNIK_FFMPEG where it is set and not empty, else plain "ffmpeg", found
// through the search path.
QString ffmpeg()
{
    const QString configured = qEnvironmentVariable("VORNIK_FFMPEG");
    return configured.isEmpty() ? QStringLiteral("ffmpeg") : configured;
}

// A file of the joiner's own beside the output, 0600.
QString helperFile(const QString &output, const QString &suffix, const QByteArray &bytes)
{
    // NewOnly makes the open fail where something already has this name, so an existing file is
    // not written over. The caller gets an empty path on failure.
    const QString path = platform::temporaryFile(QFileInfo(output).absolutePath(), suffix);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size())
        return {};
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

// A path as the concat list takes it: quoted, with ' written as '\''.
QByteArray quotedForList(const QString &path)
{
    // The path is made absolute because the list would otherwise be read relative to its own
    // folder. A quote cannot be escaped inside quotes, so it closes them, adds an escaped one and
    // opens them again: it's.mkv ends as it'\''s.mkv.
    return "file '" + QFileInfo(path).absoluteFilePath().replace(QLatin1Char('\''), QStringLiteral("'\\''")).toUtf8() + "'\n";
}

} // namespace

namespace join {

// Asks the probe program for the length and streams of one file. It blocks, up to 10 s and 1 s
// more after a kill, so Joiner calls it on its reader thread; the QProcess is local and needs no
// event loop. Where the probe fails, the part comes back with nothing but its path filled in.
Part probe(const QString &path)
{
    Part part;
    part.path = path;
    QProcess probe;
    probe.setProcessChannelMode(QProcess::SeparateChannels);
    probe.start(outputfacts::probeProgram(),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-protocol_whitelist"), QStringLiteral("file"),
                 QStringLiteral("-show_entries"),
                 QStringLiteral("format=duration:stream=codec_type,codec_name,width,height,pix_fmt,r_frame_rate,sample_rate,channels"),
                 QStringLiteral("-of"), QStringLiteral("json"), QStringLiteral("--"), path});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        probe.kill();
        probe.waitForFinished(1000);
        return part;
    }
    const QJsonObject all = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    bool ok = false;
    const double seconds = all.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble(&ok);
    // A missing or unreadable length becomes -1, which problem() turns away for a part and
    // onReadBack() for the result.
    part.seconds = ok ? seconds : -1;
    QStringList streams;
    for (const QJsonValue &value : all.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject s = value.toObject();
        const QString kind = s.value(QStringLiteral("codec_type")).toString();
        const QString codec = s.value(QStringLiteral("codec_name")).toString();
        if (kind == QLatin1String("video")) {
            part.video = true;
            // The order of the words matters beyond display: onProbed() takes the size from the
            // second word and the rate from the fourth, as in "h264 1280x720 yuv420p 25/1".
            streams << QStringLiteral("%1 %2x%3 %4 %5")
                           .arg(codec)
                           .arg(s.value(QStringLiteral("width")).toInt())
                           .arg(s.value(QStringLiteral("height")).toInt())
                           .arg(s.value(QStringLiteral("pix_fmt")).toString(), s.value(QStringLiteral("r_frame_rate")).toString());
        } else if (kind == QLatin1String("audio")) {
            part.sound = true;
            streams << QStringLiteral("%1 %2 Hz %3 ch")
                           .arg(codec, s.value(QStringLiteral("sample_rate")).toString())
                           .arg(s.value(QStringLiteral("channels")).toInt());
        }
    }
    // One line for each picture or sound stream, in the file's order. difference() compares the
    // whole text, so the same streams in another order count as different.
    part.streams = streams.join(QLatin1Char('\n'));
    return part;
}

// Why the parts cannot be joined at all, or empty where they can. The count is checked first,
// which also makes parts.first() valid below. Later steps rely on what passes: every part has a
// length above zero, has a picture or sound, and agrees with the others on having a picture.
QString problem(const QList<Part> &parts)
{
    if (parts.size() < 2)
        return JoinText::tr("Join takes two files or more.");
    for (const Part &part : parts)
        if (part.seconds <= 0 || (!part.video && !part.sound))
            return JoinText::tr("%1 cannot be read as a media file.").arg(QFileInfo(part.path).fileName());
    for (const Part &part : parts)
        if (part.video != parts.first().video)
            return JoinText::tr("%1 has a picture and %2 has none: only files that all have one, or all have none, are joined.")
                .arg(QFileInfo((part.video ? part : parts.first()).path).fileName(),
                     QFileInfo((part.video ? parts.first() : part).path).fileName());
    return {};
}

// Empty means the streams can be copied one after another. A text means encoding: 25/1 in the
// first part and 30/1 in another is enough. The text is not an error; it ends up in the joined
// row's note.
QString difference(const QList<Part> &parts)
{
    for (const Part &part : parts)
        if (part.streams != parts.first().streams)
            return JoinText::tr("the parts differ: %1 has %2, %3 has %4")
                .arg(QFileInfo(parts.first().path).fileName(), QString(parts.first().streams).replace(QLatin1Char('\n'), QStringLiteral(", ")),
                     QFileInfo(part.path).fileName(), QString(part.streams).replace(QLatin1Char('\n'), QStringLiteral(", ")));
    return {};
}

double lengthTolerance(int parts)
{
    // Two parts may be off by 0.6 s, eleven by 1.5 s.
    return 0.5 + 0.1 * qMax(0, parts - 1);
}

// The metadata file ffmpeg reads the chapters from. Times are whole milliseconds, and each chapter
// starts where the one before ended: parts of 2.5 s and 3.25 s give 0 to 2500 and 2500 to 5750.
QByteArray chapters(const QList<Part> &parts)
{
    QByteArray text = ";FFMETADATA1\n";
    qint64 at = 0;
    for (const Part &part : parts) {
        const qint64 length = qint64(part.seconds * 1000 + 0.5);
        // Values escape '=', ';', '#', '\' and line ends with a backslash.
        QString title = QFileInfo(part.path).completeBaseName();
        // The backslash has to come first: later in the list it would double the ones put before
        // the other characters. "a=b;c" becomes "a\=b\;c".
        for (const char c : {'\\', '=', ';', '#'})
            title.replace(QLatin1Char(c), QStringLiteral("\\") + QLatin1Char(c));
        title.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text += "[CHAPTER]\nTIMEBASE=1/1000\nSTART=" + QByteArray::number(at) + "\nEND=" + QByteArray::number(at + length)
            + "\ntitle=" + title.toUtf8() + "\n";
        at += length;
    }
    return text;
}

} // namespace join

Joiner::Joiner(QObject *parent) : QObject(parent)
{
    // One thread, so probes run one after another and not all at once.
    m_reader.setMaxThreadCount(1);
    // Merged, so that onFinished() finds ffmpeg's error messages in readAll().
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardInputFile(QProcess::nullDevice());
    platform::startInOwnGroupEndingWithUs(m_process);
    connect(&m_process, &QProcess::finished, this, &Joiner::onFinished);
}

Joiner::~Joiner()
{
    // Moves the stage to Idle and ends a running ffmpeg. A probe under way is not interrupted, so
    // the wait below lasts until the reader has gone through its files.
    cancel();
    // What is being read posts to this object: it goes once that is done.
    m_reader.waitForDone();
}

// Returns at once; the outcome comes through finished(). `output` has to be a name nothing holds
// yet: ffmpeg runs with -n and refuses an existing file, and a failure or a cancel deletes what
// stands there.
void Joiner::start(const QStringList &files, const QString &output)
{
    cancel();
    m_output = output;
    m_why.clear();
    m_stage = Stage::Probing;
    m_reader.start([this, files] {
        QList<join::Part> parts;
        for (const QString &file : files)
            parts << join::probe(file);
        // Queued, so that onProbed() runs on this object's thread and m_stage and m_process are
        // not touched from the reader.
        QMetaObject::invokeMethod(this, [this, parts] { onProbed(parts); }, Qt::QueuedConnection);
    });
}

void Joiner::onProbed(const QList<join::Part> &parts)
{
    if (m_stage != Stage::Probing)
        return; // cancelled meanwhile
    m_why = join::problem(parts);
    if (!m_why.isEmpty()) {
        end(false, m_why);
        return;
    }
    const QString output = m_output;
    // The sum and the count of the parts are kept for onReadBack(), which checks the result's
    // length against them.
    m_seconds = 0;
    for (const join::Part &part : parts)
        m_seconds += part.seconds;
    m_partCount = int(parts.size());
    const QString differs = join::difference(parts);
    m_copied = differs.isEmpty();
    // Kept although the join goes on: JoinedRows::join() shows it in the note of an encoded file.
    m_why = differs;
    m_metadata = helperFile(output, QStringLiteral(".ffmeta"), join::chapters(parts));
    if (m_metadata.isEmpty()) {
        end(false, JoinText::tr("The chapters could not be written beside %1.").arg(QDir::toNativeSeparators(output)));
        return;
    }
    // Only files are read, whatever a name or a list says.
    QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"), QStringLiteral("-n"),
                     QStringLiteral("-protocol_whitelist"), QStringLiteral("file")};
    const int inputs = int(parts.size());
    if (m_copied) {
        // One part after another, the streams as they are. A list holds a
        // name a line: a part whose name holds a line break (or another
        // control character) is listed under a link of the joiner's own.
        QByteArray list = "ffconcat version 1.0\n";
        for (const join::Part &part : parts) {
            QString listed = part.path;
            if (std::any_of(listed.cbegin(), listed.cend(), [](QChar c) { return c.category() == QChar::Other_Control; })) {
                const QString link = platform::temporaryFile(QFileInfo(output).absolutePath(), QStringLiteral(".part"));
                if (!QFile::link(QFileInfo(part.path).absoluteFilePath(), link)) {
                    end(false, JoinText::tr("%1 cannot be joined by its name.").arg(QFileInfo(part.path).fileName()));
                    return;
                }
                // Noted only once the link exists, so removeHelpers() deletes what was made here
                // and nothing else.
                m_links << link;
                listed = link;
            }
            list += quotedForList(listed);
        }
        m_list = helperFile(output, QStringLiteral(".ffconcat"), list);
        // "-safe 0" is needed because the list holds absolute paths, which the concat reader
        // refuses otherwise. The list is input 0 and gives the streams; the metadata is input 1
        // and gives the chapters.
        args << QStringLiteral("-f") << QStringLiteral("concat") << QStringLiteral("-safe") << QStringLiteral("0") << QStringLiteral("-i")
             << m_list << QStringLiteral("-i") << m_metadata << QStringLiteral("-map") << QStringLiteral("0")
             << QStringLiteral("-map_metadata") << QStringLiteral("1") << QStringLiteral("-map_chapters") << QStringLiteral("1")
             << QStringLiteral("-c") << QStringLiteral("copy");
    } else {
        // Each part decoded; the picture made the first part's size (the
        // rest fitted in, with bars), its rate, the sound 48 kHz stereo; the
        // whole encoded once at a high quality.
        for (const join::Part &part : parts)
            args << QStringLiteral("-i") << part.path;
        args << QStringLiteral("-i") << m_metadata;
        const bool video = parts.first().video;
        // Sound is kept only where all parts have it, since the concat filter wants the same kinds
        // of stream from each; one silent part leaves the whole without sound. Without a picture
        // this is true, as problem() lets no part through that has neither.
        const bool sound = std::all_of(parts.cbegin(), parts.cend(), [](const join::Part &p) { return p.sound; });
        // The first part's picture: "h264 1280x720 yuv420p 25/1".
        const QString first = parts.first().streams.section(QLatin1Char('\n'), 0, 0);
        const QString size = first.section(QLatin1Char(' '), 1, 1);
        const QString width = size.section(QLatin1Char('x'), 0, 0), height = size.section(QLatin1Char('x'), 1, 1);
        QString rate = first.section(QLatin1Char(' '), 3, 3);
        // A rate such as "0/0" would not do for the fps filter, so 25 stands in.
        if (rate.isEmpty() || rate.startsWith(QLatin1Char('0')))
            rate = QStringLiteral("25");
        QString graph, inputsOfConcat;
        for (int i = 0; i < inputs; ++i) {
            if (video) {
                // The concat filter needs pictures of one size and pixel shape. With a first part
                // of 1280x720, a 640x480 part is scaled to 960x720 and gets bars of 160 pixels
                // left and right.
                graph += QStringLiteral("[%1:v:0]scale=%2:%3:force_original_aspect_ratio=decrease,pad=%2:%3:(ow-iw)/2:(oh-ih)/2,"
                                        "setsar=1,fps=%4,format=yuv420p[v%1];")
                             .arg(i)
                             .arg(width, height, rate);
                inputsOfConcat += QStringLiteral("[v%1]").arg(i);
            }
            if (sound) {
                graph += QStringLiteral("[%1:a:0]aresample=48000,aformat=channel_layouts=stereo[a%1];").arg(i);
                inputsOfConcat += QStringLiteral("[a%1]").arg(i);
            }
        }
        // The labels go part by part, picture before sound, as the filter expects them. Two parts
        // with both give "[v0][a0][v1][a1]concat=n=2:v=1:a=1[v][a]".
        graph += inputsOfConcat + QStringLiteral("concat=n=%1:v=%2:a=%3").arg(inputs).arg(video ? 1 : 0).arg(sound ? 1 : 0);
        if (video)
            graph += QStringLiteral("[v]");
        if (sound)
            graph += QStringLiteral("[a]");
        args << QStringLiteral("-filter_complex") << graph;
        if (video)
            args << QStringLiteral("-map") << QStringLiteral("[v]") << QStringLiteral("-c:v") << QStringLiteral("libx264")
                 << QStringLiteral("-preset") << QStringLiteral("veryfast") << QStringLiteral("-crf") << QStringLiteral("16");
        if (sound)
            args << QStringLiteral("-map") << QStringLiteral("[a]") << QStringLiteral("-c:a") << QStringLiteral("flac");
        // Inputs count from 0 and the metadata was added after the parts, so its index equals
        // their number: 3 for three parts.
        args << QStringLiteral("-map_metadata") << QString::number(inputs) << QStringLiteral("-map_chapters") << QString::number(inputs);
    }
    args << QStringLiteral("-f") << QStringLiteral("matroska") << output;
    m_stage = Stage::Joining;
    m_process.start(ffmpeg(), args);
    // Taken now for cancel(), as processId() is 0 once the process has ended.
    m_group = m_process.processId();
}

void Joiner::cancel()
{
    if (m_stage == Stage::Idle)
        return;
    // The stage goes to Idle before the wait: waitForFinished() can call onFinished(), which would
    // otherwise report a failure of ffmpeg for a join that was cancelled.
    const Stage was = std::exchange(m_stage, Stage::Idle);
    if (was == Stage::Joining && m_process.state() != QProcess::NotRunning) {
        platform::endProcessGroup(m_group, 0);
        // ffmpeg should be gone before its output is removed below.
        m_process.waitForFinished(5000);
    }
    QFile::remove(m_output);
    removeHelpers();
    Q_EMIT finished(false, QString()); // cancelled: nothing to say
}

void Joiner::end(bool ok, const QString &reason)
{
    // Idle before the signal, so that a slot can start another join: the cancel() in start() then
    // has nothing to do.
    m_stage = Stage::Idle;
    removeHelpers();
    if (!ok)
        QFile::remove(m_output);
    Q_EMIT finished(ok, reason);
}

void Joiner::removeHelpers()
{
    for (QString *file : {&m_list, &m_metadata}) {
        if (!file->isEmpty())
            QFile::remove(*file);
        file->clear();
    }
    // Removes the links themselves; the parts they point to stay.
    for (const QString &link : std::as_const(m_links))
        QFile::remove(link);
    m_links.clear();
}

void Joiner::onFinished()
{
    if (m_stage != Stage::Joining)
        return;
    // The last line of what ffmpeg said is the reason shown. Trimming comes first, or the line
    // break at the end would leave that line empty.
    const QString said = QString::fromUtf8(m_process.readAll()).trimmed().section(QLatin1Char('\n'), -1);
    if (m_process.exitStatus() != QProcess::NormalExit || m_process.exitCode() != 0) {
        end(false, JoinText::tr("ffmpeg could not join the files: %1").arg(said));
        return;
    }
    m_stage = Stage::ReadingBack;
    // The path is copied into the task, so the reader does not read m_output while this thread may
    // change it.
    m_reader.start([this, output = m_output] {
        const join::Part made = join::probe(output);
        QMetaObject::invokeMethod(this, [this, made] { onReadBack(made); }, Qt::QueuedConnection);
    });
}

void Joiner::onReadBack(const join::Part &made)
{
    if (m_stage != Stage::ReadingBack)
        return;
    // Read back: the whole is as long as its parts, give or take a little
    // for each place where two of them meet (a frame of sound or picture).
    const double tolerance = join::lengthTolerance(m_partCount);
    // Three parts of 60 s allow 0.7 s: a result of 180.5 s passes, one of 181 s does not.
    if (made.seconds < 0 || qAbs(made.seconds - m_seconds) > tolerance) {
        end(false, JoinText::tr("The joined file lasts %1 s, the parts %2 s together.")
                       .arg(made.seconds, 0, 'f', 1)
                       .arg(m_seconds, 0, 'f', 1));
        return;
    }
    end(true, QString());
}

JoinedRows::JoinedRows(MainModel &model, QObject *parent) : QObject(parent), m_model(model)
{
    connect(&m_model.conversionList, &JobList::rowsRemoved, this, &JoinedRows::dropUnused);
    connect(&m_model.conversionList, &JobList::cleared, this, &JoinedRows::dropUnused);
    // Files left by an earlier run go here. The conversion list has to hold its rows by now, as a
    // joined file that no row names is deleted.
    dropUnused();
}

QString JoinedRows::folder()
{
    return folders::dataFolder() + QStringLiteral("/joined");
}

void JoinedRows::dropUnused()
{
    QDir joined(folder());
    if (!joined.exists())
        return;
    QSet<QString> named;
    // Column 1 holds the path of a row's source. Both sides are compared as absolute paths.
    for (int i = 0; i < m_model.conversionList.rowCount(); ++i)
        named.insert(QFileInfo(m_model.conversionList.cell(i, 1)).absoluteFilePath());
    for (const QFileInfo &file : joined.entryInfoList(QDir::Files | QDir::Hidden))
        if (!file.isSymLink() && !named.contains(file.absoluteFilePath()))
            QFile::remove(file.absoluteFilePath());
}

bool JoinedRows::join(Dialogs &dialogs, QList<int> rows, const std::function<void(Joiner &)> &whileJoining)
{
    JobList &list = m_model.conversionList;
    // Sorted, the parts are joined in the order of the list, whatever order they were selected in,
    // and rows.first() is the topmost. A row given twice counts once.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QStringList files;
    for (int row : rows)
        if (row >= 0 && row < list.rowCount())
            files << list.cell(row, 1);
    const QString caption = JoinText::tr("Join");
    if (files.size() < 2) {
        dialogs.message(JoinText::tr("Select two rows or more to join (Shift or Ctrl and a click)."), caption, DialogButtons::Ok,
                        DialogIcon::Information);
        return false;
    }
    if (!folders::makeDataFolder() || !QDir().mkpath(folder())) {
        dialogs.message(JoinText::tr("The folder %1 cannot be made.").arg(QDir::toNativeSeparators(folder())), caption,
                        DialogButtons::Ok, DialogIcon::Exclamation);
        return false;
    }
    // "first (joined).mkv", numbered where that is taken.
    const QString base = QFileInfo(files.first()).completeBaseName() + JoinText::tr(" (joined)");
    QString output = QDir(folder()).filePath(base + QStringLiteral(".mkv"));
    // With "a (joined).mkv" taken, the next name tried is "a (joined) (2).mkv".
    for (int n = 2; QFileInfo::exists(output); ++n)
        output = QDir(folder()).filePath(QStringLiteral("%1 (%2).mkv").arg(base).arg(n));
    bool ok = false;
    QString reason;
    QEventLoop loop;
    Joiner joiner; // goes first, and with it what it would still say
    connect(&joiner, &Joiner::finished, &loop, [&](bool done, const QString &why) {
        ok = done;
        reason = why;
        loop.quit();
    });
    joiner.start(files, output);
    if (whileJoining)
        whileJoining(joiner);
    // The callback may run an event loop of its own and return after the join has ended. The
    // quit() has passed by then, and exec() would wait for good.
    if (joiner.isRunning())
        loop.exec();
    if (!ok) {
        // An empty reason means the join was cancelled, and no message is shown.
        if (!reason.isEmpty())
            dialogs.message(reason, caption, DialogButtons::Ok, DialogIcon::Exclamation);
        return false;
    }
    // The parts' rows leave; the joined one stands where the first stood.
    const QSet<QString> parts(files.cbegin(), files.cend());
    const int at = rows.first();
    // The Job added below is empty; what the new row is to show is set here first. Its link is
    // also the key findKey() looks for.
    m_model.pendingLink = output;
    m_model.pendingTitle = QFileInfo(output).fileName();
    m_model.pendingSourceFormat = QStringLiteral("mkv");
    listops::Add(m_model, Job{});
    // Only after the new row is in: dropUnused() answers removals and would delete the joined file
    // while no row names it. Rows go by their path, so an unselected row with the same source goes
    // too. A part that was itself a joined file is deleted once its last row is gone.
    list.removeWhereKeys(parts, 1);
    const int made = list.findKey(output, 1);
    // The limit matters where rows above the first selected one went as well, because they named
    // the same file; the list can then be shorter than `at`.
    list.moveRow(made, qMin(at, list.rowCount() - 1));
    // Looked up again, as the move may have changed its place.
    const int row = list.findKey(output, 1);
    list.setNote(row, joiner.copied()
                          ? JoinText::tr("Joined from %1 files by copying their streams (they match); a chapter at each part.")
                                .arg(files.size())
                          : JoinText::tr("Joined from %1 files by encoding them (%2); a chapter at each part.")
                                .arg(files.size())
                                .arg(joiner.why()));
    // The panel names it: the parts it named are gone.
    listops::SelectConversionRow(m_model, row);
    return true;
}
