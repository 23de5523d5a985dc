// The media module ("vornik_media"): the window and the terminal load it
// when they first read a file back, so that they start without libavformat
// and still read each file in their own process.

#include "encoder/mediaread.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT void vornik_media_facts(const QString *file, outputfacts::Facts *facts)
{
    *facts = mediaread::facts(*file);
}

extern "C" Q_DECL_EXPORT void vornik_media_streams(const QString *file, encoder::StreamFacts *facts)
{
    *facts = mediaread::streams(*file);
}
