// Vornik: downloads videos and converts media files.

#include "app/form1.h"
#include "ui/desktoplauncher.h"
#include "ui/mainwindow.h"
#include "ui/qtdialogs.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The browser window's web engine, loaded later, shares GL contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vornik"));
    QApplication::setApplicationVersion(QStringLiteral("%1.0.0").arg(VORNIK_VERSION_MAJOR));

    QtDialogs dialogs;
    DesktopLauncher launcher;
    Form1 form(dialogs, launcher);
    MainWindow window(form);
    dialogs.setOwner(&window);
    form.hooks.applySkin = [&window] { return window.applySkin(); };

    if (!form.startUp())
        return 0;
    window.show();

    // VORNIK_SMOKE=1: report what the window shows once it is up, then end
    // without the exit question and without storing anything (CI smoke run).
    if (qEnvironmentVariableIsSet("VORNIK_SMOKE")) {
        QTimer::singleShot(200, &window, [&] {
            std::fprintf(stdout, "window: %s visible=%d size=%dx%d status=%s format=%s folder=%s\n",
                         qPrintable(window.windowTitle()), window.isVisible() ? 1 : 0, window.width(),
                         window.height(), qPrintable(form.model.text(PanelField::StatusText)),
                         qPrintable(form.model.chooserText()), qPrintable(form.model.convertOutputFolder()));
            std::fflush(stdout);
            window.closeNow();
        });
    }
    return QApplication::exec();
}
