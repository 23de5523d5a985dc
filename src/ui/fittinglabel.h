#pragma once
// A panel value that fits its place: a text too wide for the label is set
// up to two points smaller, and where it still does not fit it is cut with
// an ellipsis and shown whole in the label's tip.

#include <QLabel>

class FittingLabel : public QLabel
{
    Q_OBJECT
public:
    explicit FittingLabel(QWidget *parent = nullptr);

    // The text as given (setText/text show what fits).
    void setFullText(const QString &text);
    const QString &fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fit();

    QString m_full;
    bool m_fitting = false;
};
