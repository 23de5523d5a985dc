#pragma once
// The 13 by 13 row marks of the job lists.

#include "shell/joblist.h"

#include <QIcon>

namespace marks {
// The mark for a list in the application's palette.
QIcon icon(RowMark mark);
// The mark for a light (false) or dark (true) list.
QIcon icon(RowMark mark, bool dark);
// Whether the application's palette gives lists a dark background.
bool darkList();
// The mark in words, for screen readers: "Done", "Waiting", "Failed".
QString text(RowMark mark);
}
