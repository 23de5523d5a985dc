#include "ui/fieldproblem.h"

#include "ui/theme.h"

#include <QLabel>
#include <QVBoxLayout>

QWidget *fieldWithProblem(QWidget *field, const QString &key, QWidget *parent, QMap<QString, QLabel *> &problems)
{
    auto *cell = new QWidget(parent);
    auto *stack = new QVBoxLayout(cell);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(1);
    stack->addWidget(field);
    auto *problem = new QLabel(cell);
    problem->setObjectName(QStringLiteral("problem_") + key);
    problem->setWordWrap(true);
    QPalette red = problem->palette();
    red.setColor(QPalette::WindowText, theme::readableOn(QColor(176, 0, 0), parent->palette().color(QPalette::Window)));
    problem->setPalette(red);
    problem->hide();
    stack->addWidget(problem);
    problems.insert(key, problem);
    return cell;
}

void showProblems(const QMap<QString, QLabel *> &problems, const QList<std::pair<QString, QString>> &fieldAndMessage)
{
    for (QLabel *label : problems) {
        label->clear();
        label->hide();
    }
    for (const auto &[field, message] : fieldAndMessage) {
        QLabel *label = problems.value(field);
        if (!label)
            continue;
        label->setText(label->text().isEmpty() ? message : label->text() + QLatin1Char('\n') + message);
        label->show();
    }
}

QString problemText(const QMap<QString, QLabel *> &problems, const QString &key)
{
    const QLabel *label = problems.value(key);
    return label && !label->isHidden() ? label->text() : QString();
}
