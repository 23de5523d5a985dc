/*
 * Fetches http and https addresses with libcurl on a worker thread and gives the body to the
 * calling thread in pieces. Each request is a Request with a thread of its own: curl's callbacks
 * fill in headers and body blocks, the InetTransfer methods read them under the same mutex, and
 * one condition variable wakes both sides. A limit on the buffered bytes holds the worker back
 * when the caller is slow. A stepwise download calls Execute(), waits for StillExecuting() to turn
 * false, then uses CheckResponse() and GetAvailable(); OpenURL() does the whole in one blocking
 * call.
 */
#include "download/inettransfer.h"

#include <QCoreApplication>
#include <QHash>
#include <QUrl>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <curl/curl.h>
#include <deque>
#include <mutex>
#include <thread>

namespace {

void globalInit()
{
    // curl's global set-up has to come before its other calls and should run once. The constructor
    // of InetTransfer gets here before it can start a worker, and call_once makes a second thread
    // wait until the first is through.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// One request: its thread and the state both sides share. The worker knows it by a raw pointer
// only, so the object must outlive the thread, which the destructor ensures by joining it.
struct InetTransfer::Request
{
    std::mutex mutex;
    std::condition_variable changed;
    std::thread worker;

    // Shared between the worker and the caller, under `mutex`.
    // The body not yet taken: blocks as they came, the first one read from
    // `headOffset` on; `buffered` bytes in all.
    std::deque<QByteArray> blocks;
    qsizetype headOffset = 0;
    qsizetype buffered = 0;
    // Set before the worker starts and left alone afterwards. It is tested before a block is
    // added, so the buffer can go over it by one block: with a limit of 100 and 99 bytes buffered,
    // a block of 50 is still taken, making 149.
    qsizetype limit = 0;
    // Lets take() leave out the wake-up when the worker is not held up in onBody().
    bool workerWaiting = false;
    // Also set when the request ends without an answer, so that nobody waits for headers that will
    // not come.
    bool headersDone = false;
    bool finalHeaders = false; // the final response's headers came whole
    // curl is done, well or badly; `blocks` may still hold bytes to be taken.
    bool finished = false;
    bool cancelled = false;
    QString failure;
    QString redirect; // where the last redirect pointed
    // From the latest status line seen, that of a redirect or an interim answer included, whereas
    // `headers` is filled only from a final response.
    int status = 0;
    QString statusText;
    QHash<QString, QString> headers; // lower-cased names, final response
    QHash<QString, QString> pending; // the header block being read

    ~Request()
    {
        {
            // The worker may be asleep in onBody() with a full buffer. Without the flag and the
            // wake-up it would stay there and the join would not return. The lock is given up
            // before the join because the worker needs it to go on.
            std::lock_guard lock(mutex);
            cancelled = true;
        }
        changed.notify_all();
        if (worker.joinable())
            worker.join();
    }

    // curl calls this on the worker thread for each complete header line, and also for the blank
    // line that closes a block.
    static size_t onHeader(char *data, size_t size, size_t count, void *self)
    {
        auto *r = static_cast<Request *>(self);
        const size_t n = size * count;
        const QString line = QString::fromLatin1(data, static_cast<qsizetype>(n)).trimmed();
        std::lock_guard lock(r->mutex);
        if (line.startsWith(QLatin1String("HTTP/"))) {
            r->pending.clear();
            // "HTTP/1.1 404 Not Found" gives the status 404 and the text "Not Found"; "HTTP/2 200"
            // gives 200 and an empty text.
            const QStringList parts = line.split(QLatin1Char(' '));
            r->status = parts.value(1).toInt();
            r->statusText = parts.mid(2).join(QLatin1Char(' '));
        } else if (line.isEmpty()) {
            // The end of a header block: the final one unless it is an
            // interim answer or a redirect that is followed.
            const bool interim = r->status >= 100 && r->status < 200;
            // A 3xx answer without a Location header, such as 304, cannot be followed and so
            // counts as the final one.
            const bool redirect = r->status >= 300 && r->status < 400 && r->pending.contains(QStringLiteral("location"));
            if (redirect)
                r->redirect = r->pending.value(QStringLiteral("location"));
            if (!interim && !redirect) {
                r->headers = r->pending;
                r->finalHeaders = true;
                r->headersDone = true;
                r->changed.notify_all();
            }
        } else {
            // Only the first colon divides, so an address as the value keeps its own. Where a name
            // comes twice in a block, the later value replaces the earlier.
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            if (colon > 0)
                r->pending.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        // Any other count would make curl end the transfer with an error.
        return n;
    }

    // Adds a block to the buffer, sleeping while that is full. As curl reads nothing from the
    // socket meanwhile, the connection itself slows the server down.
    static size_t onBody(char *data, size_t size, size_t count, void *self)
    {
        auto *r = static_cast<Request *>(self);
        const size_t n = size * count;
        std::unique_lock lock(r->mutex);
        r->headersDone = true;
        r->changed.notify_all();
        // Wait for room: the caller takes the body at its own pace.
        r->workerWaiting = true;
        r->changed.wait(lock, [r] { return r->cancelled || r->buffered < r->limit; });
        r->workerWaiting = false;
        if (r->cancelled)
            return 0; // ends the transfer
        // The bytes are copied here, as curl uses its buffer again after the return.
        r->blocks.emplace_back(data, static_cast<qsizetype>(n));
        r->buffered += static_cast<qsizetype>(n);
        r->changed.notify_all();
        return n;
    }

    // curl calls this now and then even while no data arrives, so a cancel also reaches a transfer
    // that is connecting or stalled. A result other than 0 ends it.
    static int onProgress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        auto *r = static_cast<Request *>(self);
        std::lock_guard lock(r->mutex);
        return r->cancelled ? 1 : 0;
    }

    // Moves up to `count` bytes of the body into `out`; the caller holds the lock.
    qsizetype take(char *out, qsizetype count)
    {
        // With blocks of 10 and 20 bytes and headOffset at 4, a count of 16 takes 6 bytes from the
        // first block, drops it, takes 10 from the second and leaves headOffset at 10.
        qsizetype done = 0;
        while (done < count && !blocks.empty()) {
            QByteArray &head = blocks.front();
            const qsizetype n = qMin(count - done, head.size() - headOffset);
            std::memcpy(out + done, head.constData() + headOffset, static_cast<size_t>(n));
            done += n;
            headOffset += n;
            if (headOffset == head.size()) {
                blocks.pop_front();
                headOffset = 0;
            }
        }
        buffered -= done;
        if (workerWaiting && buffered < limit)
            changed.notify_all();
        return done;
    }

    // `deadline`: the whole request must be done within the time-out (a
    // page or a small file). Otherwise the body may take as long as it
    // needs, as long as at least 1 KB arrives in every time-out period.
    void run(QByteArray address, int timeoutSeconds, bool deadline, QByteArray proxy)
    {
        CURL *curl = curl_easy_init();
        char error[CURL_ERROR_SIZE] = {};
        // Remains the result when curl gives no handle, so that this case ends with a failure text
        // as well.
        CURLcode code = CURLE_FAILED_INIT;
        if (curl) {
            curl_easy_setopt(curl, CURLOPT_URL, address.constData());
            // The limit holds for redirects too: one that leads to another scheme ends in an
            // error, which is given its own text below.
            curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
            // Keeps curl from using signals for its time-outs, which does not go together with
            // several threads.
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeoutSeconds));
            if (deadline)
                curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds));
            // Rounded up, since curl wants whole bytes per second: 1024 bytes in 30 seconds gives
            // (1024 + 29) / 30 = 35, where plain division gives 34 and would let 1020 bytes pass.
            // The time-out must not be 0.
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>((MinimumBytes + timeoutSeconds - 1) / timeoutSeconds));
            curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(timeoutSeconds));
            if (proxy.isEmpty()) {
                // curl may still take a proxy from the environment; requests to this machine go
                // past it.
                curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
            } else {
                // The proxy the user chose carries every request, also to
                // this machine.
                curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
                curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
            }
            curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
            curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Request::onHeader);
            curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Request::onBody);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Request::onProgress);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
            // Without this curl does not call the progress function, and a stalled transfer would
            // not notice a cancel.
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(curl, CURLOPT_USERAGENT, "Vornik");
            // Large reads from the socket, as the curl program makes them:
            // fewer calls into the system and fewer hand-overs to the caller.
            curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 256L * 1024);
            // The callbacks run inside this call and lock the mutex themselves, so it must not be
            // held here.
            code = curl_easy_perform(curl);
            curl_easy_cleanup(curl);
        }
        std::lock_guard lock(mutex);
        // A cancel also shows up as a curl error, caused by the callbacks' results, so it is kept
        // apart and gets its own text.
        if (code != CURLE_OK && !cancelled) {
            const QString why = QString::fromUtf8(error[0] ? error : curl_easy_strerror(code));
            failure = why;
            if (code == CURLE_OPERATION_TIMEDOUT && deadline)
                failure = QCoreApplication::translate("Transfer", "The request timed out: no complete answer within %1 seconds (%2).").arg(timeoutSeconds).arg(why);
            else if (code == CURLE_OPERATION_TIMEDOUT)
                failure = QCoreApplication::translate("Transfer", "The request timed out: less than 1 KB arrived in %1 seconds (%2).").arg(timeoutSeconds).arg(why);
            else if (code == CURLE_TOO_MANY_REDIRECTS)
                failure = QCoreApplication::translate("Transfer", "The server's redirects go round in circles (%1).").arg(why);
            else if (!redirect.isEmpty() && (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_URL_MALFORMAT))
                failure = QCoreApplication::translate("Transfer", "The server redirected to %1, which Vornik does not fetch (%2).").arg(redirect, why);
            else if (status > 0 && !finalHeaders)
                failure = QCoreApplication::translate("Transfer", "The server's answer (%1 %2) could not be read: %3").arg(status).arg(statusText, why).simplified();
        } else if (cancelled) {
            failure = QCoreApplication::translate("Transfer", "The request was cancelled.");
        }
        // Set under the same lock as `failure`, so whoever sees the request finished also sees
        // why.
        finished = true;
        headersDone = true;
        changed.notify_all();
    }
};

InetTransfer::InetTransfer()
{
    globalInit();
}

InetTransfer::~InetTransfer() = default;

void InetTransfer::Execute(const QString &address, const QString &method)
{
    Q_UNUSED(method); // every request of the program is a GET
    start(address, false);
}

void InetTransfer::start(const QString &address, bool deadline)
{
    Cancel();
    // An interrupt is forgotten with the next request. Being abandoned is not: from then on no
    // request is made and m_request stays empty.
    m_interrupted = false;
    if (m_abandoned)
        return;
    auto request = std::make_shared<Request>();
    request->limit = m_bufferLimit;
    const QByteArray encoded = QUrl(address, QUrl::TolerantMode).toEncoded();
    // The worker gets copies of the settings, so changing the members during a transfer does not
    // disturb it.
    const int timeout = m_timeoutSeconds;
    const QByteArray proxy = m_proxy.toUtf8();
    // The raw pointer is needed: a shared one held by the thread would keep the request alive, and
    // its destructor could end up joining its own thread.
    request->worker = std::thread([raw = request.get(), encoded, timeout, deadline, proxy] { raw->run(encoded, timeout, deadline, proxy); });
    m_request = std::move(request);
}

// False does not mean that the body is complete, only that the headers are in or the request has
// ended. It is also false without a request.
bool InetTransfer::StillExecuting() const
{
    if (!m_request)
        return false;
    std::lock_guard lock(m_request->mutex);
    return !m_request->headersDone;
}

QString InetTransfer::GetHeader(const QString &name) const
{
    if (!m_request)
        return {};
    std::lock_guard lock(m_request->mutex);
    return m_request->headers.value(name.toLower());
}

// Waits for the full count, so a shorter result means that the body has ended. The count must not
// exceed the buffer limit, or the worker could wait for room while the caller waits for bytes.
QByteArray InetTransfer::GetChunk(qsizetype count)
{
    if (!m_request)
        throw TransferError(QCoreApplication::translate("Transfer", "No request has been made."));
    Request &r = *m_request;
    std::unique_lock lock(r.mutex);
    if (r.buffered < count && !r.finished)
        r.changed.wait(lock, [&] { return r.finished || r.buffered >= count; });
    // Bytes that arrived before a failure are given out first; the failure is thrown once the
    // buffer is empty.
    if (!r.failure.isEmpty() && r.buffered == 0)
        throw TransferError(r.failure);
    QByteArray chunk(qMin(count, r.buffered), Qt::Uninitialized);
    r.take(chunk.data(), chunk.size());
    return chunk;
}

// Waits for the first bytes only and returns what is there, up to the count. An empty result marks
// the end of the body.
QByteArray InetTransfer::GetAvailable(qsizetype count)
{
    if (!m_request)
        throw TransferError(QCoreApplication::translate("Transfer", "No request has been made."));
    Request &r = *m_request;
    std::unique_lock lock(r.mutex);
    r.changed.wait(lock, [&] { return r.finished || r.buffered > 0; });
    if (!r.failure.isEmpty() && r.buffered == 0)
        throw TransferError(r.failure);
    QByteArray chunk(qMin(count, r.buffered), Qt::Uninitialized);
    r.take(chunk.data(), chunk.size());
    return chunk;
}

bool InetTransfer::WaitForAvailable(int ms)
{
    // True means that GetAvailable() will not block, and without a request it throws at once.
    if (!m_request)
        return true;
    Request &r = *m_request;
    std::unique_lock lock(r.mutex);
    return r.changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return r.finished || r.buffered > 0; });
}

void InetTransfer::Cancel()
{
    // The request's end cancels and joins its worker; where OpenURL still
    // holds it, the flag ends the transfer meanwhile.
    if (m_request) {
        {
            // Changed under the lock, so the worker cannot miss it between testing the flag and
            // going to sleep.
            std::lock_guard lock(m_request->mutex);
            m_request->cancelled = true;
        }
        m_request->changed.notify_all();
    }
    // If nobody else holds the request, this joins the worker and lasts until curl has noticed the
    // cancel.
    m_request.reset();
}

void InetTransfer::Abandon()
{
    m_abandoned = true;
    Cancel();
}

void InetTransfer::Interrupt()
{
    m_interrupted = true;
    Cancel();
}

int InetTransfer::status() const
{
    if (!m_request)
        return 0;
    std::lock_guard lock(m_request->mutex);
    return m_request->status;
}

QString InetTransfer::statusText() const
{
    if (!m_request)
        return {};
    std::lock_guard lock(m_request->mutex);
    return m_request->statusText;
}

QString InetTransfer::failure() const
{
    if (!m_request)
        return {};
    std::lock_guard lock(m_request->mutex);
    return m_request->failure;
}

namespace {
// What is wrong with a request's response, empty when nothing is; the
// caller holds the request's lock.
QString responseError(int status, const QString &statusText, const QString &failure, bool finalHeaders)
{
    if (status >= 400)
        return QCoreApplication::translate("Transfer", "The server answered %1 %2.").arg(status).arg(statusText).trimmed();
    // A request that failed before its answer was there (no connection, a
    // refused or looping redirect, headers curl could not read) says so,
    // whatever status came before.
    return finalHeaders ? QString() : failure;
}
} // namespace

// Judges the answer, not the body: a transfer that breaks off after complete headers passes here,
// and the reading methods throw its failure later.
void InetTransfer::CheckResponse() const
{
    if (!m_request)
        throw TransferError(QCoreApplication::translate("Transfer", "No request has been made."));
    std::lock_guard lock(m_request->mutex);
    const QString error = responseError(m_request->status, m_request->statusText, m_request->failure, m_request->finalHeaders);
    // The error carries a status only for answers of 400 and above, otherwise 0, so callers can
    // tell a refusal by the server from a failed connection.
    if (!error.isEmpty())
        throw TransferError(error, m_request->status >= 400 ? m_request->status : 0);
}

QByteArray InetTransfer::OpenURL(const QString &address)
{
    start(address, true);
    if (!m_request)
        throw TransferError(QCoreApplication::translate("Transfer", "The request was cancelled."));
    QByteArray body;
    // Held here, so that a handler run by whileWaiting may cancel it.
    const std::shared_ptr<Request> held = m_request;
    Request &r = *held;
    for (;;) {
        std::unique_lock lock(r.mutex);
        // The caller's thread is held here; it may keep its windows painted.
        while (!r.changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return r.finished || r.buffered > 0; })) {
            if (whileWaiting) {
                // whileWaiting may call Cancel(), which locks this mutex; holding it here would
                // block the thread on itself.
                lock.unlock();
                whileWaiting();
                // The handler has cancelled the request or started another. `held` keeps `r` valid
                // until this function is left.
                if (m_request != held)
                    throw TransferError(QCoreApplication::translate("Transfer", "The request was cancelled."));
                lock.lock();
            }
        }
        if (r.status >= 400) {
            const QString text = responseError(r.status, r.statusText, r.failure, r.finalHeaders);
            // Read before the unlock, which in turn has to come before Cancel() takes the same
            // lock. The body of an error answer is not waited for.
            const int status = r.status;
            lock.unlock();
            Cancel();
            throw TransferError(text, status);
        }
        if (r.buffered > 0) {
            const qsizetype old = body.size();
            body.resize(old + r.buffered);
            r.take(body.data() + old, r.buffered);
        }
        if (body.size() > PageLimit) {
            lock.unlock();
            Cancel();
            throw TransferError(QCoreApplication::translate("Transfer", "The page is larger than %1 bytes.").arg(PageLimit));
        }
        // Tested after the buffer was emptied under the same lock, so the last bytes are not lost.
        // After a failure the part already read is dropped.
        if (r.finished) {
            if (!r.failure.isEmpty())
                throw TransferError(r.failure);
            return body;
        }
    }
}

QString InetTransfer::OpenURLText(const QString &address)
{
    // The text is read as UTF-8 whatever character set the headers name.
    return QString::fromUtf8(OpenURL(address));
}
