/*
 * Shows the followed list as a table and passes the user's changes back to it. The list holds the
 * data: buttons and check boxes call its methods by row number, and its changed signal makes
 * fill() build the whole table anew. Row numbers therefore have to match the list's order, which
 * holds because fill() adds the entries in sequence and the table is not sorted. The flag
 * m_filling separates changes made by fill() from those made by the user.
 */
#include "ui/followedwindow.h"

#include "download/followedlist.h"
#include "shell/dialogs.h"
#include "ui/plaintext.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

FollowedWindow::FollowedWindow(FollowedList &list, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent), m_list(list), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("followed"));
    setWindowTitle(tr("Followed"));
    auto *layout = new QVBoxLayout(this);
    m_table = new QTreeWidget(this);
    m_table->setObjectName(QStringLiteral("followedList"));
    m_table->setAccessibleName(tr("Followed channels and lists"));
    m_table->setRootIsDecorated(false);
    m_table->setHeaderLabels({tr("Channel or list"), tr("Last check"), tr("New"), tr("At once"), tr("Folder"), tr("Converted to")});
    // The name takes what is left; the other columns as wide as they read.
    m_table->header()->setStretchLastSection(false);
    m_table->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < 6; ++column)
        m_table->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    m_table->setMinimumWidth(720);
    layout->addWidget(m_table, 1);
    auto *buttons = new QHBoxLayout;
    auto *follow = new QPushButton(tr("&Follow..."), this);
    follow->setObjectName(QStringLiteral("follow"));
    m_check = new QPushButton(tr("&Check now"), this);
    m_check->setObjectName(QStringLiteral("checkNow"));
    m_remove = new QPushButton(tr("&Stop following"), this);
    m_remove->setObjectName(QStringLiteral("stopFollowing"));
    buttons->addWidget(follow);
    buttons->addWidget(m_check);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    auto *form = new QFormLayout;
    m_hours = new QSpinBox(this);
    m_hours->setObjectName(QStringLiteral("checkHours"));
    m_hours->setRange(1, 24);
    // The stored value is set before valueChanged is connected, so opening the window does not
    // store it again or touch the timer.
    m_hours->setValue(FollowedList::storedHours());
    m_hours->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *hoursCaption = new QLabel(tr("Check them &every (hours):"), this);
    hoursCaption->setBuddy(m_hours);
    form->addRow(hoursCaption, m_hours);
    layout->addLayout(form);
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    layout->addWidget(close);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(follow, &QPushButton::clicked, this, [this] { m_list.askAndFollow(m_dialogs); });
    connect(m_check, &QPushButton::clicked, this, [this] {
        // With no current item the index is -1, and the button then checks the whole list instead
        // of one row.
        const int row = m_table->indexOfTopLevelItem(m_table->currentItem());
        if (row >= 0)
            m_list.checkOne(row);
        else
            m_list.checkAll();
    });
    connect(m_remove, &QPushButton::clicked, this, [this] { m_list.remove(m_table->indexOfTopLevelItem(m_table->currentItem())); });
    // The signal itemChanged reports any change to an item, including the texts and ticks that
    // fill() sets. Without the flag, filling the table would write those ticks back into the list.
    connect(m_table, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (m_filling)
            return;
        const int row = m_table->indexOfTopLevelItem(item);
        // Only columns 0 and 3 carry check boxes; changes in the others are ignored. The item is
        // not used after these calls, because a changed signal from the list would make fill()
        // delete it.
        if (column == 0)
            m_list.setOn(row, item->checkState(0) == Qt::Checked);
        else if (column == 3)
            m_list.setAtOnce(row, item->checkState(3) == Qt::Checked);
    });
    connect(m_table, &QTreeWidget::currentItemChanged, this, [this] { m_remove->setEnabled(m_table->currentItem() != nullptr); });
    connect(m_hours, &QSpinBox::valueChanged, this, [this](int hours) {
        if (!FollowedList::storeHours(hours))
            m_dialogs.message(tr("The setting could not be stored."), windowTitle(), DialogButtons::Ok, DialogIcon::Exclamation);
        // The interval is in milliseconds: 1 hour gives 3,600,000 and the upper limit of 24 hours
        // gives 86,400,000, which fits an int. It takes effect even when storing failed, so the
        // choice then holds for this run.
        m_list.timer().setInterval(hours * 3600 * 1000);
    });
    connect(&m_list, &FollowedList::changed, this, &FollowedWindow::fill);
    fill();
}

void FollowedWindow::fill()
{
    m_filling = true;
    // The current row is noted as a number, since clear() deletes the items themselves.
    const int current = m_table->indexOfTopLevelItem(m_table->currentItem());
    m_table->clear();
    const QLocale locale;
    for (const FollowedAddress &f : m_list.all()) {
        auto *item = new QTreeWidgetItem(m_table);
        // Titles and addresses from outside: plain text.
        item->setText(0, f.title.isEmpty() ? f.address : f.title + QStringLiteral(" (") + f.address + QLatin1Char(')'));
        item->setToolTip(0, ui::plainTip(f.address));
        // This flag lets the user toggle the item's boxes; a box appears only in the columns given
        // a check state, here 0 and 3.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, f.on ? Qt::Checked : Qt::Unchecked);
        item->setText(1, f.lastCheck.isValid() ? locale.toString(f.lastCheck, QLocale::ShortFormat) : tr("not yet"));
        // A failed check replaces the count with a word, and the reason goes into the tip.
        item->setText(2, f.problem.isEmpty() ? QString::number(f.lastNew) : tr("failed"));
        if (!f.problem.isEmpty())
            item->setToolTip(2, ui::plainTip(f.problem));
        item->setCheckState(3, f.atOnce ? Qt::Checked : Qt::Unchecked);
        item->setText(4, f.folder.isEmpty() ? tr("the download folder") : QDir::toNativeSeparators(f.folder));
        item->setText(5, f.convertTo.isEmpty() ? tr("not converted") : f.convertTo);
    }
    // Selects the same position, not the same entry. With three rows and row 1 removed, the former
    // row 2 becomes current; with row 2 removed, 2 is no longer below the count and nothing is
    // selected again.
    if (current >= 0 && current < m_table->topLevelItemCount())
        m_table->setCurrentItem(m_table->topLevelItem(current));
    // The button states are also set here because a first fill selects nothing, so
    // currentItemChanged would not have switched the button off.
    m_remove->setEnabled(m_table->currentItem() != nullptr);
    m_check->setEnabled(m_table->topLevelItemCount() > 0);
    // Cleared last, after every change to the items, so that the next itemChanged counts as the
    // user's.
    m_filling = false;
}
