/*
 * Counts the program's runs by kind and carries out the action chosen for their end. The first run
 * to begin takes a mark file and keeps the desktop awake; when no kind is going any more, both are
 * let go and allEnded() decides. That either starts a timer that polls for other programs' marks,
 * refuses the action, or hands it to m_whenDone. Each began() needs its ended(), and the flags
 * hold one run per kind, not a count.
 */
#include "shell/runs.h"

#include "platform/platform.h"
#include "shell/leftovers.h"

#include <QCoreApplication>
#include <QDir>

Runs::Runs(QObject *parent) : QObject(parent), m_folder(platform::privateRuntimeFolder(QStringLiteral("runs")))
{
    // With no runtime folder the path stays empty: began() then takes no mark and othersGoing()
    // finds nobody.
    if (!m_folder.isEmpty())
        m_markPath = QDir(m_folder).filePath(QString::number(QCoreApplication::applicationPid()));
    // What programs that died left there goes.
    leftovers::removeDeadMarks(m_folder);
    m_othersTimer.setInterval(2000);
    connect(&m_othersTimer, &QTimer::timeout, this, &Runs::checkOthers);
    // The last second of the countdown waits while another program runs.
    m_whenDone.holdBack = [this] { return going() || othersGoing(); };
    connect(&m_whenDone, &WhenDone::actionChanged, this, &Runs::showArmed);
    connect(&m_whenDone, &WhenDone::heldBack, this, [this] {
        say(tr("Another Vornik program is still running: the computer waits for it."));
    });
    connect(&m_whenDone, &WhenDone::asked, this, [this](bool ok, const QString &why) {
        say(ok ? QString() : why);
    });
}

Runs::~Runs()
{
    platform::releaseMark(m_mark, m_markPath);
}

// Nothing gives an empty text, so showArmed() clears the word when the action is taken back.
QString Runs::actionText(WhenDone::Action action)
{
    switch (action) {
    case WhenDone::Action::Quit:
        return tr("When the runs end: quit Vornik");
    case WhenDone::Action::Suspend:
        return tr("When the runs end: suspend the computer");
    case WhenDone::Action::PowerOff:
        return tr("When the runs end: power off the computer");
    case WhenDone::Action::Nothing:
        break;
    }
    return {};
}

void Runs::say(const QString &word)
{
    if (word == m_word)
        return;
    m_word = word;
    Q_EMIT wordChanged();
}

void Runs::showArmed()
{
    say(actionText(m_whenDone.action()));
}

void Runs::began(Kind kind, const QString &reason)
{
    // Read before the flag is set; afterwards going() would be true for every run.
    const bool first = !going();
    m_going[int(kind)] = true;
    if (m_whenDone.isCounting()) {
        m_whenDone.cancel();
        say(tr("A new run began: the computer stays on."));
    }
    if (!first)
        return;
    // An active timer means the action still waits for earlier runs, so their tally counts on: 3
    // done before and 2 failed now still lets it follow.
    if (!m_othersTimer.isActive()) {
        // The tally of what the runs brought starts afresh.
        m_done = 0;
        m_failed = 0;
    }
    m_othersTimer.stop();
    if (m_mark < 0 && !m_markPath.isEmpty())
        m_mark = platform::holdMark(m_markPath);
    m_awake.update(true, reason);
}

void Runs::ended(Kind kind, int done, int failed)
{
    // An end without a beginning is dropped, so a repeated call cannot add its rows twice.
    if (!m_going[int(kind)])
        return;
    m_going[int(kind)] = false;
    m_done += done;
    m_failed += failed;
    if (going())
        return;
    platform::releaseMark(m_mark, m_markPath);
    m_mark = -1;
    m_awake.update(false, {});
    allEnded();
}

void Runs::stopConfirmed()
{
    if (m_whenDone.action() == WhenDone::Action::Nothing)
        return;
    // Comes before say(): showArmed() answers actionChanged and would replace the word with an
    // empty one.
    m_whenDone.setAction(WhenDone::Action::Nothing);
    say(tr("Stopped: nothing happens when the runs end."));
}

void Runs::settle()
{
    if (!going() && !m_whenDone.isCounting())
        allEnded();
}

bool Runs::othersGoing() const
{
    if (m_folder.isEmpty())
        return false;
    const QDir folder(m_folder);
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
        const QString path = folder.filePath(name);
        // A program that ended without letting go of its mark holds it no
        // longer; the file is left alone (it may be a mark being made).
        if (path != m_markPath && platform::markHeld(path))
            return true;
    }
    return false;
}

void Runs::checkOthers()
{
    if (going() || othersGoing())
        return;
    m_othersTimer.stop();
    allEnded();
}

void Runs::allEnded()
{
    const WhenDone::Action action = m_whenDone.action();
    if (action == WhenDone::Action::Nothing)
        return;
    // The computer waits for every Vornik program of the user; quitting
    // this one does not.
    if (action != WhenDone::Action::Quit && othersGoing()) {
        // Said only when the wait starts, not again at each poll.
        if (!m_othersTimer.isActive())
            say(tr("Another Vornik program is still running: the computer waits for it."));
        m_othersTimer.start();
        return;
    }
    // The copy in `action` outlives this reset, which must precede the words below because
    // showArmed() may clear them.
    m_whenDone.setAction(WhenDone::Action::Nothing); // for these runs only
    // With 0 done and 3 failed the action is refused; 1 and 3, or 0 and 0, let it follow. Quit is
    // never refused.
    if ((action == WhenDone::Action::Suspend || action == WhenDone::Action::PowerOff) && m_done == 0 && m_failed > 0) {
        say(action == WhenDone::Action::Suspend ? tr("Everything in the run failed: the computer is not suspended.")
                                                : tr("Everything in the run failed: the computer is not powered off."));
        return;
    }
    say(QString());
    m_whenDone.follow(action);
}
