#pragma once
// Several downloads of today's pages by one yt-dlp. Each start of yt-dlp
// costs about a second of the processor before it reads a page; many short
// videos pay it once for all of them here. yt-dlp is given the rows as one
// list of its own (what the list check read of each, else its address)
// and downloads them in turn; each row is followed by a download of its own
// (YtDlp) that takes the lines about its video, reads its file back and
// puts it in place, with the row's own progress, result and notes, exactly
// as a download alone does. A row the batch could not download is handed
// back untouched (returned()): the queue downloads it alone, from its page
// step, and that download says why where it fails too.

#include "download/downloadchoices.h"
#include "download/ytdlp.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class MainModel;
struct Job;

class YtDlpBatch : public QObject
{
    Q_OBJECT
public:
    explicit YtDlpBatch(MainModel &model, QObject *parent = nullptr);
    ~YtDlpBatch() override;

    // Whether the row of `address` may go in a batch: yt-dlp listed it before
    // (or `unread`: no list check was made), and it is no login's (cookies)
    // nor one video of a page of several. Nothing is read.
    static bool mayJoin(const QString &address, const Job &job, const DownloadChoices &chosen, bool unread);
    // What yt-dlp is given for such a row: what the list check read of it
    // while that is still good, else its address.
    static QJsonObject entryFor(const QString &address, const DownloadChoices &chosen);

    // The choices of every row; unset: the stored ones.
    std::optional<DownloadChoices> choices;

    // Downloads the rows of `addresses` (each one that mayJoin), in that
    // order; false when yt-dlp could not be started for them (nothing was
    // begun).
    bool start(const QStringList &addresses);
    // Ends every download of the batch at once and removes what they left
    // half-done; the rows are left as they are.
    void cancel();
    // Ends it at once as well, but what yt-dlp wrote so far of the video
    // under way stays: its row's address and the short name it lies under
    // (none where nothing was written). The rest is removed as by cancel().
    QHash<QString, QString> stopKeepingPartials();
    const QStringList &addresses() const { return m_addresses; }

Q_SIGNALS:
    // yt-dlp began the video of the row of `address`.
    void began(const QString &address);
    void named(const QString &address, const QString &title);
    void progressed(const QString &address, qint64 saved, qint64 size);
    // As YtDlp::finished, for the row of `address`; `notHonoured`: the
    // choice its page could not honour.
    void finished(const QString &address, bool ok, const QString &reason, const QString &notHonoured);
    // The batch could not download this row; it is as it was.
    void returned(const QString &address);
    // Every row of the batch finished or was returned.
    void ended();

private:
    enum class State { Waiting, Current, Taken, Over };
    struct Member
    {
        QString address;
        QString base; // the short name yt-dlp writes it under
        std::unique_ptr<YtDlp> download;
        State state = State::Waiting;
    };
    void onOutput();
    void handleLine(const QString &line);
    // yt-dlp is past the member at `index`: it takes its file on, or is
    // returned.
    void passed(int index);
    void onFinished();
    void endIfOver();
    void removePrivateFiles();

    MainModel &m_model;
    QProcess m_process;
    qint64 m_group = 0;
    std::vector<Member> m_members;
    QStringList m_addresses;
    int m_current = -1;
    QByteArray m_pending;
    bool m_feeding = false;
    bool m_endedWhileFeeding = false;
    bool m_over = true;
    QString m_listFile;  // the private file of the list yt-dlp loads
    QString m_proxyFile; // the private file that names the proxy
};
