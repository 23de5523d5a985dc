// Skins and the About window on the offscreen platform: with the component,
// the SKN folder and the skin file in place the windows are dressed; without
// any of them, or with a malformed file, they keep the plain look, say
// nothing and still work.

#include "app/form1.h"
#include "shell/dialogs.h"
#include "shell/folders.h"
#include "support/testsupport.h"
#include "ui/aboutwindow.h"
#include "ui/mainwindow.h"
#include "ui/skin.h"
#include "ui/theme.h"

#include <QDialog>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>

class TestSkin : public QObject
{
    Q_OBJECT

    QTemporaryDir m_program; // a program folder of the test's own

    // Creates the folder first, since init() removes it before each test. The file is closed on
    // return, so the text is on disk before a window reads it.
    void writeSkin(const QByteArray &text)
    {
        QDir().mkpath(m_program.filePath("SKN"));
        QFile f(m_program.filePath("SKN/SoftCrystal.skn"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // Empty when the file cannot be read; a test that expects a dressed window then fails at
    // applySkin().
    static QByteArray shippedSkin()
    {
        QFile f(binFolder() + QStringLiteral("/SKN/SoftCrystal.skn"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The main window with its skin as start-up applies it.
    struct Fixture
    {
        PrivateSettings store;
        ScriptedDialogs dialogs;
        RecordingLauncher launcher;
        Form1 form{dialogs, launcher};
        MainWindow window{form};
        // The form reaches the window's skin through this hook. The lambda holds the Fixture's
        // address, so a Fixture must stay where it was built.
        Fixture() { form.hooks.applySkin = [this] { return window.applySkin(); }; }
    };

private Q_SLOTS:
    // Runs before each test and each data row, and so undoes what the row before left: the SKN
    // folder, and the component folder that the "component" row points elsewhere.
    void init()
    {
        QDir(m_program.filePath("SKN")).removeRecursively();
        folders::overrideProgramFolder(m_program.path());
        qputenv("VORNIK_COMPONENT_DIR", binFolder().toUtf8());
    }

    void theShippedSkinDressesTheMainWindow()
    {
        writeSkin(shippedSkin());
        Fixture f;
        ScriptedDialogs &dialogs = f.dialogs;
        MainWindow &window = f.window;
        // Succeeding takes the skin file just written as well as the component folder that init()
        // has set.
        QVERIFY(window.applySkin());
        QVERIFY(window.styleSheet().contains(QStringLiteral("QPushButton")));
        // Applied again, the window is first freed from the earlier skin.
        QVERIFY(window.applySkin());
        QVERIFY(dialogs.shown.empty());
    }

    // The "folder" row has no branch in the test, because init() has already removed the folder.
    void plainLookWithoutAMessage_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("no SKN folder") << "folder";
        QTest::newRow("no skin file") << "file";
        QTest::newRow("no component") << "component";
        QTest::newRow("malformed skin") << "malformed";
        QTest::newRow("skin without its colours") << "incomplete";
    }
    void plainLookWithoutAMessage()
    {
        QFETCH(QString, what);
        if (what == QLatin1String("file")) {
            QDir().mkpath(m_program.filePath("SKN"));
        } else if (what == QLatin1String("component")) {
            writeSkin(shippedSkin());
            // Gone again at the end of this branch, so the variable then names a folder that no
            // longer exists, and no component is found there.
            QTemporaryDir empty;
            qputenv("VORNIK_COMPONENT_DIR", empty.path().toUtf8());
        } else if (what == QLatin1String("malformed")) {
            // The button rule is valid by itself; the style sheet must still stay empty, because
            // the text does not begin as a skin file does.
            writeSkin("<html>not a skin</html>\n\nQPushButton { color: red; }");
        } else if (what == QLatin1String("incomplete")) {
            // This one has the heading and a name but no colours, so it gets further than the
            // malformed text and must be turned down as a whole.
            writeSkin("VORNIK-SKIN 1\nName: Broken\n\nQPushButton { color: red; }");
        }
        Fixture f;
        ScriptedDialogs &dialogs = f.dialogs;
        Form1 &form = f.form;
        MainWindow &window = f.window;
        QVERIFY(form.startUp());
        window.show();
        // Start-up has already gone through without the skin; asking again directly shows that the
        // answer is a plain false, with no message.
        QVERIFY(!window.applySkin());
        QCOMPARE(window.styleSheet(), QString());
        QVERIFY(dialogs.shown.empty());
        // The window still works.
        dialogs.files.push_back(QStringLiteral("/m/a.mp3"));
        // The click takes the file name queued above as the dialog's answer, and one new row shows
        // that the button is still connected.
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton);
        QCOMPARE(form.model.conversionList.rowCount(), 1);

        // Built by itself, without the main window, so it has to find out on its own that there is
        // no skin.
        AboutWindow about;
        QVERIFY(!about.skinned);
        QCOMPARE(about.styleSheet(), QString());
        QCOMPARE(about.versionLabel->text(), QStringLiteral("Version 9.0.0"));
    }

    void aboutWindowLoadsAfreshOnlyAfterClosing()
    {
        writeSkin(shippedSkin());
        PrivateSettings store;
        ScriptedDialogs dialogs;
        RecordingLauncher launcher;
        Form1 form(dialogs, launcher);
        MainWindow window(form);
        window.showAbout();
        // A guarded pointer: it turns null when the window is deleted, which is how the test sees
        // the unloading below.
        QPointer<QWidget> first = window.aboutWindow();
        QVERIFY(first && first->isVisible());
        auto *about = qobject_cast<AboutWindow *>(first.data());
        QCOMPARE(about->windowTitle(), QStringLiteral("Vornik"));
        QCOMPARE(about->titleLabel->text(), QStringLiteral("Vornik"));
        QCOMPARE(about->versionLabel->text(), QStringLiteral("Version 9.0.0"));
        QVERIFY(!about->descriptionLabel->text().isEmpty());
        QVERIFY(!about->creditLabel->text().isEmpty());
        QVERIFY(about->skinned);
        const qreal dpi = about->logicalDpiX();
        // Twips again, 1440 to the inch: at 96 dpi the window is 293 by 88 pixels and the credit
        // line begins at 16, 64.
        QCOMPARE(about->size(), QSize(qRound(4395 * dpi / 1440), qRound(1320 * dpi / 1440)));
        QCOMPARE(about->findChild<QLabel *>(QStringLiteral("credit"))->geometry().topLeft(),
                 QPoint(qRound(240 * dpi / 1440), qRound(960 * dpi / 1440)));

        window.showAbout(); // still open: the same window
        QCOMPARE(window.aboutWindow(), first.data());
        first->close();
        // The deletion may wait for the event loop, so it is polled.
        QTRY_VERIFY(first.isNull()); // closing unloads it
        window.showAbout();
        // The address is not compared with the earlier one, since a new window may be given the
        // same memory.
        QVERIFY(window.aboutWindow() != nullptr);
        QVERIFY(window.aboutWindow()->isVisible());
    }

    // Under a dark desktop palette a window whose ground alone the skin
    // paints (the About window) keeps its text readable on it: the text is
    // the skin's too.
    void aDarkDesktopKeepsTheSkinnedTextReadable()
    {
        writeSkin(shippedSkin());
        const QPalette before = QApplication::palette();
        QPalette dark(QColor(32, 32, 32), QColor(32, 32, 32));
        dark.setColor(QPalette::WindowText, QColor(240, 240, 240));
        dark.setColor(QPalette::Text, QColor(240, 240, 240));
        dark.setColor(QPalette::ButtonText, QColor(240, 240, 240));
        QApplication::setPalette(dark);
        const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
        // The main window left plain: the About window's own skin alone.
        Fixture f;
        f.window.showAbout();
        auto *about = qobject_cast<AboutWindow *>(f.window.aboutWindow());
        QVERIFY(about && about->skinned);
        for (QWidget *label : {static_cast<QWidget *>(about->titleLabel), static_cast<QWidget *>(about->creditLabel)}) {
            const double ratio = theme::contrast(label->palette().color(QPalette::WindowText), about->palette().color(QPalette::Window));
            QVERIFY2(ratio >= theme::Readable, qPrintable(QString::number(ratio)));
        }
    }

    // The look chosen in Preferences: as the desktop (no skin on a dark
    // one), light (the skin whatever the desktop), dark (Vornik's dark
    // colours, readable), no skin; chosen on the page Look, it applies at
    // once.
    void theLookIsChosenInPreferences()
    {
        writeSkin(shippedSkin());
        const QPalette before = QApplication::palette();
        const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
        Fixture f;
        MainWindow &window = f.window;
        const auto skinned = [&window] { return window.styleSheet().contains(QStringLiteral("QPushButton")); };
        const auto readable = [&window] {
            const QPalette p = window.palette();
            return theme::contrast(p.color(QPalette::WindowText), p.color(QPalette::Window)) >= theme::Readable
                && theme::contrast(p.color(QPalette::Text), p.color(QPalette::Base)) >= theme::Readable
                && theme::contrast(p.color(QPalette::ButtonText), p.color(QPalette::Button)) >= theme::Readable;
        };
        QVERIFY(window.applySkin() && skinned()); // a light desktop, as the desktop: the skin
        QApplication::setPalette(theme::darkPalette());
        QVERIFY(!window.applySkin() && !skinned()); // a dark desktop: its own colours
        QVERIFY(theme::storeLook(theme::Look::Light));
        QVERIFY(window.applySkin() && skinned());
        window.showPreferences();
        auto *look = window.preferencesWindow()->findChild<QComboBox *>(QStringLiteral("look"));
        QVERIFY(look);
        QCOMPARE(look->currentData().toInt(), int(theme::Look::Light));
        QApplication::setPalette(before);
        look->setCurrentIndex(look->findData(int(theme::Look::Dark)));
        QCOMPARE(theme::storedLook(), theme::Look::Dark);
        QVERIFY(!skinned());
        QVERIFY(theme::isDark(window.palette().color(QPalette::Window)));
        QVERIFY(readable());
        // Every other window and question is dark too.
        QDialog other;
        QVERIFY(theme::isDark(other.palette().color(QPalette::Window)));
        QVERIFY(theme::isDark(window.preferencesWindow()->palette().color(QPalette::Window)));
        look->setCurrentIndex(look->findData(int(theme::Look::Plain)));
        QVERIFY(!skinned() && !theme::isDark(window.palette().color(QPalette::Window)));
        QVERIFY(!theme::isDark(QDialog().palette().color(QPalette::Window)));
    }

    void cleanupTestCase() { folders::overrideProgramFolder({}); }
};

QTEST_MAIN(TestSkin)
#include "tst_skin.moc"
