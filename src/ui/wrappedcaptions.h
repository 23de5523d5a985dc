#pragma once
// Check boxes whose captions are long, as German ones are: the caption is
// wrapped in a label beside the box (a click on it ticks the box, its
// letter reaches the box), so that a page fits a small screen.

class QWidget;

// Every check box under `within` whose caption has more than `longerThan`
// characters, in a layout of its parent's.
void wrapLongCaptions(QWidget *within, int longerThan = 30);
