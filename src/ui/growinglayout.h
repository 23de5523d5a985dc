#pragma once
// The main window's controls keep their places at the design size and grow
// with the window beyond it: the lists take the new width and height, the
// command column moves right, the panels and frames below the lists move
// down, and the frames beside the panels take the new width.

#include <QHash>
#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

class GrowingLayout : public QObject
{
    Q_OBJECT
public:
    // Takes the places the controls of `client` have now as the design;
    // `columnLeft` and `lowerTop` (pixels) mark the command column and the
    // lower part of the window.
    GrowingLayout(QWidget *client, int columnLeft, int lowerTop);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply(const QSize &size);

    QWidget *m_client;
    QSize m_design;
    int m_columnLeft;
    int m_lowerTop;
    QHash<QWidget *, QRect> m_places; // design places, client's children and theirs
};
