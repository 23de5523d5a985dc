// The Preferences' pages of what follows a run and of the window's look.

#include "ui/preferenceswindow.h"

#include "shell/awake.h"
#include "shell/mainmodel.h"
#include "shell/notifier.h"
#include "ui/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

// Builds the page of what follows a run; lookPage() below builds the one for the window's look.
// Both return a widget owned by the given parent, and their controls write a change as it is made,
// with no step of saving. The three switches go through m_model and the choice for the end of the
// runs through whenDone; either can be null, which leaves its controls disabled. Values that come
// back from these two objects are shown without being written again: m_filling guards the
// switches, a signal blocker the combo box.
QWidget *PreferencesWindow::afterRunPage(QWidget *parent, WhenDone *whenDone)
{
    // After a run, downloads and conversions alike: the Options menu's three
    // Yes/No pairs as switches (one setting, two views), and the desktop
    // notification.
    auto *after = new QWidget(parent);
    auto *afterLayout = new QVBoxLayout(after);
    const char *const pairs[3][2] = {
        {"optionConvertAfterDownload", QT_TR_NOOP("&Convert downloaded videos automatically")},
        {"optionMessageAtEnd", QT_TR_NOOP("Show a &message when a run of downloads or conversions succeeded")},
        {"optionOpenFolderAtEnd", QT_TR_NOOP("&Open the output folder when a run of downloads or conversions succeeded")},
    };
    // The index in pairs is also the option's number for setOption() here and for optionYes() in
    // showOptions(), so the rows cannot be reordered alone.
    for (int pair = 0; pair < 3; ++pair) {
        auto *box = new QCheckBox(tr(pairs[pair][1]), after);
        named(box, pairs[pair][0]);
        box->setEnabled(m_model != nullptr);
        afterLayout->addWidget(box);
        m_optionSwitches[pair] = box;
        // A switch stands for both halves of a pair: turning on number 1 calls setOption(1, true,
        // false). While showOptions() sets the boxes, m_filling holds this write back.
        connect(box, &QCheckBox::toggled, this, [this, pair](bool on) {
            if (m_model && !m_filling)
                m_model->setOption(pair, on, !on);
        });
    }
    if (m_model)
        connect(m_model, &MainModel::optionsChanged, this, &PreferencesWindow::showOptions);
    showOptions();
    auto *notify = new QCheckBox(tr("A desktop &notification when a run of conversions or downloads ends while the "
                                    "window is in the background"),
                                 after);
    named(notify, "notifyAtEnd");
    // Set before toggled is connected further down, so opening the window stores nothing.
    notify->setChecked(Notifier::enabled());
    afterLayout->addSpacing(8);
    afterLayout->addWidget(notify);
    // What happens when the runs end (these runs only), as the Actions menu
    // chooses it.
    auto *whenRow = new QHBoxLayout;
    auto *when = new QComboBox(after);
    named(when, "whenRunsEnd");
    when->setEnabled(whenDone != nullptr);
    // The action's number is the item's data, so the code below does not depend on the order or
    // the language of the texts.
    for (const auto &[text, action] : {std::pair{QT_TR_NOOP("Do nothing"), WhenDone::Action::Nothing},
                                       std::pair{QT_TR_NOOP("Quit Vornik"), WhenDone::Action::Quit},
                                       std::pair{QT_TR_NOOP("Suspend the computer"), WhenDone::Action::Suspend},
                                       std::pair{QT_TR_NOOP("Power off the computer"), WhenDone::Action::PowerOff}})
        when->addItem(tr(text), int(action));
    auto *whenLabel = new QLabel(tr("&When the runs end:"), after);
    whenLabel->setBuddy(when);
    whenRow->addWidget(whenLabel);
    whenRow->addWidget(when);
    whenRow->addStretch(1);
    afterLayout->addSpacing(8);
    afterLayout->addLayout(whenRow);
    if (whenDone) {
        // The blocker keeps an action set elsewhere from coming back through currentIndexChanged
        // as a second setAction().
        const auto showWhen = [when, whenDone] {
            const QSignalBlocker quiet(when);
            when->setCurrentIndex(when->findData(int(whenDone->action())));
        };
        showWhen();
        // With the combo box as context, this connection ends when the box is destroyed, even if
        // whenDone lives on.
        connect(whenDone, &WhenDone::actionChanged, when, showWhen);
        connect(when, &QComboBox::currentIndexChanged, whenDone, [when, whenDone] {
            whenDone->setAction(WhenDone::Action(when->currentData().toInt()));
        });
    }
    afterLayout->addStretch(1);
    connect(notify, &QCheckBox::toggled, this, [this](bool on) {
        storedOrSay(Notifier::setEnabled(on));
    });
    return after;
}

QWidget *PreferencesWindow::lookPage(QWidget *parent)
{
    // The look: as the desktop, light (the skin), dark, no skin.
    auto *page = new QWidget(parent);
    auto *lookLayout = new QVBoxLayout(page);
    auto *lookRow = new QHBoxLayout;
    auto *look = new QComboBox(page);
    named(look, "look");
    for (const auto &[text, chosen] : {std::pair{QT_TR_NOOP("As the desktop"), theme::Look::Desktop},
                                       std::pair{QT_TR_NOOP("Light (the skin)"), theme::Look::Light},
                                       std::pair{QT_TR_NOOP("Dark"), theme::Look::Dark},
                                       std::pair{QT_TR_NOOP("No skin"), theme::Look::Plain}})
        look->addItem(tr(text), int(chosen));
    // Chosen before the connection below is made; otherwise showing the stored look would store it
    // again and call lookChanged.
    look->setCurrentIndex(look->findData(int(theme::storedLook())));
    auto *lookLabel = new QLabel(tr("The window's &look:"), page);
    lookLabel->setBuddy(look);
    lookRow->addWidget(lookLabel);
    lookRow->addWidget(look);
    lookRow->addStretch(1);
    lookLayout->addLayout(lookRow);
    lookLayout->addStretch(1);
    connect(look, &QComboBox::currentIndexChanged, this, [this, look] {
        // Stored first, so that a lookChanged that reads storedLook() meets the new choice. The
        // callback may be unset, hence the test.
        storedOrSay(theme::storeLook(theme::Look(look->currentData().toInt())));
        if (lookChanged)
            lookChanged();
    });
    return page;
}
