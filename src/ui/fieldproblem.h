#pragma once
// A field of a settings window with the line under it that says what is
// wrong with its value: a warning sign and red text where that is readable,
// hidden while nothing is; a wrong line of text carries the sign as well.

#include <QMap>
#include <QString>

class QLabel;
class QWidget;

// A cell holding `field` and, under it, its hidden problem line, named
// "problem_" + key and kept in `problems` under `key`.
QWidget *fieldWithProblem(QWidget *field, const QString &key, QWidget *parent, QMap<QString, QLabel *> &problems);

// Shows each message under its field, hides the others.
void showProblems(const QMap<QString, QLabel *> &problems, const QList<std::pair<QString, QString>> &fieldAndMessage);

// The message under `key`, empty when none shows.
QString problemText(const QMap<QString, QLabel *> &problems, const QString &key);

// True while the problem line of this message label shows.
bool problemShows(const QLabel *problem);

// Each label of `window` whose field is a cell (a field with its problem
// line, a field with its button) names the field itself, so that its
// underlined letter puts the cursor there. Called once a window is built.
void aimLabelsAtFields(QWidget *window);
