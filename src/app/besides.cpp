/*
 * Makes and starts three helpers on the main model and passes two of the window's commands on to
 * them. A helper whose queue is null is not made, and the command that needs it then does nothing.
 */
#include "app/besides.h"

#include "convert/join.h"
#include "convert/watchedfolders.h"
#include "download/followedlist.h"
#include "shell/dialogs.h"
#include "shell/guarded.h"

#include <QCoreApplication>

// Defaulted here, where the helper types are complete: the header only declares them, and
// unique_ptr cannot delete such a type.
Besides::Besides() = default;
Besides::~Besides() = default;

void Besides::start(MainModel &model, ConversionQueue *conversions, DownloadQueue *downloads, Dialogs &dialogs)
{
    guarded([&] {
        if (!conversions)
            return;
        m_watched = std::make_unique<WatchedFolders>(model, *conversions);
        // A watched folder that is gone or swapped for another stops, said.
        QObject::connect(m_watched.get(), &WatchedFolders::lost, m_watched.get(), [&dialogs](const QString &why) {
            dialogs.message(why, QCoreApplication::translate("WatchedFolders", "Watch a folder"), DialogButtons::Ok,
                            DialogIcon::Exclamation);
        });
        // Started after the connection, so a folder reported lost during the start is said too.
        m_watched->start();
    });
    guarded([&] { m_joined = std::make_unique<JoinedRows>(model); });
    guarded([&] {
        if (!downloads)
            return;
        m_followed = std::make_unique<FollowedList>(model, *downloads);
        m_followed->start();
    });
}

void Besides::follow(Dialogs &dialogs, const QString &address, const RowChoices &choices)
{
    if (m_followed)
        m_followed->askAndFollow(dialogs, address, choices);
}

void Besides::watchFolder(Dialogs &dialogs, const QStringList &formats)
{
    if (m_watched)
        m_watched->askAndAdd(dialogs, formats);
}
