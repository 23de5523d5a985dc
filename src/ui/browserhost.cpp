/*
 * Loads the browser module on first use, keeps its entry function for later calls and passes the
 * context on.
 */
#include "ui/browserhost.h"

#include "shell/folders.h"

#include <QDir>
#include <QLibrary>

QWidget *createBrowserWindow(const BrowserContext &context, QWidget *parent)
{
    using Open = QWidget *(*)(const BrowserContext *, QWidget *);
    static Open open = nullptr;
    // After a failure the pointer stays null, so the next call tries again.
    if (!open) {
        static QLibrary module(QDir(folders::programFolder()).filePath(QStringLiteral("vornik_browser")));
        if (!module.load())
            return nullptr;
        open = reinterpret_cast<Open>(module.resolve("vornik_browser_open"));
        if (!open)
            return nullptr;
    }
    return open(&context, parent);
}
