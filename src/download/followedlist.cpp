#include "download/followedlist.h"

#include "download/downloadchoices.h"
#include "download/downloadqueue.h"
#include "shell/dialogs.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"
#include "shell/needed.h"
#include "shell/settings.h"

#include <QCoreApplication>
#include <QDir>

namespace {

struct FollowedText
{
    Q_DECLARE_TR_FUNCTIONS(Followed)
};

} // namespace

FollowedList::FollowedList(MainModel &model, DownloadQueue &queue, QObject *parent)
    : QObject(parent), m_model(model), m_queue(queue)
{
    m_timer.setInterval(storedHours() * 3600 * 1000);
    connect(&m_timer, &QTimer::timeout, this, &FollowedList::checkAll);
    connect(&m_model.downloadList, &JobList::rowRewritten, this, &FollowedList::onRowRewritten);
}

int FollowedList::storedHours()
{
    bool ok = false;
    const int hours = Settings().read(HoursKey).value_or(QString()).toInt(&ok);
    return ok && hours >= 1 && hours <= 24 ? hours : DefaultHours;
}

bool FollowedList::storeHours(int hours)
{
    return hours >= 1 && hours <= 24 && Settings().store(HoursKey, QString::number(hours));
}

void FollowedList::start(int firstAfterMs)
{
    QString problem;
    m_all = followed::load(&problem);
    m_timer.setInterval(storedHours() * 3600 * 1000);
    m_timer.start();
    if (!m_all.isEmpty())
        QTimer::singleShot(firstAfterMs, this, &FollowedList::checkAll);
    Q_EMIT changed();
}

void FollowedList::keep(const std::function<void(QList<FollowedAddress> &)> &change)
{
    // Applied to the list as kept now: what a terminal's --follow or
    // --check-followed wrote meanwhile stays, and an address it stopped
    // following is not brought back.
    m_all = followed::update(change, &m_saveProblem);
    Q_EMIT changed();
}

bool FollowedList::askAndFollow(Dialogs &dialogs, QString address, const RowChoices &choices)
{
    const QString caption = FollowedText::tr("Follow");
    if (address.isEmpty()) {
        const auto typed = dialogs.prompt(FollowedText::tr("The channel or list to follow (its address):"), caption, QString());
        if (!typed || typed->trimmed().isEmpty())
            return false;
        address = typed->trimmed();
    }
    const int known = followed::indexOf(m_all, address);
    FollowedAddress f = known >= 0 ? m_all[known] : FollowedAddress{};
    f.address = address;
    if (choices != RowChoices{})
        f.choices = followed::channelChoices(choices);
    f.on = true;
    // Its videos go where the window's downloads go now, converted as they
    // are now; kept with the address (and what the terminal's checks use).
    if (known < 0) {
        f.folder = m_model.downloadOutputFolder();
        f.convertTo = m_model.optionYes(0) ? m_model.chooserText() : QString();
    }
    const bool first = !f.lastCheck.isValid();
    followed::Check found = followed::check(f, false);
    if (!found.ok || found.single) {
        dialogs.message(FollowedText::tr("%1 cannot be followed: %2")
                            .arg(address, found.ok ? FollowedText::tr("it is one video, not a channel or a list") : found.problem),
                        caption, DialogButtons::Ok, DialogIcon::Exclamation);
        return false;
    }
    // The past of a channel is fetched only when asked for.
    if (first && !found.fresh.isEmpty()) {
        const QString name = found.title.isEmpty() ? address : found.title;
        const QString where = f.convertTo.isEmpty()
            ? FollowedText::tr("Its videos go to %1.").arg(QDir::toNativeSeparators(f.folder))
            : FollowedText::tr("Its videos go to %1, converted to %2.").arg(QDir::toNativeSeparators(f.folder), f.convertTo);
        const Dialogs::Pressed pressed = dialogs.askWithButtons(
            FollowedText::tr("\"%1\" holds %n videos now. Fetch only those that come from now on, or these as well?", nullptr,
                             int(found.fresh.size()))
                    .arg(name)
                + QStringLiteral("\n\n") + where,
            caption, {FollowedText::tr("From now on"), FollowedText::tr("Everything"), FollowedText::tr("Cancel")}, QString());
        // Cancel, Escape or closing: nothing is followed.
        if (pressed.button < 0 || pressed.button > 1)
            return false;
        if (pressed.button == 0) {
            for (const followed::Video &video : std::as_const(found.fresh))
                f.seen << video.address;
            found.fresh.clear();
            f.lastNew = 0;
        }
    }
    keep([&f](QList<FollowedAddress> &all) { followed::apply(all, f, true); });
    take(f, found.fresh);
    if (!m_saveProblem.isEmpty())
        dialogs.message(m_saveProblem, caption, DialogButtons::Ok, DialogIcon::Exclamation);
    return true;
}

void FollowedList::checkAll()
{
    if (m_checking)
        return;
    m_checking = true;
    QList<FollowedAddress> checked;
    for (const FollowedAddress &f : std::as_const(m_all))
        if (f.on)
            checked << check(f);
    m_checking = false;
    keep([&checked](QList<FollowedAddress> &all) {
        for (const FollowedAddress &f : std::as_const(checked))
            followed::apply(all, f, false);
    });
}

void FollowedList::checkOne(int index)
{
    if (index < 0 || index >= m_all.size())
        return;
    const FollowedAddress f = check(m_all[index]);
    keep([&f](QList<FollowedAddress> &all) { followed::apply(all, f, false); });
}

FollowedAddress FollowedList::check(FollowedAddress f)
{
    // A first check of an address followed elsewhere (the terminal) takes
    // only what comes from now on.
    const followed::Check found = followed::check(f, true);
    if (found.ok)
        take(f, found.fresh);
    return f;
}

void FollowedList::take(const FollowedAddress &f, const QList<followed::Video> &fresh)
{
    if (fresh.isEmpty())
        return;
    // Its videos go to the folder kept with it (a whole path: the file is
    // shared with other programs), where that is not the download folder.
    RowChoices choices = f.choices;
    if (QDir::isAbsolutePath(f.folder) && Needed::AsFolder(f.folder) != Needed::AsFolder(m_model.downloadOutputFolder())) {
        choices.folder = Needed::AsFolder(f.folder);
        QDir().mkpath(choices.folder);
    }
    for (const followed::Video &video : fresh) {
        if (m_model.downloadList.findKey(video.address) >= 0)
            continue; // already waiting
        listops::AppendDownloadRow(m_model, video.address);
        if (!video.title.trimmed().isEmpty())
            m_model.changeDownloadJob(video.address, [&video](Job &job) { job.listedTitle = video.title; });
        if (choices != RowChoices{})
            downloadchoices::chooseForRow(m_model, video.address, choices);
        m_from.insert(video.address, f.address);
    }
    // Fetched at once where that is the address's choice and no run goes;
    // otherwise they wait for the next Download.
    if (f.atOnce && !m_queue.isRunning())
        m_queue.pressDownloadStop();
}

void FollowedList::onRowRewritten(int row)
{
    const JobList &list = m_model.downloadList;
    if (m_from.isEmpty() || (list.mark(row) != RowMark::Done && list.mark(row) != RowMark::Skipped))
        return;
    const QString video = list.cell(row, 0);
    const auto from = m_from.constFind(video);
    if (from == m_from.constEnd())
        return;
    const QString address = *from;
    m_from.erase(from);
    keepOne(address, [&video](QList<FollowedAddress> &all, int at) { followed::markSeen(all[at], {video}); });
}

void FollowedList::keepOne(const QString &address, const std::function<void(QList<FollowedAddress> &, int)> &change)
{
    // By its address: the entry may stand elsewhere in the list as kept now,
    // or be gone.
    keep([&address, &change](QList<FollowedAddress> &all) {
        if (const int at = followed::indexOf(all, address); at >= 0)
            change(all, at);
    });
}

void FollowedList::setOn(int index, bool on)
{
    if (index < 0 || index >= m_all.size() || m_all[index].on == on)
        return;
    keepOne(m_all[index].address, [on](QList<FollowedAddress> &all, int at) { all[at].on = on; });
}

void FollowedList::setAtOnce(int index, bool atOnce)
{
    if (index < 0 || index >= m_all.size() || m_all[index].atOnce == atOnce)
        return;
    keepOne(m_all[index].address, [atOnce](QList<FollowedAddress> &all, int at) { all[at].atOnce = atOnce; });
}

void FollowedList::remove(int index)
{
    if (index < 0 || index >= m_all.size())
        return;
    keepOne(m_all[index].address, [](QList<FollowedAddress> &all, int at) { all.removeAt(at); });
}
