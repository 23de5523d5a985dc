/*
 * Runs each download on its own worker thread and does the checking and placing on the component's
 * thread. Download() records the id and starts a worker, which writes the body to a temporary
 * file, fetches the signature into memory and posts its result. onFinished() then joins the
 * worker, verifies the file, renames it to the destination and emits Completed. The maps are
 * touched only by the component's methods, not by a worker; the two sides share the atomic cancel
 * flag and the other fields of Transfer.
 */
#include "updater/bajaarchivos.h"

#include "download/inettransfer.h"
#include "platform/files.h"
#include "signing/signing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include <atomic>

// One transfer on a worker thread: the body goes to a temporary file in the
// destination's folder, the signature beside the address is fetched after it.
struct BajaArchivos::Transfer : public QThread
{
    QString address;
    QString temporary;
    QPointer<BajaArchivos> owner;
    QString id;
    std::atomic<bool> cancelled{false};
    // Written by the worker and read by onFinished() only after wait() has returned, so it needs
    // no lock.
    QByteArray signature;
    int timeoutSeconds = 60;

    void run() override
    {
        qint64 bytes = 0;
        QString error;
        try {
            InetTransfer transfer;
            transfer.setTimeoutSeconds(timeoutSeconds);
            transfer.Execute(address);
            while (transfer.StillExecuting() && !cancelled)
                QThread::msleep(2);
            if (cancelled)
                throw TransferError(QCoreApplication::translate("Transfer", "the transfer was cancelled"));
            transfer.CheckResponse();
            bool known = false;
            const qint64 total = transfer.GetHeader(QStringLiteral("Content-Length")).toLongLong(&known);
            QFile file(temporary);
            // Unbuffered: a write that fails (a full disk) says why at once,
            // not later in a flush that knows no reason.
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
                throw TransferError(QCoreApplication::translate("Transfer", "cannot write %1: %2").arg(temporary, file.errorString()));
            for (;;) {
                // The wait for bytes gives way to a cancel at once.
                while (!cancelled && !transfer.WaitForAvailable(50)) {
                }
                if (cancelled)
                    throw TransferError(QCoreApplication::translate("Transfer", "the transfer was cancelled"));
                const QByteArray chunk = transfer.GetAvailable(64 * 1024);
                // An empty chunk after the wait is taken as the end of the body.
                if (chunk.isEmpty())
                    break;
                const QString writeError = platform::writeAll(file, chunk);
                if (!writeError.isEmpty())
                    throw TransferError(QCoreApplication::translate("Transfer", "cannot write %1: %2").arg(temporary, writeError));
                bytes += chunk.size();
                // The signal carries 32-bit counts, so larger ones stop at 2147483647: a 3 GiB
                // body reports that value from 2 GiB on. A total of 0 means that the length is not
                // known.
                const qint32 done = static_cast<qint32>(qMin<qint64>(bytes, std::numeric_limits<qint32>::max()));
                const qint32 all = known ? static_cast<qint32>(qMin<qint64>(total, std::numeric_limits<qint32>::max())) : 0;
                QMetaObject::invokeMethod(owner, [o = owner, done, all, i = id] {
                    if (o)
                        Q_EMIT o->Progress(done, all, i);
                }, Qt::QueuedConnection);
            }
            if (!file.flush())
                throw TransferError(QCoreApplication::translate("Transfer", "cannot write %1: %2").arg(temporary, file.errorString()));
            file.close();
            if (known && bytes != total)
                throw TransferError(QCoreApplication::translate("Transfer", "the connection closed after %1 of %2 bytes").arg(bytes).arg(total));
            try {
                InetTransfer signatureFetch;
                signatureFetch.setTimeoutSeconds(timeoutSeconds);
                // A cancel ends this wait too, within a moment.
                signatureFetch.whileWaiting = [this, &signatureFetch] {
                    if (cancelled)
                        signatureFetch.Cancel();
                };
                signature = signatureFetch.OpenURL(signing::signatureName(address));
            } catch (const TransferError &) {
                signature.clear(); // no signature to be had: the file is rejected below
            }
            // The inner catch takes a cancelled signature fetch for a missing signature, so the
            // flag is read again here to report a cancel as a cancel.
            if (cancelled)
                throw TransferError(QCoreApplication::translate("Transfer", "the transfer was cancelled"));
        } catch (const TransferError &e) {
            error = e.description();
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        if (!error.isEmpty())
            QFile::remove(temporary); // also when nobody waits for the result any more
        // Queued to the owner's thread, on failure too: onFinished() is what frees the id and
        // deletes this object.
        QMetaObject::invokeMethod(owner, [o = owner, i = id, bytes, t = temporary, error] {
            if (o)
                o->onFinished(i, bytes, t, error);
        }, Qt::QueuedConnection);
    }
};

BajaArchivos::BajaArchivos(QObject *parent) : QObject(parent), m_publicKey(signing::trustedKey()) {}

BajaArchivos::~BajaArchivos()
{
    // The workers use the owner pointer, so the component must outlive them: each is told to stop
    // and joined before it goes.
    for (Transfer *t : std::as_const(m_transfers)) {
        t->cancelled = true;
        t->wait();
        delete t;
    }
}

void BajaArchivos::Download(const QString &sWWWFile, const QString &sDestination, const QString &sId)
{
    const QString key = sId.toLower();
    // An id stays taken until onFinished() has run, even after a cancel; "Id" and "ID" count as
    // the same.
    if (m_pending.contains(key))
        throw std::invalid_argument("This key is already associated with an element of this collection");
    m_pending.insert(key, sDestination);
    m_failures.remove(key);
    auto *t = new Transfer;
    t->address = sWWWFile;
    const QFileInfo destination(sDestination);
    t->temporary = platform::temporaryFile(destination.absolutePath());
    t->owner = this;
    t->id = sId;
    t->timeoutSeconds = m_timeoutSeconds;
    m_transfers.insert(key, t);
    t->start();
}

void BajaArchivos::CancelDownload(const QString &sId)
{
    if (Transfer *t = m_transfers.value(sId.toLower()))
        t->cancelled = true;
}

void BajaArchivos::onFinished(const QString &id, qint64 bytes, const QString &temporary, const QString &error)
{
    const QString key = id.toLower();
    Transfer *t = m_transfers.take(key);
    QByteArray signature;
    if (t) {
        // Posting the result is the worker's last act, so this wait is short; a QThread must not
        // be deleted while it runs.
        t->wait();
        signature = t->signature;
        delete t;
    }
    QString failure = error;
    // The received file goes into place only when it is signed in the role
    // expected of it, with a version that is new enough.
    if (failure.isEmpty()) {
        // The version must be strictly greater: with m_newerThan at 7, a file signed as version 7
        // is refused and version 8 passes. The default of -1 lets version 0 through.
        const signing::Verdict verdict = signing::verifyFile(temporary, signature, m_publicKey, m_role);
        if (!verdict.good)
            failure = verdict.error;
        else if (verdict.version <= m_newerThan)
            failure = QCoreApplication::translate("Transfer", "the file is version %1, not newer than version %2").arg(verdict.version).arg(m_newerThan);
    }
    if (!failure.isEmpty()) {
        QFile::remove(temporary);
    } else {
        const QString destination = m_pending.value(key);
        // A rename that fails when the destination exists.
        platform::syncToDisk(temporary);
        // The order guards against a crash: the contents are synced before the final name appears,
        // and the folder after it, so that the name does not come to stand for a half-written
        // file.
        if (QFileInfo::exists(destination) || !QFile::rename(temporary, destination))
            failure = QStringLiteral("%1 could not be put in place").arg(QDir::toNativeSeparators(destination));
        else
            platform::syncToDisk(QFileInfo(destination).absolutePath());
    }
    if (!failure.isEmpty())
        m_failures.insert(key, failure);
    // The failure is stored and the id freed before the signal, so that a slot can ask failure()
    // or start the same id again.
    m_pending.remove(key);
    // Emitted for failed and cancelled transfers as well, with the bytes received so far; only
    // failure() tells them apart from a success.
    Q_EMIT Completed(static_cast<qint32>(qMin<qint64>(bytes, std::numeric_limits<qint32>::max())), id);
}
