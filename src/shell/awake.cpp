#include "shell/awake.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {
const QString Service = QStringLiteral("org.freedesktop.login1");
const QString Path = QStringLiteral("/org/freedesktop/login1");
const QString Manager = QStringLiteral("org.freedesktop.login1.Manager");
} // namespace

KeepAwake::KeepAwake(QObject *parent) : QObject(parent) {}

KeepAwake::~KeepAwake()
{
    release();
}

void KeepAwake::update(bool running, const QString &reason)
{
    if (!running) {
        release();
        return;
    }
    if (m_wanted)
        return;
    m_wanted = true;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Manager, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep:idle") << QStringLiteral("Vornik") << reason << QStringLiteral("block");
    const quint64 asked = ++m_asked;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, asked](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
        // An answer to an ask that was let go meanwhile closes at once.
        if (reply.isError() || asked != m_asked || !m_wanted)
            return;
        m_lock = reply.value();
    });
}

void KeepAwake::release()
{
    m_wanted = false;
    ++m_asked;
    // Closing the descriptor ends the lock.
    m_lock = QDBusUnixFileDescriptor();
}

WhenDone::WhenDone(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &WhenDone::tick);
}

void WhenDone::setAction(Action action)
{
    if (action == m_action)
        return;
    m_action = action;
    Q_EMIT actionChanged();
}

bool WhenDone::fromWord(const QString &word, Action *action)
{
    if (word == QLatin1String("nothing"))
        *action = Action::Nothing;
    else if (word == QLatin1String("quit"))
        *action = Action::Quit;
    else if (word == QLatin1String("suspend"))
        *action = Action::Suspend;
    else if (word == QLatin1String("poweroff"))
        *action = Action::PowerOff;
    else
        return false;
    return true;
}

void WhenDone::runsEnded(bool stopped, bool otherRunGoesOn)
{
    if (otherRunGoesOn || m_action == Action::Nothing)
        return;
    const Action action = m_action;
    setAction(Action::Nothing); // for this run only
    if (stopped)
        return;
    if (action == Action::Quit) {
        Q_EMIT quitRequested();
        return;
    }
    m_counting = action;
    m_left = CountdownSeconds;
    m_timer.start();
    Q_EMIT counting(m_left);
}

void WhenDone::tick()
{
    if (m_left <= 0)
        return;
    if (--m_left > 0) {
        Q_EMIT counting(m_left);
        return;
    }
    m_timer.stop();
    Q_EMIT counting(0);
    ask(std::exchange(m_counting, Action::Nothing));
}

void WhenDone::cancel()
{
    if (m_left <= 0)
        return;
    m_left = 0;
    m_counting = Action::Nothing;
    m_timer.stop();
    Q_EMIT counting(0);
}

void WhenDone::ask(Action action)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if ((action != Action::Suspend && action != Action::PowerOff) || !bus.isConnected()) {
        Q_EMIT asked(false);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Manager,
                                                       action == Action::Suspend ? QStringLiteral("Suspend") : QStringLiteral("PowerOff"));
    call << false; // not interactive: no password is asked for
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 10000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        Q_EMIT asked(!w->isError());
    });
}
