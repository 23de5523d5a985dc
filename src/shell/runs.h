#pragma once
// The keeper of runs: every run of this program (the window's downloads and
// conversions, a terminal command's) begins and ends here, and a mark in the
// user's private runtime folder tells other Vornik programs of this user that
// one goes on. Keeping the desktop awake and "When the runs end" read only
// this:
//   - the desktop stays awake while a run of this program goes on;
//   - the action chosen for the runs' end follows when the last run of this
//     program has ended (not when its message is closed), once no other
//     Vornik program of the user runs one; Suspend and Power off never follow
//     runs in which everything failed;
//   - a Stop the user confirmed spends the action;
//   - a run that begins during the countdown cancels it.
// What it says of all that (the action armed, waiting, cancelled, refused)
// is its word, which the status line and the terminal show.

#include "shell/awake.h"

#include <QObject>
#include <QString>
#include <QTimer>

class Runs : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Download, Conversion };

    // The programs keep their marks in the private runtime folder's "runs".
    explicit Runs(QObject *parent = nullptr);
    ~Runs() override;

    // A run of `kind` began (`reason`: what the desktop is told it waits
    // for) or ended with `done` and `failed` rows.
    void began(Kind kind, const QString &reason);
    void ended(Kind kind, int done, int failed);
    // The user confirmed a Stop: the action armed for the runs' end is spent.
    void stopConfirmed();
    // An action chosen after the runs ended (the terminal's) follows now.
    void settle();

    bool going() const { return m_going[0] || m_going[1]; }
    // Whether another Vornik program of this user runs something now.
    bool othersGoing() const;
    const QString &markFolder() const { return m_folder; }

    WhenDone &whenDone() { return m_whenDone; }

    // A line on the away action: armed, waiting for another program,
    // cancelled, not done and why. Empty when there is nothing to say.
    const QString &word() const { return m_word; }
    // Checks again whether the other programs' runs have ended (the
    // timer's handler while the action waits for them).
    void checkOthers();
    bool waitsForOthers() const { return m_othersTimer.isActive(); }

    static QString actionText(WhenDone::Action action);

Q_SIGNALS:
    void wordChanged();

private:
    void allEnded();
    void say(const QString &word);
    void showArmed();

    QString m_folder;
    QString m_markPath;
    qintptr m_mark = -1;
    bool m_going[2] = {false, false};
    int m_done = 0;
    int m_failed = 0;
    QString m_word;
    QTimer m_othersTimer;
    KeepAwake m_awake;
    WhenDone m_whenDone;
};
