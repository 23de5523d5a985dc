#pragma once
// While a run goes on, the desktop is asked not to sleep: the freedesktop
// login manager's inhibitor lock over the system D-Bus (org.freedesktop.
// login1, "sleep:idle", mode "block"), held as the file descriptor it hands
// out and let go by closing it. Where no login manager answers, nothing is
// held and nothing fails.
//
// After the run, "When the run ends" may quit Vornik, suspend or power off
// the machine (the login manager's Suspend and PowerOff): for that run
// only, after a countdown that can be cancelled. Which runs there are and
// when they end is the keeper of runs' (shell/runs.h).

#include <QDBusError>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class KeepAwake : public QObject
{
    Q_OBJECT
public:
    explicit KeepAwake(QObject *parent = nullptr);
    ~KeepAwake() override;

    // Holds the lock with `reason` while `running`, lets it go otherwise;
    // a new reason while it is held is not asked for again.
    void update(bool running, const QString &reason);

private:
    void release();
    bool m_wanted = false;
    quint64 m_asked = 0; // counts the asks, so that a late answer to an old one is dropped
    QDBusUnixFileDescriptor m_lock;
};

class WhenDone : public QObject
{
    Q_OBJECT
public:
    enum class Action { Nothing, Quit, Suspend, PowerOff };
    // How long the countdown before a suspend or power-off lasts.
    static constexpr int CountdownSeconds = 60;

    explicit WhenDone(QObject *parent = nullptr);

    Action action() const { return m_action; }
    void setAction(Action action);
    // "quit", "suspend", "poweroff" (the terminal's words); nullopt-like
    // Nothing for "nothing", false for a word that is none of them.
    static bool fromWord(const QString &word, Action *action);
    // The plain sentence for a suspend or power-off that did not happen.
    static QString refusalText(Action action, const QDBusError &error);

    // Every run has ended and `action` follows: Quit at once, Suspend or
    // PowerOff after the countdown.
    void follow(Action action);
    // Asked at the countdown's end: while it is true (another run goes on)
    // the suspend or power-off waits, and is asked once it is false.
    std::function<bool()> holdBack;
    bool isHeldBack() const { return m_heldBack; }
    // The countdown: one second passes (the timer's handler).
    void tick();
    void cancel();
    bool isCounting() const { return m_left > 0 || m_heldBack; }
    int secondsLeft() const { return m_left; }
    QTimer &timer() { return m_timer; }

    // Asks the login manager to Suspend or PowerOff; asked() tells how it
    // went (false where none answers).
    void ask(Action action);

Q_SIGNALS:
    void actionChanged();
    // The countdown started, went on or ended (0: it ended, by its end or
    // by Cancel).
    void counting(int secondsLeft);
    void quitRequested();
    // What happened when the countdown ran out (false: the login manager
    // did not answer or refused; `why` in plain words).
    void asked(bool ok, const QString &why);
    // The countdown ran out while another run goes on: it waits for it.
    void heldBack();

private:
    Action m_action = Action::Nothing;
    Action m_counting = Action::Nothing;
    int m_left = 0;
    bool m_heldBack = false;
    QTimer m_timer;
};
