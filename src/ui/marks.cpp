#include "ui/marks.h"

#include <QPainter>
#include <QPixmap>

namespace marks {

namespace {
QPixmap draw(RowMark mark)
{
    QPixmap pixmap(13, 13);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (mark == RowMark::Failed) {
        p.setPen(QPen(QColor(200, 0, 0), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 3), QPointF(10, 10));
        p.drawLine(QPointF(10, 3), QPointF(3, 10));
    } else {
        const QColor colour = mark == RowMark::Done ? QColor(0, 70, 220) : QColor(220, 0, 0);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QRectF(2.5, 2.5, 8, 8));
    }
    return pixmap;
}
} // namespace

QIcon icon(RowMark mark)
{
    static const QIcon done(draw(RowMark::Done));
    static const QIcon waiting(draw(RowMark::Waiting));
    static const QIcon failed(draw(RowMark::Failed));
    switch (mark) {
    case RowMark::Done: return done;
    case RowMark::Failed: return failed;
    case RowMark::Waiting: break;
    }
    return waiting;
}

QString text(RowMark mark)
{
    switch (mark) {
    case RowMark::Done: return QStringLiteral("Done");
    case RowMark::Failed: return QStringLiteral("Failed");
    case RowMark::Waiting: break;
    }
    return QStringLiteral("Waiting");
}

} // namespace marks
