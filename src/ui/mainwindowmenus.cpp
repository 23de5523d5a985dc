// The main window's menu bar, built from the menu table: each entry bound to
// its command, its shortcut, when it can be chosen and whether it is checked.

#include "ui/mainwindow.h"

#include "app/form1.h"
#include "app/intake.h"
#include "app/menutable.h"
#include "shell/folders.h"
#include "ui/awaymenus.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QSignalBlocker>
#include <QMenuBar>

// Walks the menu table once and turns each entry into a menu, a submenu or an action, and binds
// each action to its handler by looking up the entry's command in a local hash. Entries whose
// availability varies are also recorded in m_enabledRules, which syncMenuStates later replays
// against the model's current command states and mode. Choices go to Form1 first and the checks
// are then set from what it holds, so the menus keep no state of their own. buildMenus has to run
// before syncMenuStates can have an effect, and only once, since it appends to the rules and adds
// to the menu bar each time.
void MainWindow::buildMenus()
{
    using namespace menutable;
    // A command without an entry here yields an empty function below and its action is left
    // unconnected; WatchClipboard is bound separately because it is a switch. Restoring the
    // options changes the model behind the menu's back, hence the syncOptions that follows it.
    const QHash<Command, std::function<void()>> commands = {
        {Command::RestoreOptions, [this] { m_form.restoreOptions(); syncOptions(); }},
        {Command::Preferences, [this] { showPreferences(); }},
        {Command::OutputFormats, [this] { showFormatEditor(); }},
        {Command::YtDlpProgram, [this] { m_form.chooseYtDlpProgram(); }},
        {Command::CheckForUpdates, [this] { m_form.checkForUpdates(); }},
        {Command::Add, [this] { m_form.addCommand(); }},
        {Command::Delete, [this] { m_form.deleteCommand(); }},
        {Command::DeleteAll, [this] { m_form.deleteAllCommand(); }},
        // The Actions menu's "Play Clip" does what the button does.
        {Command::PlayClip, [this] { m_form.playClip(); }},
        {Command::Start, [this] { m_form.pressStartStop(); }},
        {Command::Download, [this] { m_form.pressDownloadStop(); }},
        {Command::AddToConvert, [this] { m_form.addToConvert(); }},
        {Command::History, [this] { showHistory(); }},
        {Command::ImportAddresses, [this] { m_form.importAddresses(); }},
        {Command::WatchFolder, [this] { m_form.watchFolder(); }},
        {Command::Follow, [this] { m_form.follow(); }},
        {Command::Followed, [this] { showFollowed(); }},
        {Command::BrowseYoutube, [this] { showBrowser(); }},
        {Command::HowToUse, [this] { m_form.howToUse(); }},
        {Command::About, [this] { showAbout(); }},
        {Command::Feedback, [this] { m_form.feedback(); }},
    };
    // Keyed by the untranslated caption, so entries of one menu meet in the same QMenu in every
    // language. Menus appear on the bar in the order in which their first entry comes up in the
    // table.
    QHash<QString, QMenu *> menusByCaption;
    for (const Entry &e : entries()) {
        if (e.selfUpdateOnly && folders::isDistribution())
            continue;
        const QString caption = QCoreApplication::translate(e.context, e.caption);
        const QString menuCaption = QString::fromLatin1(e.menu);
        QAction *action = nullptr;
        if (menuCaption == QLatin1String(e.caption) && e.kind == Kind::Action) {
            // A top-level entry without a menu ("Feedback").
            action = menuBar()->addAction(caption);
        } else {
            // operator[] inserts a null pointer for a new caption, and the reference lets the menu
            // made below be stored straight into the hash.
            QMenu *&menu = menusByCaption[menuCaption];
            if (!menu) {
                menu = menuBar()->addMenu(QCoreApplication::translate("MainWindow", e.menu));
                // mid(1) drops the caption's first character, the mnemonic mark: "&Options" would
                // give the object name "menuOptions".
                menu->setObjectName(QStringLiteral("menu") + menuCaption.mid(1));
            }
            switch (e.kind) {
            case Kind::Separator:
                // The continue statements in this switch go on to the next table entry. They are
                // needed because action is still null here and the code after the switch
                // dereferences it.
                menu->addSeparator();
                continue;
            case Kind::OptionPair: {
                QMenu *sub = menu->addMenu(caption);
                // The pair number indexes m_optionYes and m_optionNo, so it must be 0 to 2. The
                // object names count from one: pair 0 becomes "optionYes1" and "optionNo1".
                const int pair = e.pair;
                m_optionYes[pair] = sub->addAction(tr("Yes"));
                m_optionNo[pair] = sub->addAction(tr("No"));
                m_optionYes[pair]->setObjectName(QStringLiteral("optionYes%1").arg(pair + 1));
                m_optionNo[pair]->setObjectName(QStringLiteral("optionNo%1").arg(pair + 1));
                // A checkable entry turns its own check over when chosen; the
                // model decides, and the menu shows what the model holds.
                for (const bool yes : {true, false}) {
                    QAction *a = yes ? m_optionYes[pair] : m_optionNo[pair];
                    a->setCheckable(true);
                    // Connected to triggered, which only a user's choice emits. With toggled, the
                    // setChecked calls that bring the checks into line with the model would come
                    // back here as new choices.
                    connect(a, &QAction::triggered, this, [this, pair, yes] {
                        m_form.chooseOption(pair, yes);
                        syncOptions();
                    });
                }
                continue;
            }
            case Kind::WhenRunsEnd: {
                QMenu *sub = menu->addMenu(caption);
                sub->setObjectName(QString::fromLatin1(e.name));
                fillWhenRunsEnd(sub, m_form, this);
                continue;
            }
            case Kind::Action:
            case Kind::Choices: // (row menus only)
                action = menu->addAction(caption);
                break;
            }
        }
        action->setObjectName(QString::fromLatin1(e.name));
        // The shortcut is a C string that is empty, not null, when the entry has no key.
        if (*e.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut), QKeySequence::PortableText));
        if (e.command == Command::WatchClipboard) {
            // The clipboard switch, stored at once.
            action->setCheckable(true);
            // Set before the connection below, so that showing the present state does not write it
            // back through setWatchClipboard.
            action->setChecked(m_form.watchesClipboard());
            connect(action, &QAction::toggled, this, [this](bool on) { m_form.setWatchClipboard(on); });
            // The stored switch is read at start-up, after the menus are
            // made: the entry follows it, as the status line does.
            connect(&m_form.intake(), &Intake::watchChanged, action, [action](bool on) {
                // Without the blocker, setChecked would emit toggled and send the value just
                // received back to the form.
                const QSignalBlocker quiet(action);
                action->setChecked(on);
            });
        } else if (const auto handler = commands.value(e.command)) {
            // The connection keeps its own copy of the handler, so it outlives the local hash.
            connect(action, &QAction::triggered, this, handler);
        }
        // The rule is kept as a plain int, which spares the header the menu table's enum;
        // syncMenuStates casts it back.
        if (e.enabled != Enabled::Always)
            m_enabledRules.append({action, int(e.enabled)});
    }
    followClipboard(m_form, this);
    // The InDownloadMode rule depends on the mode itself and not on a command state, so a mode
    // change must lead to a sync as well.
    connect(&m_form.model, &MainModel::modeChanged, this, &MainWindow::syncCommands);

    // Keyboard beside the menus: Ctrl+V pastes addresses, Ctrl+Q exits
    // through the exit question.
    auto *paste = new QAction(tr("Paste addresses"), this);
    paste->setObjectName(QStringLiteral("pasteAddresses"));
    // A text field with the focus claims this key for itself first, so pasting into an edit box
    // still works as usual.
    paste->setShortcut(QKeySequence::Paste);
    connect(paste, &QAction::triggered, this, [this] {
        if (const QClipboard *clipboard = QGuiApplication::clipboard())
            m_form.pasteAddresses(clipboard->text());
    });
    // The action sits in no menu; adding it to the window is what makes its shortcut live.
    addAction(paste);
    auto *quit = new QAction(tr("Exit"), this);
    quit->setObjectName(QStringLiteral("exitProgram"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Goes through close() and so through closeEvent, the same path as the window's own close
    // button.
    connect(quit, &QAction::triggered, this, &QWidget::close);
    addAction(quit);
}

// Sets each recorded action enabled or disabled from the model as it stands now. Actions with the
// rule Always were never recorded and stay enabled. A new rule needs a case here, or its entries
// fall to the default and never change.
void MainWindow::syncMenuStates()
{
    using menutable::Enabled;
    const CommandStates &c = m_form.model.commands();
    for (const auto &[action, rule] : std::as_const(m_enabledRules)) {
        switch (Enabled(rule)) {
        case Enabled::CanAdd: action->setEnabled(c.add); break;
        case Enabled::CanDelete: action->setEnabled(c.remove); break;
        case Enabled::CanDeleteAll: action->setEnabled(c.removeAll); break;
        case Enabled::CanStart: action->setEnabled(c.menuStart); break;
        case Enabled::CanDownload: action->setEnabled(c.download); break;
        case Enabled::CanAddToConvert: action->setEnabled(c.addToConvert); break;
        case Enabled::InDownloadMode: action->setEnabled(m_form.model.mode() == Mode::Download); break;
        default: break; // Always, and the row menus' rules
        }
    }
}
