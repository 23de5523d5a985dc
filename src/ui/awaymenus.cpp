/*
 * Connects the clipboard and the end-of-runs choice to the form. The menu's entries set the action
 * on the form's WhenDone, and its actionChanged signal brings the ticks back in line. Its counting
 * signal drives a single message box, whose dismissal calls cancel(). The lambdas hold references
 * to the form and its WhenDone, so both must outlive the window that the connections are tied to.
 */
#include "ui/awaymenus.h"

#include "app/form1.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

// The countdown's words: what happens, and in how many seconds.
QString countdownText(WhenDone::Action action, int seconds)
{
    return action == WhenDone::Action::PowerOff
        ? QCoreApplication::translate("AwayMenus", "The runs have ended. The computer powers off in %1 s.").arg(seconds)
        : QCoreApplication::translate("AwayMenus", "The runs have ended. The computer is suspended in %1 s.").arg(seconds);
}
} // namespace

void followClipboard(Form1 &form, QWidget *window)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        QObject::connect(clipboard, &QClipboard::dataChanged, window, [&form, clipboard] {
            // The switch is asked at each clipboard change, so turning it on or off works without
            // connecting again.
            if (form.watchesClipboard())
                form.clipboardChanged(clipboard->text());
        });
}

void fillWhenRunsEnd(QMenu *when, Form1 &form, QWidget *window)
{
    auto *group = new QActionGroup(when);
    const std::pair<const char *, WhenDone::Action> entries[] = {
        {QT_TRANSLATE_NOOP("AwayMenus", "Do nothing"), WhenDone::Action::Nothing},
        {QT_TRANSLATE_NOOP("AwayMenus", "Quit Vornik"), WhenDone::Action::Quit},
        {QT_TRANSLATE_NOOP("AwayMenus", "Suspend the computer"), WhenDone::Action::Suspend},
        {QT_TRANSLATE_NOOP("AwayMenus", "Power off the computer"), WhenDone::Action::PowerOff},
    };
    WhenDone &whenDone = form.whenDone();
    for (const auto &[text, action] : entries) {
        QAction *a = when->addAction(QCoreApplication::translate("AwayMenus", text));
        a->setCheckable(true);
        // The action travels in the entry as a number; the lambda that sets the ticks reads it
        // back from there.
        a->setData(int(action));
        a->setObjectName(QStringLiteral("whenDone%1").arg(int(action)));
        group->addAction(a);
        // The signal triggered comes from the user's choice and not from setChecked, so updating
        // the ticks does not set the action again.
        QObject::connect(a, &QAction::triggered, window, [&whenDone, action = action] { whenDone.setAction(action); });
    }
    const auto show = [group, &whenDone] {
        for (QAction *a : group->actions())
            a->setChecked(WhenDone::Action(a->data().toInt()) == whenDone.action());
    };
    QObject::connect(&whenDone, &WhenDone::actionChanged, window, show);
    show();

    // The countdown: a box with Cancel, made when it is first needed,
    // counting down; it goes when the countdown ends either way.
    auto counted = std::make_shared<WhenDone::Action>(WhenDone::Action::Nothing);
    // Remembers the last real choice, so that the countdown's text can still name it after the
    // action has gone back to Nothing.
    QObject::connect(&whenDone, &WhenDone::actionChanged, window, [counted, &whenDone] {
        if (whenDone.action() != WhenDone::Action::Nothing)
            *counted = whenDone.action();
    });
    // It stays on top, and while a message of the window is open (the
    // run's end message) it is that message's own, so that its Cancel
    // still works.
    auto shown = std::make_shared<QPointer<QMessageBox>>();
    QObject::connect(&whenDone, &WhenDone::counting, window, [window, counted, shown, &whenDone](int left) {
        QMessageBox *box = *shown;
        // At zero or below the box is only hidden; a later countdown with the same owner uses it
        // again.
        if (left <= 0) {
            if (box)
                box->hide();
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        QWidget *owner = modal ? modal : window;
        // The owner can change during a countdown: if a message opens at 20 s, the box made at 30
        // s belongs to the window and is replaced by one belonging to the message. If the owner is
        // deleted, its box goes too and the QPointer reads null.
        if (box && box->parentWidget() != owner) {
            box->deleteLater();
            box = nullptr;
        }
        if (!box) {
            box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Vornik"), QString(), QMessageBox::Cancel, owner);
            box->setObjectName(QStringLiteral("countdown"));
            // Being non-modal also keeps the box from turning up as activeModalWidget() at the
            // next tick and being taken for its own owner.
            box->setWindowModality(Qt::NonModal);
            box->setWindowFlag(Qt::WindowStaysOnTopHint);
            QObject::connect(box, &QMessageBox::buttonClicked, box, [&whenDone] { whenDone.cancel(); });
            // Closing the box by other means than a click must stop the countdown as well.
            QObject::connect(box, &QMessageBox::rejected, box, [&whenDone] { whenDone.cancel(); });
            *shown = box;
        }
        box->setText(countdownText(*counted, left));
        if (!box->isVisible())
            box->show();
        box->raise();
    });
}
