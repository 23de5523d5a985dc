/*
 * Takes the cover out of the source with ffmpeg and records in the request where the command
 * builder finds it. It must run before ffmpegArguments, which reads coverFile, coverMime and
 * tagsFile. The files made have to stay in the folder until that command has run.
 */
#include "encoder/coverbeside.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

namespace encoder {

// Numbers and lengths are four bytes, high byte first, so 3 is 00 00 00 03. Base64 pads with "=",
// which an ffmetadata file reserves, so each one in the value gets a backslash; the "=" after the
// key stays bare.
QByteArray pictureTag(const QByteArray &picture, const QString &mime)
{
    const auto be = [](quint32 v) {
        QByteArray b(4, '\0');
        qToBigEndian(v, b.data());
        return b;
    };
    // Front cover, its MIME type, no description, size and colours untold.
    const QByteArray block = be(3) + be(quint32(mime.size())) + mime.toLatin1() + be(0) + be(0) + be(0) + be(0) + be(0)
        + be(quint32(picture.size())) + picture;
    return "METADATA_BLOCK_PICTURE=" + block.toBase64().replace("=", "\\=");
}

bool writeCoverBeside(Request &request, const QString &folder, const std::function<void(const QStringList &)> &ffmpeg)
{
    // JPEG and PNG as they are, any other picture as PNG.
    const bool jpeg = request.coverCodec == QLatin1String("mjpeg");
    // "mjpeg" is ffmpeg's codec name for JPEG.
    const bool asItIs = jpeg || request.coverCodec == QLatin1String("png");
    const QString picture = QDir(folder).filePath(jpeg ? QStringLiteral("cover.jpg") : QStringLiteral("cover.png"));
    ffmpeg({QStringLiteral("-map"), QStringLiteral("0:%1").arg(request.coverStream), QStringLiteral("-frames:v"), QStringLiteral("1"),
            QStringLiteral("-c:v"), asItIs ? QStringLiteral("copy") : QStringLiteral("png"), QStringLiteral("-f"), QStringLiteral("image2"),
            QStringLiteral("file:") + picture});
    QFile cover(picture);
    // The callback returns nothing, so the picture file itself shows whether the extraction
    // worked.
    if (!cover.open(QIODevice::ReadOnly) || cover.size() == 0)
        return false;
    const QString mime = jpeg ? QStringLiteral("image/jpeg") : QStringLiteral("image/png");
    if (containerOf(request) == QLatin1String("matroska")) {
        request.coverFile = picture;
        request.coverMime = mime;
        return true;
    }
    // Opus: the source's tags, and the cover among them.
    const QString tags = QDir(folder).filePath(QStringLiteral("tags.txt"));
    ffmpeg({QStringLiteral("-f"), QStringLiteral("ffmetadata"), QStringLiteral("file:") + tags});
    QFile file(tags);
    // Without readable tags, the header line alone starts a valid file.
    QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(";FFMETADATA1\n");
    file.close();
    // Keeps the cover's tag from running into the last line.
    if (!text.endsWith('\n'))
        text += '\n';
    text += pictureTag(cover.readAll(), mime) + '\n';
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        return false;
    request.tagsFile = tags;
    return true;
}

} // namespace encoder
