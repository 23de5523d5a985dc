// Every underlined letter of every window reaches what it names, in English
// and in German: Alt and a label's letter put the cursor into that label's
// field, and no two things on one page share a letter (Qt would only go
// back and forth between them, and what the user types next would land in
// the wrong field).

#include "app/form1.h"
#include "app/menutable.h"
#include "shell/dialogs.h"
#include "support/testsupport.h"
#include "ui/joblistview.h"
#include "ui/mainwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMap>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTranslator>

class TestLetters : public QObject
{
    Q_OBJECT

    // The German catalogue, installed for as long as it lives where asked for.
    struct Catalogue
    {
        QTranslator german;
        bool ok = true;
        explicit Catalogue(bool wanted)
        {
            if (wanted)
                ok = german.load(binFolder() + QStringLiteral("/translations/vornik_de.qm")) && QCoreApplication::installTranslator(&german);
        }
        ~Catalogue() { QCoreApplication::removeTranslator(&german); }
    };

    // The real main window on its own settings, started.
    struct Window
    {
        PrivateSettings store;
        ScriptedDialogs dialogs;
        RecordingLauncher launcher;
        Form1 form{dialogs, launcher};
        MainWindow window{form};
        Window()
        {
            form.hooks.silentUpdateCheck = [] { return false; };
            form.startUp();
        }
    };

    // The letter a text underlines ("&Name" gives N, "&&" none), upper case.
    static QChar letterOf(const QString &text)
    {
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != QLatin1Char('&'))
                continue;
            if (text[i + 1] == QLatin1Char('&')) {
                ++i;
                continue;
            }
            return text[i + 1].toUpper();
        }
        return {};
    }

    static QString nameOf(const QWidget *w, const QString &text)
    {
        return QStringLiteral("%1 \"%2\"").arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                                         : w->objectName(),
                                                text);
    }

    // The things with letters that the user sees on `window` now: each
    // letter once, and each label's letter moves the cursor into its field.
    static void checkPage(QWidget *window, const QString &page, QStringList &problems)
    {
        QMap<QChar, QStringList> byLetter;
        QList<std::pair<QLabel *, QChar>> labels;
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(window) || w->window() != window)
                continue;
            QString text;
            if (auto *label = qobject_cast<QLabel *>(w)) {
                if (label->textFormat() == Qt::RichText || label->text().contains(QLatin1Char('<')))
                    continue;
                text = label->text();
                if (!letterOf(text).isNull())
                    labels.append({label, letterOf(text)});
            } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
                text = button->text();
            } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
                text = group->title();
            } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
                for (int i = 0; i < tabs->count(); ++i)
                    if (const QChar letter = letterOf(tabs->tabText(i)); !letter.isNull())
                        byLetter[letter] << nameOf(w, tabs->tabText(i));
                continue;
            }
            if (const QChar letter = letterOf(text); !letter.isNull())
                byLetter[letter] << nameOf(w, text);
        }
        for (auto it = byLetter.cbegin(); it != byLetter.cend(); ++it)
            if (it.value().size() > 1)
                problems << QStringLiteral("%1: Alt+%2 is %3").arg(page, it.key(), it.value().join(QStringLiteral(" and ")));
        for (const auto &[label, letter] : labels) {
            QWidget *field = label->buddy();
            if (!field) {
                problems << QStringLiteral("%1: %2 names no field").arg(page, nameOf(label, label->text()));
                continue;
            }
            if (!field->isEnabled() || byLetter.value(letter).size() > 1)
                continue;
            window->setFocus();
            QTest::keyClick(window, letter.toLatin1(), Qt::AltModifier);
            QWidget *now = QApplication::focusWidget();
            QWidget *meant = field;
            while (meant->focusProxy())
                meant = meant->focusProxy();
            if (now != meant && !(now && meant->isAncestorOf(now)))
                problems << QStringLiteral("%1: Alt+%2 of %3 leaves the cursor in %4")
                                .arg(page, letter, nameOf(label, label->text()),
                                     now ? nameOf(now, QString()) : QStringLiteral("nothing"));
        }
    }

    // Every page of `window` (each tab of its tab widgets in turn).
    static void checkWindow(QWidget *window, const QString &name, QStringList &problems)
    {
        window->show();
        window->raise();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        const QList<QTabWidget *> tabWidgets = window->findChildren<QTabWidget *>();
        if (tabWidgets.isEmpty()) {
            checkPage(window, name, problems);
            return;
        }
        for (QTabWidget *tabs : tabWidgets)
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                checkPage(window, name + QStringLiteral(" / ") + tabs->tabText(i).remove(QLatin1Char('&')), problems);
            }
    }

private Q_SLOTS:
    // The menu bar keeps the menus and entries of old in their order, with
    // what came later before each menu's final entries; every entry of the
    // menu table is in it, and no two entries of a menu share a letter.
    void theMenusKeepTheirOrderOfOld()
    {
        Window w;
        MainWindow &window = w.window;
        QStringList bar;
        QMap<QString, QStringList> shown; // menu -> its entries ("-" for a separator)
        for (QAction *top : window.menuBar()->actions()) {
            bar << top->text();
            if (!top->menu())
                continue;
            QMap<QChar, int> letters;
            for (QAction *a : top->menu()->actions()) {
                shown[top->text()] << (a->isSeparator() ? QStringLiteral("-") : a->text());
                if (const QChar letter = letterOf(a->text()); !letter.isNull())
                    QVERIFY2(++letters[letter] == 1, qPrintable(top->text() + QStringLiteral(": Alt+") + letter));
            }
        }
        QCOMPARE(bar, QStringList({"&Options", "&Actions", "&Help", "Feedback"}));
        const QMap<QString, QStringList> part = {
            {"&Options",
             {"&Automatically convert videos after successfully downloaded", "Show msgbox after successfully extracted/downloaded videos",
              "Browse output path after successfully extracted/downloaded videos", "Restore options", "-", "Check For New Updates"}},
            {"&Actions", {"Add Files", "Delete Files", "Delete All Files", "Play Clip", "Start", "Download", "Add to Convert", "-",
                          "Browse Youtube"}},
            {"&Help", {"How To Use", "About"}},
        };
        for (auto it = part.cbegin(); it != part.cend(); ++it) {
            const QStringList &entries = shown[it.key()];
            // The entries of old in their order, the last two last.
            qsizetype at = 0;
            for (const QString &entry : it.value()) {
                const qsizetype found = entries.indexOf(entry, at);
                QVERIFY2(found >= 0, qPrintable(it.key() + QStringLiteral(": ") + entry + QStringLiteral(" in ") + entries.join('|')));
                at = found + 1;
            }
            QCOMPARE(entries.mid(entries.size() - 2), it.value().mid(it.value().size() - 2));
        }
        // Every entry of the table is there, under its name.
        for (const menutable::Entry &e : menutable::entries())
            if (*e.name)
                QVERIFY2(window.findChild<QObject *>(QString::fromLatin1(e.name)), e.name);
        // The entries that came later have a letter of their own, in
        // English and in German.
        for (const bool german : {false, true}) {
            const Catalogue catalogue(german);
            QVERIFY(catalogue.ok);
            Window other;
            for (const char *name : {"importAddresses", "watchFolder", "followAddress", "followedWindow", "history"}) {
                auto *action = other.window.findChild<QAction *>(QString::fromLatin1(name));
                QVERIFY2(action && !letterOf(action->text()).isNull(), name);
            }
            for (QAction *top : other.window.menuBar()->actions()) {
                QMap<QChar, int> letters;
                if (top->menu())
                    for (QAction *a : top->menu()->actions())
                        if (const QChar letter = letterOf(a->text()); !letter.isNull())
                            QVERIFY2(++letters[letter] == 1, qPrintable(top->text() + QStringLiteral(": Alt+") + letter));
            }
        }
    }
    // Both row menus are built from the menu table: its entries, in its
    // order, in the user's language, each enabled as the row's job allows,
    // and the entries of a submenu inside it.
    void theRowMenusFollowTheTable_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<bool>("download");
        QTest::newRow("download row") << false << true;
        QTest::newRow("conversion row") << false << false;
        QTest::newRow("download row, German") << true << true;
        QTest::newRow("conversion row, German") << true << false;
    }
    void theRowMenusFollowTheTable()
    {
        QFETCH(bool, german);
        QFETCH(bool, download);
        const Catalogue catalogue(german);
        QVERIFY(catalogue.ok);
        Window w;
        w.form.selectMode(download ? Mode::Download : Mode::Conversion);
        if (download)
            w.form.model.downloadList.append({QStringLiteral("http://127.0.0.1:9/v"), QStringLiteral("A video"), QString()});
        else
            w.form.model.conversionList.append({QStringLiteral("a.wav"), QStringLiteral("/m/a.wav"), "wav", "MP3 Sound (MP3)"});
        auto *view = w.window.findChild<JobListView *>(download ? QStringLiteral("ListView2") : QStringLiteral("ListView1"));
        QVERIFY(view);
        QStringList shown, inner;
        QMap<QString, bool> enabled;
        QTimer::singleShot(100, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *action : menu->actions()) {
                    shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
                    enabled.insert(action->text(), action->isEnabled());
                    if (action->menu() && action->menu()->objectName() == QLatin1String("soundLanguageMenu"))
                        for (QAction *a : action->menu()->actions())
                            inner << (a->isSeparator() ? QStringLiteral("-") : a->text());
                }
                menu->close();
            }
        });
        // From the keyboard: Shift+F10 on a download row, the menu key on a
        // conversion row.
        view->setCurrentIndex(view->model()->index(0, 0));
        QTest::keyClick(view, download ? Qt::Key_F10 : Qt::Key_Menu, download ? Qt::ShiftModifier : Qt::NoModifier);
        QStringList table, within;
        for (const menutable::Entry &e : menutable::rowEntries(download ? menutable::DownloadRowMenu : menutable::ConversionRowMenu)) {
            const QString text = e.kind == menutable::Kind::Separator ? QStringLiteral("-") : QCoreApplication::translate(e.context, e.caption);
            (*e.within ? within : table) << text;
        }
        QVERIFY(!table.isEmpty());
        QCOMPARE(shown, table);
        // A row without its own part or size: "the whole" and "any size" wait.
        const QString whole = QCoreApplication::translate(download ? "RowChoicesMenu" : "ConversionChoicesMenu",
                                                          download ? "The whole video" : "The whole file");
        QCOMPARE(enabled.value(whole, true), false);
        if (download) {
            QCOMPARE(inner.mid(inner.size() - within.size()), within);
            QCOMPARE(german, inner.contains(QStringLiteral("Das Original")));
        } else {
            QCOMPARE(enabled.value(QCoreApplication::translate("ConversionChoicesMenu", "Any size"), true), false);
        }
    }

    // A row the kept lists bring back as interrupted reads so in German,
    // before its name and in its tip.
    void anInterruptedRowReadsInTheUsersLanguage()
    {
        const Catalogue catalogue(true);
        QVERIFY(catalogue.ok);
        Window w;
        JobList &rows = w.form.model.conversionList;
        rows.append({QStringLiteral("a.wav"), QStringLiteral("/m/a.wav"), "wav", "MP3 Sound (MP3)"});
        rows.setProgress(0, QStringLiteral("Interrupted"));
        rows.setNote(0, QStringLiteral("Interrupted"));
        auto *view = w.window.findChild<JobListView *>(QStringLiteral("ListView1"));
        QVERIFY(view);
        QCOMPARE(view->model()->index(0, 0).data().toString(), QStringLiteral("[Unterbrochen] a.wav"));
        QVERIFY2(view->model()->index(0, 0).data(Qt::ToolTipRole).toString().contains(QStringLiteral("Unterbrochen")),
                 qPrintable(view->model()->index(0, 0).data(Qt::ToolTipRole).toString()));
    }

    void everyLetterReachesItsField_data()
    {
        QTest::addColumn<bool>("german");
        QTest::newRow("English") << false;
        QTest::newRow("German") << true;
    }
    void everyLetterReachesItsField()
    {
        QFETCH(bool, german);
        const Catalogue catalogue(german);
        QVERIFY(catalogue.ok);
        Window w;
        Form1 &form = w.form;
        MainWindow &window = w.window;
        QStringList problems;
        checkWindow(&window, QStringLiteral("main window, conversion"), problems);
        form.selectMode(Mode::Download);
        checkWindow(&window, QStringLiteral("main window, download"), problems);
        window.showPreferences();
        checkWindow(window.preferencesWindow(), QStringLiteral("Preferences"), problems);
        window.preferencesWindow()->close();
        window.showFormatEditor();
        checkWindow(window.formatEditor(), QStringLiteral("Output formats"), problems);
        window.formatEditor()->close();
        window.showHistory();
        checkWindow(window.historyWindow(), QStringLiteral("History"), problems);
        window.historyWindow()->close();
        QVERIFY2(problems.isEmpty(), qPrintable(QLatin1Char('\n') + problems.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestLetters)
#include "tst_letters.moc"
