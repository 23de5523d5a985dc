#pragma once
// Actions / History...: every job that ended, newest first, with its date,
// source, output, format, duration and the reason of a failure; a filter,
// and "Open folder", "Play", "Try again" and "Clear history". The entries
// and what the buttons do are the core's (History, Form1).

#include <QDialog>

class Form1;
class History;
class QLineEdit;
class QPushButton;
class QTableWidget;

class HistoryWindow : public QDialog
{
    Q_OBJECT
public:
    HistoryWindow(Form1 &form, QWidget *parent = nullptr);

    // The entry (index into History::entries) of the selected line, -1 when none.
    int selectedEntry() const;
    void openFolder();
    void play();
    void tryAgain();
    void clearHistory();

private:
    void fill();
    void updateButtons();

    Form1 &m_form;
    History &m_history;
    QLineEdit *m_filter = nullptr;
    QTableWidget *m_table = nullptr;
    QPushButton *m_openFolder = nullptr;
    QPushButton *m_play = nullptr;
    QPushButton *m_tryAgain = nullptr;
    QPushButton *m_clear = nullptr;
};
