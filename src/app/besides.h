#pragma once
// What works beside the runs, started once the lists are back: the watched
// folders (their files of now left alone), the joined files of the
// conversion list (those of rows that did not come back go), and the
// channels and lists followed (checked soon, then every few hours). Each is
// made and started in a step of its own; one that fails leaves the others.

#include "shell/rowchoices.h"

#include <QString>
#include <QStringList>

#include <memory>

class ConversionQueue;
class Dialogs;
class DownloadQueue;
class FollowedList;
class JoinedRows;
class MainModel;
class WatchedFolders;

class Besides
{
public:
    Besides();
    ~Besides();

    void start(MainModel &model, ConversionQueue *conversions, DownloadQueue *downloads, Dialogs &dialogs);

    WatchedFolders *watchedFolders() const { return m_watched.get(); }
    JoinedRows *joinedRows() const { return m_joined.get(); }
    FollowedList *followedList() const { return m_followed.get(); }
    // "Follow..." (of a row's address, with its choices, where one is
    // given) and "Watch a folder...".
    void follow(Dialogs &dialogs, const QString &address, const RowChoices &choices);
    void watchFolder(Dialogs &dialogs, const QStringList &formats);

private:
    std::unique_ptr<WatchedFolders> m_watched;
    std::unique_ptr<JoinedRows> m_joined;
    std::unique_ptr<FollowedList> m_followed;
};
