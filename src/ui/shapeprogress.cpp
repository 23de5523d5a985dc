/*
 * Keeps the bar's geometry in twips and turns it into pixels when it resizes the widget or paints.
 * setValue works out the fill's width from the frame's width, which LayoutShapes takes from the
 * control's size, so size and bounds come before the value. paintEvent draws the fill alone; the
 * frame only measures.
 */
#include "ui/shapeprogress.h"

#include "shell/dialogs.h"
#include "shell/mainmodel.h"

#include <QPainter>
#include <cmath>
#include <limits>

ShapeProgress::ShapeProgress(Dialogs &dialogs, QWidget *parent) : QWidget(parent), m_dialogs(dialogs)
{
    resizeTwips(5550, 390);
    // Maximum starts at 0, equal to Minimum, so setValue would throw if it came first.
    setMaximum(100);
    setValue(75);
}

int ShapeProgress::px(int twips) const
{
    // An inch has 1440 twips: at 96 dpi, 390 twips make 26 pixels.
    return static_cast<int>(std::lround(twips * logicalDpiX() / 1440.0));
}

void ShapeProgress::setValue(qint32 ProgressCompleted)
{
    qint32 v = ProgressCompleted;
    if (v <= m_minimum)
        v = m_minimum;
    if (v >= m_maximum)
        v = m_maximum;
    if (m_maximum == m_minimum)
        throw std::domain_error("Division by zero");
    // With bounds 0 to 100 and a frame of 5535, the value 75 gives 4151.25, rounded to 4151 twips.
    // That width, not a percentage, is the signal's second argument.
    const double width = std::nearbyint(double(v - m_minimum) / double(m_maximum - m_minimum) * m_frame.width());
    if (width > std::numeric_limits<qint16>::max() || width < std::numeric_limits<qint16>::min())
        throw std::overflow_error("Overflow");
    const auto fillWidth = static_cast<qint16>(width);
    m_fill.setWidth(fillWidth);
    m_value = v;
    update();
    Q_EMIT ProgressChanged(v, fillWidth);
}

void ShapeProgress::setColor(quint32 color)
{
    m_color = color;
    // The colour value holds red in the low byte, as the system keeps it.
    m_fillColor = QColor(color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff);
    update();
}

void ShapeProgress::setShape(qint16 val)
{
    if (val == 0)
        m_rounded = false;
    else if (val == 4)
        m_rounded = true;
    m_shape = val;
    update();
    Q_EMIT ShapeChanged(val);
}

void ShapeProgress::setMaximum(qint16 iMax)
{
    if (iMax < m_minimum) {
        m_dialogs.inform(QStringLiteral("Max<Min"), MainModel::Title);
        return;
    }
    m_maximum = iMax;
}

void ShapeProgress::setMinimum(qint16 iMin)
{
    if (iMin > m_maximum) {
        m_dialogs.inform(QStringLiteral("Min>Max"), MainModel::Title);
        return;
    }
    m_minimum = iMin;
}

void ShapeProgress::resizeTwips(int width, int height)
{
    m_size = QSize(qMax(width, 500), qMax(height, 100));
    LayoutShapes();
    // Keeps resizeEvent from working the size out again from rounded pixels: at 120 dpi, 5550
    // twips become 463 pixels, which would come back as 5556.
    m_resizing = true;
    resize(px(m_size.width()), px(m_size.height()));
    m_resizing = false;
}

void ShapeProgress::LayoutShapes()
{
    m_frame.setHeight(m_size.height() - 15);
    m_fill.setHeight(m_frame.height() - 50);
    m_frame.setWidth(m_size.width() - 15);
    update();
}

void ShapeProgress::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_resizing)
        return;
    const double dpi = logicalDpiX();
    resizeTwips(static_cast<int>(std::lround(width() * 1440.0 / dpi)), static_cast<int>(std::lround(height() * 1440.0 / dpi)));
}

void ShapeProgress::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF fill(px(30), px(0), px(m_fill.width()), px(m_fill.height()));
    p.setPen(Qt::NoPen);
    p.setBrush(m_fillColor);
    if (m_rounded)
        p.drawRoundedRect(fill, px(60), px(60));
    else
        p.drawRect(fill);
}
