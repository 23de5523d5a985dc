#include "ui/desktoplauncher.h"

#include <QApplication>
#include <QDesktopServices>

bool DesktopLauncher::openUrl(const QUrl &url)
{
    // The desktop service starts the opener with the address as one
    // argument; no shell sees it.
    return url.isValid() && QDesktopServices::openUrl(url);
}

void DesktopLauncher::beep()
{
    QApplication::beep();
}
