#pragma once
// The main window's controls keep their places at the design size and grow
// with the window beyond it: the lists take the new width and height, the
// command column moves right, the panels and frames below the lists move
// down and grow: the panel by a third of the new width, the frames beside
// it by the rest.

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
    // How much wider the frame with this design place grows for `dx` more width.
    int frameGrowth(const QRect &designPlace, int dx) const;

    QWidget *m_client;
    QSize m_design;
    int m_columnLeft;
    int m_lowerTop;
    QHash<QWidget *, QRect> m_places; // design places, client's children and theirs
};
