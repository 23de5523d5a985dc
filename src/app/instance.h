#pragma once
// One Vornik per user and settings location: a second start hands the files
// of its command line to the running window and ends, so that two windows
// never share the settings and the encoders.
//
// The endpoint and its lock lie in a folder only this user can create
// entries in; both ends check that the other runs as this user. A start
// claims the instance first (the lock, then the endpoint) and only then runs
// its slow start-up steps, so a second start meanwhile waits for it and
// hands over. The endpoint of a live instance is never removed.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class Instance : public QObject
{
    Q_OBJECT
public:
    explicit Instance(QObject *parent = nullptr);
    ~Instance() override;

    // The private folder's files of this user and settings location; empty
    // when no safe folder can be had (the program then runs on its own).
    static QString serverName();
    static QString lockName();

    // What a hand-over message may hold at most.
    static constexpr qsizetype MaxMessageBytes = 1024 * 1024;
    static constexpr int MaxMessageLines = 10000;
    // How long the receiver waits for a whole message.
    static constexpr int MessageTimeoutMs = 5000;

    enum class Claim {
        Claimed,     // this start is the instance and listens
        Running,     // another live Vornik holds it: hand over
        Unavailable, // no safe endpoint here: run on its own
    };
    // Takes the lock and listens at once.
    Claim claim();

    // Hands `files` (absolute paths) to a running Vornik, waiting at most
    // `waitMs` for one that is still starting; true when it took them.
    static bool handOver(const QStringList &files, int waitMs = 30000);

    // Where the files of later starts go; files that arrived before are
    // delivered at once.
    void setReceiver(const std::function<void(const QStringList &)> &received);

private:
    void accept();

    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
    std::function<void(const QStringList &)> m_received;
    QStringList m_early; // files that came before there was a receiver
};
