// Drives the real main window on the offscreen platform through its
// buttons, menus and fields.

#include "app/form1.h"
#include "convert/watchedfolders.h"
#include "download/followedlist.h"
#include "convert/avc.h"
#include "convert/conversionqueue.h"
#include "convert/estimates.h"
#include "convert/ownformats.h"
#include "convert/presets.h"
#include "ui/formateditor.h"
#include "ui/historywindow.h"
#include "ui/preferenceswindow.h"
#include "download/downloadchoices.h"
#include "download/downloadqueue.h"
#include "shell/dialogs.h"
#include "shell/listops.h"
#include "shell/history.h"
#include "shell/outputnames.h"
#include "shell/settings.h"
#include "convert/conversionchoices.h"
#include "support/servers.h"
#include "support/testsupport.h"
#include "ui/aboutwindow.h"
#include "ui/fittinglabel.h"
#include "ui/joblistview.h"
#include "ui/mainwindow.h"
#include "ui/marks.h"
#include "ui/theme.h"
#include "ui/qtdialogs.h"

#include <QAccessible>
#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QScopeGuard>
#include <QTranslator>
#include <QTimer>
#include <QTextDocument>
#include <QMessageBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTreeWidget>
#include <QMimeData>
#include <QProcess>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QThread>
#include <QDateTime>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <QTabWidget>
#include <QSet>
#include <QTest>
#include <QGuiApplication>
#include <QUrl>
#include <QTreeView>

class TestMainWindow : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        PrivateSettings store;
        ScriptedDialogs dialogs;
        RecordingLauncher launcher;
        Form1 form{dialogs, launcher};
        MainWindow window{form};
        Fixture()
        {
            form.startUp();
            // One file and one address at a time, step for step, in these tests;
            // runs of several at once are tested with the queues themselves.
            form.conversionQueue()->jobsAtOnce = {};
            form.downloadQueue()->atOnce = {};
            window.show();
        }
        template <typename T>
        T *child(const char *name)
        {
            T *w = window.findChild<T *>(QString::fromLatin1(name));
            if (!w)
                qFatal("no child %s", name);
            return w;
        }
        QPushButton *button(const char *name) { return child<QPushButton>(name); }
        QAction *action(const char *name) { return child<QAction>(name); }
    };

    // Drags `data` over the list and drops it; true when the list took it.
    static bool drop(JobListView *view, const QMimeData &data)
    {
        const QPoint at = view->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &dropped);
        return dropped.isAccepted();
    }

    // A caption as it reads on screen: the Alt letter is underlined, not "&".
    static QString caption(const QAbstractButton *button) { return button->text().remove(QLatin1Char('&')); }
    // What a screen reader says a widget is.
    static QString spokenName(QWidget *w)
    {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(w);
        return face ? face->text(QAccessible::Name) : QString();
    }

    static int px(int twips) { return qRound(twips * qApp->primaryScreen()->logicalDotsPerInchX() / 1440.0); }

private Q_SLOTS:
    void layoutFollowsTheDesign()
    {
        Fixture f;
        QCOMPARE(f.window.windowTitle(), QStringLiteral("Vornik 9"));
        QWidget *client = f.child<QWidget>("client");
        QCOMPARE(client->size(), QSize(px(9630), px(6270)));
        QCOMPARE(client->palette().color(QPalette::Window), QColor(224, 224, 224));
        QCOMPARE(f.child<JobListView>("ListView1")->geometry(), QRect(px(120), px(120), px(7935), px(3375)));
        QCOMPARE(f.child<QGroupBox>("convertPanel")->geometry(), QRect(px(120), px(3600), px(3135), px(2535)));
        QCOMPARE(f.child<QGroupBox>("formatFrame")->geometry(), QRect(px(3360), px(3600), px(4695), px(855)));
        QCOMPARE(f.child<QGroupBox>("convertPathFrame")->geometry(), QRect(px(3360), px(4560), px(4695), px(1575)));
        const char *column[] = {"Command2", "Command4", "Button1", "playClip", "Button6", "addToConvert"};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(f.button(column[i])->geometry(), QRect(px(8160), px(240 + i * 720), px(1335), px(495)));
        QPushButton *start = f.button("Button2");
        QCOMPARE(start->geometry(), QRect(px(8160), px(5280), px(1335), px(735)));
        QCOMPARE(start->font().pointSizeF(), 13.5);
        QCOMPARE(start->toolTip(), QStringLiteral("Converting"));
        QCOMPARE(start->palette().color(QPalette::Button), QColor(255, 128, 0));
        QVERIFY(f.child<QRadioButton>("optionYoutube")->font().bold());
        QCOMPARE(f.child<JobListView>("ListView1")->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Output Format"));
        QCOMPARE(f.child<JobListView>("ListView2")->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Youtube URL:"));
        // Today's formats first, then the 27 of 2008, each group under a
        // heading that cannot be chosen; the two MP3s say how they differ.
        auto *chooser = f.child<QComboBox>("Combo1");
        const QStringList classic = presets::namesOf(Preset::Group::Classic);
        const QStringList today = presets::namesOf(Preset::Group::Today);
        QCOMPARE(classic.size(), 27);
        QCOMPARE(chooser->itemText(0), QStringLiteral("Formats of today"));
        auto *items = qobject_cast<QStandardItemModel *>(chooser->model());
        QVERIFY(!(items->item(0)->flags() & Qt::ItemIsEnabled) && items->item(0)->font().bold());
        for (int i = 0; i < today.size(); ++i)
            QCOMPARE(chooser->itemText(1 + i), today[i]);
        const int heading = 1 + int(today.size());
        QCOMPARE(chooser->itemText(heading), QStringLiteral("Formats of 2008 devices"));
        QVERIFY(!(items->item(heading)->flags() & Qt::ItemIsEnabled));
        for (int i = 0; i < 27; ++i)
            QCOMPARE(chooser->itemText(heading + 1 + i), classic[i]);
        QCOMPARE(chooser->count(), heading + 28);
        QCOMPARE(chooser->currentText(), QStringLiteral("MP3 Sound (MP3)"));
        const QString v0 = chooser->itemData(chooser->findText(QStringLiteral("MP3 V0 (high-quality sound)")), Qt::ToolTipRole).toString();
        const QString old = chooser->itemData(chooser->findText(QStringLiteral("MP3 Sound (MP3)")), Qt::ToolTipRole).toString();
        QVERIFY2(v0.contains(QStringLiteral("245 kbit/s")) && old.contains(QStringLiteral("128 kbit/s")), qPrintable(v0 + old));
        // The keyboard passes over the headings.
        chooser->setFocus();
        chooser->setCurrentIndex(heading - 1);
        QTest::keyClick(chooser, Qt::Key_Down);
        QCOMPARE(chooser->currentIndex(), heading + 1);
        QCOMPARE(f.form.model.chooserText(), classic.first());
    }

    void ownFormatsAreMadeInTheEditorAndJoinTheChooser()
    {
        Fixture f;
        auto *chooser = f.child<QComboBox>("Combo1");
        const int builtIn = chooser->count();
        f.action("outputFormats")->trigger();
        auto *editor = qobject_cast<FormatEditor *>(f.window.formatEditor());
        QVERIFY(editor && editor->isVisible());
        auto field = [&editor](const char *name) { return editor->findChild<QWidget *>(QString::fromLatin1(name)); };
        auto pick = [&field](const char *name, const QString &value) {
            auto *box = qobject_cast<QComboBox *>(field(name));
            box->setCurrentIndex(box->findData(value));
        };
        auto click = [&field](const char *name) { QTest::mouseClick(qobject_cast<QPushButton *>(field(name)), Qt::LeftButton); };

        // Without a format nothing can be typed, the frame rate neither.
        QVERIFY(!field("formatFrameRate")->isEnabled());
        // New adds nothing until it is saved; closing asks, and No leaves nothing.
        click("newFormat");
        QVERIFY(field("formatFrameRate")->isEnabled());
        QCOMPARE(chooser->count(), builtIn);
        f.dialogs.answers.push_back(DialogAnswer::No);
        editor->close();
        QVERIFY(!editor->isVisible());
        QCOMPARE(f.dialogs.messageTexts().size(), 1);
        QVERIFY(f.dialogs.messageTexts().first().contains(QStringLiteral("My format")));
        QCOMPARE(chooser->count(), builtIn);
        QTRY_VERIFY(!f.window.formatEditor());
        f.action("outputFormats")->trigger();
        editor = qobject_cast<FormatEditor *>(f.window.formatEditor());
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->findChild<QListWidget *>(QStringLiteral("formatList"))->count(), 0);
        click("newFormat");

        // An impossible pair is refused with both names, and nothing broken is stored.
        pick("formatContainer", QStringLiteral("avi"));
        pick("formatAudio", QStringLiteral("opus"));
        click("saveFormat");
        QVERIFY2(editor->problemShown(QStringLiteral("audio")).contains(QStringLiteral("AVI"))
                     && editor->problemShown(QStringLiteral("audio")).contains(QStringLiteral("Opus")),
                 qPrintable(editor->problemShown(QStringLiteral("audio"))));
        QString error;
        QVERIFY(ownformats::load(&error).isEmpty());
        // A name of a built-in format is taken.
        qobject_cast<QLineEdit *>(field("formatName"))->setText(QStringLiteral("MP3 Sound (MP3)"));
        pick("formatAudio", QStringLiteral("mp3"));
        click("saveFormat");
        QVERIFY(editor->problemShown(QStringLiteral("name")).contains(QStringLiteral("already")));
        // A wrong field keeps the window open when closing: Yes saves, which fails.
        f.dialogs.answers.push_back(DialogAnswer::Yes);
        editor->close();
        QVERIFY(editor->isVisible());
        QCOMPARE(chooser->count(), builtIn);

        qobject_cast<QLineEdit *>(field("formatName"))->setText(QStringLiteral("Phone 480"));
        pick("formatContainer", QStringLiteral("mp4"));
        pick("formatAudio", QStringLiteral("aac"));
        qobject_cast<QSpinBox *>(field("formatMaxHeight"))->setValue(480);
        click("saveFormat");
        QCOMPARE(editor->problemShown(QStringLiteral("name")), QString());
        QCOMPARE(chooser->count(), builtIn + 2); // a heading and the new format
        QCOMPARE(chooser->itemText(int(presets::today().size()) + 1), QStringLiteral("Your formats"));
        QCOMPARE(chooser->itemText(int(presets::today().size()) + 2), QStringLiteral("Phone 480"));
        // Saving says so; the next change takes the word away.
        QVERIFY(editor->findChild<QLabel *>(QStringLiteral("savedNote"))->text().contains(QStringLiteral("Phone 480")));
        const QList<OwnFormat> stored = ownformats::load(&error);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().maxHeight, 480);
        QCOMPARE(presets::find(QStringLiteral("Phone 480"))->maxVideoHeight, QStringLiteral("480"));

        // A program started afterwards offers it after the built-in formats.
        {
            ScriptedDialogs dialogs;
            RecordingLauncher launcher;
            Form1 again(dialogs, launcher);
            QCOMPARE(again.model.chooserEntries.last(), QStringLiteral("Phone 480"));
        }

        // Export, delete, import: the same format is back.
        QTemporaryDir dir;
        f.dialogs.saveFiles.push_back(dir.filePath("mine.json"));
        click("exportFormats");
        QVERIFY(QFileInfo(dir.filePath("mine.json")).size() > 0);
        f.dialogs.answers.push_back(DialogAnswer::Yes);
        click("deleteFormat");
        QCOMPARE(chooser->count(), builtIn);
        QVERIFY(!presets::find(QStringLiteral("Phone 480")));
        f.dialogs.files.push_back(dir.filePath("mine.json"));
        click("importFormats");
        QCOMPARE(ownformats::load(&error), stored);
        QCOMPARE(chooser->itemText(int(presets::today().size()) + 2), QStringLiteral("Phone 480"));
        // A built-in format of today as the start of one's own.
        f.dialogs.prompts.push_back(QStringLiteral("WebM VP9 + Opus"));
        click("copyBuiltIn");
        QCOMPARE(qobject_cast<QLineEdit *>(field("formatName"))->text(), QStringLiteral("My WebM VP9 + Opus"));
        QCOMPARE(qobject_cast<QComboBox *>(field("formatContainer"))->currentData().toString(), QStringLiteral("webm"));
        click("saveFormat");
        QCOMPARE(presets::find(QStringLiteral("My WebM VP9 + Opus"))->videoEncoding, QStringLiteral("vp9"));
        editor->close();
        ownformats::install({});
    }

    // "Watch a folder..." from the Actions menu: the questions in turn, the
    // folder then listed on the Preferences' page Conversion with its switch,
    // turned off there, stopped there, each stored at once.
    void aFolderIsWatchedFromTheMenuAndListedInThePreferences()
    {
        Fixture f;
        QTemporaryDir watched, out;
        f.dialogs.folders = {watched.path(), out.path()};
        f.dialogs.prompts.push_back(QStringLiteral("WAVE Sound (WAV)"));
        f.dialogs.answers.push_back(DialogAnswer::No);
        f.action("watchFolder")->trigger();
        QCOMPARE(f.form.watchedFolders()->folders().size(), 1);
        const WatchedFolder kept = WatchedFolders::stored().value(0);
        QCOMPARE(kept.format, QStringLiteral("WAVE Sound (WAV)"));
        QCOMPARE(kept.output, QDir::cleanPath(out.path()) + QLatin1Char('/'));
        QVERIFY(kept.on);
        f.action("preferences")->trigger();
        auto *window = qobject_cast<PreferencesWindow *>(f.window.preferencesWindow());
        QVERIFY(window);
        auto *list = window->findChild<QListWidget *>(QStringLiteral("watchedFolders"));
        QVERIFY(list);
        QCOMPARE(list->count(), 1);
        QVERIFY2(list->item(0)->text().startsWith(QDir::toNativeSeparators(watched.path()) + QStringLiteral(" to WAVE Sound (WAV) in ")),
                 qPrintable(list->item(0)->text()));
        list->item(0)->setCheckState(Qt::Unchecked);
        QVERIFY(!WatchedFolders::stored().value(0).on);
        list->setCurrentRow(0);
        window->findChild<QPushButton *>(QStringLiteral("stopWatching"))->click();
        QCOMPARE(list->count(), 0);
        QVERIFY(WatchedFolders::stored().isEmpty());
    }

    // Actions / Followed...: each followed list with its last check and new
    // videos, its switch and "At once" stored as they are turned, how often
    // they are checked stored, Stop following.
    void theFollowedWindowListsAndSwitches()
    {
        Fixture f;
        FollowedAddress kept;
        kept.address = QStringLiteral("http://127.0.0.1:9/channel");
        kept.title = QStringLiteral("A Channel");
        kept.lastCheck = QDateTime::currentDateTime();
        kept.lastNew = 3;
        kept.folder = QStringLiteral("/srv/videos/");
        kept.convertTo = QStringLiteral("MP3 Sound (MP3)");
        QCOMPARE(followed::save({kept}), QString());
        f.form.followedList()->start(3600 * 1000); // read again, checked only in an hour
        f.action("followedWindow")->trigger();
        auto *window = f.window.followedWindow();
        QVERIFY(window);
        auto *table = window->findChild<QTreeWidget *>(QStringLiteral("followedList"));
        QVERIFY(table);
        QCOMPARE(table->topLevelItemCount(), 1);
        QTreeWidgetItem *item = table->topLevelItem(0);
        QCOMPARE(item->text(0), QStringLiteral("A Channel (http://127.0.0.1:9/channel)"));
        QCOMPARE(item->text(2), QStringLiteral("3"));
        QCOMPARE(item->text(4), QStringLiteral("/srv/videos/"));
        QCOMPARE(item->text(5), QStringLiteral("MP3 Sound (MP3)"));
        item->setCheckState(0, Qt::Unchecked);
        QVERIFY(!followed::load().value(0).on);
        table->topLevelItem(0)->setCheckState(3, Qt::Unchecked);
        QVERIFY(!followed::load().value(0).atOnce);
        window->findChild<QSpinBox *>(QStringLiteral("checkHours"))->setValue(12);
        QCOMPARE(FollowedList::storedHours(), 12);
        QCOMPARE(f.form.followedList()->timer().interval(), 12 * 3600 * 1000);
        table->setCurrentItem(table->topLevelItem(0));
        window->findChild<QPushButton *>(QStringLiteral("stopFollowing"))->click();
        QCOMPARE(table->topLevelItemCount(), 0);
        QVERIFY(followed::load().isEmpty());
    }

    // The Conversion page's switches of the model: on by default, stored
    // as they are turned, and read at the next start.
    void theConversionSwitchesAreStoredAtOnce()
    {
        Fixture f;
        QVERIFY(f.form.model.copyFitting && f.form.model.keepFolderLayout);
        f.action("preferences")->trigger();
        auto *window = qobject_cast<PreferencesWindow *>(f.window.preferencesWindow());
        QVERIFY(window);
        for (const char *name : {"copyFitting", "keepFolderLayout"}) {
            auto *box = window->findChild<QCheckBox *>(QString::fromLatin1(name));
            QVERIFY2(box && box->isChecked(), name);
            box->click();
        }
        QVERIFY(!f.form.model.copyFitting && !f.form.model.keepFolderLayout);
        QCOMPARE(Settings().read(MainModel::CopyFittingKey), std::optional<QString>(Settings::truthText(false)));
        // What a new start reads.
        MainModel model;
        conversionchoices::readStored(model, Settings());
        QVERIFY(!model.copyFitting && !model.keepFolderLayout);
    }

    void preferencesAreCheckedAndStoredAtOnce()
    {
        Fixture f;
        f.action("preferences")->trigger();
        auto *window = qobject_cast<PreferencesWindow *>(f.window.preferencesWindow());
        QVERIFY(window && window->isVisible());
        auto *proxy = window->findChild<QLineEdit *>(QStringLiteral("proxy"));
        auto *quality = window->findChild<QComboBox *>(QStringLiteral("quality"));
        auto *subtitles = window->findChild<QLineEdit *>(QStringLiteral("subtitles"));
        // A pick is stored at once.
        quality->setCurrentIndex(quality->findData(QStringLiteral("720")));
        QCOMPARE(downloadchoices::load().quality, QStringLiteral("720"));
        // A wrong value says what to enter, marked as an error, and is not
        // stored; a right one beside it is.
        proxy->setText(QStringLiteral("localhost"));
        Q_EMIT proxy->editingFinished();
        QVERIFY(window->problemShown(QStringLiteral("proxy")).contains(QStringLiteral("SCHEME://HOST:PORT")));
        QVERIFY(proxy->findChild<QAction *>(QStringLiteral("problemMark")));
        QVERIFY(!window->findChild<QLabel *>(QStringLiteral("problemSign_proxy"))->pixmap().isNull());
        QVERIFY(window->findChild<QWidget *>(QStringLiteral("problemRow_proxy"))->isVisible());
        subtitles->setText(QStringLiteral("en"));
        Q_EMIT subtitles->editingFinished();
        QCOMPARE(downloadchoices::load().subtitles, QStringLiteral("en"));
        QCOMPARE(downloadchoices::load().proxy, QString());
        // A cookies file typed while a browser is stored: the file is right,
        // the pair is not; the file alone is stored.
        QTemporaryFile cookies;
        QVERIFY(cookies.open());
        auto *browser = window->findChild<QComboBox *>(QStringLiteral("cookiesBrowser"));
        browser->setCurrentIndex(1);
        QCOMPARE(downloadchoices::load().cookiesBrowser, browser->currentData().toString());
        window->findChild<QLineEdit *>(QStringLiteral("cookiesFile"))->setText(cookies.fileName());
        Q_EMIT window->findChild<QLineEdit *>(QStringLiteral("cookiesFile"))->editingFinished();
        QVERIFY(!window->problemShown(QStringLiteral("cookiesBrowser")).isEmpty());
        QCOMPARE(downloadchoices::load().cookiesFile, cookies.fileName());
        QCOMPARE(downloadchoices::load().cookiesBrowser, QString());
        browser->setCurrentIndex(0);
        window->findChild<QLineEdit *>(QStringLiteral("cookiesFile"))->clear();
        Q_EMIT window->findChild<QLineEdit *>(QStringLiteral("cookiesFile"))->editingFinished();
        // Closing with a wrong field says it was not stored.
        QVERIFY(f.dialogs.messageTexts().isEmpty());
        window->close();
        QCOMPARE(f.dialogs.messageTexts().size(), 1);
        QVERIFY2(f.dialogs.messageTexts().first().contains(QStringLiteral("Proxy")), qPrintable(f.dialogs.messageTexts().first()));
        window->show();
        proxy->setText(QStringLiteral("http://127.0.0.1:3128"));
        Q_EMIT proxy->editingFinished();
        QCOMPARE(window->problemShown(QStringLiteral("proxy")), QString());
        QCOMPARE(downloadchoices::load().proxy, QStringLiteral("http://127.0.0.1:3128"));
        QCOMPARE(downloadchoices::load().subtitles, QStringLiteral("en"));
        // The yt-dlp in use is named, with its version.
        QVERIFY(window->findChild<QLabel *>(QStringLiteral("ytdlpInUse"))->text().contains(QStringLiteral("yt-dlp in use")));
        // Files at once: one to the number of cores, stored at once, and
        // what the next run of the window's queue takes.
        auto *atOnce = window->findChild<QSpinBox *>(QStringLiteral("convertAtOnce"));
        QCOMPARE(atOnce->value(), ConversionQueue::defaultJobsAtOnce());
        QCOMPARE(atOnce->minimum(), 1);
        QCOMPARE(atOnce->maximum(), QThread::idealThreadCount());
        atOnce->setValue(1);
        QCOMPARE(Settings().read(ConversionQueue::JobsAtOnceKey).value_or(QString()), QStringLiteral("1"));
        QCOMPARE(ConversionQueue::storedJobsAtOnce(), 1);
        auto *downloadsAtOnce = window->findChild<QSpinBox *>(QStringLiteral("downloadAtOnce"));
        QCOMPARE(downloadsAtOnce->value(), 2);
        QCOMPARE(downloadsAtOnce->maximum(), 6);
        downloadsAtOnce->setValue(4);
        QCOMPARE(DownloadQueue::storedAtOnce(), 4);
        // An existing file: a free name by default; the choice is stored
        // and what the next name asks.
        auto *whenExists = window->findChild<QComboBox *>(QStringLiteral("whenOutputExists"));
        QCOMPARE(whenExists->currentData().toInt(), int(WhenExists::FreeName));
        whenExists->setCurrentIndex(whenExists->findData(int(WhenExists::Ask)));
        QCOMPARE(NameBook::stored(), WhenExists::Ask);
        whenExists->setCurrentIndex(whenExists->findData(int(WhenExists::Replace)));
        QCOMPARE(Settings().read(NameBook::Key).value_or(QString()), QStringLiteral("replace"));
        // The Options menu's pairs as switches: one setting, two views.
        auto *convertAfter = window->findChild<QCheckBox *>(QStringLiteral("optionConvertAfterDownload"));
        auto *message = window->findChild<QCheckBox *>(QStringLiteral("optionMessageAtEnd"));
        QVERIFY(convertAfter && message && window->findChild<QCheckBox *>(QStringLiteral("optionOpenFolderAtEnd")));
        QCOMPARE(convertAfter->isChecked(), f.form.model.optionYes(0));
        message->setChecked(true);
        QVERIFY(f.form.model.optionYes(1) && !f.form.model.optionNo(1));
        f.form.chooseOption(0, false);
        QVERIFY(!convertAfter->isChecked());
        // On the same page (a long caption sits in a row of its own).
        const auto pageOf = [window](QWidget *w) {
            auto *tabs = window->findChild<QTabWidget *>();
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(w))
                    return i;
            return -1;
        };
        QVERIFY(pageOf(window->findChild<QCheckBox *>(QStringLiteral("notifyAtEnd"))) == pageOf(message));
        QVERIFY(pageOf(message) >= 0);
        window->close();
        QCOMPARE(f.dialogs.messageTexts().size(), 1); // nothing wrong this time
    }

    void textFromOutsideIsShownAsItIs()
    {
        // A title or reason that holds markup is shown, never followed: in
        // the message box, the row's tip and the panel.
        const QString hostile = QStringLiteral("<a href=\"http://127.0.0.1:9/x\">Click</a> & <b>more</b>");
        QString boxFormat;
        QString boxText;
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible() && box->text() == hostile) {
                    boxFormat = box->textFormat() == Qt::PlainText ? QStringLiteral("plain") : QStringLiteral("other");
                    boxText = box->text();
                    box->done(QMessageBox::Ok);
                }
        });
        closer.start();
        QtDialogs dialogs;
        dialogs.message(hostile, QStringLiteral("Vornik"), DialogButtons::Ok, DialogIcon::Exclamation);
        QCOMPARE(boxFormat, QStringLiteral("plain"));
        QCOMPARE(boxText, hostile);

        Fixture f;
        f.form.model.conversionList.append({"song.wav", "/a.wav", "wav", "MP3 Sound (MP3)"});
        f.form.model.conversionList.setNote(0, hostile);
        QAbstractItemModel *rows = f.child<JobListView>("ListView1")->model();
        const QString tip = rows->data(rows->index(0, 0), Qt::ToolTipRole).toString();
        QTextDocument shown;
        shown.setHtml(tip);
        QCOMPARE(shown.toPlainText(), hostile);
        f.form.model.setText(PanelField::DownloadTitleText, hostile);
        auto *title = f.window.findChild<QLabel *>(QStringLiteral("field%1").arg(int(PanelField::DownloadTitleText)));
        QVERIFY(title);
        QCOMPARE(title->textFormat(), Qt::PlainText);
    }

    void theRowMenuAndTheFormatsSpeakGerman()
    {
        // Texts the catalogue holds reach the window under German: the row's
        // own choices, the checks of a format of one's own, its new name, a
        // row's choices described.
        QTranslator german;
        QVERIFY(german.load(binFolder() + QStringLiteral("/translations/vornik_de.qm")));
        QCoreApplication::installTranslator(&german);
        const auto removeGerman = qScopeGuard([&german] { QCoreApplication::removeTranslator(&german); });
        Fixture f;
        f.form.selectMode(Mode::Download);
        f.form.model.downloadList.append({QStringLiteral("http://127.0.0.1:9/v"), QStringLiteral("A video"), QString()});
        auto *view = f.child<JobListView>("ListView2");
        QStringList shown;
        QTimer::singleShot(100, [&shown] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *action : menu->actions()) {
                    shown << action->text();
                    if (action->menu())
                        for (QAction *inner : action->menu()->actions())
                            shown << inner->text();
                }
                menu->close();
            }
        });
        Q_EMIT view->customContextMenuRequested(view->visualRect(view->model()->index(0, 0)).center());
        QVERIFY2(shown.contains(QStringLiteral("Qualität")) && !shown.contains(QStringLiteral("Quality"))
                     && !shown.contains(QStringLiteral("As in Preferences")) && !shown.contains(QStringLiteral("Best")),
                 qPrintable(shown.join(QLatin1Char('|'))));
        ownformats::Book book;
        const int made = book.create();
        QCOMPARE(book.formats().at(made).name, QStringLiteral("Mein Format"));
        OwnFormat unnamed;
        QCOMPARE(ownformats::check(unnamed, {}).value(0).message, QStringLiteral("Geben Sie dem Format einen Namen."));
        QCOMPARE(downloadchoices::describe(RowChoices{QStringLiteral("best"), {}, {}, 0, {}, {}}), QStringLiteral("beste"));
        // History's quality of a download as asked.
        HistoryEntry fetched;
        fetched.when = QDateTime::currentDateTime();
        fetched.kind = History::Download;
        fetched.source = QStringLiteral("http://127.0.0.1:9/v");
        fetched.format = QStringLiteral("best");
        fetched.ok = true;
        f.form.history()->add(fetched);
        f.action("history")->trigger();
        auto *table = f.window.historyWindow()->findChild<QTableWidget *>(QStringLiteral("historyTable"));
        QVERIFY(table && table->rowCount() == 1);
        QCOMPARE(table->item(0, 4)->text(), downloadchoices::describe(RowChoices{QStringLiteral("best"), {}, {}, 0, {}, {}}));
        QVERIFY(table->item(0, 4)->text() != QStringLiteral("best"));
        f.window.historyWindow()->close();
    }

    // Every text a window of today shows, under German: none may be an
    // English text of the catalogue that has a German translation.
    void everyWindowAndMenuSpeaksGerman()
    {
        QSet<QString> english;
        {
            QFile catalogue(sourceFolder() + QStringLiteral("/translations/vornik_de.ts"));
            QVERIFY(catalogue.open(QIODevice::ReadOnly));
            QXmlStreamReader xml(&catalogue);
            QString source;
            while (!xml.atEnd()) {
                xml.readNext();
                if (!xml.isStartElement())
                    continue;
                if (xml.name() == QLatin1String("source")) {
                    source = xml.readElementText(QXmlStreamReader::SkipChildElements);
                } else if (xml.name() == QLatin1String("translation")) {
                    const QString german = xml.readElementText(QXmlStreamReader::SkipChildElements);
                    if (!german.isEmpty() && german != source && !source.contains(QLatin1String("%")))
                        english.insert(QString(source).remove(QLatin1Char('&')));
                }
            }
        }
        QVERIFY(english.size() > 300);
        QTranslator german;
        QVERIFY(german.load(binFolder() + QStringLiteral("/translations/vornik_de.qm")));
        QCoreApplication::installTranslator(&german);
        const auto removeGerman = qScopeGuard([&german] { QCoreApplication::removeTranslator(&german); });

        QStringList shown;
        const auto take = [&shown](const QString &text) {
            if (!text.trimmed().isEmpty())
                shown << QString(text).remove(QLatin1Char('&')).trimmed();
        };
        std::function<void(QAction *)> takeAction = [&](QAction *action) {
            take(action->text());
            take(action->toolTip() == QString(action->text()).remove(QLatin1Char('&')) ? QString() : action->toolTip());
            if (action->menu())
                for (QAction *inner : action->menu()->actions())
                    takeAction(inner);
        };
        const auto takeWindow = [&](QWidget *window) {
            take(window->windowTitle());
            QList<QWidget *> all = window->findChildren<QWidget *>();
            all << window;
            for (QWidget *w : all) {
                take(w->toolTip());
                if (auto *label = qobject_cast<QLabel *>(w))
                    take(label->text());
                else if (auto *button = qobject_cast<QAbstractButton *>(w))
                    take(button->text());
                else if (auto *box = qobject_cast<QGroupBox *>(w))
                    take(box->title());
                else if (auto *tabs = qobject_cast<QTabWidget *>(w))
                    for (int i = 0; i < tabs->count(); ++i)
                        take(tabs->tabText(i));
                else if (auto *combo = qobject_cast<QComboBox *>(w))
                    for (int i = 0; i < combo->count(); ++i) {
                        take(combo->itemText(i));
                        take(combo->itemData(i, Qt::ToolTipRole).toString());
                    }
                else if (auto *edit = qobject_cast<QLineEdit *>(w))
                    take(edit->placeholderText());
                else if (auto *spin = qobject_cast<QSpinBox *>(w)) {
                    take(spin->specialValueText());
                    take(spin->suffix());
                } else if (auto *header = qobject_cast<QHeaderView *>(w); header && header->model())
                    for (int i = 0; i < header->model()->columnCount(); ++i)
                        take(header->model()->headerData(i, Qt::Horizontal).toString());
                for (QAction *action : w->actions())
                    takeAction(action);
            }
        };

        Fixture f;
        f.form.selectMode(Mode::Download);
        f.form.model.downloadList.append({QStringLiteral("http://127.0.0.1:9/v"), QStringLiteral("A video"), QString()});
        takeWindow(&f.window);
        f.form.selectMode(Mode::Conversion);
        takeWindow(&f.window);
        // The row's own menu.
        auto *view = f.child<JobListView>("ListView2");
        f.form.selectMode(Mode::Download);
        QTimer::singleShot(100, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *action : menu->actions())
                    takeAction(action);
                menu->close();
            }
        });
        Q_EMIT view->customContextMenuRequested(view->visualRect(view->model()->index(0, 0)).center());
        // The conversion row's own menu, with its loudness submenu.
        f.form.selectMode(Mode::Conversion);
        f.form.model.conversionList.append({QStringLiteral("a.wav"), QStringLiteral("/m/a.wav"), "wav", "MP3 Sound (MP3)"});
        auto *conversions = f.child<JobListView>("ListView1");
        QTimer::singleShot(100, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *action : menu->actions())
                    takeAction(action);
                menu->close();
            }
        });
        Q_EMIT conversions->customContextMenuRequested(conversions->visualRect(conversions->model()->index(0, 0)).center());
        QVERIFY(shown.contains(QStringLiteral("Gleiche Lautheit")));
        // Preferences, with a wrong field and what closing says.
        f.action("preferences")->trigger();
        QWidget *preferences = f.window.preferencesWindow();
        auto *proxy = preferences->findChild<QLineEdit *>(QStringLiteral("proxy"));
        proxy->setText(QStringLiteral("localhost"));
        Q_EMIT proxy->editingFinished();
        takeWindow(preferences);
        // In German too, the Downloads page in its four groups fits a
        // screen of 800 x 600.
        for (const char *group : {"qualityGroup", "subtitlesGroup", "networkGroup", "filesGroup"})
            QVERIFY2(preferences->findChild<QGroupBox *>(QString::fromLatin1(group)), group);
        QVERIFY2(preferences->minimumSizeHint().width() <= 800 && preferences->minimumSizeHint().height() <= 600,
                 qPrintable(QStringLiteral("%1x%2").arg(preferences->minimumSizeHint().width()).arg(preferences->minimumSizeHint().height())));
        QVERIFY2(preferences->width() <= 800 && preferences->height() <= 600,
                 qPrintable(QStringLiteral("%1x%2").arg(preferences->width()).arg(preferences->height())));
        preferences->close();
        // The format editor with a new format, a wrong field and its questions.
        f.action("outputFormats")->trigger();
        QWidget *editor = f.window.formatEditor();
        QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("newFormat")), Qt::LeftButton);
        auto *container = editor->findChild<QComboBox *>(QStringLiteral("formatContainer"));
        container->setCurrentIndex(container->findData(QStringLiteral("avi")));
        auto *audio = editor->findChild<QComboBox *>(QStringLiteral("formatAudio"));
        audio->setCurrentIndex(audio->findData(QStringLiteral("opus")));
        QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("saveFormat")), Qt::LeftButton);
        takeWindow(editor);
        f.dialogs.answers.push_back(DialogAnswer::No);
        editor->close();
        // History.
        f.action("history")->trigger();
        takeWindow(f.window.historyWindow());
        f.window.historyWindow()->close();
        // The question about a file that exists, its answers, and what the
        // panel says meanwhile.
        f.dialogs.whileOpen = [&] { take(f.form.model.runWord()); };
        listops::AskAboutExisting(f.form.model, f.dialogs, QStringLiteral("/m/song.mp3"));
        for (const QString &answer : f.dialogs.shown.back().defaultText.split(QLatin1Char('\n')))
            take(answer);
        for (const QString &message : f.dialogs.messageTexts())
            take(message);
        QVERIFY(shown.size() > 150);

        QStringList left;
        for (const QString &text : shown)
            if (english.contains(text) && !left.contains(text))
                left << text;
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(" | "))));
    }

    void aWrongPartIsAskedAgainWithWhatWasTyped()
    {
        Fixture f;
        f.form.selectMode(Mode::Download);
        const QString address = QStringLiteral("http://127.0.0.1:9/v");
        f.form.model.downloadList.append({address, QStringLiteral("A video"), QString()});
        auto *view = f.child<JobListView>("ListView2");
        f.dialogs.prompts.push_back(QStringLiteral("9-1"));
        f.dialogs.prompts.push_back(QStringLiteral("0:01-0:02"));
        QTimer::singleShot(100, [] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
                for (QAction *action : menu->actions())
                    if (action->text() == QStringLiteral("Only a part...")) {
                        menu->setActiveAction(action);
                        QTest::keyClick(menu, Qt::Key_Return);
                    }
        });
        Q_EMIT view->customContextMenuRequested(view->visualRect(view->model()->index(0, 0)).center());
        QTRY_COMPARE(f.form.model.downloadJob(address).download.section, QStringLiteral("0:01-0:02"));
        // The error, then the question again with "9-1" as typed.
        std::vector<QString> prompts;
        for (const ScriptedDialogs::Shown &shown : f.dialogs.shown)
            if (shown.kind == ScriptedDialogs::Kind::Prompt)
                prompts.push_back(shown.defaultText);
        QCOMPARE(prompts.size(), size_t(2));
        QCOMPARE(prompts[1], QStringLiteral("9-1"));
        QCOMPARE(f.dialogs.messageTexts().size(), 1);
    }

    // A row History shows downloaded before says so, and its menu opens the
    // earlier file, passes the row over or fetches it again.
    void aRowDownloadedBeforeOffersItsChoices()
    {
        Fixture f;
        f.form.selectMode(Mode::Download);
        QTemporaryDir media;
        const QString file = media.filePath("Old clip.mp4");
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("x") == 1);
        old.close();
        const QString address = QStringLiteral("http://127.0.0.1:9/old.watch");
        HistoryEntry e;
        e.when = QDateTime(QDate(QDate::currentDate().year(), 12, 12), QTime(9, 0));
        e.kind = History::Download;
        e.source = address;
        e.output = file;
        e.ok = true;
        f.form.history()->add(e);
        listops::AppendDownloadRow(f.form.model, address);
        f.form.downloadQueue()->addressesAdded({address});
        JobList &rows = f.form.model.downloadList;
        QVERIFY2(rows.cell(0, 2).startsWith(QStringLiteral("Downloaded on 12 Dec to ")), qPrintable(rows.cell(0, 2)));
        auto *view = f.child<JobListView>("ListView2");
        const auto choose = [view](const QString &entry) { return chooseInRowMenu(view, 0, entry); };
        QStringList seen = choose(QStringLiteral("Open"));
        QVERIFY2(seen.contains(QStringLiteral("Open")) && seen.contains(QStringLiteral("Download again")) && seen.contains(QStringLiteral("Skip")),
                 qPrintable(seen.join('|')));
        QTRY_COMPARE(f.launcher.opened.value(0).toLocalFile(), file);
        choose(QStringLiteral("Skip"));
        QTRY_COMPARE(rows.mark(0), RowMark::Skipped);
        seen = choose(QStringLiteral("Download again"));
        QVERIFY2(seen.contains(QStringLiteral("Skip (off)")), qPrintable(seen.join('|')));
        QTRY_COMPARE(rows.mark(0), RowMark::Waiting);
        QVERIFY(rows.job(0).again && rows.cell(0, 2).isEmpty());
    }

    // WAVs of a tone, `seconds` long, named NAME.wav in `media`: those made.
    static QStringList sines(const QTemporaryDir &media, const QStringList &names, int seconds)
    {
        QStringList files;
        for (const QString &name : names) {
            const QString file = media.filePath(name + ".wav");
            if (QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", QStringLiteral("sine=d=%1").arg(seconds), file}) == 0)
                files << file;
        }
        return files;
    }

    // Opens the row menu of `row` and chooses `entry` (none: only looks);
    // the entries seen, " (off)" after those that cannot be chosen.
    static QStringList chooseInRowMenu(JobListView *view, int row, const QString &entry)
    {
        QStringList seen;
        QTimer::singleShot(100, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *action : menu->actions())
                seen << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
            for (QAction *action : menu->actions())
                if (!entry.isEmpty() && action->text() == entry && action->isEnabled()) {
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            menu->close();
        });
        Q_EMIT view->customContextMenuRequested(view->visualRect(view->model()->index(row, 0)).center());
        QCoreApplication::processEvents();
        return seen;
    }

    // The conversion queue in the user's hands, in the window: a row moved
    // by Ctrl+Down, one dragged to the top; while the run goes the row menu
    // offers only the row's place, and Start now makes a row the next one.
    // The files are converted in the order given.
    void rowsAreMovedByKeysDraggingAndTheirMenu()
    {
        Fixture f;
        QTemporaryDir media;
        const QStringList files = sines(media, {"one", "two", "three"}, 2);
        QCOMPARE(files.size(), 3);
        QDir().mkpath(media.filePath("out"));
        f.form.model.setConvertOutputFolder(media.filePath("out") + QLatin1Char('/'));
        f.form.pickOutputFormat(QStringLiteral("MP3 Sound (MP3)"));
        f.dialogs.fileLists.push_back(files);
        QTest::mouseClick(f.button("Command2"), Qt::LeftButton);
        JobList &rows = f.form.model.conversionList;
        const auto titles = [&rows] {
            QStringList t;
            for (int i = 0; i < rows.rowCount(); ++i)
                t << rows.cell(i, 0);
            return t;
        };
        QCOMPARE(titles(), QStringList({"one.wav", "two.wav", "three.wav"}));
        auto *view = f.child<JobListView>("ListView1");
        QApplication::setActiveWindow(&f.window);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        view->setFocus();
        view->selectRow(0);
        QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(titles(), QStringList({"two.wav", "one.wav", "three.wav"}));
        QCOMPARE(view->selectedRow(), 1); // the moved row stays selected
        // "three" dragged to the upper half of the first row.
        std::unique_ptr<QMimeData> dragged(view->rowDragData(2));
        const QRect first = view->visualRect(view->model()->index(0, 0));
        const QPoint at(first.center().x(), first.top() + 1);
        QDragEnterEvent enter(at, Qt::MoveAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(QPointF(at), Qt::MoveAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &dropped);
        QCOMPARE(titles(), QStringList({"three.wav", "two.wav", "one.wav"}));
        QStringList converted;
        connect(&rows, &JobList::rowRewritten, this, [&](int row) {
            if (rows.mark(row) == RowMark::Done && !converted.contains(rows.cell(row, 0)))
                converted << rows.cell(row, 0);
        });
        f.form.pressStartStop();
        QTRY_VERIFY(f.form.conversionQueue()->rowsConverting().contains(rows.id(0)));
        // While it goes: the row's place only; the first row stays where it is.
        const QStringList seen = chooseInRowMenu(view, 2, QStringLiteral("Start now"));
        QVERIFY2(seen.contains(QStringLiteral("Start now")) && seen.contains(QStringLiteral("Only a part... (off)"))
                     && seen.contains(QStringLiteral("Move down (off)")),
                 qPrintable(seen.join('|')));
        QTRY_COMPARE(titles(), QStringList({"three.wav", "one.wav", "two.wav"}));
        QVERIFY(!f.form.conversionQueue()->moveRow(0, 2));
        QTRY_VERIFY_WITH_TIMEOUT(!f.form.conversionQueue()->isRunning(), 60000);
        QCOMPARE(converted, QStringList({"three.wav", "one.wav", "two.wav"}));
        QCOMPARE(QDir(media.filePath("out")).entryList(QDir::Files).size(), 3);
    }

    // Join... on two rows chosen together (Ctrl and a click): greyed for
    // one row, then the rows become one, the joined row in the first one's
    // place, selected, saying how it was made.
    void twoSelectedRowsAreJoinedFromTheirMenu()
    {
        Fixture f;
        QTemporaryDir media;
        const QStringList files = sines(media, {"first", "second", "third"}, 1);
        QCOMPARE(files.size(), 3);
        f.dialogs.fileLists.push_back(files);
        QTest::mouseClick(f.button("Command2"), Qt::LeftButton);
        auto *view = f.child<JobListView>("ListView1");
        JobList &rows = f.form.model.conversionList;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
        QStringList seen = chooseInRowMenu(view, 1, QString());
        QVERIFY2(seen.contains(QStringLiteral("Join... (off)")), qPrintable(seen.join('|')));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, view->visualRect(view->model()->index(2, 0)).center());
        QCOMPARE(view->selectedRows(), QList<int>({1, 2}));
        seen = chooseInRowMenu(view, 2, QStringLiteral("Join..."));
        QVERIFY2(seen.contains(QStringLiteral("Join...")), qPrintable(seen.join('|')));
        QTRY_COMPARE_WITH_TIMEOUT(rows.rowCount(), 2, 20000);
        QCOMPARE(rows.cell(0, 0), QStringLiteral("first.wav"));
        QCOMPARE(rows.cell(1, 0), QStringLiteral("second (joined).mkv"));
        QVERIFY2(rows.note(1).startsWith(QStringLiteral("Joined from 2 files by copying their streams")), qPrintable(rows.note(1)));
        QVERIFY(qAbs(mediaDuration(rows.cell(1, 1)) - 2.0) < 0.2);
        QCOMPARE(view->selectedRow(), 1);
    }

    // A conversion row's own part, size and loudness: chosen from its menu,
    // named in its tip, used by the run and named in History.
    void aConversionRowTakesItsOwnPartSizeAndLoudness()
    {
        Fixture f;
        QTemporaryDir media;
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "sine=d=4", media.filePath("tune.wav")}), 0);
        QDir().mkpath(media.filePath("out"));
        f.form.model.setConvertOutputFolder(media.filePath("out") + QLatin1Char('/'));
        f.form.pickOutputFormat(QStringLiteral("MP3 Sound (MP3)"));
        f.dialogs.fileLists.push_back({media.filePath("tune.wav")});
        QTest::mouseClick(f.button("Command2"), Qt::LeftButton);
        auto *view = f.child<JobListView>("ListView1");
        const auto choose = [&](const QString &entry, const QString &inner = {}) {
            QStringList seen;
            QTimer::singleShot(100, [&] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                for (QAction *action : menu->actions())
                    seen << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
                for (QAction *action : menu->actions()) {
                    if (action->text() == entry && inner.isEmpty()) {
                        menu->setActiveAction(action);
                        QTest::keyClick(menu, Qt::Key_Return);
                        return;
                    }
                    if (action->text() == entry && action->menu()) {
                        // Into the submenu by the keyboard, as a user would.
                        menu->setActiveAction(action);
                        QTest::keyClick(menu, Qt::Key_Right);
                        QTimer::singleShot(100, [inner] {
                            auto *sub = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                            for (QAction *a : sub ? sub->actions() : QList<QAction *>())
                                if (a->text() == inner) {
                                    sub->setActiveAction(a);
                                    QTest::keyClick(sub, Qt::Key_Return);
                                }
                        });
                        return;
                    }
                }
                menu->close();
            });
            Q_EMIT view->customContextMenuRequested(view->visualRect(view->model()->index(0, 0)).center());
            return seen;
        };
        const QString path = f.form.model.conversionList.cell(0, 1);
        // The box says how long the file is and refuses a part past its end.
        f.dialogs.clear();
        f.dialogs.prompts.push_back(QStringLiteral("0:03-0:09"));
        f.dialogs.prompts.push_back(QStringLiteral("0:01-0:03"));
        const QStringList entries = choose(QStringLiteral("Only a part..."));
        // A size is for today's video formats only.
        QVERIFY2(entries.contains(QStringLiteral("Fit in a size... (off)")), qPrintable(entries.join(QLatin1Char('|'))));
        QTRY_COMPARE(f.form.model.conversionList.job(0).convert.end, QStringLiteral("3"));
        QCOMPARE(f.form.model.conversionList.job(0).convert.start, QStringLiteral("1"));
        QVERIFY2(f.dialogs.shown.front().text.startsWith(QStringLiteral("The file lasts 0:04. ")), qPrintable(f.dialogs.shown.front().text));
        QCOMPARE(f.dialogs.messageTexts(),
                 QStringList({QStringLiteral("The file lasts 0:04: a part cannot end at 0:09. Leave the end open (such as 0:03-) "
                                             "to convert to the end.")}));
        // Asked again, the box holds the part as it was typed.
        f.dialogs.clear();
        f.dialogs.prompts.push_back(std::nullopt);
        choose(QStringLiteral("Only a part..."));
        QTRY_VERIFY(!f.dialogs.shown.empty());
        QCOMPARE(f.dialogs.shown.front().defaultText, QStringLiteral("0:01-0:03"));
        choose(QStringLiteral("Even loudness"), QStringLiteral("-16 LUFS (usual)"));
        QTRY_COMPARE(f.form.model.conversionList.job(0).convert.loudness, QStringLiteral("-16"));
        QTextDocument tip;
        tip.setHtml(view->model()->index(0, 0).data(Qt::ToolTipRole).toString());
        QVERIFY2(tip.toPlainText().contains(QStringLiteral("0:01-0:03, even loudness -16 LUFS")), qPrintable(tip.toPlainText()));
        f.form.pressStartStop();
        QTRY_VERIFY_WITH_TIMEOUT(f.form.model.conversionList.rowCount() == 0, 20000);
        QVERIFY2(qAbs(mediaDuration(media.filePath("out/tune.mp3")) - 2.0) < 0.1, qPrintable(QString::number(mediaDuration(media.filePath("out/tune.mp3")))));
        const QList<HistoryEntry> entriesOfHistory = f.form.history()->entries();
        QVERIFY(!entriesOfHistory.isEmpty());
        QCOMPARE(entriesOfHistory.last().format, QStringLiteral("MP3 Sound (MP3) (0:01-0:03, even loudness -16 LUFS)"));
    }

    // "Fit in a size..." first offers a size below the file's own.
    void fitInASizeOffersLessThanTheFile_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("offered");
        QTest::newRow("large") << qint64(60000000) << QStringLiteral("25M");
        QTest::newRow("ten megabytes") << qint64(10000000) << QStringLiteral("5M");
        QTest::newRow("small") << qint64(300000) << QStringLiteral("150K");
    }
    void fitInASizeOffersLessThanTheFile()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, offered);
        Fixture f;
        QTemporaryDir media;
        QFile file(media.filePath("big.mp4"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(bytes));
        file.close();
        f.form.pickOutputFormat(QStringLiteral("MP4 H.264 + AAC (every player)"));
        listops::AddFile(f.form.model, file.fileName());
        auto *view = f.child<JobListView>("ListView1");
        QTimer::singleShot(100, [] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            for (QAction *action : menu ? menu->actions() : QList<QAction *>())
                if (action->text() == QStringLiteral("Fit in a size...")) {
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                }
        });
        Q_EMIT view->customContextMenuRequested(view->visualRect(view->model()->index(0, 0)).center());
        QTRY_VERIFY(!f.dialogs.shown.empty());
        QCOMPARE(f.dialogs.shown.back().defaultText, offered);
    }

    // A waiting row shows how large its file will be and how long it takes,
    // worked out beside the window; the file then is about that large.
    void aWaitingRowShowsItsEstimate()
    {
        Fixture f;
        QTemporaryDir media;
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25", "-f",
                                                              "lavfi", "-i", "sine", "-t", "12", "-c:v", "libx264", "-preset",
                                                              "ultrafast", "-crf", "8", "-c:a", "flac", media.filePath("clip.mkv")}),
                 0);
        QDir().mkpath(media.filePath("out"));
        f.form.model.setConvertOutputFolder(media.filePath("out") + QLatin1Char('/'));
        f.form.pickOutputFormat(QStringLiteral("MP4 H.264 + AAC (every player)"));
        f.dialogs.fileLists.push_back({media.filePath("clip.mkv")});
        QTest::mouseClick(f.button("Command2"), Qt::LeftButton);
        auto *view = f.child<JobListView>("ListView1");
        // A word while it is worked out, the figures once they are known,
        // first in the row's tip as well (a narrow column cuts them off).
        QVERIFY2(view->model()->index(0, 3).data().toString().endsWith(QStringLiteral("estimating...")),
                 qPrintable(view->model()->index(0, 3).data().toString()));
        QTRY_VERIFY_WITH_TIMEOUT(view->model()->index(0, 3).data().toString().contains(QChar(0x2248)), 60000);
        QVERIFY2(view->model()->index(0, 0).data(Qt::ToolTipRole).toString().contains(QChar(0x2248)),
                 qPrintable(view->model()->index(0, 0).data(Qt::ToolTipRole).toString()));
        QVERIFY2(view->model()->index(0, 3).data().toString().startsWith(QStringLiteral("MP4 H.264 + AAC (every player)")),
                 qPrintable(view->model()->index(0, 3).data().toString()));
        const auto estimate = f.form.estimator()->estimateOf(media.filePath("clip.mkv"), QStringLiteral("MP4 H.264 + AAC (every player)"));
        QVERIFY(estimate && estimate->known());
        f.form.pressStartStop();
        QTRY_VERIFY_WITH_TIMEOUT(f.form.model.conversionList.rowCount() == 0, 60000);
        const qint64 made = QFileInfo(media.filePath("out/clip.mp4")).size();
        QVERIFY2(qAbs(double(estimate->bytes) / made - 1) <= 0.25, qPrintable(QStringLiteral("%1 against %2").arg(estimate->bytes).arg(made)));
    }

    void theAddressBoxTakesSeveralLinesAndAWholeAddress()
    {
        QString seen;
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QInputDialog *>(w); box && box->isVisible()) {
                    const QString address = QStringLiteral("https://www.youtube.com/watch?v=Vk3xQ9aB1cD&list=PL0123456789");
                    seen = QStringLiteral("%1 %2").arg(box->testOption(QInputDialog::UsePlainTextEditForTextInput))
                               .arg(box->width() >= box->fontMetrics().horizontalAdvance(address));
                    box->setTextValue(QStringLiteral("http://127.0.0.1:9/a\nhttp://127.0.0.1:9/b"));
                    box->accept();
                }
        });
        closer.start();
        QtDialogs dialogs;
        const auto typed = dialogs.promptLines(QStringLiteral("Please type the Youtube URL"), QStringLiteral("Youtube URL"), {});
        QCOMPARE(seen, QStringLiteral("1 1"));
        QCOMPARE(typed.value_or(QString()), QStringLiteral("http://127.0.0.1:9/a\nhttp://127.0.0.1:9/b"));
    }

    // The countdown before a suspend stays on top, and its Cancel works
    // while the run's end message is open.
    void theCountdownCanBeCancelledWhileAMessageIsOpen()
    {
        Fixture f;
        WhenDone &whenDone = f.form.whenDone();
        QMessageBox message(QMessageBox::Information, QStringLiteral("Vornik"), QStringLiteral("2 files converted"), QMessageBox::Ok,
                            &f.window);
        bool onTop = false, cancelled = false, reachable = false;
        QTimer::singleShot(50, &message, [&] {
            whenDone.follow(WhenDone::Action::Suspend);
            whenDone.timer().stop(); // no second passes here
            QMessageBox *box = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("countdown") && w->isVisible())
                    box = qobject_cast<QMessageBox *>(w);
            if (box) {
                onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                // The open message blocks every window but its own.
                reachable = box->parentWidget() == &message;
                QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
                cancelled = !whenDone.isCounting();
            }
            message.done(0);
        });
        message.exec();
        QVERIFY(onTop);
        QVERIFY(reachable);
        QVERIFY(cancelled);
    }

    // A window size and place kept on a larger screen (or at another scale)
    // come back within the screen the window opens on.
    void aKeptPlaceComesBackWithinTheScreen()
    {
        PrivateSettings store;
        QByteArray kept;
        {
            QWidget big;
            big.setGeometry(3000, 2000, 5000, 4000);
            kept = big.saveGeometry();
        }
        Settings().write(QStringLiteral("WindowPlace"), QString::fromLatin1(kept.toBase64()));
        ScriptedDialogs dialogs;
        RecordingLauncher launcher;
        Form1 form{dialogs, launcher};
        form.startUp();
        MainWindow window{form};
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect room = window.screen()->availableGeometry();
        QTRY_VERIFY2(room.contains(window.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                                .arg(window.frameGeometry().x())
                                .arg(window.frameGeometry().y())
                                .arg(window.frameGeometry().width())
                                .arg(window.frameGeometry().height())
                                .arg(room.width())
                                .arg(room.height())));
    }

    // A question of several answers (Follow's "From now on" / "Everything"
    // / "Cancel") answers nothing when it is escaped or closed.
    void aQuestionEscapedOrClosedAnswersNothing()
    {
        for (const bool escape : {true, false}) {
            QTimer closer;
            closer.setInterval(10);
            QObject::connect(&closer, &QTimer::timeout, [&] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                        closer.stop();
                        if (escape)
                            QTest::keyClick(box, Qt::Key_Escape);
                        else
                            box->close();
                        // Still open after that: the box did not take it.
                        QTimer::singleShot(2000, box, [box] { box->buttons().first()->click(); });
                    }
            });
            closer.start();
            QtDialogs dialogs;
            const Dialogs::Pressed pressed =
                dialogs.askWithButtons(QStringLiteral("Follow it?"), QStringLiteral("Follow"), {"From now on", "Everything"}, QString());
            QCOMPARE(pressed.button, -1);
        }
    }

    // Enter accepts the address box, as the box of one line did; Shift+Enter
    // starts a new line for a second address.
    void enterAcceptsTheAddressBox()
    {
        QTimer typist;
        typist.setInterval(10);
        QObject::connect(&typist, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QInputDialog *>(w); box && box->isVisible()) {
                    typist.stop();
                    auto *lines = box->findChild<QPlainTextEdit *>();
                    QVERIFY(lines);
                    QTest::keyClicks(lines, QStringLiteral("http://127.0.0.1:9/a"));
                    QTest::keyClick(lines, Qt::Key_Return, Qt::ShiftModifier);
                    QTest::keyClicks(lines, QStringLiteral("http://127.0.0.1:9/b"));
                    QTest::keyClick(lines, Qt::Key_Return);
                    // Still open after that: the box did not take Enter.
                    QTimer::singleShot(2000, box, &QDialog::reject);
                }
        });
        typist.start();
        QtDialogs dialogs;
        const auto typed = dialogs.promptLines(QStringLiteral("Please type the Youtube URL"), QStringLiteral("Youtube URL"), {});
        QCOMPARE(typed.value_or(QStringLiteral("(cancelled)")), QStringLiteral("http://127.0.0.1:9/a\nhttp://127.0.0.1:9/b"));
    }

    // A first start shows on the empty conversion list what it takes; a row
    // takes the hint away. While the clipboard is watched, the status line
    // says so.
    void anEmptyListSaysWhatItTakesAndTheClipboardWatchShows()
    {
        Fixture f;
        auto *view = f.child<JobListView>("ListView1");
        const auto inked = [view] {
            const QImage shot = view->viewport()->grab().toImage();
            const QColor ground = shot.pixelColor(2, shot.height() - 3);
            int n = 0;
            for (int y = shot.height() / 3; y < 2 * shot.height() / 3; ++y)
                for (int x = 0; x < shot.width(); ++x)
                    n += shot.pixelColor(x, y) != ground;
            return n;
        };
        QVERIFY2(inked() > 20, qPrintable(QString::number(inked())));
        f.form.model.conversionList.append({"a.flv", "/a.flv", "flv", "MP3 Sound (MP3)"});
        QTRY_COMPARE(inked(), 0);
        auto *word = f.child<QLabel>("clipboardWord");
        QVERIFY(!word->isVisible());
        f.action("watchClipboard")->trigger();
        QVERIFY(word->isVisible());
        QCOMPARE(word->text(), QStringLiteral("Watching the clipboard"));
        f.action("watchClipboard")->trigger();
        QVERIFY(!word->isVisible());
        // The switch stored on and read at start-up: the entry is ticked too.
        QVERIFY(Settings().store(Form1::WatchClipboardKey, QStringLiteral("True")));
        f.form.intake().readWatchClipboard();
        QVERIFY(word->isVisible());
        QVERIFY(f.action("watchClipboard")->isChecked());
    }

    void menusHaveLettersAndShortcuts()
    {
        Fixture f;
        QCOMPARE(f.action("preferences")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
        QCOMPARE(f.action("history")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
        for (const char *name : {"preferences", "outputFormats", "history"})
            QVERIFY2(f.action(name)->text().contains(QLatin1Char('&')), name);
    }

    void historyWindowListsFiltersAndTriesAgain()
    {
        Fixture f;
        QTemporaryDir media;
        QFile source(media.filePath("song.wav"));
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.close();
        HistoryEntry done;
        done.when = QDateTime::currentDateTime();
        done.kind = History::Conversion;
        done.source = media.filePath("song.wav");
        done.output = media.filePath("song.mp3");
        done.format = QStringLiteral("MP3 Sound (MP3)");
        done.durationMs = 61500;
        done.ok = true;
        HistoryEntry failed;
        failed.when = QDateTime::currentDateTime();
        failed.kind = History::Download;
        failed.source = QStringLiteral("http://127.0.0.1:9/watch?v=gone");
        failed.reason = QStringLiteral("ERROR: [generic] Unable to download webpage: HTTP Error 404\nThe server answered 404 No such video.");
        f.form.history()->add(done);
        f.form.history()->add(failed);
        f.action("history")->trigger();
        auto *window = qobject_cast<HistoryWindow *>(f.window.historyWindow());
        QVERIFY(window && window->isVisible());
        auto *table = window->findChild<QTableWidget *>(QStringLiteral("historyTable"));
        QCOMPARE(table->rowCount(), 2);
        // Newest first, with the reason and the duration.
        QCOMPARE(table->item(0, 1)->text(), failed.source);
        // The result right after the source, a failure marked as in the lists.
        QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("Result"));
        // The plain reason first; the program's own lines in the tip.
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("Failed: The server answered 404 No such video."));
        QVERIFY(table->item(0, 2)->toolTip().contains(QStringLiteral("HTTP Error 404")));
        const QImage failedMark = marks::icon(RowMark::Failed, false).pixmap(13, 13).toImage();
        QCOMPARE(table->item(0, 2)->icon().pixmap(13, 13).toImage(), failedMark);
        QCOMPARE(table->item(1, 2)->icon().pixmap(13, 13).toImage(), marks::icon(RowMark::Done, false).pixmap(13, 13).toImage());
        QCOMPARE(table->item(1, 5)->text(), QStringLiteral("1:02"));
        window->findChild<QLineEdit *>(QStringLiteral("historyFilter"))->setText(QStringLiteral("MP3"));
        QCOMPARE(table->rowCount(), 1);
        table->selectRow(0);
        QVERIFY(window->findChild<QPushButton *>(QStringLiteral("historyPlay"))->isEnabled());
        // Play and Open folder say so when nothing starts: a file that has
        // gone, a player that cannot be started, a folder that has gone.
        window->play();
        QVERIFY(f.launcher.opened.isEmpty());
        QCOMPARE(f.dialogs.messageTexts().value(0), QStringLiteral("%1 is not there any more.").arg(done.output));
        QFile written(done.output);
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.close();
        f.launcher.succeed = false;
        window->play();
        QVERIFY2(f.dialogs.messageTexts().value(1).startsWith(QStringLiteral("No program could be started to play")),
                 qPrintable(f.dialogs.messageTexts().value(1)));
        f.launcher.succeed = true;
        f.launcher.opened.clear();
        window->play();
        QCOMPARE(f.launcher.opened.value(0).toLocalFile(), done.output);
        QCOMPARE(f.dialogs.messageTexts().size(), 2);
        window->openFolder();
        QCOMPARE(f.launcher.opened.value(1).toLocalFile(), media.path());
        f.dialogs.clear();
        window->tryAgain();
        QCOMPARE(f.form.model.conversionList.rowCount(), 1);
        QCOMPARE(f.form.model.conversionList.cell(0, 1), done.source);
        f.dialogs.answers.push_back(DialogAnswer::Yes);
        window->clearHistory();
        QCOMPARE(f.form.history()->entries().size(), 0);
        QCOMPARE(table->rowCount(), 0);
        window->close();
    }

    void aRowWorkedOnShowsItsShareBeforeItsName()
    {
        Fixture f;
        f.form.model.conversionList.append({"a rather long title of a song.wav", "/a.wav", "wav", "MP3 Sound (MP3)"});
        QAbstractItemModel *rows = f.child<JobListView>("ListView1")->model();
        f.form.model.conversionList.setProgress(0, QStringLiteral("42 %"));
        QCOMPARE(rows->data(rows->index(0, 0)).toString(), QStringLiteral("[42 %] a rather long title of a song.wav"));
        f.form.model.conversionList.setProgress(0, QString());
        QCOMPARE(rows->data(rows->index(0, 0)).toString(), QStringLiteral("a rather long title of a song.wav"));
    }

    void theWindowGrowsAndTheListsWithIt()
    {
        Fixture f;
        auto *list = f.child<JobListView>("ListView1");
        const QRect listAtDesign = list->geometry();
        const QRect startAtDesign = f.button("Button2")->geometry();
        const QRect addAtDesign = f.button("Command2")->geometry();
        const QRect panelAtDesign = f.child<QGroupBox>("convertPanel")->geometry();
        const int chooserAtDesign = f.child<QComboBox>("Combo1")->width();
        const QRect frameAtDesign = f.child<QGroupBox>("formatFrame")->geometry();
        f.window.resize(f.window.width() + 300, f.window.height() + 200);
        QTRY_COMPARE(f.child<QWidget>("client")->width(), px(9630) + 300);
        QCOMPARE(list->geometry(), listAtDesign.adjusted(0, 0, 300, 200));
        QCOMPARE(f.button("Command2")->geometry(), addAtDesign.translated(300, 0));
        QCOMPARE(f.button("Button2")->geometry(), startAtDesign.translated(300, 200));
        // The Preview panel takes a third of the new width, the frames beside it the rest.
        QCOMPARE(f.child<QGroupBox>("convertPanel")->geometry(), panelAtDesign.translated(0, 200).adjusted(0, 0, 100, 0));
        QCOMPARE(f.child<QComboBox>("Combo1")->width(), chooserAtDesign + 200);
        QCOMPARE(f.child<QGroupBox>("formatFrame")->geometry(), frameAtDesign.translated(100, 200).adjusted(0, 0, 200, 0));
        auto *title = f.window.findChild<QLabel *>(QStringLiteral("field%1").arg(int(PanelField::ConvertTitleText)));
        QVERIFY(title && title->geometry().right() < f.child<QGroupBox>("convertPanel")->width());
        // The columns share the new width: title and path first, the formats keep theirs.
        const int wide = list->viewport()->width();
        QHeaderView *header = list->header();
        QCOMPARE(header->sectionSize(2), (px(7935) - 4) / 4);
        QVERIFY(header->sectionSize(0) > (px(7935) - 4) / 4 + 100);
        QVERIFY(qAbs(header->length() - wide) <= 2);
        // A window as wide as a laptop's screen shows whole addresses.
        const QString address = QStringLiteral("https://www.youtube.com/watch?v=Vk3xQ9aB1cD");
        f.form.selectMode(Mode::Download);
        f.form.model.downloadList.append({address, QStringLiteral("A video"), QString()});
        auto *downloads = f.child<JobListView>("ListView2");
        f.window.resize(1366, 700);
        QTRY_VERIFY(downloads->header()->sectionSize(0) > list->fontMetrics().horizontalAdvance(address) + 24);
        // Never smaller than the size at which every command is in reach.
        QTRY_VERIFY(f.window.minimumWidth() > 400);
        f.window.resize(400, 300);
        QTRY_VERIFY(f.child<QWidget>("client")->width() >= px(9630));
        QVERIFY2(f.window.width() >= f.window.minimumWidth() && f.window.minimumWidth() > 400, qPrintable(QStringLiteral("%1 %2").arg(f.window.width()).arg(f.window.minimumWidth())));
        QWidget *start = f.button("Button2");
        QVERIFY(f.child<QWidget>("clientScroll")->rect().contains(
            QRect(start->mapTo(f.child<QWidget>("clientScroll"), QPoint(0, 0)), start->size())));
        QVERIFY(f.window.maximumWidth() > 10000);
    }

    void theDownloadsByteCountsReadInKilobytesAndMegabytes()
    {
        Fixture f;
        f.form.selectMode(Mode::Download);
        auto shown = [&f](PanelField field) {
            auto *label = f.window.findChild<FittingLabel *>(QStringLiteral("field%1").arg(int(field)));
            return label ? label->fullText() : QStringLiteral("no label");
        };
        f.form.model.setText(PanelField::DownloadSavedText, QStringLiteral("12345678"));
        f.form.model.setText(PanelField::DownloadRemainingText, QStringLiteral("0"));
        f.form.model.setText(PanelField::DownloadSizeText, QStringLiteral("20480 Kb"));
        QCOMPARE(shown(PanelField::DownloadSavedText), QLocale().formattedDataSize(12345678, 1, QLocale::DataSizeSIFormat));
        QVERIFY(shown(PanelField::DownloadSavedText).endsWith(QStringLiteral(" MB")));
        QCOMPARE(shown(PanelField::DownloadRemainingText), QStringLiteral("0 bytes"));
        QCOMPARE(shown(PanelField::DownloadSizeText), QLocale().formattedDataSize(20480000, 1, QLocale::DataSizeSIFormat));
        // The panel's own words at rest stay as they are; the model keeps the counts.
        f.form.model.setText(PanelField::DownloadSavedText, QStringLiteral("in bits"));
        QCOMPARE(shown(PanelField::DownloadSavedText), QStringLiteral("in bits"));
        QCOMPARE(f.form.model.text(PanelField::DownloadSizeText), QStringLiteral("20480 Kb"));
    }

    void aRowWithItsOwnChoicesNamesThemInItsTip()
    {
        Fixture f;
        f.form.selectMode(Mode::Download);
        const QString address = QStringLiteral("http://127.0.0.1:9/watch?v=a");
        f.form.model.downloadList.append({address, QStringLiteral("A"), QString()});
        f.form.model.downloadList.append({QStringLiteral("http://127.0.0.1:9/watch?v=b"), QStringLiteral("B"), QString()});
        const RowChoices own{QStringLiteral("720"), QStringLiteral("yes"), QStringLiteral("0:10-0:20"), 0, {}, {}};
        downloadchoices::chooseForRow(f.form.model, address, own);
        auto *view = f.child<JobListView>("ListView2");
        const QString tip = view->model()->index(0, 1).data(Qt::ToolTipRole).toString();
        QTextDocument shown;
        shown.setHtml(tip);
        QVERIFY2(shown.toPlainText().contains(address) && shown.toPlainText().contains(downloadchoices::describe(own)),
                 qPrintable(shown.toPlainText()));
        QVERIFY(view->model()->index(1, 1).data(Qt::ToolTipRole).toString().isEmpty());
    }

    void modeSwitchThroughTheOptions()
    {
        Fixture f;
        QPushButton *add = f.button("Command2");
        QCOMPARE(caption(add), QStringLiteral("Add Files"));
        QCOMPARE(caption(f.button("Command4")), QStringLiteral("Delete Files"));
        QVERIFY(!f.button("Button6")->isEnabled());
        QVERIFY(!f.action("menuAddToConvert")->isEnabled());
        QTest::mouseClick(f.child<QRadioButton>("optionYoutube"), Qt::LeftButton);
        QCOMPARE(caption(add), QStringLiteral("Add URL"));
        QCOMPARE(caption(f.button("Command4")), QStringLiteral("Delete URL"));
        QVERIFY(f.button("Button6")->isEnabled());
        QVERIFY(f.action("menuDownload")->isEnabled());
        QVERIFY(f.child<JobListView>("ListView2")->isVisible());
        QVERIFY(!f.child<JobListView>("ListView1")->isVisible());
        QVERIFY(f.child<QGroupBox>("downloadPanel")->isVisible());
        QVERIFY(f.child<QGroupBox>("downloadPathFrame")->isVisible());
        QTest::mouseClick(f.child<QRadioButton>("optionConvert"), Qt::LeftButton);
        QCOMPARE(caption(add), QStringLiteral("Add Files"));
        QVERIFY(f.child<JobListView>("ListView1")->isVisible());
    }

    void addSelectAndDeleteThroughButtonsAndMenus()
    {
        Fixture f;
        f.dialogs.files = {QStringLiteral("/v/a.flv"), QStringLiteral("/v/b.avi")};
        QTest::mouseClick(f.button("Command2"), Qt::LeftButton);
        f.action("menuAdd")->trigger();
        auto *tree = f.child<JobListView>("ListView1");
        QCOMPARE(tree->model()->rowCount(), 2);
        QCOMPARE(tree->model()->index(1, 0).data().toString(), QStringLiteral("b.avi"));
        QCOMPARE(tree->model()->index(1, 2).data().toString(), QStringLiteral("avi"));

        // A click on a row shows it in the panel.
        const QRect rect = tree->visualRect(tree->model()->index(1, 0));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(f.form.model.text(PanelField::ConvertTitleText), QStringLiteral("b.avi"));
        QCOMPARE(f.child<QLabel>("field5")->text(), QStringLiteral("b.avi"));
        QCOMPARE(f.form.model.text(PanelField::ConvertPositionText), QStringLiteral("2"));

        // Another output format rewrites every row.
        auto *chooser = f.child<QComboBox>("Combo1");
        Q_EMIT chooser->activated(chooser->findText(QStringLiteral("QuickTime MOV")));
        QCOMPARE(tree->model()->index(0, 3).data().toString(), QStringLiteral("QuickTime MOV"));
        QCOMPARE(f.form.model.pendingOutputFormat, QStringLiteral("QuickTime MOV"));

        f.dialogs.answers.push_back(DialogAnswer::Yes);
        f.action("menuDelete")->trigger();
        QCOMPARE(f.dialogs.shown.back().text, QStringLiteral("Are you sure you want to delete the current item (b.avi)?"));
        QCOMPARE(tree->model()->rowCount(), 1);

        f.dialogs.answers.push_back(DialogAnswer::No);
        QTest::mouseClick(f.button("Button1"), Qt::LeftButton);
        QCOMPARE(tree->model()->rowCount(), 1);
        f.dialogs.answers.push_back(DialogAnswer::Yes);
        f.action("menuDeleteAll")->trigger();
        QCOMPARE(tree->model()->rowCount(), 0);
    }

    void thePanelNeverNamesARowThatLeft()
    {
        Fixture f;
        QTemporaryDir media;
        for (const char *name : {"a.wav", "b.wav"})
            QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "sine=d=0.5",
                                                                  media.filePath(QString::fromLatin1(name))}),
                     0);
        f.form.model.setConvertOutputFolder(media.path() + QLatin1Char('/'));
        f.dialogs.fileLists.push_back({media.filePath("a.wav"), media.filePath("b.wav")});
        QTest::mouseClick(f.button("Command2"), Qt::LeftButton);
        auto *tree = f.child<JobListView>("ListView1");
        QCOMPARE(tree->model()->rowCount(), 2);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(tree->model()->index(0, 0)).center());
        QCOMPARE(f.form.model.text(PanelField::ConvertTitleText), QStringLiteral("a.wav"));
        // A run to its end: the converted rows leave, and the panel names none of them.
        f.form.model.setOption(1, false, true); // no message at the end
        f.form.pressStartStop();
        QTRY_VERIFY_WITH_TIMEOUT(!f.form.conversionQueue()->isRunning(), 60000);
        QCOMPARE(tree->model()->rowCount(), 0);
        QCOMPARE(f.form.model.text(PanelField::ConvertTitleText), QStringLiteral("..."));
        QCOMPARE(f.form.model.text(PanelField::ConvertPositionText), QStringLiteral("0"));
        QCOMPARE(f.form.model.text(PanelField::ConvertCountText), QStringLiteral("0"));
        // Delete and Delete All leave no name of a deleted row behind.
        f.dialogs.fileLists.push_back({media.filePath("a.wav"), media.filePath("b.wav")});
        f.form.refresherTick();
        QTest::mouseClick(f.button("Command2"), Qt::LeftButton);
        QCOMPARE(tree->model()->rowCount(), 2);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(tree->model()->index(0, 0)).center());
        QCOMPARE(f.form.model.text(PanelField::ConvertTitleText), QStringLiteral("a.wav"));
        f.dialogs.answers.push_back(DialogAnswer::Yes);
        f.action("menuDelete")->trigger();
        QCOMPARE(tree->model()->rowCount(), 1);
        QCOMPARE(f.form.model.text(PanelField::ConvertTitleText), QStringLiteral("..."));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(tree->model()->index(0, 0)).center());
        QCOMPARE(f.form.model.text(PanelField::ConvertTitleText), QStringLiteral("b.wav"));
        f.dialogs.answers.push_back(DialogAnswer::Yes);
        f.action("menuDeleteAll")->trigger();
        QCOMPARE(f.form.model.text(PanelField::ConvertTitleText), QStringLiteral("..."));
    }

    void stopEndsARealConversionAtOnce()
    {
        Fixture f;
        QTemporaryDir media;
        // Ten minutes of sound: its MP3 takes several seconds.
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "sine=d=600:sample_rate=22050",
                                                              "-ac", "1", media.filePath("long.wav")}),
                 0);
        QDir().mkpath(media.filePath("out"));
        f.form.model.setConvertOutputFolder(media.filePath("out") + QLatin1Char('/'));
        f.dialogs.fileLists.push_back({media.filePath("long.wav")});
        QTest::mouseClick(f.button("Command2"), Qt::LeftButton);
        f.form.pressStartStop();
        QTRY_VERIFY_WITH_TIMEOUT(f.form.job()->isRunning(), 10000);
        QTest::qWait(1000);
        f.dialogs.answers.push_back(DialogAnswer::Yes);
        f.form.pressStartStop();
        // No encoder of this conversion is left, nothing half-written
        // stays, and the row waits for the next Start.
        const QByteArray folder = QFile::encodeName(media.filePath("out"));
        const auto encoders = [&folder] {
            int found = 0;
            for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
                QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
                if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(folder))
                    ++found;
            }
            return found;
        };
        QCOMPARE(encoders(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!f.form.job()->isRunning(), 5000);
        QCOMPARE(QDir(media.filePath("out")).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(f.form.model.conversionList.mark(0), RowMark::Waiting);
    }

    // With the end message off (the default), a run still leaves a word in
    // the status line: how many files went where, a name that was taken,
    // and the way to the folder; the next addition takes the word away.
    void aRunLeavesAWordInTheStatusLine_data()
    {
        QTest::addColumn<bool>("atDefaults");
        QTest::newRow("one at a time") << false;
        QTest::newRow("several at once, as users run it") << true;
    }
    void aRunLeavesAWordInTheStatusLine()
    {
        QFETCH(bool, atDefaults);
        Fixture f;
        if (atDefaults)
            f.form.conversionQueue()->jobsAtOnce = &ConversionQueue::storedJobsAtOnce;
        QVERIFY(!f.form.model.optionYes(1));
        QTemporaryDir media;
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "sine=d=0.5", media.filePath("tune.wav")}), 0);
        QCOMPARE(QProcess::execute(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "sine=d=0.5", media.filePath("other.wav")}), 0);
        QDir().mkpath(media.filePath("out"));
        QFile taken(media.filePath("out/tune.mp3"));
        QVERIFY(taken.open(QIODevice::WriteOnly) && taken.write("mine") == 4);
        taken.close();
        f.form.model.setConvertOutputFolder(media.filePath("out") + QLatin1Char('/'));
        f.form.pickOutputFormat(QStringLiteral("MP3 Sound (MP3)"));
        f.dialogs.fileLists.push_back({media.filePath("tune.wav"), media.filePath("other.wav")});
        QTest::mouseClick(f.button("Command2"), Qt::LeftButton);
        auto *word = f.child<QLabel>("runWord");
        auto *open = f.child<QPushButton>("openRunFolder");
        QVERIFY(word->text().isEmpty() && open->isHidden());
        f.form.pressStartStop();
        QTRY_VERIFY_WITH_TIMEOUT(f.form.model.conversionList.rowCount() == 0, 20000);
        QTRY_VERIFY(!f.form.conversionQueue()->isRunning());
        const QString folder = QDir::toNativeSeparators(media.filePath("out") + QLatin1Char('/'));
        QVERIFY2(word->text().startsWith(QStringLiteral("2 files converted to ") + folder), qPrintable(word->text()));
        QVERIFY2(word->text().contains(QStringLiteral("tune (2).mp3")), qPrintable(word->text()));
        QCOMPARE(f.dialogs.messageTexts(), QStringList());
        QVERIFY(!open->isHidden());
        open->click();
        QCOMPARE(f.launcher.opened.value(0).toLocalFile(), media.filePath("out"));
        f.dialogs.fileLists.push_back({media.filePath("tune.wav")});
        // The command refresher (100 ms) gives Add Files back after the run.
        QTRY_VERIFY(f.button("Command2")->isEnabled());
        QTest::mouseClick(f.button("Command2"), Qt::LeftButton);
        QVERIFY2(word->text().isEmpty() && open->isHidden(), qPrintable(word->text()));
    }

    void panelTextsFitOrShowWholeInTheirTip()
    {
        Fixture f;
        f.form.selectMode(Mode::Download);
        const auto field = [&f](PanelField which) {
            return f.child<QLabel>(QStringLiteral("field%1").arg(static_cast<int>(which)).toLatin1().constData());
        };
        QLabel *percent = field(PanelField::DownloadPercentText);
        QCOMPARE(percent->text(), QStringLiteral("Download Progress in %"));
        QVERIFY(percent->fontMetrics().horizontalAdvance(percent->text()) <= percent->contentsRect().width());
        // A title too long for any size: cut, and whole in the tip.
        const QString title = QStringLiteral("A very long title of a video that no panel could ever hold whole");
        f.form.model.setText(PanelField::DownloadTitleText, title);
        QLabel *shown = field(PanelField::DownloadTitleText);
        QVERIFY(shown->text().endsWith(QChar(0x2026)));
        QCOMPARE(shown->toolTip(), title);
        f.form.model.setText(PanelField::DownloadTitleText, QStringLiteral("Short"));
        QCOMPARE(shown->text(), QStringLiteral("Short"));
        QVERIFY(shown->toolTip().isEmpty());
    }

    void addUrlAndOptionsMenus()
    {
        Fixture f;
        QTest::mouseClick(f.child<QRadioButton>("optionYoutube"), Qt::LeftButton);
        f.dialogs.prompts.push_back(QStringLiteral("http://127.0.0.1/watch?v=abc"));
        QTest::mouseClick(f.button("Command2"), Qt::LeftButton);
        QCOMPARE(f.child<JobListView>("ListView2")->model()->rowCount(), 1);

        QAction *yes2 = f.action("optionYes2");
        QAction *no2 = f.action("optionNo2");
        QVERIFY(no2->isChecked() && !yes2->isChecked());
        yes2->trigger();
        QVERIFY(yes2->isChecked() && !no2->isChecked());
        f.action("restoreOptions")->trigger();
        QVERIFY(no2->isChecked() && !yes2->isChecked());
        QCOMPARE(f.dialogs.messageTexts().last(), QStringLiteral("Options have been is restored"));

        // Choosing the entry that is already checked leaves it checked, in
        // the menu and in the program; so does restoring the defaults again.
        QAction *yes1 = f.action("optionYes1");
        QAction *no1 = f.action("optionNo1");
        yes1->trigger();
        QVERIFY(yes1->isChecked() && !no1->isChecked());
        QVERIFY(f.form.model.optionYes(0) && !f.form.model.optionNo(0));
        no2->trigger();
        QVERIFY(no2->isChecked() && !yes2->isChecked());
        f.action("restoreOptions")->trigger();
        QVERIFY(yes1->isChecked() && !no1->isChecked() && no2->isChecked() && !yes2->isChecked());
    }

    void aFailedRowShowsWhyInThePanelAndItsTip()
    {
        Fixture f;
        JobList &list = f.form.model.conversionList;
        list.append({"bad.flv", "/in/bad.flv", "flv", "MP3 Sound (MP3)"}, RowMark::Failed);
        list.setNote(0, QStringLiteral("first line\nInvalid data found when processing input"));
        list.append({"good.flv", "/in/good.flv", "flv", "MP3 Sound (MP3)"});
        auto *tree = f.child<JobListView>("ListView1");
        QCOMPARE(tree->model()->index(0, 2).data(Qt::ToolTipRole).toString(), list.note(0));
        QVERIFY(tree->model()->index(1, 0).data(Qt::ToolTipRole).toString().isEmpty());
        auto *caption = f.child<QLabel>("noteCaption");
        QVERIFY(!caption->isVisible());
        tree->setCurrentIndex(tree->model()->index(0, 0));
        QVERIFY(caption->isVisible());
        QCOMPARE(caption->text(), QStringLiteral("Failed:"));
        auto *note = f.child<QLabel>(qPrintable(QStringLiteral("field%1").arg(int(PanelField::ConvertNoteText))));
        QCOMPARE(note->text(), QStringLiteral("Invalid data found when processing input"));
        QCOMPARE(note->toolTip(), list.note(0));
        // The note row stays inside the panel.
        QVERIFY(f.child<QGroupBox>("convertPanel")->rect().contains(note->geometry()));
        tree->setCurrentIndex(tree->model()->index(1, 0));
        QVERIFY(!caption->isVisible() && !note->isVisible());
    }

    // Many at once, from the keyboard: Ctrl+O with three files, three pasted
    // addresses (Ctrl+V), several lines typed into the address prompt.
    void manyAtOnceFromTheKeyboard()
    {
        Fixture f;
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.dialogs.fileLists.push_back({"/m/a.flv", "/m/b.avi", "/n/a.flv", "/m/b.avi"}); // b.avi again replaces its row
        QTest::keyClick(&f.window, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(f.form.model.conversionList.rowCount(), 3);
        QCOMPARE(f.form.model.conversionList.rowCells(1), QStringList({"a.flv", "/n/a.flv", "flv", "MP3 Sound (MP3)"}));
        QCOMPARE(f.child<JobListView>("ListView1")->model()->rowCount(), 3);

        QTest::mouseClick(f.child<QRadioButton>("optionYoutube"), Qt::LeftButton);
        QGuiApplication::clipboard()->setText(QStringLiteral("http://v/1\n\n  http://v/2  \r\nhttp://v/3\n"));
        if (QGuiApplication::clipboard()->text().isEmpty())
            QSKIP("this platform has no clipboard");
        QTest::keyClick(&f.window, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.form.model.downloadList.rowCount(), 3);
        QCOMPARE(f.form.model.downloadList.cell(1, 0), QStringLiteral("http://v/2"));
        f.dialogs.prompts.push_back(QStringLiteral("http://v/4\nhttp://v/1"));
        QTest::keyClick(&f.window, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(f.form.model.downloadList.rowCount(), 4);
        QCOMPARE(f.form.model.downloadList.cell(3, 0), QStringLiteral("http://v/1")); // moved to the end

        // Delete asks first; F1 opens How To Use; Ctrl+Q asks the exit question.
        f.form.model.downloadList.setSelected(0);
        f.dialogs.answers.push_back(DialogAnswer::No);
        QTest::keyClick(&f.window, Qt::Key_Delete);
        QVERIFY(f.dialogs.shown.back().text.startsWith(QStringLiteral("Are you sure you want to delete the current item")));
        QTest::keyClick(&f.window, Qt::Key_F1);
        QVERIFY(f.launcher.opened.value(0).toString().endsWith(QStringLiteral("Tutorials.htm")));
        f.dialogs.answers.push_back(DialogAnswer::No);
        QTest::keyClick(&f.window, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(f.dialogs.shown.back().text, QStringLiteral("Are you sure you want to exit the program?"));
        QVERIFY(f.window.isVisible());
    }

    // Files and a folder dropped on the conversion list, addresses on the
    // download list; the list keeps its place and its selection.
    void dropsAddFilesFoldersAndAddresses()
    {
        Fixture f;
        QTemporaryDir dir;
        const auto touch = [&dir](const QString &name) {
            QDir(dir.path()).mkpath(QFileInfo(dir.filePath(name)).path());
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        };
        for (const char *name : {"one.flv", "album/track10.mp3", "album/track2.MP3", "album/notes.txt", "album/deeper/clip.avi",
                                 "more/a.wav", "more/b.wav"})
            touch(QString::fromLatin1(name));
        auto *convert = f.child<JobListView>("ListView1");
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(dir.filePath("one.flv")), QUrl::fromLocalFile(dir.filePath("album"))});
        QVERIFY(drop(convert, files));
        const JobList &list = f.form.model.conversionList;
        QStringList titles;
        for (int i = 0; i < list.rowCount(); ++i)
            titles << list.cell(i, 0);
        // The folder gives its media files and its subfolder's, in name order.
        QCOMPARE(titles, QStringList({"one.flv", "clip.avi", "track2.MP3", "track10.mp3"}));
        QCOMPARE(list.rowCells(0), QStringList({"one.flv", dir.filePath("one.flv"), "flv", "MP3 Sound (MP3)"}));
        QCOMPARE(convert->model()->rowCount(), 4);

        // Addresses are no files; the conversion list refuses them.
        QMimeData links;
        links.setUrls({QUrl(QStringLiteral("http://v/watch?v=1")), QUrl(QStringLiteral("http://v/watch?v=2"))});
        QVERIFY(!drop(convert, links));

        // Many rows later the list is where the user left it.
        for (int i = 0; i < 60; ++i)
            f.form.model.conversionList.append({QStringLiteral("r%1.flv").arg(i), QStringLiteral("/r%1.flv").arg(i), "flv", "MP3 Sound (MP3)"});
        QApplication::processEvents();
        convert->verticalScrollBar()->setValue(5);
        f.form.model.conversionList.setSelected(7);
        QCOMPARE(convert->selectedRow(), 7);
        convert->verticalScrollBar()->setValue(5);
        QMimeData more;
        more.setUrls({QUrl::fromLocalFile(dir.filePath("more"))});
        QVERIFY(drop(convert, more));
        QCOMPARE(list.rowCount(), 66);
        QCOMPARE(convert->model()->rowCount(), 66);
        QApplication::processEvents();
        QCOMPARE(convert->verticalScrollBar()->value(), 5);
        QCOMPARE(convert->selectedRow(), 7);
        QCOMPARE(list.selected(), 7);

        QTest::mouseClick(f.child<QRadioButton>("optionYoutube"), Qt::LeftButton);
        auto *download = f.child<JobListView>("ListView2");
        QVERIFY(drop(download, links));
        QMimeData text;
        text.setText(QStringLiteral("http://v/watch?v=3\n\nhttp://v/watch?v=1\n"));
        QVERIFY(drop(download, text));
        QCOMPARE(f.form.model.downloadList.rowCount(), 3);
        QCOMPARE(f.form.model.downloadList.cell(2, 0), QStringLiteral("http://v/watch?v=1"));
        QVERIFY(!drop(download, files)); // files are no addresses
        QCOMPARE(f.form.model.downloadList.rowCount(), 3);
    }

    // Alt and a letter press each command; Tab goes from the list down the
    // commands (one stop for the two mode buttons, as for any such pair),
    // then to the format and the folder.
    void mnemonicsAndTabOrder()
    {
        Fixture f;
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.dialogs.fileLists.push_back({"/m/a.flv", "/m/b.flv"});
        // A button pressed by its letter shows itself pressed for a moment first.
        QTest::keyClick(&f.window, Qt::Key_F, Qt::AltModifier);
        QTRY_COMPARE(f.form.model.conversionList.rowCount(), 2);
        f.dialogs.answers.push_back(DialogAnswer::Yes);
        QTest::keyClick(&f.window, Qt::Key_L, Qt::AltModifier);
        QTRY_COMPARE(f.form.model.conversionList.rowCount(), 0);
        QCOMPARE(f.dialogs.shown.back().caption, QStringLiteral("Delete All Files?"));
        QTest::keyClick(&f.window, Qt::Key_Y, Qt::AltModifier);
        QTRY_COMPARE(f.form.model.mode(), Mode::Download);
        QCOMPARE(caption(f.button("Command2")), QStringLiteral("Add URL"));

        QStringList chain;
        QWidget *first = f.child<JobListView>("ListView2");
        QWidget *w = first;
        do {
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && w->window() == &f.window)
                chain << w->objectName();
            w = w->nextInFocusChain();
        } while (w != first && chain.size() < 40);
        const QStringList expected = {"ListView2", "Command2", "Command4", "Button1", "playClip", "Button6", "addToConvert",
                                      "optionYoutube", "Button2", "Combo1", "downloadPathFrameFolder",
                                      "downloadPathFrameBrowse"};
        QCOMPARE(chain.join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')));
    }

    void everyControlHasANameAndMarksHaveWords()
    {
        Fixture f;
        QStringList unnamed;
        for (QWidget *w : f.window.findChildren<QWidget *>()) {
            const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
                || qobject_cast<QComboBox *>(w) || qobject_cast<QTreeView *>(w) || qobject_cast<QProgressBar *>(w)
                || qobject_cast<QGroupBox *>(w);
            if (control && spokenName(w).isEmpty())
                unnamed << w->objectName() + QLatin1Char('/') + QString::fromLatin1(w->metaObject()->className());
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char(','))));
        QCOMPARE(spokenName(f.child<QPushButton>("Button2")), QStringLiteral("Start"));
        // A caption that changes with the mode names its button anew.
        QTest::mouseClick(f.child<QRadioButton>("optionYoutube"), Qt::LeftButton);
        QCOMPARE(spokenName(f.button("Command2")), QStringLiteral("Add URL"));
        QTest::mouseClick(f.child<QRadioButton>("optionConvert"), Qt::LeftButton);
        const QString status = QStringLiteral("field%1").arg(int(PanelField::StatusText));
        QCOMPARE(f.child<QLabel>(qPrintable(status))->accessibleName(), QStringLiteral("Status"));
        JobList &list = f.form.model.conversionList;
        list.append({"a.flv", "/a.flv", "flv", "MP3 Sound (MP3)"});
        list.append({"b.flv", "/b.flv", "flv", "MP3 Sound (MP3)"}, RowMark::Done);
        list.append({"c.flv", "/c.flv", "flv", "MP3 Sound (MP3)"}, RowMark::Failed);
        auto *tree = f.child<JobListView>("ListView1");
        QCOMPARE(tree->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Waiting: a.flv"));
        QCOMPARE(tree->model()->index(1, 0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Done: b.flv"));
        QCOMPARE(tree->model()->index(2, 0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Failed: c.flv"));
    }

    // Every text of the window against what is behind it, under the
    // desktop's palette: the grey client area and the orange Start where
    // they stay readable, the desktop's own colours where they would not.
    void readableUnderALightAndADarkPalette_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void readableUnderALightAndADarkPalette()
    {
        QFETCH(bool, dark);
        const QPalette before = QApplication::palette();
        if (dark)
            QApplication::setPalette(QPalette(QColor(58, 58, 58), QColor(45, 45, 45)));
        {
            Fixture f;
            f.form.model.conversionList.append({"a.flv", "/a.flv", "flv", "MP3 Sound (MP3)"}, RowMark::Failed);
            f.form.model.conversionList.setNote(0, QStringLiteral("Invalid data"));
            f.form.selectConversionRow(0);
            const QColor client = f.child<QWidget>("client")->palette().color(QPalette::Window);
            QCOMPARE(client == QColor(224, 224, 224), !dark);
            QStringList unreadable;
            auto behind = [](QWidget *w) {
                for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
                    if (p->autoFillBackground() || p->isWindow())
                        return p->palette().color(QPalette::Window);
                return w->palette().color(QPalette::Window);
            };
            for (QWidget *w : f.window.findChildren<QWidget *>()) {
                if (!w->isVisible() || !w->isEnabled()) // greyed-out controls are meant to recede
                    continue;
                QColor text;
                QColor back;
                if (qobject_cast<QPushButton *>(w)) {
                    text = w->palette().color(QPalette::ButtonText);
                    back = w->palette().color(QPalette::Button);
                } else if (qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractItemView *>(w)) {
                    text = w->palette().color(QPalette::Text);
                    back = w->palette().color(QPalette::Base);
                } else if (qobject_cast<QLabel *>(w) || qobject_cast<QGroupBox *>(w) || qobject_cast<QRadioButton *>(w)) {
                    text = w->palette().color(QPalette::WindowText);
                    back = behind(w);
                } else {
                    continue;
                }
                if (theme::contrast(text, back) < theme::Readable)
                    unreadable << QStringLiteral("%1 (%2 on %3)").arg(w->objectName(), text.name(), back.name());
            }
            QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral(", "))));
            QCOMPARE(f.button("Button2")->palette().color(QPalette::Button), QColor(255, 128, 0));
            // The reason stays red, in a shade that can be read.
            const QColor red = f.child<QLabel>("noteCaption")->palette().color(QPalette::WindowText);
            QVERIFY(red.red() > 2 * red.green());
        }
        QApplication::setPalette(before);
    }

    // The marks differ in shape, not only in colour, and are drawn anew for
    // a screen at 200 %.
    void marksDifferByShapeAndStaySharp()
    {
        auto shape = [](RowMark mark, qreal ratio) {
            QImage image = marks::icon(mark, false).pixmap(QSize(13, 13), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
            QImage alpha(image.size(), QImage::Format_Grayscale8);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    alpha.setPixel(x, y, qRgb(qAlpha(image.pixel(x, y)), qAlpha(image.pixel(x, y)), qAlpha(image.pixel(x, y))));
            return alpha;
        };
        const QImage waiting = shape(RowMark::Waiting, 1);
        QVERIFY(waiting != shape(RowMark::Done, 1));
        QVERIFY(waiting != shape(RowMark::Failed, 1));
        QVERIFY(shape(RowMark::Done, 1) != shape(RowMark::Failed, 1));
        for (RowMark mark : {RowMark::Waiting, RowMark::Done, RowMark::Failed}) {
            const QPixmap sharp = marks::icon(mark, false).pixmap(QSize(13, 13), 2.0);
            QCOMPARE(sharp.size(), QSize(26, 26));
            QCOMPARE(sharp.devicePixelRatio(), 2.0);
            const QImage blown = shape(mark, 1).scaled(26, 26, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            QVERIFY(shape(mark, 2) != blown);
        }
        // On a dark list the marks stand out from it as much as on a light one.
        const QImage onDark = marks::icon(RowMark::Done, true).pixmap(QSize(13, 13), 1).toImage();
        QColor strongest;
        for (int y = 0; y < onDark.height(); ++y)
            for (int x = 0; x < onDark.width(); ++x)
                if (qAlpha(onDark.pixel(x, y)) == 255)
                    strongest = QColor(onDark.pixel(x, y));
        QVERIFY(strongest.isValid());
        QVERIFY(theme::contrast(strongest, QColor(30, 30, 30)) >= 3.0);
        // The program's icon has its own pixels for 200 % too.
        QCOMPARE(programIcon().pixmap(QSize(32, 32), 2.0).size(), QSize(64, 64));
    }

    void typedFolderIsUsedAsTyped()
    {
        Fixture f;
        auto *edit = f.child<QLineEdit>("convertPathFrameFolder");
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("/tmp/out"));
        QCOMPARE(f.form.model.convertOutputFolder(), QStringLiteral("/tmp/out"));
        f.dialogs.folders.push_back(QStringLiteral("/srv/x"));
        QTest::mouseClick(f.child<QPushButton>("convertPathFrameBrowse"), Qt::LeftButton);
        QCOMPARE(edit->text(), QStringLiteral("/srv/x/"));
    }

    // The row's menu asks yt-dlp which languages the page's sound comes in
    // and takes the one chosen; the row then says it.
    void aRowsSoundLanguageIsChosenAmongThePages()
    {
        QTemporaryDir root;
        QVERIFY(makeSampleSite(root.filePath("site"), 2));
        ServerProcess site;
        QVERIFY(startSampleSite(site, root.filePath("site")));
        Fixture f;
        f.form.selectMode(Mode::Download);
        const QString address = site.root() + QStringLiteral("dubbed.html");
        f.form.model.downloadList.append({address, QString(), QString()});
        f.dialogs.prompts.push_back(QStringLiteral("Deutsch"));
        auto *view = f.child<JobListView>("ListView2");
        // By the keys: the third entry, its submenu, its last entry
        // ("Languages of this video...").
        QTimer::singleShot(100, [] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (int i = 0; i < 3; ++i)
                    QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Right);
            }
            QTimer::singleShot(300, [] {
                auto *sub = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (!sub || sub->objectName() != QLatin1String("soundLanguageMenu")) {
                    if (QWidget *open = QApplication::activePopupWidget())
                        open->close();
                    return;
                }
                QTest::keyClick(sub, Qt::Key_Up);
                QTest::keyClick(sub, Qt::Key_Return);
            });
        });
        Q_EMIT view->customContextMenuRequested(view->visualRect(view->model()->index(0, 0)).center());
        QCOMPARE(f.form.model.downloadJob(address).download.language, QStringLiteral("de"));
        QCOMPARE(f.dialogs.shown.back().defaultText, QStringLiteral("English\nDeutsch")); // the choice offered
        QCOMPARE(f.form.model.downloadList.note(0), QStringLiteral("This video's own choices: sound in Deutsch"));
    }

    // Addresses come in from a text file (Actions, download mode) and, with
    // the switch on, from what is copied anywhere; each once.
    void addressesFromAFileAndTheClipboard()
    {
        Fixture f;
        MainModel &m = f.form.model;
        QAction *import = f.action("importAddresses");
        QVERIFY(!import->isEnabled()); // conversion mode
        m.switchMode(Mode::Download);
        QVERIFY(import->isEnabled());
        QTemporaryDir dir;
        const QString list = dir.filePath("list.txt");
        QVERIFY(writeProgram(list, "# my videos\n\nhttps://www.youtube.com/watch?v=abc\n  http://127.0.0.1:9/clip.mp4  \n"
                                   "www.example.com/no-scheme\nftp://host/file.mp4\nhttps://www.youtube.com/watch?v=abc\n"
                                   "youtu.be/xyz\nexample.com/page\n"));
        f.dialogs.files.push_back(list);
        import->trigger();
        // Plainly web addresses without their scheme are taken as https.
        QStringList rows;
        for (int i = 0; i < m.downloadList.rowCount(); ++i)
            rows << m.downloadList.cell(i, 0);
        QCOMPARE(rows, QStringList({"https://www.youtube.com/watch?v=abc", "http://127.0.0.1:9/clip.mp4",
                                    "https://www.example.com/no-scheme", "https://youtu.be/xyz"}));
        QCOMPARE(f.dialogs.messageTexts(),
                 QStringList({"4 addresses added. These lines are not addresses and were left out:\n6: ftp://host/file.mp4\n"
                              "9: example.com/page"}));
        while (m.downloadList.rowCount() > 2)
            m.downloadList.removeAt(m.downloadList.rowCount() - 1);

        // The clipboard: off by default; on, a video address becomes a row
        // once, with a word in the status line; other text is passed over.
        QClipboard *clipboard = QGuiApplication::clipboard();
        QAction *watch = f.action("watchClipboard");
        QVERIFY(!watch->isChecked());
        clipboard->setText(QStringLiteral("https://vimeo.com/123"));
        QCoreApplication::processEvents();
        QCOMPARE(m.downloadList.rowCount(), 2);
        watch->trigger();
        QVERIFY(Settings().read(Form1::WatchClipboardKey) == QStringLiteral("True"));
        for (const char *copied : {"https://vimeo.com/456", "just words", "https://example.com/an-article.html", " https://vimeo.com/456 ",
                                   "https://someone:secret@vimeo.com/999", "https://someone@vimeo.com/998"}) {
            clipboard->setText(QString::fromLatin1(copied));
            QTRY_VERIFY(clipboard->text() == QString::fromLatin1(copied));
            QCoreApplication::processEvents();
        }
        QCOMPARE(m.downloadList.rowCount(), 3);
        QCOMPARE(m.downloadList.cell(2, 0), QStringLiteral("https://vimeo.com/456"));
        // Only the host is named, and where the address went.
        QCOMPARE(m.runWord(), QStringLiteral("Added to the download list from the clipboard: vimeo.com"));
        // Deleted, copied again: not twice in one run of Vornik.
        m.downloadList.removeAt(2);
        clipboard->setText(QStringLiteral("https://vimeo.com/456"));
        QCoreApplication::processEvents();
        QCOMPARE(m.downloadList.rowCount(), 2);
        watch->trigger();
        clipboard->setText(QStringLiteral("https://vimeo.com/789"));
        QCoreApplication::processEvents();
        QCOMPARE(m.downloadList.rowCount(), 2);
    }

    void closingAsksAndStoresOnlyOnYes()
    {
        Fixture f;
        f.dialogs.answers.push_back(DialogAnswer::No);
        f.window.close();
        QVERIFY(f.window.isVisible());
        QVERIFY(!QFile::exists(f.store.file()));
        // The size and the column a user widened come back with the next window.
        f.window.resize(f.window.width() + 120, f.window.height() + 80);
        auto *list = f.child<JobListView>("ListView1");
        QTRY_COMPARE(f.child<QWidget>("client")->width(), px(9630) + 120);
        list->header()->resizeSection(2, list->header()->sectionSize(2) + 30);
        const QSize left = f.window.size();
        const QList<int> widths = {list->header()->sectionSize(0), list->header()->sectionSize(1),
                                   list->header()->sectionSize(2), list->header()->sectionSize(3)};
        f.dialogs.answers.push_back(DialogAnswer::Yes);
        f.window.close();
        QVERIFY(!f.window.isVisible());
        QSettings stored(QStringLiteral("Vornik"), QStringLiteral("Vornik"));
        QCOMPARE(stored.value("Datainfo/UserYes").toString(), QStringLiteral("True"));
        MainWindow next{f.form};
        next.show();
        QTRY_COMPARE(next.size(), left);
        auto *nextList = next.findChild<JobListView *>(QStringLiteral("ListView1"));
        QTRY_COMPARE(nextList->header()->sectionSize(2), widths.at(2));
        // The others share what is left of the width.
        QVERIFY(qAbs(nextList->header()->length() - nextList->viewport()->width()) <= 2);
        QCOMPARE(nextList->header()->sectionSize(3), widths.at(3));
        next.closeNow();
    }

    void qtDialogFiltersNameTheirPatterns()
    {
        const QStringList filters = QtDialogs::nameFilters(QStringLiteral("All Supported |*.mp3;*.avi|All Files (*.*)|*.*|"));
        QCOMPARE(filters, QStringList({"All Supported (*.mp3 *.avi)", "All Files (*.*) (*.*)"}));
    }

};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
