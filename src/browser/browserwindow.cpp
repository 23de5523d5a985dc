/*
 * Shows the video site in a web view whose context menu puts the current page on the download list
 * or asks for the download to start. After each load the page's markup is read back asynchronously
 * and decides whether the add action is enabled. The window works on the main window's model
 * through its BrowserContext: it appends rows, sets the download trigger, and polls the row count
 * for its title. Adding and downloading both require the context to be idle.
 */
#include "browser/browserwindow.h"

#include "shell/dialogs.h"
#include "shell/guarded.h"
#include "shell/listops.h"
#include "shell/mainmodel.h"
#include "shell/sites.h"
#include "ui/aboutwindow.h"
#include "ui/twips.h"

#include <QGuiApplication>
#include <QMenu>
#include <QResizeEvent>
#include <QScreen>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {
// Only marked for translation here; tr(WaitMessage) looks it up at run time, so the context named
// here must stay the class name.
const char *const WaitMessage = QT_TRANSLATE_NOOP("BrowserWindow", "Please wait until finished downloading videos");
} // namespace

BrowserWindow::BrowserWindow(const BrowserContext &context, QWidget *parent)
    : QMainWindow(parent), m_context(context)
{
    setObjectName(QStringLiteral("Form2"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Caption);
    setWindowIcon(programIcon());
    const qreal dpi = logicalDpiX();
    // A twip is 1/1440 inch: at 96 dpi, 7995 by 5670 twips make 533 by 378 pixels. The size comes
    // before the centring, which depends on it.
    resize(twips::toPixels(ClientWidthTwips, dpi), twips::toPixels(ClientHeightTwips, dpi));
    twips::centre(this);

    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("WebBrowser1"));
    // Without this policy the view would not emit customContextMenuRequested, and
    // showContextMenu() would not be called.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    setCentralWidget(m_view);
    connect(m_view, &QWebEngineView::customContextMenuRequested, this, &BrowserWindow::showContextMenu);
    connect(m_view, &QWebEngineView::loadFinished, this, &BrowserWindow::pageCompleted);

    m_menu = new QMenu(tr("Actions"), this);
    m_menu->setObjectName(QStringLiteral("mnuActions"));
    m_add = m_menu->addAction(tr("Add Video to Download List"), this, &BrowserWindow::addVideo);
    m_add->setObjectName(QStringLiteral("mnuAddVideo"));
    m_menu->addAction(tr("Download Videos"), this, &BrowserWindow::downloadVideos)
        ->setObjectName(QStringLiteral("mnuDownloadVideos"));
    m_menu->addSeparator();
    m_menu->addAction(tr("Copy"), this, [this] { m_view->page()->triggerAction(QWebEnginePage::Copy); });
    m_menu->addAction(tr("Paste"), this, [this] { m_view->page()->triggerAction(QWebEnginePage::Paste); });
    m_menu->addSeparator();
    m_menu->addAction(tr("Go Forward"), this, [this] { m_view->forward(); });
    m_menu->addAction(tr("Go Back"), this, [this] { m_view->back(); });
    m_menu->addAction(tr("Refresh"), this, [this] { m_view->reload(); });

    // The title is polled twenty times a second, so rows added or removed by other windows show up
    // in it without a signal.
    m_titleTimer.setInterval(50);
    connect(&m_titleTimer, &QTimer::timeout, this, &BrowserWindow::titleTick);

    // The load: the home page, then the skin.
    guarded([this] { m_view->setUrl(QUrl(sites::videoSite())); });
    guarded([this] { skinned = ApplyWindowSkin(this, m_skin, SkinFailure::StepByStep, false); });
    m_titleTimer.start();
}

void BrowserWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The view fills the client area (the central widget does that).
}

void BrowserWindow::titleTick()
{
    guarded([this] {
        setWindowTitle(Caption + QStringLiteral(" - Added Videos (") + QString::number(m_context.model->downloadList.rowCount())
                       + QStringLiteral(")"));
    });
}

void BrowserWindow::pageCompleted(bool ok)
{
    // A failed load counts as completed too: the window's own menu takes over, and whatever the
    // view then holds is examined.
    Q_UNUSED(ok);
    m_pageSeen = true;
    // The item follows the last completed page: enabled on the site's video
    // pages, which carry "More From: ", and, where yt-dlp can read today's
    // pages, on pages that show a video element.
    QPointer<BrowserWindow> self(this);
    m_view->page()->runJavaScript(QStringLiteral("document.body ? document.body.outerHTML : null"),
                                  [self](const QVariant &markup) {
                                      // The answer comes later, and the window deletes itself on
                                      // close; the QPointer is null by then and the result is
                                      // dropped.
                                      if (!self)
                                          return;
                                      // A page without a body yields null, which becomes an empty
                                      // text here, so neither test matches and the action is
                                      // disabled.
                                      const QString text = markup.typeId() == QMetaType::QString ? markup.toString() : QString();
                                      const bool video = text.contains(QStringLiteral("More From: "))
                                          || (text.contains(QStringLiteral("<video"), Qt::CaseInsensitive)
                                              && self->m_context.canReadTodaysPages
                                              && self->m_context.canReadTodaysPages());
                                      self->m_add->setEnabled(video);
                                      Q_EMIT self->pageChecked(video);
                                  });
}

void BrowserWindow::showContextMenu(const QPoint &position)
{
    if (!m_pageSeen) {
        // Before the first page has completed the view's own menu shows.
        QMenu *own = m_view->createStandardContextMenu();
        // Each call creates a new menu that is the caller's to delete. popup() returns at once, so
        // the deletion is left to the menu's closing.
        own->setAttribute(Qt::WA_DeleteOnClose);
        own->popup(m_view->mapToGlobal(position));
        return;
    }
    m_menu->popup(m_view->mapToGlobal(position));
}

void BrowserWindow::addVideo()
{
    if (!m_context.isIdle()) {
        m_context.dialogs->inform(tr(WaitMessage), MainModel::Title);
        return;
    }
    guarded([this] { listops::AppendDownloadRow(*m_context.model, m_view->url().toString()); });
}

void BrowserWindow::downloadVideos()
{
    if (!m_context.isIdle()) {
        m_context.dialogs->inform(tr(WaitMessage), MainModel::Title);
        return;
    }
    // No download is started here; the window only sets the trigger in the shared model.
    m_context.model->setDownloadTrigger(QStringLiteral("1"));
}

// C linkage keeps the exported name unmangled, so it can be looked up by name. The window copies
// the context, but the model and the dialogs it points to must outlive the window.
extern "C" Q_DECL_EXPORT QWidget *vornik_browser_open(const BrowserContext *context, QWidget *parent)
{
    return new BrowserWindow(*context, parent);
}
