#pragma once
// What the browser window gets from the main window, and how the main
// window opens it: the window lives in a module of its own
// ("vornik_browser"), loaded from the program folder when first needed.

#include <functional>

class Dialogs;
class MainModel;
class QWidget;

struct BrowserContext
{
    MainModel *model = nullptr;
    Dialogs *dialogs = nullptr;
    std::function<bool()> isIdle;
    // Whether pages of today's web can be read (a yt-dlp is available):
    // their pages with a video may then be added too.
    std::function<bool()> canReadTodaysPages;
};

// Creates a browser window (not shown); null when the module is missing.
QWidget *createBrowserWindow(const BrowserContext &context, QWidget *parent);
