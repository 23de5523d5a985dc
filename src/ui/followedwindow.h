#pragma once
// Actions / Followed...: the channels and lists followed, each with its last
// check, what it found new (or why it failed), a switch, and whether what is
// new is downloaded at once; Follow..., Check now, Stop following, and how
// often they are checked. What the buttons do is the core's (FollowedList).

#include <QDialog>

class Dialogs;
class FollowedList;
class QPushButton;
class QSpinBox;
class QTreeWidget;

class FollowedWindow : public QDialog
{
    Q_OBJECT
public:
    FollowedWindow(FollowedList &list, Dialogs &dialogs, QWidget *parent = nullptr);

private:
    void fill();

    FollowedList &m_list;
    Dialogs &m_dialogs;
    QTreeWidget *m_table = nullptr;
    QPushButton *m_check = nullptr;
    QPushButton *m_remove = nullptr;
    QSpinBox *m_hours = nullptr;
    bool m_filling = false;
};
