#pragma once
// The start-up window: a small borderless strip that says what the program
// does before the main window opens.

#include <QWidget>

class QLabel;

class StartupWindow : public QWidget
{
    Q_OBJECT
public:
    explicit StartupWindow(QWidget *parent = nullptr);

    static constexpr int WidthTwips = 4455;
    static constexpr int HeightTwips = 255;

    // Shows the text at once (the work that follows holds the thread).
    void setStatus(const QString &text);
    QLabel *status = nullptr;
};
