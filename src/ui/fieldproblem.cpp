/*
 * Puts a hidden message row under a field and later shows or hides it along with a mark on the
 * field itself. fieldWithProblem builds the cell and files its message label under a key;
 * showProblems takes a whole new set of messages and redraws every row from it. The label's text
 * and its row's hidden state are the only record of a problem, and the query functions read them
 * back.
 */
#include "ui/fieldproblem.h"

#include "ui/theme.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The property on a message label that holds its field, so showProblems gets from one to the other
// without a second map.
const char *const FieldProperty = "problemField";

QIcon warningIcon(const QWidget *w)
{
    return w->style()->standardIcon(QStyle::SP_MessageBoxWarning);
}

// A wrong field is marked as one: a line of text carries the warning sign
// at its end, and every kind of field is named wrong for screen readers.
void markField(QWidget *field, const QString &message)
{
    if (!field)
        return;
    // The line to mark is the field itself, one inside it, as in a spin box, or an editable combo
    // box's own. Other fields get only the description.
    QLineEdit *edit = qobject_cast<QLineEdit *>(field);
    if (!edit)
        edit = field->findChild<QLineEdit *>();
    if (auto *box = qobject_cast<QComboBox *>(field); box && box->isEditable())
        edit = box->lineEdit();
    if (edit) {
        // The mark is found again by its name, so repeated messages change its tip instead of
        // adding more signs.
        QAction *mark = edit->findChild<QAction *>(QStringLiteral("problemMark"));
        if (message.isEmpty()) {
            delete mark;
            mark = nullptr;
        } else if (!mark) {
            mark = edit->addAction(warningIcon(edit), QLineEdit::TrailingPosition);
            mark->setObjectName(QStringLiteral("problemMark"));
        }
        if (mark)
            mark->setToolTip(message);
    }
    field->setAccessibleDescription(message);
}
} // namespace

QWidget *fieldWithProblem(QWidget *field, const QString &key, QWidget *parent, QMap<QString, QLabel *> &problems)
{
    auto *cell = new QWidget(parent);
    // The label's letter, which names the cell, reaches the field itself.
    cell->setFocusProxy(field);
    auto *stack = new QVBoxLayout(cell);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(1);
    stack->addWidget(field);
    // Under the field: a warning sign and the message, in red where that
    // is readable; hidden while nothing is wrong. It takes its own line, so
    // it never covers the field.
    auto *row = new QWidget(cell);
    row->setObjectName(QStringLiteral("problemRow_") + key);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto *sign = new QLabel(row);
    sign->setObjectName(QStringLiteral("problemSign_") + key);
    const int side = row->style()->pixelMetric(QStyle::PM_SmallIconSize);
    sign->setPixmap(warningIcon(row).pixmap(side, side));
    sign->setAlignment(Qt::AlignTop);
    auto *problem = new QLabel(row);
    problem->setObjectName(QStringLiteral("problem_") + key);
    problem->setWordWrap(true);
    problem->setTextFormat(Qt::PlainText);
    QPalette red = problem->palette();
    red.setColor(QPalette::WindowText, theme::readableOn(QColor(176, 0, 0), parent->palette().color(QPalette::Window)));
    problem->setPalette(red);
    problem->setProperty(FieldProperty, QVariant::fromValue(static_cast<QObject *>(field)));
    line->addWidget(sign, 0, Qt::AlignTop);
    line->addWidget(problem, 1);
    row->hide();
    stack->addWidget(row);
    problems.insert(key, problem);
    return cell;
}

void showProblems(const QMap<QString, QLabel *> &problems, const QList<std::pair<QString, QString>> &fieldAndMessage)
{
    // Everything is cleared first, so a field missing from the new list loses its old message.
    for (QLabel *label : problems)
        label->clear();
    for (const auto &[field, message] : fieldAndMessage) {
        QLabel *label = problems.value(field);
        // Two messages for one key are joined by a line break; a key without a label is passed
        // over.
        if (label)
            label->setText(label->text().isEmpty() ? message : label->text() + QLatin1Char('\n') + message);
    }
    for (QLabel *label : problems) {
        label->parentWidget()->setVisible(!label->text().isEmpty());
        markField(qobject_cast<QWidget *>(label->property(FieldProperty).value<QObject *>()), label->text());
    }
}

QString problemText(const QMap<QString, QLabel *> &problems, const QString &key)
{
    const QLabel *label = problems.value(key);
    // isHidden() looks at the row's own state, so this also answers before the window is on
    // screen; isVisible() would not.
    return label && !label->parentWidget()->isHidden() ? label->text() : QString();
}

bool problemShows(const QLabel *problem)
{
    return problem && !problem->parentWidget()->isHidden();
}

void aimLabelsAtFields(QWidget *window)
{
    for (QLabel *label : window->findChildren<QLabel *>()) {
        QWidget *field = label->buddy();
        // A label's letter does not move the focus to a buddy whose policy is NoFocus, as a plain
        // cell's is. Such buddies are replaced by the end of their proxy chain.
        if (!field || field->focusPolicy() != Qt::NoFocus)
            continue;
        while (field->focusProxy())
            field = field->focusProxy();
        if (field != label->buddy())
            label->setBuddy(field);
    }
}
