// vornik-regsvr [/s] FILE: registers a component of the component folder the way
// the system's registration tool would, and says how it went.

#include "shell/folders.h"
#include "signing/verifiedlibrary.h"
#include "skin/skinapi.h"
#include "ui/qtdialogs.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QtDialogs dialogs;
    // The result shows while Vornik's main window opens: in front of it.
    dialogs.setStayInFront(true);
    // "/s", as the system's tool takes it: nothing is said when all went
    // well (a failure is still said).
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool silent = arguments.removeAll(QStringLiteral("/s")) > 0;
    const QString name = arguments.value(0);
    if (name.isEmpty()) {
        dialogs.inform(QStringLiteral("Usage: vornik-regsvr [/s] FILE"), QStringLiteral("RegSvr"));
        return 2;
    }
    const QString path = QDir::isAbsolutePath(name) ? name : QDir(folders::componentFolder()).filePath(name);
    // Only a component signed as the component is loaded at all.
    QString why;
    const auto library = signing::loadVerifiedLibrary(path, signing::Role::Component, &why);
    if (!library) {
        dialogs.message(QStringLiteral("LoadLibrary(\"%1\") failed: %2").arg(name, why), QStringLiteral("RegSvr"),
                        DialogButtons::Ok, DialogIcon::Critical);
        return 3;
    }
    auto version = reinterpret_cast<VornikSkinInterfaceFn>(library->resolve("vornik_skin_interface"));
    const bool complete = version && version() == VORNIK_SKIN_INTERFACE && library->resolve("vornik_skin_create")
        && library->resolve("vornik_skin_destroy") && library->resolve("vornik_skin_detach")
        && library->resolve("vornik_skin_load") && library->resolve("vornik_skin_apply");
    if (!complete) {
        dialogs.message(QStringLiteral("%1 was loaded, but its entry points were not found.").arg(name),
                        QStringLiteral("RegSvr"), DialogButtons::Ok, DialogIcon::Critical);
        return 4;
    }
    if (!silent)
        dialogs.inform(QStringLiteral("Registering %1 succeeded.").arg(name), QStringLiteral("RegSvr"));
    return 0;
}
