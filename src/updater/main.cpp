// Updater: replaces the Vornik program with the version the product site
// publishes, then starts it.

#include "shell/folders.h"
#include "ui/qtdialogs.h"
#include "updater/updaterwindow.h"

#include "ui/translations.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    translations::install(app);
    QApplication::setApplicationName(QStringLiteral("Vornik"));
    QtDialogs dialogs;
    UpdaterWindow window(dialogs);
    dialogs.setOwner(&window);
    // The opening runs before the window is shown.
    window.open();
    if (folders::startedMinimized())
        window.showMinimized();
    else
        window.show();
    return QApplication::exec();
}
