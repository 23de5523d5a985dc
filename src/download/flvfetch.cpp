/*
 * Fetches one watch page and then its video file as a state machine on a 10 ms timer: Page,
 * Headers, Body and back to Idle. start() sends the first request, and each poll() runs the step
 * of the current stage, which moves m_stage on once its part is complete. One transfer object
 * carries both requests in turn. A step reports trouble by throwing; poll() catches it and ends
 * the download through fail() or handOver(). The state is Idle again before finished() is emitted.
 */
#include "download/flvfetch.h"

#include "download/downloadchoices.h"
#include "download/pagestep.h"
#include "download/videotransfer.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

namespace {
// What one step takes at most, so that the window stays smooth beside a
// fast server.
constexpr qint64 StepBytes = 16 * 1024 * 1024;
// Tested between chunks, not within one, so a step can overrun by the time of one read and write.
constexpr int StepMs = 15;
constexpr qint64 ChunkBytes = 256 * 1024;
// Write-back starts when the saved count crosses a multiple of this. Going from 8,200,000 to
// 8,462,144 bytes changes the quotient from 0 to 1 and triggers it.
constexpr qint64 WriteBackBytes = 8 * 1024 * 1024;
constexpr qsizetype BufferBytes = 16 * 1024 * 1024;
} // namespace

FlvFetch::FlvFetch(MainModel &model, QObject *parent) : QObject(parent), m_model(model)
{
    m_poll.setInterval(10);
    // Room for what arrives between two steps at the speed of a local disk.
    m_transfer.setBufferLimit(BufferBytes);
    connect(&m_poll, &QTimer::timeout, this, &FlvFetch::poll);
}

FlvFetch::~FlvFetch()
{
    cancel();
}

void FlvFetch::start(const QString &address)
{
    // A download still running is dropped without finished(), and its file is removed before the
    // fields below are overwritten.
    cancel();
    m_address = address;
    m_page.clear();
    m_title.clear();
    m_path.clear();
    m_size = -1;
    m_saved = 0;
    JobList &list = m_model.downloadList;
    // No break after a match: the same address may stand in several rows.
    for (int i = 0; i < list.rowCount(); ++i) {
        if (list.cell(i, 0) == address) {
            list.setCell(i, 1, MainModel::GettingVideoName);
            list.setCell(i, 2, QStringLiteral("Getting The Link"));
        }
    }
    m_stage = Stage::Page;
    // Through the proxy the user chose, as every read of a download.
    m_transfer.setProxy(downloadchoices::proxyOf(downloadchoices::load()));
    m_transfer.Execute(address);
    m_poll.start();
}

void FlvFetch::stop()
{
    m_stage = Stage::Idle;
    m_poll.stop();
    m_transfer.Cancel();
    if (m_file.isOpen())
        m_file.close();
    // The file name doubles as the sign that an unfinished file exists; pollBody() clears it once
    // the file is in place.
    if (!m_file.fileName().isEmpty())
        m_file.remove(); // nothing partial stays behind
    m_file.setFileName(QString());
}

void FlvFetch::cancel()
{
    // Does nothing when idle, so it may be called repeatedly. No signal is emitted, and a caller
    // that waits for finished() gets none.
    if (m_stage != Stage::Idle)
        stop();
}

void FlvFetch::fail(const QString &reason)
{
    // Stopping comes first so that a receiver of finished() finds the object idle. stop() keeps
    // m_address, which the next line needs.
    stop();
    m_model.failDownloadEntry(m_address, reason);
    Q_EMIT finished(false, false, reason);
}

void FlvFetch::handOver(const QString &reason)
{
    stop();
    Q_EMIT finished(false, true, reason);
}

void FlvFetch::poll()
{
    // Exceptions end here because poll() is called by the timer, and Qt does not support throwing
    // out of a slot.
    try {
        switch (m_stage) {
        case Stage::Idle:
            m_poll.stop();
            return;
        case Stage::Page:
            pollPage();
            return;
        case Stage::Headers:
            pollHeaders();
            return;
        case Stage::Body:
            pollBody();
            return;
        }
    } catch (const std::exception &error) {
        // Only a TransferError carries a status; other exceptions give their what() text and go to
        // fail(). The stage is tested before stop() resets it: a 403 for the page hands over, a
        // 403 for the video file fails.
        const auto *transferError = dynamic_cast<const TransferError *>(&error);
        const QString description = transferError ? transferError->description() : QString::fromUtf8(error.what());
        // A page the server refuses to us may be one that wants a login:
        // another back end, with the user's cookies, may read it.
        if (m_stage == Stage::Page && transferError && (transferError->status() == 401 || transferError->status() == 403))
            handOver(description);
        else
            fail(description);
    }
}

void FlvFetch::pollPage()
{
    if (m_transfer.StillExecuting())
        return;
    m_transfer.CheckResponse();
    while (m_transfer.WaitForAvailable(0)) {
        const QByteArray chunk = m_transfer.GetAvailable(ChunkBytes);
        // An empty chunk after data was announced marks the end of the page. Decoding waits until
        // then, since a UTF-8 character may be split between two chunks.
        if (chunk.isEmpty()) {
            const pagestep::PageValues values = pagestep::ReadPage(QString::fromUtf8(m_page));
            m_page.clear();
            if (!values.reason.isEmpty()) {
                handOver(values.reason);
                return;
            }
            m_title = values.title;
            m_stage = Stage::Headers;
            // The same transfer now carries the video file, so the loop must be left at once;
            // another pass would add the file's bytes to the page.
            m_transfer.Execute(values.link.trimmed());
            return;
        }
        // The limit is tested after the chunk is added, so the page can pass it by one chunk
        // before the download fails.
        m_page += chunk;
        if (m_page.size() > InetTransfer::PageLimit)
            throw TransferError(QCoreApplication::translate("Transfer", "The page is larger than %1 bytes.").arg(InetTransfer::PageLimit));
    }
}

void FlvFetch::pollHeaders()
{
    if (m_transfer.StillExecuting())
        return;
    m_transfer.CheckResponse();
    m_size = videotransfer::ContentLength(m_transfer.GetHeader(QStringLiteral("Content-Length")));
    // The title the row and the converter see: cleaned, shortened to fit a
    // file name, numbered where another row writes that file.
    QString refused;
    m_title = videotransfer::RowName(m_model, m_address, videotransfer::CleanTitle(m_title), QStringLiteral(".flv"), &m_path,
                                     &refused);
    // Without a path there is no file to write. The text from RowName() is preferred, and the
    // general skip reason stands in when it gave none.
    if (m_path.isEmpty())
        throw TransferError(refused.isEmpty() ? listops::SkippedReason(m_title + QStringLiteral(".flv")) : refused);
    // Recorded before the download and used at its end, so a file that turns up at m_path in
    // between is not taken for one the user agreed to replace.
    m_replace = QFileInfo::exists(m_path);
    m_file.setFileName(videotransfer::TemporaryFor(m_path));
    // Truncate discards whatever an earlier download left under the temporary name.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw TransferError(QCoreApplication::translate("Transfer", "Cannot create %1: %2.")
                                .arg(QDir::toNativeSeparators(m_path), m_file.errorString()));
    JobList &list = m_model.downloadList;
    for (int i = 0; i < list.rowCount(); ++i) {
        if (list.cell(i, 0) == m_address) {
            list.setCell(i, 1, m_title);
            list.setCell(i, 2, m_path);
        }
    }
    m_stage = Stage::Body;
    // Title and size are known from here on, so listeners hear of them before the first byte is
    // saved.
    Q_EMIT progressed();
    pollBody();
}

void FlvFetch::pollBody()
{
    QElapsedTimer clock;
    clock.start();
    qint64 taken = 0;
    // The size test stands first, so nothing more is asked of the transfer once the last byte is
    // saved.
    while (m_saved < m_size && taken < StepBytes && clock.elapsed() < StepMs && m_transfer.WaitForAvailable(0)) {
        // Never asks for more than is left: for 1,000,000 bytes, three full chunks make 786,432
        // and the fourth request is for 213,568.
        const QByteArray chunk = m_transfer.GetAvailable(qMin(ChunkBytes, m_size - m_saved));
        if (chunk.isEmpty())
            throw TransferError(videotransfer::ClosedEarly(m_saved, m_size, m_transfer.failure()));
        const QString writeError = platform::writeAll(m_file, chunk);
        if (!writeError.isEmpty())
            throw TransferError(QCoreApplication::translate("Transfer", "Cannot write %1: %2.")
                                    .arg(QDir::toNativeSeparators(m_path), writeError));
        // The disk takes the file as it comes, not all at the end.
        if ((m_saved + chunk.size()) / WriteBackBytes != m_saved / WriteBackBytes)
            platform::startWriteBack(m_file);
        // Counted only after the write succeeded, so saved() never includes bytes that were
        // refused by the disk.
        m_saved += chunk.size();
        taken += chunk.size();
    }
    // A file of zero bytes skips the loop, yet is still reported and goes on to be put in place.
    if (taken > 0 || m_size == 0)
        Q_EMIT progressed();
    if (m_saved < m_size)
        return;
    // Closing writes out what Qt still buffers, which must happen before PlaceDownload() works on
    // the file by its name.
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        throw TransferError(QCoreApplication::translate("Transfer", "Cannot write %1: %2.").arg(m_path, m_file.errorString()));
    // A text returned here means failure. m_file still has its name then, so the throw leads
    // through fail() to stop(), which removes the temporary file.
    const QString error = videotransfer::PlaceDownload(m_model, m_address, m_file.fileName(), &m_path, m_replace);
    if (!error.isEmpty())
        throw TransferError(QCoreApplication::translate("Transfer", "Cannot put %1 in place: %2.")
                                .arg(QDir::toNativeSeparators(m_path), error));
    // The download is now in place; with the name cleared, a later stop() has nothing to remove.
    m_file.setFileName(QString());
    m_stage = Stage::Idle;
    m_poll.stop();
    m_transfer.Cancel();
    // Marked before finished(), so its receivers already see the rows as done.
    m_model.downloadList.setMarkWhereKey(m_address, RowMark::Done);
    Q_EMIT finished(true, false, QString());
}
