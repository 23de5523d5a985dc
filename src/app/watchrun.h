#pragma once
// The terminal's --watch: a folder watched until Ctrl+C; each new media file
// in it or its subfolders is converted, once it has stopped growing, with
// the chosen format into the output folder, its subfolder made again there.

#include <functional>

class ConversionQueue;
class MainModel;
class QString;

namespace watchrun {

// Watches `folder` (with `existingToo`, the files already there are
// converted as well); `say` writes a line for the user. The exit status:
// 0 when Ctrl+C ended it and nothing failed, 1 when a file failed, 2 when
// the folder cannot be watched.
int run(MainModel &model, ConversionQueue &queue, const QString &folder, bool existingToo,
        const std::function<void(const QString &)> &say);

} // namespace watchrun
