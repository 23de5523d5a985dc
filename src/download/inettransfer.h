#pragma once
// One instance of the Internet transfer operations on libcurl. Each
// instance carries one request at a time; instances share nothing.
//
// OpenURL blocks the calling thread until the whole body has arrived.
// Execute starts a request on a worker thread and returns at once;
// StillExecuting is true until the response headers are in (or the request
// failed); GetChunk then takes the body in pieces, blocking until they are
// there. The body passes through a bounded buffer, so a large file is never
// held whole in memory.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

class TransferError : public std::runtime_error
{
public:
    explicit TransferError(const QString &description, int status = 0)
        : std::runtime_error(description.toStdString()), m_status(status)
    {
    }
    QString description() const { return QString::fromStdString(what()); }
    // The server's refusal (400 and above), 0 for any other failure.
    int status() const { return m_status; }

private:
    int m_status = 0;
};

class InetTransfer
{
public:
    InetTransfer();
    ~InetTransfer();
    InetTransfer(const InetTransfer &) = delete;
    InetTransfer &operator=(const InetTransfer &) = delete;

    // The request time-out (60 s). OpenURL must have the whole body within
    // it; a request started by Execute fails when less than MinimumBytes
    // arrive in any such period (or no connection is made within it).
    void setTimeoutSeconds(int seconds) { m_timeoutSeconds = qMax(1, seconds); }
    static constexpr int MinimumBytes = 1024;
    // Called about every 20 ms while OpenURL holds the calling thread, for
    // a window that must stay painted and answer meanwhile. Where it runs
    // handlers of the program, those may Cancel, Interrupt or Abandon the
    // request; OpenURL then gives up.
    std::function<void()> whileWaiting;
    // Bytes the worker may hold ahead of GetChunk.
    void setBufferLimit(qsizetype bytes) { m_bufferLimit = bytes; }
    // The proxy every request goes through ("http://user:word@host:port");
    // empty: none, whatever the environment names.
    void setProxy(const QString &proxy) { m_proxy = proxy; }

    // The whole body, as bytes or as text (UTF-8). Throws TransferError when
    // the request fails or the server answers with an error status.
    QByteArray OpenURL(const QString &address);
    QString OpenURLText(const QString &address);

    void Execute(const QString &address, const QString &method = QStringLiteral("GET"));
    bool StillExecuting() const;
    // The value of a response header of the final response; empty when absent.
    QString GetHeader(const QString &name) const;
    // Up to `count` bytes of the body; fewer only where the body ended.
    // Throws TransferError when the request failed.
    QByteArray GetChunk(qsizetype count);
    // Waits at most `ms` milliseconds for body bytes or the request's end;
    // true when GetAvailable would not wait.
    bool WaitForAvailable(int ms);
    // What has arrived, at most `count` bytes, as soon as there is anything;
    // empty once the body has ended. Throws TransferError like GetChunk.
    QByteArray GetAvailable(qsizetype count);
    void Cancel();
    // Cancels the request for good: the program is ending. Later requests
    // of this instance fail at once, and callers leave without a word.
    void Abandon();
    bool abandoned() const { return m_abandoned; }
    // Cancels the running request because the user stopped it (also from
    // inside whileWaiting): OpenURL gives up at once, and callers leave
    // without a word. The next request clears it.
    void Interrupt();
    bool interrupted() const { return m_interrupted; }

    // Once StillExecuting is false: throws TransferError when no response
    // came (the request's failure) or the server answered with an error
    // status (400 and above).
    void CheckResponse() const;

    // After the headers: the status code and the status line's reason.
    int status() const;
    QString statusText() const;
    // The failure of the request, empty while none happened.
    QString failure() const;

    // Largest body OpenURL accepts.
    static constexpr qsizetype PageLimit = 64 * 1024 * 1024;

private:
    void start(const QString &address, bool deadline);

    struct Request;
    std::shared_ptr<Request> m_request;
    bool m_abandoned = false;
    bool m_interrupted = false;
    int m_timeoutSeconds = 60;
    qsizetype m_bufferLimit = 1024 * 1024;
    QString m_proxy;
};
