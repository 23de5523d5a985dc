#pragma once
// ShapeProgress: a small progress bar drawn with two shapes, a frame that
// gives the track's size and an orange fill whose width shows the value.
// Sizes are kept in twips, as the control was designed.

#include <QColor>
#include <QWidget>

#include <stdexcept>

class Dialogs;

class ShapeProgress : public QWidget
{
    Q_OBJECT
public:
    explicit ShapeProgress(Dialogs &dialogs, QWidget *parent = nullptr);

    qint32 Value() const { return m_value; }
    // Clamps to Minimum..Maximum, sets the fill and raises ProgressChanged.
    // Throws std::domain_error when Maximum equals Minimum and
    // std::overflow_error when the fill width leaves the 16-bit range;
    // nothing changes then.
    void setValue(qint32 ProgressCompleted);

    quint32 Color() const { return m_color; }
    void setColor(quint32 color);

    qint16 Shape() const { return m_shape; }
    // 0: rectangles, 4: rounded rectangles, anything else keeps the drawing.
    void setShape(qint16 val);

    qint16 Maximum() const { return m_maximum; }
    void setMaximum(qint16 iMax);
    qint16 Minimum() const { return m_minimum; }
    void setMinimum(qint16 iMin);

    // The shapes, in twips: the frame's size and the fill's size.
    QSize frameTwips() const { return m_frame; }
    QSize fillTwips() const { return m_fill; }
    bool rounded() const { return m_rounded; }
    QColor fillColor() const { return m_fillColor; }

    // The control's size in twips; small sizes are raised (500 by 100).
    void resizeTwips(int width, int height);
    QSize sizeTwips() const { return m_size; }

Q_SIGNALS:
    void ProgressChanged(qint32 Progress, qint16 TotalPercent);
    void ShapeChanged(qint16 Shape);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void LayoutShapes();
    int px(int twips) const;

    Dialogs &m_dialogs;
    qint32 m_value = 0;
    quint32 m_color = 0;
    qint16 m_shape = 0;
    qint16 m_maximum = 0;
    qint16 m_minimum = 0;
    QSize m_size{5550, 390};
    QSize m_frame{5535, 375};
    QSize m_fill{5295, 330};
    bool m_rounded = false;
    QColor m_fillColor{255, 128, 0};
    bool m_resizing = false;
};
