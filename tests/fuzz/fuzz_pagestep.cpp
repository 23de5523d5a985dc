// libFuzzer target: the page step's pattern matching on any page text.

#include "download/pagestep.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString page = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString title = pagestep::FindVideoName(page);
    const QString query = pagestep::GetVideoId(page);
    // What the step takes always comes out of the page.
    if (!title.isEmpty() && !page.contains(title))
        __builtin_trap();
    if (!query.isEmpty() && !query.startsWith(QStringLiteral("video_id=")))
        __builtin_trap();
    return 0;
}
