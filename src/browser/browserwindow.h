#pragma once
// The browser window "Dedoded Evezozavur": browses the video site and
// collects video pages for the download list. It talks to the main window
// only through the download list, the idle indicator and downloadTrigger.

#include "ui/browserhost.h"
#include "ui/skin.h"

#include <QMainWindow>
#include <QTimer>

class QAction;
class QMenu;
class QWebEngineView;

class BrowserWindow : public QMainWindow
{
    Q_OBJECT
public:
    BrowserWindow(const BrowserContext &context, QWidget *parent = nullptr);

    static constexpr int ClientWidthTwips = 7995;
    static constexpr int ClientHeightTwips = 5670;
    static inline const QString Caption = QStringLiteral("Dedoded Evezozavur");

    // Handlers, public so that tests can drive them.
    void titleTick();
    void addVideo();
    void downloadVideos();
    void pageCompleted(bool ok);

    QWebEngineView *view() const { return m_view; }
    QMenu *actionsMenu() const { return m_menu; }
    QAction *addAction_() const { return m_add; }
    QTimer &titleTimer() { return m_titleTimer; }
    bool skinned = false;

Q_SIGNALS:
    // Every completed page, after the add item has been set for it.
    void pageChecked(bool isVideoPage);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showContextMenu(const QPoint &position);

    BrowserContext m_context;
    QWebEngineView *m_view = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_add = nullptr;
    QTimer m_titleTimer;
    bool m_pageSeen = false;
    SkinObject m_skin;
};
