#include "ui/growinglayout.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QWidget>

GrowingLayout::GrowingLayout(QWidget *client, int columnLeft, int lowerTop)
    : QObject(client), m_client(client), m_design(client->size()), m_columnLeft(columnLeft), m_lowerTop(lowerTop)
{
    for (QWidget *child : client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        m_places.insert(child, child->geometry());
        for (QWidget *inner : child->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            m_places.insert(inner, inner->geometry());
    }
    client->installEventFilter(this);
}

bool GrowingLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_client && event->type() == QEvent::Resize)
        apply(m_client->size());
    return QObject::eventFilter(watched, event);
}

void GrowingLayout::apply(const QSize &size)
{
    const int dx = qMax(0, size.width() - m_design.width());
    const int dy = qMax(0, size.height() - m_design.height());
    for (auto it = m_places.cbegin(); it != m_places.cend(); ++it) {
        QWidget *w = it.key();
        QRect place = it.value();
        if (w->parentWidget() == m_client) {
            if (qobject_cast<QAbstractItemView *>(w)) {
                place.setSize(place.size() + QSize(dx, dy)); // the lists
            } else if (place.left() >= m_columnLeft) {
                place.translate(dx, place.top() >= m_lowerTop ? dy : 0); // the command column
            } else if (place.top() >= m_lowerTop) {
                place.translate(0, dy); // panels and frames below the lists
                if (place.left() > m_design.width() / 4)
                    place.setWidth(place.width() + dx); // the frames beside the panels
            }
        } else {
            // Inside a frame that grows: wide controls grow, those on the
            // right move along.
            const QRect frame = m_places.value(w->parentWidget());
            const bool grows = frame.left() > m_design.width() / 4 && frame.top() >= m_lowerTop
                && frame.left() < m_columnLeft;
            if (grows && place.width() > frame.width() / 2)
                place.setWidth(place.width() + dx);
            else if (grows && place.left() > frame.width() / 2)
                place.translate(dx, 0);
        }
        w->setGeometry(place);
    }
}
