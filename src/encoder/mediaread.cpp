/*
 * Reads what a media file holds with libavformat, in the calling process. Both readers make an
 * Opened, which opens the file, reads its streams and closes it when the function returns; a null
 * context means the file could not be read, and the result keeps its defaults. facts() asks for
 * the length and whether there is sound or picture, while streams() goes through chapters and
 * streams and describes the first video, first audio and first cover.
 */
#include "encoder/mediaread.h"

#include <QDir>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
}

#include <cmath>
#include <memory>

namespace mediaread {

namespace {

// The file opened and its streams read, as ffprobe does: through the file
// protocol alone (nothing it names is read besides it), quietly.
struct Opened
{
    AVFormatContext *context = nullptr;
    explicit Opened(const QString &file)
    {
        av_log_set_level(AV_LOG_QUIET);
        AVDictionary *options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        // The prefix keeps a name with a colon in it from being taken for another protocol;
        // libavformat takes UTF-8.
        const QByteArray path = (QStringLiteral("file:") + QDir::fromNativeSeparators(file)).toUtf8();
        if (avformat_open_input(&context, path.constData(), nullptr, &options) < 0)
            context = nullptr;
        av_dict_free(&options);
        if (context && avformat_find_stream_info(context, nullptr) < 0) {
            // A file whose streams cannot be read counts as not opened, which is what the callers
            // test.
            avformat_close_input(&context);
            context = nullptr;
        }
    }
    ~Opened()
    {
        if (context)
            avformat_close_input(&context);
    }
    Opened(const Opened &) = delete;
    Opened &operator=(const Opened &) = delete;
};

// libavformat counts in millionths of a second: 2500000 becomes 2.5. An unknown length becomes -1.
double seconds(const AVFormatContext *context)
{
    return context->duration == AV_NOPTS_VALUE ? -1 : double(context->duration) / AV_TIME_BASE;
}

// Turns 30000/1001 into 29.97 and an unset rate such as 0/0 into 0, with no division by zero.
double rate(AVRational r)
{
    return r.num > 0 && r.den > 0 ? av_q2d(r) : 0;
}

} // namespace

outputfacts::Facts facts(const QString &file)
{
    outputfacts::Facts facts;
    const Opened opened(file);
    if (!opened.context)
        return facts;
    facts.duration = seconds(opened.context);
    for (unsigned i = 0; i < opened.context->nb_streams; ++i) {
        const AVMediaType type = opened.context->streams[i]->codecpar->codec_type;
        facts.stream = facts.stream || type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO;
    }
    return facts;
}

encoder::StreamFacts streams(const QString &file)
{
    encoder::StreamFacts facts;
    const Opened opened(file);
    if (!opened.context)
        return facts;
    facts.read = true;
    facts.duration = seconds(opened.context);
    for (unsigned c = 0; c < opened.context->nb_chapters; ++c) {
        const AVDictionaryEntry *title = av_dict_get(opened.context->chapters[c]->metadata, "title", nullptr, 0);
        // A title of blanks counts as none, and one such chapter is enough.
        if (!title || QString::fromUtf8(title->value).trimmed().isEmpty())
            facts.untitledChapters = true;
    }
    for (unsigned i = 0; i < opened.context->nb_streams; ++i) {
        const AVStream *s = opened.context->streams[i];
        const AVCodecParameters *p = s->codecpar;
        const QString codec = QString::fromLatin1(avcodec_get_name(p->codec_id));
        // Covers are video streams to libavformat, so they are taken out first; otherwise one
        // placed before the film would be counted and described as the picture.
        if (p->codec_type == AVMEDIA_TYPE_VIDEO && (s->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            if (facts.coverIndex < 0) {
                facts.coverIndex = int(i);
                facts.coverCodec = codec;
            }
            continue;
        }
        if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
            ++facts.videoStreams;
            // All pictures are counted, but a codec already set means the first one has been
            // described.
            if (!facts.videoCodec.isEmpty())
                continue;
            facts.videoCodec = codec;
            if (const char *profile = avcodec_profile_name(p->codec_id, p->profile))
                facts.videoProfile = QString::fromLatin1(profile);
            facts.videoLevel = p->level; // as ffprobe tells it (FF_LEVEL_UNKNOWN: -99)
            if (const char *format = av_get_pix_fmt_name(AVPixelFormat(p->format)))
                facts.pixelFormat = QString::fromLatin1(format);
            facts.width = p->width;
            facts.height = p->height;
            facts.fps = rate(s->avg_frame_rate);
            // The average comes first; r_frame_rate stands in where no average is known.
            if (facts.fps <= 0)
                facts.fps = rate(s->r_frame_rate);
            size_t size = 0;
            // The matrix is nine 32-bit numbers, so fewer than 36 bytes cannot be read as one. A
            // matrix that gives no angle yields NaN, and the rotation stays as it was.
            if (const uint8_t *matrix = av_stream_get_side_data(s, AV_PKT_DATA_DISPLAYMATRIX, &size); matrix && size >= 9 * 4) {
                const double turn = av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix));
                if (!std::isnan(turn))
                    facts.rotation = int(std::lround(turn));
            }
        } else if (p->codec_type == AVMEDIA_TYPE_AUDIO && facts.audioCodec.isEmpty()) {
            facts.audioIndex = int(i);
            facts.audioCodec = codec;
            if (const char *profile = avcodec_profile_name(p->codec_id, p->profile))
                facts.audioProfile = QString::fromLatin1(profile);
            facts.sampleRate = p->sample_rate;
            facts.channels = p->ch_layout.nb_channels;
        }
    }
    return facts;
}

} // namespace mediaread
