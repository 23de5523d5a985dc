#pragma once
// BajaArchivos, the updater's download component: fetches an address in the
// background into a temporary file beside the destination, reports progress,
// checks the received file's signature and moves it to the destination.
// Each transfer is known by an identifier (letter case ignored).

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include "signing/signing.h"

#include <stdexcept>

class BajaArchivos : public QObject
{
    Q_OBJECT
public:
    explicit BajaArchivos(QObject *parent = nullptr);
    ~BajaArchivos() override;

    // Starts the transfer; throws std::invalid_argument when `sId` is pending.
    // Cancelling, or destroying the component, ends a transfer at once and
    // removes its temporary file.
    void Download(const QString &sWWWFile, const QString &sDestination, const QString &sId = QStringLiteral("Id"));
    void CancelDownload(const QString &sId = QStringLiteral("Id"));

    // The request time-out of the transfers (60 s): a transfer fails when
    // less than 1 KB arrives in it.
    void setTimeoutSeconds(int seconds) { m_timeoutSeconds = seconds; }
    // The key that signatures must verify with (the build's by default).
    void setPublicKey(const QByteArray &key) { m_publicKey = key; }
    // What a received file must be signed as to be moved into place: its
    // role, and a version newer than `newerThan` (by default the main
    // program of any version).
    void setExpected(signing::Role role, int newerThan)
    {
        m_role = role;
        m_newerThan = newerThan;
    }
    // Why the last completed transfer of `sId` brought nothing new; empty
    // when its file was moved into place.
    QString failure(const QString &sId = QStringLiteral("Id")) const { return m_failures.value(sId.toLower()); }
    bool isPending(const QString &sId) const { return m_pending.contains(sId.toLower()); }

Q_SIGNALS:
    void Progress(qint32 DownLoadedBytes, qint32 TotalBytes, const QString &sId);
    void Completed(qint32 Bytes, const QString &sId);

private:
    struct Transfer;
    void onFinished(const QString &id, qint64 bytes, const QString &temporary, const QString &error);

    QHash<QString, QString> m_pending; // lower-cased id -> destination
    QHash<QString, Transfer *> m_transfers;
    QHash<QString, QString> m_failures;
    QByteArray m_publicKey;
    signing::Role m_role = signing::Role::Program;
    int m_newerThan = -1;
    int m_timeoutSeconds = 60;
};
