#include "download/videotransfer.h"

#include "download/inettransfer.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "shell/dialogs.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"
#include "download/downloadchoices.h"
#include "shell/needed.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QThread>
#include <QUrl>

#include <chrono>
#include <cmath>

namespace videotransfer {

QString CleanTitle(const QString &title)
{
    QString clean = title;
    for (const QChar c : {u'/', u'\\', u'*', u':', u'?', u'<', u'>', u'|'})
        clean.replace(c, QLatin1Char(' '));
    // Control characters (a NUL would end the name early) go the same way,
    // and a title never names a hidden file, "." or "..".
    for (QChar &c : clean)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    for (QChar &c : clean) {
        if (c != QLatin1Char('.'))
            break;
        c = QLatin1Char(' ');
    }
    return clean;
}

QString FirstFileTitle(const QStringList &candidates, bool noBlanks)
{
    for (const QString &candidate : candidates) {
        const QString clean = CleanTitle(candidate);
        if (noBlanks ? !clean.trimmed().isEmpty() : !clean.isEmpty())
            return clean;
    }
    return QStringLiteral("video");
}

QString AddressTail(const QString &address)
{
    const QStringList path = QUrl(address).path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return path.isEmpty() ? QString() : path.last();
}

QString SizeText(qint64 size)
{
    // The plain number-to-text form: the locale's decimal sign, no group
    // separators, never an exponent.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(size / 1000.0, 'f', QLocale::FloatingPointShortest) + QStringLiteral(" Kb");
}

qint16 Percent(qint64 size, qint64 saved)
{
    const double percent = 100.0 / size * saved;
    return static_cast<qint16>(std::nearbyint(percent)); // the default rounding: halves to even
}

QString RowName(MainModel &model, const QString &address, const QString &title, const QString &dotExtension,
                QString *path, QString *refused)
{
    const JobList &list = model.downloadList;
    const auto ofAnotherRow = [&list, &address](const QString &file) {
        for (int i = 0; i < list.rowCount(); ++i)
            if (list.cell(i, 0) != address && list.cell(i, 2) == file)
                return true;
        return false;
    };
    // Whoever gave the title (a page, a feed, a list, yt-dlp), it is
    // cleaned here, so that no title names a folder.
    const QString base = FirstFileTitle({title, AddressTail(address)}, false);
    const QString folder = downloadchoices::folderOf(model, address);
    QString named;
    // Another row's file, a name another download or conversion of the run
    // holds and (unless the user chose otherwise) a file that exists are
    // passed over; the name is held for this address.
    *path = model.names.claim(
        address,
        [&](int n) {
            named = n < 2 ? base : base + QStringLiteral(" (%1)").arg(n);
            const QString wanted = folder + named + dotExtension;
            const QString fitted = platform::fitPath(wanted);
            named.chop(qMin<qsizetype>(wanted.size() - fitted.size(), named.size()));
            return fitted;
        },
        {}, ofAnotherRow);
    if (!path->isEmpty() && !LiesIn(*path, folder)) {
        if (refused)
            *refused = QCoreApplication::translate("Transfer", "The title \"%1\" would name a file outside the download folder (%2).")
                           .arg(title, QDir::toNativeSeparators(*path));
        model.names.release(address);
        path->clear();
    }
    return named;
}

QString PlaceDownload(MainModel &model, const QString &address, const QString &from, QString *path, bool replace)
{
    if (replace)
        return platform::replaceFile(from, *path);
    QString error;
    const QString placed = platform::placeFileFreely(from, *path, &error);
    if (placed.isEmpty())
        return error;
    if (placed != *path) {
        JobList &list = model.downloadList;
        for (int i = 0; i < list.rowCount(); ++i)
            if (list.cell(i, 0) == address) {
                list.setCell(i, 2, placed);
                list.setNote(i, QCoreApplication::translate("Transfer", "Saved as %1 (%2 appeared meanwhile)")
                                    .arg(QFileInfo(placed).fileName(), QFileInfo(*path).fileName()));
            }
        *path = placed;
    }
    return {};
}

bool LiesIn(const QString &path, const QString &folder)
{
    const QFileInfo file(path);
    return !file.fileName().isEmpty() && file.fileName() != QLatin1String(".") && file.fileName() != QLatin1String("..")
        && QDir::cleanPath(file.absolutePath()) == QDir::cleanPath(QDir(folder).absolutePath());
}

int PercentOf(qint64 saved, qint64 size)
{
    if (size <= 0)
        return 0;
    // In the order the one-at-a-time panel reckons it (100 / size x saved),
    // so that both say the same share; halves to even.
    return int(qBound(0.0, std::nearbyint(100.0 / double(size) * double(saved)), 100.0));
}

void ShowFigures(MainModel &model, qint64 saved, qint64 size)
{
    model.setText(PanelField::DownloadSizeText, SizeText(size));
    model.setText(PanelField::DownloadSavedText, QString::number(saved));
    model.setText(PanelField::DownloadRemainingText, QString::number(size - saved));
    model.setText(PanelField::DownloadPercentText,
                  QStringLiteral("% ") + QString::number(PercentOf(saved, size)));
}

QString TemporaryFor(const QString &path)
{
    return platform::temporaryFile(QFileInfo(path).absolutePath());
}

namespace {
constexpr qint64 WriteBackBytes = 8 * 1024 * 1024;
} // namespace

qint64 ContentLength(const QString &header)
{
    // Any size a file may have: 64 bits, not the 32 of old (which refused
    // every file of 2 GiB or more).
    bool ok = false;
    const qint64 value = header.trimmed().toLongLong(&ok);
    if (header.trimmed().isEmpty())
        throw TransferError(QCoreApplication::translate("Transfer", "The server sent no Content-Length."));
    if (!ok || value < 0)
        throw TransferError(QCoreApplication::translate("Transfer", "The server sent an unusable Content-Length (%1).").arg(header.trimmed()));
    return value;
}

QString ClosedEarly(qint64 got, qint64 size, const QString &why)
{
    return QCoreApplication::translate("Transfer", "The connection closed after %1 of %2 bytes.").arg(got).arg(size)
        + (why.isEmpty() ? QString() : QStringLiteral(" (") + why + QLatin1Char(')'));
}

bool DownloadFlv(MainModel &model, Dialogs &dialogs, InetTransfer &transfer, const QString &link, QString &title,
                 const std::function<void()> &repaint)
{
    QFile file;
    try {
        transfer.Execute(link.trimmed(), QStringLiteral("GET"));
        while (transfer.StillExecuting()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QThread::msleep(1);
        }
        transfer.CheckResponse();

        title = CleanTitle(title);
        model.setText(PanelField::DownloadTitleText, title);
        const qint64 size = ContentLength(transfer.GetHeader(QStringLiteral("Content-Length")));
        model.setText(PanelField::DownloadSizeText, SizeText(size));

        qint64 remaining = size;
        // The title the row and the converter see: shortened to fit a file
        // name, numbered where another row writes that file.
        QString path;
        QString refused;
        title = RowName(model, model.downloadAddress, title, QStringLiteral(".flv"), &path, &refused);
        if (path.isEmpty())
            throw TransferError(refused.isEmpty() ? listops::SkippedReason(title + QStringLiteral(".flv")) : refused);
        const bool replace = QFileInfo::exists(path);
        model.setText(PanelField::DownloadTitleText, title);
        file.setFileName(TemporaryFor(path));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw TransferError(QCoreApplication::translate("Transfer", "Cannot create %1: %2.").arg(QDir::toNativeSeparators(path), file.errorString()));

        JobList &list = model.downloadList;
        for (int i = 0; i < list.rowCount(); ++i) {
            list.setSelected(i);
            if (list.cell(i, 0) == model.downloadAddress) {
                list.setCell(i, 1, title);
                list.setCell(i, 2, path);
            }
        }

        using Clock = std::chrono::steady_clock;
        auto lastPaint = Clock::now();
        auto lastText = lastPaint - std::chrono::seconds(1);
        for (;;) {
            if (remaining == 0) {
                file.close();
                if (file.error() != QFileDevice::NoError)
                    throw TransferError(QCoreApplication::translate("Transfer", "Cannot write %1: %2.").arg(path, file.errorString()));
                const QString error = PlaceDownload(model, model.downloadAddress, file.fileName(), &path, replace);
                if (!error.isEmpty())
                    throw TransferError(QCoreApplication::translate("Transfer", "Cannot put %1 in place: %2.").arg(QDir::toNativeSeparators(path), error));
                model.downloadList.setMarkWhereKey(model.downloadAddress, RowMark::Done);
                if (repaint)
                    repaint();
                return true;
            }
            const qint32 ask = remaining <= 1024 ? qint32(remaining) : 1024;
            const QByteArray chunk = transfer.GetChunk(ask);
            remaining -= ask;
            const qint64 saved = size - remaining;
            if (chunk.size() < ask) {
                throw TransferError(ClosedEarly(saved - ask + chunk.size(), size, transfer.failure()));
            }
            // The panel follows the transfer as fast as an eye does, and
            // shows the last chunk's figures at once.
            const auto now = Clock::now();
            if (remaining == 0 || now - lastText >= std::chrono::milliseconds(40)) {
                model.setText(PanelField::DownloadSavedText, QString::number(saved));
                model.setText(PanelField::DownloadRemainingText, QString::number(size - saved));
                model.setText(PanelField::DownloadPercentText, QStringLiteral("% ") + QString::number(Percent(size, saved)));
                lastText = now;
            }
            const QString writeError = platform::writeAll(file, chunk);
            if (!writeError.isEmpty())
                throw TransferError(QCoreApplication::translate("Transfer", "Cannot write %1: %2.").arg(QDir::toNativeSeparators(path), writeError));
            // The disk takes the file as it comes, not all at the end.
            if (saved % WriteBackBytes == 0)
                platform::startWriteBack(file);
            if (repaint && Clock::now() - lastPaint >= std::chrono::milliseconds(80)) {
                repaint();
                lastPaint = Clock::now();
            }
        }
    } catch (const std::exception &error) {
        const QString description = dynamic_cast<const TransferError *>(&error)
            ? static_cast<const TransferError &>(error).description()
            : QString::fromUtf8(error.what());
        const bool abandoned = transfer.abandoned();
        transfer.Cancel();
        if (file.isOpen())
            file.close();
        if (!file.fileName().isEmpty())
            file.remove(); // nothing partial stays behind
        if (abandoned)
            return false; // the program is ending: no message, nothing more
        model.failDownloadEntry(model.downloadAddress, description);
        dialogs.inform(QCoreApplication::translate("Download", "Error: \r\n%1 Try Again..!\r\n").arg(description), MainModel::Title);
    }
    return false;
}

} // namespace videotransfer
