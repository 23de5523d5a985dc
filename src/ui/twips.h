#pragma once
// Twips (1/1440 inch) to pixels through the screen's logical DPI.

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace twips {

inline int toPixels(int twips, qreal dpi)
{
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

inline QRect rect(int x, int y, int width, int height, qreal dpi)
{
    return QRect(toPixels(x, dpi), toPixels(y, dpi), toPixels(width, dpi), toPixels(height, dpi));
}

inline void place(QWidget *widget, int x, int y, int width, int height)
{
    widget->setGeometry(rect(x, y, width, height, widget->logicalDpiX()));
}

// Moves a top-level window to the middle of the primary screen.
inline void centre(QWidget *window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

} // namespace twips
