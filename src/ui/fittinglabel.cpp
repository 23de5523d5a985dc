#include "ui/fittinglabel.h"
#include "ui/plaintext.h"

#include <QEvent>
#include <QFontMetrics>

FittingLabel::FittingLabel(QWidget *parent) : QLabel(parent)
{
    // Titles and names from outside are shown as they are, never as markup.
    setTextFormat(Qt::PlainText);
}

void FittingLabel::setFullText(const QString &text)
{
    m_full = text;
    fit();
}

void FittingLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fit();
}

void FittingLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A new style or screen brings a new base font.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fit();
}

void FittingLabel::fit()
{
    if (m_fitting)
        return;
    m_fitting = true;
    const int room = contentsRect().width();
    QFont font = parentWidget() ? parentWidget()->font() : QFont();
    const qreal base = font.pointSizeF();
    bool fits = QFontMetrics(font).horizontalAdvance(m_full) <= room;
    // Up to two points smaller, half a point at a time.
    for (qreal size = base - 0.5; !fits && base > 0 && size >= base - 2.0; size -= 0.5) {
        font.setPointSizeF(size);
        fits = QFontMetrics(font).horizontalAdvance(m_full) <= room;
    }
    if (!fits && base > 0)
        font.setPointSizeF(base);
    setFont(font);
    setText(fits ? m_full : QFontMetrics(font).elidedText(m_full, Qt::ElideRight, room));
    setToolTip(fits ? QString() : ui::plainTip(m_full));
    m_fitting = false;
}
