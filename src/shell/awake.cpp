/*
 * Talks to the login manager over the system bus with asynchronous calls, so the caller does not
 * wait for an answer. KeepAwake asks for an inhibitor lock and keeps the descriptor from the reply
 * in m_lock until release() replaces it. WhenDone runs from follow(), which starts the timer,
 * through tick(), which counts down and consults holdBack, to ask(), whose outcome arrives by the
 * asked() signal. The two classes share only the bus names below.
 */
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
    // Set before the bus is checked, so repeated updates during a run ask nothing more, even when
    // there was no bus or the request was refused. Only release() makes a new ask possible.
    m_wanted = true;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Manager, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep:idle") << QStringLiteral("Vornik") << reason << QStringLiteral("block");
    // Each ask carries its own number, and release() raises the counter too. On a new object the
    // first ask is 1, a release makes it 2 and the next ask is 3; a late answer to 1 no longer
    // matches and is not stored.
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

QString WhenDone::refusalText(Action action, const QDBusError &error)
{
    // The login manager's own words go after the plain sentence.
    const QString what = action == Action::Suspend ? tr("The computer could not be suspended")
                                                   : tr("The computer could not be powered off");
    QString why;
    switch (error.type()) {
    case QDBusError::AccessDenied:
        why = tr("the login manager did not allow it to this user");
        break;
    case QDBusError::ServiceUnknown:
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
    case QDBusError::Disconnected:
    case QDBusError::NoServer:
        why = tr("the login manager did not answer");
        break;
    default:
        // QDBusError has no type for these two errors, so they are told apart by name.
        if (error.name() == QLatin1String("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired")
            || error.name() == QLatin1String("org.freedesktop.PolicyKit1.Error.NotAuthorized"))
            why = tr("the login manager asks for a password, which nobody is there to give");
        else
            why = tr("the login manager refused");
    }
    // Gives, for example, "The computer could not be suspended: the login manager refused." with
    // the bus message after it in brackets, its line breaks and repeated spaces reduced to single
    // spaces.
    QString text = what + QStringLiteral(": ") + why + QStringLiteral(".");
    if (!error.message().isEmpty())
        text += QStringLiteral(" (") + error.message().simplified() + QLatin1Char(')');
    return text;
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

// An unknown word leaves *action untouched, so the result has to be checked before it is used.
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

void WhenDone::follow(Action action)
{
    if (action == Action::Nothing)
        return;
    if (action == Action::Quit) {
        Q_EMIT quitRequested();
        return;
    }
    // Kept apart from m_action, so that setAction() during the countdown does not change what
    // follows it. A further call starts the countdown again from the full 60 seconds.
    m_counting = action;
    m_left = CountdownSeconds;
    m_heldBack = false;
    m_timer.start();
    Q_EMIT counting(m_left);
}

void WhenDone::tick()
{
    // The timer keeps running while held back, so holdBack is asked again at each tick. With no
    // holdBack set, nothing delays the action.
    if (m_heldBack) {
        // Waiting for another run: asked once it has ended.
        if (holdBack && holdBack())
            return;
        m_heldBack = false;
        m_timer.stop();
        ask(std::exchange(m_counting, Action::Nothing));
        return;
    }
    if (m_left <= 0)
        return;
    // The first tick announces 59 and the 59th announces 1; the 60th falls through to the end of
    // the countdown.
    if (--m_left > 0) {
        Q_EMIT counting(m_left);
        return;
    }
    Q_EMIT counting(0);
    if (holdBack && holdBack()) {
        // m_left is 0 by now, so this flag alone keeps isCounting() true and lets cancel() still
        // work during the wait.
        m_heldBack = true;
        Q_EMIT heldBack();
        return;
    }
    m_timer.stop();
    ask(std::exchange(m_counting, Action::Nothing));
}

void WhenDone::cancel()
{
    if (m_left <= 0 && !m_heldBack)
        return;
    m_left = 0;
    m_heldBack = false;
    m_counting = Action::Nothing;
    m_timer.stop();
    Q_EMIT counting(0);
}

void WhenDone::ask(Action action)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    // Any other action gets the same refusal as a missing bus, and here asked() is emitted before
    // ask() returns.
    if ((action != Action::Suspend && action != Action::PowerOff) || !bus.isConnected()) {
        Q_EMIT asked(false, tr("The login manager could not be reached; the computer stays on."));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Manager,
                                                       action == Action::Suspend ? QStringLiteral("Suspend") : QStringLiteral("PowerOff"));
    call << false; // not interactive: no password is asked for
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 10000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, action](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        if (!w->isError()) {
            Q_EMIT asked(true, QString());
            return;
        }
        Q_EMIT asked(false, refusalText(action, w->error()));
    });
}
