#pragma once
// One Vornik per user and settings location: a second start hands the files
// of its command line to the running window and ends, so that two windows
// never share the settings and the encoders.

#include <QLocalServer>
#include <QObject>
#include <QStringList>

#include <functional>

class Instance : public QObject
{
    Q_OBJECT
public:
    explicit Instance(QObject *parent = nullptr);

    // The name of the instance of this user and settings location.
    static QString serverName();
    // Hands `files` (absolute paths) to a running Vornik; true when one took
    // them, so this start ends.
    static bool handOver(const QStringList &files);
    // Becomes the running Vornik: `received` gets the files of later starts.
    bool listen(const std::function<void(const QStringList &)> &received);

private:
    QLocalServer m_server;
    std::function<void(const QStringList &)> m_received;
};
