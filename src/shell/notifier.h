#pragma once
// A word on the desktop when a long run ends while the window is in the
// background: a freedesktop notification over the session's D-Bus. Where no
// notification service answers, nothing is shown and nothing fails.

#include <QObject>
#include <QString>

class Notifier : public QObject
{
    Q_OBJECT
public:
    // The setting (section Datainfo) that turns the word off: "False".
    static inline const QString SettingKey = QStringLiteral("NotifyAtEnd");
    static bool enabled();
    static bool setEnabled(bool on);

    explicit Notifier(QObject *parent = nullptr);

    // Shows `summary` and `body`; false where there is no session bus.
    bool notify(const QString &summary, const QString &body);
    // The text of a run's end: how many done and how many failed.
    static QString bodyOf(int done, int failed);

Q_SIGNALS:
    // The user clicked the notification.
    void clicked();

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &action);

private:
    uint m_last = 0;
    bool m_listening = false;
};
