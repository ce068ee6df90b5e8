#include "imaging/codec.h"
#include "imaging/write/writers.h"
#include "program/text.h"

#include <QList>
#include <QtEndian>

#include <zlib.h>

namespace quolmir::writers {

using vips::VError;
using vips::VImage;

namespace {

// A PNG chunk: the length of its data, its type, the data, and the CRC of type and data.
QByteArray chunk(const char* type, const QByteArray& data) {
    QByteArray bytes(4, '\0');
    qToBigEndian(quint32(data.size()), bytes.data());
    bytes.append(type, 4).append(data);
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData() + 4),
                            uInt(4 + data.size()));
    QByteArray tail(4, '\0');
    qToBigEndian(quint32(crc), tail.data());
    return bytes + tail;
}

// The PNG with the details as an eXIf chunk (the TIFF structure as it is) and the XMP as the iTXt chunk
// XMP readers look for (keyword "XML:com.adobe.xmp", uncompressed, no language), both before the first
// picture data chunk, where every reader meets them. libvips's saver would rebuild the EXIF through libexif
// from its own fields and write it after the picture data.
Result<QByteArray> withDetails(const QByteArray& png, const DetailBlobs& details) {
    // The chunks are walked from the signature: the bytes "IDAT" may also turn up inside a palette.
    qsizetype at = 8;
    while (at + 12 <= png.size() && png.mid(at + 4, 4) != "IDAT")
        at += 12 + qsizetype(qFromBigEndian<quint32>(png.constData() + at));
    if (at + 12 > png.size())
        return Result<QByteArray>::Failure(Text::tr("the encoding has no picture data"));
    QByteArray inserted;
    if (!details.exif.isEmpty())
        inserted += chunk("eXIf", details.exif);
    if (!details.xmp.isEmpty())
        inserted += chunk("iTXt", QByteArray("XML:com.adobe.xmp\0\0\0\0\0", 22) + details.xmp);
    QByteArray bytes = png;
    bytes.insert(at, inserted);
    return bytes;
}

} // namespace

Result<QByteArray> WritePng(const VImage& pixels, const PngSettings& settings, const DetailBlobs& details) {
    try {
        // libpng's adaptive row filters make a photo's lossless PNG about 40 % smaller than libvips's default
        // of none; a palette's indices, which are no measure of colour, do best unfiltered.
        auto options = VImage::option()
                           ->set("compression", settings.compression)
                           ->set("filter",
                                 settings.palette ? VIPS_FOREIGN_PNG_FILTER_NONE : VIPS_FOREIGN_PNG_FILTER_ALL)
                           ->set("strip", true)
                           ->set("bitdepth", 8);
        if (settings.palette)
            options->set("palette", true)->set("Q", settings.quality)->set("effort", settings.quantiseEffort);
        const QByteArray png = BlobBytes(pixels.pngsave_buffer(options));
        return details.isEmpty() ? Result<QByteArray>(png) : withDetails(png, details);
    } catch (const VError& e) {
        return Result<QByteArray>::Failure(ImageCodec::ErrorText(e));
    }
}

std::optional<QByteArray> RewrapPng(const QByteArray& png, const DetailBlobs& details) {
    // What a viewer needs to show the same picture: the header, the palette and the picture data, and what says
    // how its samples look (transparency, gamma, primaries, sRGB, the colour profile, significant bits) and how
    // large a pixel is. Everything else (text, times, EXIF, private chunks) stays behind.
    static const QList<QByteArray> kept{"IHDR", "PLTE", "IDAT", "IEND", "tRNS", "gAMA", "cHRM",
                                        "sRGB", "iCCP", "sBIT", "pHYs"};
    if (!png.startsWith("\x89PNG\r\n\x1a\n"))
        return std::nullopt;
    QByteArray bytes = png.left(8);
    qsizetype at = 8;
    bool ended = false;
    while (!ended && at + 12 <= png.size()) {
        const qsizetype length = qsizetype(qFromBigEndian<quint32>(png.constData() + at));
        if (length > png.size() - at - 12)
            break;
        const QByteArray type = png.mid(at + 4, 4);
        if (type == "acTL")
            return std::nullopt;
        if (kept.contains(type))
            bytes += png.mid(at, 12 + length);
        ended = type == "IEND";
        at += 12 + length;
    }
    if (!ended)
        return std::nullopt;
    if (details.isEmpty())
        return bytes;
    auto with = withDetails(bytes, details);
    return with ? std::optional<QByteArray>(std::move(with.value())) : std::nullopt;
}

} // namespace quolmir::writers
