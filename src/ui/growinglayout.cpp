#include "ui/growinglayout.h"

#include <QAbstractButton>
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

int GrowingLayout::frameGrowth(const QRect &designPlace, int dx) const
{
    if (designPlace.top() < m_lowerTop || designPlace.left() >= m_columnLeft)
        return 0;
    // The panel on the left takes a third of the new width, the frames
    // beside it the rest.
    return designPlace.left() <= m_design.width() / 4 ? dx / 3 : dx - dx / 3;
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
                // Panels and frames below the lists move down and share the new width.
                place.translate(place.left() <= m_design.width() / 4 ? 0 : dx / 3, dy);
                place.setWidth(place.width() + frameGrowth(place.translated(0, -dy), dx));
            }
        } else {
            // Inside a frame that grows: fields reaching its right edge
            // grow, buttons and what starts in its right half move along.
            const QRect frame = m_places.value(w->parentWidget());
            const int grown = frameGrowth(frame, dx);
            const bool button = qobject_cast<QAbstractButton *>(w) != nullptr;
            if (!button && place.right() >= frame.width() * 17 / 20)
                place.setWidth(place.width() + grown);
            else if (place.left() > frame.width() / 2)
                place.translate(grown, 0);
        }
        w->setGeometry(place);
    }
}
