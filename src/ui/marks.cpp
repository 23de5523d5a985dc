#include "ui/marks.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace marks {

namespace {

// Each mark has its own shape as well as its own colour: a dot for a row
// that waits, a tick for one that is done, a cross for one that failed, a
// grey ring for one passed over (downloaded before).
// Drawn for each device pixel ratio, so it stays sharp on a scaled screen;
// on a dark list the colours are lighter.
QPixmap draw(RowMark mark, qreal ratio, bool dark)
{
    const int side = qRound(13 * ratio);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(ratio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor red = dark ? QColor(255, 96, 96) : QColor(200, 0, 0);
    const QColor blue = dark ? QColor(110, 170, 255) : QColor(0, 70, 220);
    switch (mark) {
    case RowMark::Failed:
        p.setPen(QPen(red, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 3), QPointF(10, 10));
        p.drawLine(QPointF(10, 3), QPointF(3, 10));
        break;
    case RowMark::Done: {
        p.setPen(QPen(blue, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(2.5, 7);
        tick.lineTo(5.5, 10);
        tick.lineTo(10.5, 3);
        p.drawPath(tick);
        break;
    }
    case RowMark::Waiting:
        p.setPen(Qt::NoPen);
        p.setBrush(red);
        p.drawEllipse(QRectF(2.5, 2.5, 8, 8));
        break;
    case RowMark::Skipped:
        p.setPen(QPen(dark ? QColor(170, 170, 170) : QColor(120, 120, 120), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(3, 3, 7, 7));
        break;
    }
    return pixmap;
}

QIcon build(RowMark mark, bool dark)
{
    QIcon icon;
    for (qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0})
        icon.addPixmap(draw(mark, ratio, dark));
    return icon;
}

} // namespace

QIcon icon(RowMark mark, bool dark)
{
    static const QIcon light[4] = {build(RowMark::Done, false), build(RowMark::Waiting, false), build(RowMark::Failed, false),
                                   build(RowMark::Skipped, false)};
    static const QIcon shaded[4] = {build(RowMark::Done, true), build(RowMark::Waiting, true), build(RowMark::Failed, true),
                                    build(RowMark::Skipped, true)};
    const int at = static_cast<int>(mark) - 1;
    return dark ? shaded[at] : light[at];
}

QString text(RowMark mark)
{
    switch (mark) {
    case RowMark::Done: return QCoreApplication::translate("marks", "Done");
    case RowMark::Failed: return QCoreApplication::translate("marks", "Failed");
    case RowMark::Skipped: return QCoreApplication::translate("marks", "Skipped");
    case RowMark::Waiting: break;
    }
    return QCoreApplication::translate("marks", "Waiting");
}

} // namespace marks
