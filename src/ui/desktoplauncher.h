#pragma once
// Opens addresses, folders and files with the desktop's associated program.

#include "shell/needed.h"

class DesktopLauncher : public Launcher
{
public:
    bool openUrl(const QUrl &url) override;
    void beep() override;
};
