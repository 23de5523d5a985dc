#pragma once
// What the window offers for runs the user leaves alone: addresses from a
// text file and from the clipboard, and what happens when the runs end
// (quit, suspend, power off, with a countdown that can be cancelled). The
// logic is Form1's; these are its menu entries and the countdown's box.

class Form1;
class QMenu;
class QWidget;

void addAwayEntries(QMenu *options, QMenu *actions, Form1 &form, QWidget *window);
