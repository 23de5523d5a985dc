/*
 * Sends desktop notifications over the session bus and turns a click on the latest one into
 * clicked(). notify() subscribes to the service's action signal and sends the call without
 * waiting; the id in the later reply goes to m_last, against which onActionInvoked checks each
 * action.
 */
#include "shell/notifier.h"

#include "shell/settings.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {
const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
} // namespace

bool Notifier::enabled()
{
    const auto text = Settings().read(SettingKey);
    const auto value = text ? Settings::parseTruth(*text) : std::nullopt;
    // Nothing stored, or a text that cannot be read as true or false, counts as on.
    return value.value_or(true);
}

bool Notifier::setEnabled(bool on)
{
    return Settings().store(SettingKey, Settings::truthText(on));
}

Notifier::Notifier(QObject *parent) : QObject(parent) {}

QString Notifier::bodyOf(int done, int failed)
{
    // The failed part appears only when there is one: (3, 0) gives "3 done", (3, 1) gives "3 done,
    // 1 failed".
    const QString doneText = QCoreApplication::translate("Notifier", "%n done", nullptr, done);
    return failed > 0 ? doneText + QStringLiteral(", ") + QCoreApplication::translate("Notifier", "%n failed", nullptr, failed)
                      : doneText;
}

bool Notifier::notify(const QString &summary, const QString &body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // Once subscribed, later calls skip this; a failed subscription is tried again at the next
    // notification.
    if (!m_listening)
        m_listening = bus.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this,
                                  SLOT(onActionInvoked(uint, QString)));
    // The id 0 asks for a new notification instead of replacing one, and the final -1 leaves its
    // time on screen to the service.
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    // The "default" action is a click on the notification itself.
    call << QStringLiteral("Vornik") << uint(0) << QStringLiteral("vornik") << summary << body
         << QStringList({QStringLiteral("default"), QCoreApplication::translate("Notifier", "Show Vornik")})
         << QVariantMap() << int(-1);
    // Asked without waiting: a service that is slow to answer never holds
    // the window.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<uint> reply = *w;
        // An error or a timeout after 5 seconds leaves m_last as it was.
        if (reply.isValid())
            m_last = reply.value();
        w->deleteLater();
    });
    // True means the call was sent, not that anything was shown.
    return true;
}

void Notifier::onActionInvoked(uint id, const QString &action)
{
    // The bus signal also reports actions on other programs' notifications, hence the comparison
    // of ids. Zero means that no id has arrived yet.
    if (id == m_last && m_last != 0 && action == QLatin1String("default"))
        Q_EMIT clicked();
}
