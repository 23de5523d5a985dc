#pragma once
// The window's followed channels and lists: kept in the data folder
// (followed.h), checked a few seconds after start-up and then every few
// hours (FollowCheckHours, 1-24, 6 by default), and each time what is new
// joins the download list with the address's own choices, downloaded at
// once or by the next run, as chosen for the address. A video counts as
// seen once its row is downloaded.

#include "download/followed.h"

#include <QHash>
#include <QObject>
#include <QTimer>

class Dialogs;
class DownloadQueue;
class MainModel;

class FollowedList : public QObject
{
    Q_OBJECT
public:
    FollowedList(MainModel &model, DownloadQueue &queue, QObject *parent = nullptr);

    static inline const QString HoursKey = QStringLiteral("FollowCheckHours");
    static constexpr int DefaultHours = 6;
    static int storedHours();
    static bool storeHours(int hours);

    const QList<FollowedAddress> &all() const { return m_all; }
    // Reads the kept list and starts the checks (the first after
    // `firstAfterMs`).
    void start(int firstAfterMs = 10000);
    QTimer &timer() { return m_timer; }

    // "Follow...": asks for the address (unless given), checks it, and asks
    // whether what it holds now is fetched too ("From now on" /
    // "Everything", with the count). `choices`: the row's own, where it
    // comes from a row. False where nothing was followed (said).
    bool askAndFollow(Dialogs &dialogs, QString address = {}, const RowChoices &choices = {});
    // Checks every address that is on (or the one at `index`); what is new
    // joins the download list.
    void checkAll();
    void checkOne(int index);
    void setOn(int index, bool on);
    void setAtOnce(int index, bool atOnce);
    void remove(int index);

Q_SIGNALS:
    void changed();

private:
    // `change` applied to the kept list as it is now (followed::update).
    void keep(const std::function<void(QList<FollowedAddress> &)> &change);
    // The same for the entry of `address` (at `at` in the list as kept now),
    // where it is still followed.
    void keepOne(const QString &address, const std::function<void(QList<FollowedAddress> &, int at)> &change);
    // One check, not yet kept: the address as it is after it.
    FollowedAddress check(FollowedAddress f);
    // The new videos of `f` join the download list.
    void take(const FollowedAddress &f, const QList<followed::Video> &fresh);
    void onRowRewritten(int row);

    MainModel &m_model;
    DownloadQueue &m_queue;
    QList<FollowedAddress> m_all;
    QHash<QString, QString> m_from; // a video's row -> the followed address it came from
    QTimer m_timer;
    QString m_saveProblem;
    bool m_checking = false;
};
