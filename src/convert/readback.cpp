#include "convert/readback.h"

#include "encoder/mediamodule.h"

#include <QFutureWatcher>
#include <QtConcurrent>

namespace readback {

void later(QObject *context, const QString &file, std::function<void(const std::optional<outputfacts::Facts> &)> then)
{
    using Watcher = QFutureWatcher<std::optional<outputfacts::Facts>>;
    // The watcher goes with `context`: a read that ends after it is told to
    // nobody.
    auto *watcher = new Watcher(context);
    QObject::connect(watcher, &Watcher::finished, context, [watcher, then = std::move(then)] {
        watcher->deleteLater();
        then(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([file] { return mediamodule::read(file); }));
}

} // namespace readback
