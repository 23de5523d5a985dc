#pragma once
// A download of a 2008 watch page that runs beside others: the page, then
// the video file, each through a transfer of its own, read in small steps
// on a timer so that the thread is never held. It does what the page step
// and the video transfer do for one row at a time (the same texts, names
// and marks), for the rows of one address, and tells its figures instead of
// writing the download panel; the download queue decides what the panel
// shows.

#include "download/inettransfer.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>

class MainModel;

class FlvFetch : public QObject
{
    Q_OBJECT
public:
    explicit FlvFetch(MainModel &model, QObject *parent = nullptr);
    ~FlvFetch() override;

    // Downloads the watch page at `address` for the download rows of that
    // address; finished() follows.
    void start(const QString &address);
    // Ends the download at once and removes its unfinished file; the rows
    // are left as they are.
    void cancel();

    // The figures of the running download: the file's title, its size
    // (-1 while unknown) and the bytes saved.
    QString title() const { return m_title; }
    qint64 size() const { return m_size; }
    qint64 saved() const { return m_saved; }

    // One step: takes what has arrived (runs every 10 ms while a download goes).
    void poll();

Q_SIGNALS:
    void progressed();
    // ok: the file is in place and the rows are done. Otherwise the rows are
    // marked failed with `reason`, unless `handOver`: the page holds no
    // 2008 video (or refused us), so another back end may take the rows;
    // they are left for it, `reason` says why.
    void finished(bool ok, bool handOver, const QString &reason);

private:
    enum class Stage { Idle, Page, Headers, Body };
    void pollPage();
    void pollHeaders();
    void pollBody();
    void fail(const QString &reason);
    void handOver(const QString &reason);
    void stop();

    MainModel &m_model;
    InetTransfer m_transfer;
    QTimer m_poll;
    Stage m_stage = Stage::Idle;
    QString m_address;
    QByteArray m_page;
    QString m_title;
    QString m_path; // the final file
    bool m_replace = false; // it was there when named: the user chose to replace it
    QFile m_file;   // the hidden file that takes the bytes
    qint64 m_size = -1;
    qint64 m_saved = 0;
};
