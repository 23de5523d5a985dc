#pragma once
// The 13 by 13 row marks of the job lists.

#include "shell/joblist.h"

#include <QIcon>

namespace marks {
// The mark for a light (false) or dark (true) list.
QIcon icon(RowMark mark, bool dark);
// The mark in words, for screen readers: "Done", "Waiting", "Failed".
QString text(RowMark mark);
}
