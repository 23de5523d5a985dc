#pragma once
// What the window offers for runs the user leaves alone: addresses from the
// clipboard, and what happens when the runs end (quit, suspend, power off,
// with a countdown that can be cancelled). The logic is the core's; the
// menu table places the entries; these fill them and show the countdown.

class Form1;
class QMenu;
class QWidget;

// Copied addresses reach the form while its switch is on.
void followClipboard(Form1 &form, QWidget *window);
// The entries of "When the runs end" (this run only), checked as chosen,
// and the countdown's box.
void fillWhenRunsEnd(QMenu *when, Form1 &form, QWidget *window);
