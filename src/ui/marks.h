#pragma once
// The 13 by 13 row marks of the job lists.

#include "shell/joblist.h"

#include <QIcon>

namespace marks {
QIcon icon(RowMark mark);
// The mark in words, for screen readers: "Done", "Waiting", "Failed".
QString text(RowMark mark);
}
