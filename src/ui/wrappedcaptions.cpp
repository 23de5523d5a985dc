#include "ui/wrappedcaptions.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>

#include <functional>

namespace {
// The caption of a check box, wrapped where it is long; a click on it
// ticks the box, as a click on the box's own caption would.
class ClickLabel : public QLabel
{
public:
    ClickLabel(const QString &text, QWidget *parent, std::function<void()> clicked)
        : QLabel(text, parent), m_clicked(std::move(clicked))
    {
        setTextFormat(Qt::PlainText);
    }

    // Wrapped at the width the page gives it; it asks for no more than a
    // column's worth.
    QSize sizeHint() const override
    {
        const QSize natural = QLabel::sizeHint();
        const int width = qMin(natural.width(), 300);
        return {width, heightForWidth(width)};
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_clicked)
            m_clicked();
        QLabel::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_clicked;
};
} // namespace

void wrapLongCaptions(QWidget *within, int longerThan)
{
    for (QCheckBox *box : within->findChildren<QCheckBox *>()) {
        if (box->text().size() <= longerThan || !box->parentWidget() || !box->parentWidget()->layout())
            continue;
        QLayout *holder = box->parentWidget()->layout();
        const QString caption = box->text();
        box->setText(QString());
        QWidget *row = new QWidget(box->parentWidget());
        if (QLayoutItem *replaced = holder->replaceWidget(box, row)) {
            delete replaced;
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            box->setParent(row);
            auto *label = new ClickLabel(caption, row, [box] { box->toggle(); });
            label->setWordWrap(true);
            // Its letter reaches the box, as the box's own caption's did.
            label->setBuddy(box);
            box->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
            line->addWidget(box, 0, Qt::AlignTop);
            line->addWidget(label, 1);
            row->setFocusProxy(box);
            box->show();
        } else {
            box->setText(caption);
            delete row;
        }
    }
}
