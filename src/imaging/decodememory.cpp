#include "imaging/decodememory.h"

#include "core/text.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <climits>

#include <unistd.h>

namespace quolmir {

namespace {

// A product of header values, held below overflow: any picture this large is refused anyway.
qint64 times(qint64 a, qint64 b) {
    if (a <= 0 || b <= 0)
        return 0;
    return a > LLONG_MAX / 4 / b ? LLONG_MAX / 4 : a * b;
}

qint64 ceilDiv(qint64 a, qint64 b) {
    return b > 0 ? (a + b - 1) / b : 0;
}

quint16 be16(const uchar* p) {
    return quint16(p[0] << 8 | p[1]);
}

// libjpeg decodes a picture of one interleaved sequential scan row by row. A progressive picture, or one whose
// components come in scans of their own, is gathered whole first: 64 coefficients of two bytes for every 8 x 8
// block of every component, the blocks counted as libjpeg lays them out (whole sampling units).
qint64 jpegCoefficientBytes(QIODevice* file) {
    // Markers are walked from the start to the first scan: the frame header may come after large
    // application segments (EXIF, ICC profiles, gain maps), each up to 64 KB.
    constexpr int kMaxSegments = 4096;
    if (!file->seek(2))
        return 0;
    struct Component {
        int h = 1;
        int v = 1;
    };
    Component components[4];
    int componentCount = 0;
    qint64 width = 0, height = 0;
    bool progressive = false;
    bool frameSeen = false;
    for (int segment = 0; segment < kMaxSegments; ++segment) {
        uchar marker[2];
        if (file->read(reinterpret_cast<char*>(marker), 1) != 1)
            return 0;
        if (marker[0] != 0xFF)
            return 0;
        // Fill bytes (any number of 0xFF) may come before a marker's code.
        do {
            if (file->read(reinterpret_cast<char*>(marker + 1), 1) != 1)
                return 0;
        } while (marker[1] == 0xFF);
        const uchar code = marker[1];
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD8))
            continue; // markers without a segment
        if (code == 0xD9)
            return 0;
        uchar lengthBytes[2];
        if (file->read(reinterpret_cast<char*>(lengthBytes), 2) != 2)
            return 0;
        const int length = be16(lengthBytes);
        if (length < 2)
            return 0;
        const bool frame = code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
        if (frame || code == 0xDA) {
            const QByteArray body = file->read(length - 2);
            if (body.size() != length - 2)
                return 0;
            const auto* p = reinterpret_cast<const uchar*>(body.constData());
            if (frame) {
                if (body.size() < 6)
                    return 0;
                height = be16(p + 1);
                width = be16(p + 3);
                componentCount = p[5];
                if (componentCount < 1 || componentCount > 4 || body.size() < 6 + 3 * componentCount)
                    return 0;
                for (int c = 0; c < componentCount; ++c) {
                    components[c].h = std::clamp(p[7 + 3 * c] >> 4, 1, 4);
                    components[c].v = std::clamp(p[7 + 3 * c] & 15, 1, 4);
                }
                // Progressive: SOF2, SOF6, SOF10, SOF14.
                progressive = code == 0xC2 || code == 0xC6 || code == 0xCA || code == 0xCE;
                frameSeen = true;
                continue;
            }
            if (!frameSeen || body.isEmpty())
                return 0;
            const int scanComponents = p[0];
            if (!progressive && scanComponents >= componentCount)
                return 0; // one interleaved scan: decoded row by row
            int hMax = 1, vMax = 1;
            for (int c = 0; c < componentCount; ++c) {
                hMax = std::max(hMax, components[c].h);
                vMax = std::max(vMax, components[c].v);
            }
            qint64 bytes = 0;
            for (int c = 0; c < componentCount; ++c) {
                const qint64 blocksWide = ceilDiv(ceilDiv(width * components[c].h, hMax), 8);
                const qint64 blocksHigh = ceilDiv(ceilDiv(height * components[c].v, vMax), 8);
                // Whole sampling units, as libjpeg's coefficient arrays hold them.
                const qint64 wide = ceilDiv(blocksWide, components[c].h) * components[c].h;
                const qint64 high = ceilDiv(blocksHigh, components[c].v) * components[c].v;
                bytes += times(times(wide, high), 64 * 2);
            }
            return bytes;
        }
        if (!file->seek(file->pos() + length - 2))
            return 0;
    }
    return 0;
}

bool pngInterlaced(const QByteArray& head) {
    // The IHDR chunk comes first, at a fixed place; its last byte is the interlace method (1: Adam7).
    return head.size() > 28 && head.mid(12, 4) == "IHDR" && head[28] == 1;
}

// The largest piece of a TIFF's first picture that libtiff hands over at once, counted in rows of the decoded
// picture: a strip, or a row of tiles (the loader keeps a row of tiles to give out rows). A picture without
// RowsPerStrip is one strip. 0 when the directory cannot be read.
qint64 tiffRowsHeldAtOnce(QIODevice* file, const PixelLayout& layout, qint64* heldWidth) {
    *heldWidth = layout.width;
    if (!file->seek(0))
        return 0;
    const QByteArray header = file->read(16);
    if (header.size() < 8)
        return 0;
    const bool little = header.startsWith("II");
    const auto* h = reinterpret_cast<const uchar*>(header.constData());
    auto u16 = [little](const uchar* p) { return little ? quint32(p[0] | p[1] << 8) : quint32(p[0] << 8 | p[1]); };
    auto u32 = [little](const uchar* p) {
        return little ? quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24
                      : quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
    };
    auto u64 = [&u32, little](const uchar* p) {
        return little ? quint64(u32(p)) | quint64(u32(p + 4)) << 32 : quint64(u32(p)) << 32 | quint64(u32(p + 4));
    };
    const bool big = u16(h + 2) == 43;
    quint64 ifd = 0;
    if (big) {
        if (header.size() < 16)
            return 0;
        ifd = u64(h + 8);
    } else {
        ifd = u32(h + 4);
    }
    if (ifd > quint64(LLONG_MAX) || !file->seek(qint64(ifd)))
        return 0;
    const int countSize = big ? 8 : 2;
    const int entrySize = big ? 20 : 12;
    const QByteArray countBytes = file->read(countSize);
    if (countBytes.size() != countSize)
        return 0;
    const auto* c = reinterpret_cast<const uchar*>(countBytes.constData());
    const quint64 entries = std::min<quint64>(big ? u64(c) : u16(c), 4096);
    const QByteArray table = file->read(qint64(entries) * entrySize);
    qint64 rowsPerStrip = 0, tileWidth = 0, tileLength = 0;
    for (qint64 at = 0; at + entrySize <= table.size(); at += entrySize) {
        const auto* e = reinterpret_cast<const uchar*>(table.constData()) + at;
        const quint32 tag = u16(e);
        const quint32 type = u16(e + 2);
        const uchar* value = e + (big ? 12 : 8);
        // A SHORT or LONG held in the entry itself (a count of one); these tags hold one value.
        const qint64 number = type == 3 ? u16(value) : type == 4 ? u32(value) : type == 16 ? qint64(u64(value) & 0x7fffffffffffffff) : 0;
        switch (tag) {
        case 278: rowsPerStrip = number; break;
        case 322: tileWidth = number; break;
        case 323: tileLength = number; break;
        default: break;
        }
    }
    if (tileWidth > 0 && tileLength > 0) {
        *heldWidth = ceilDiv(layout.width, tileWidth) * tileWidth;
        return tileLength;
    }
    return rowsPerStrip > 0 ? std::min(rowsPerStrip, layout.height) : layout.height;
}

} // namespace

DecodeMemory EstimateDecodeMemory(PictureFormat format, const QByteArray& head, QIODevice* file,
                                  const PixelLayout& layout) {
    const qint64 pixels = times(layout.width, layout.height);
    const qint64 pixelBytes = qint64(std::max(1, layout.bands)) * std::max(1, layout.bytesPerSample);
    const qint64 wholePicture = times(pixels, pixelBytes);
    switch (format) {
    case PictureFormat::Gif:
        // The GIF decoder draws every frame onto a canvas of the whole screen, four bytes a pixel.
        return {times(pixels, 4), Text::tr("its whole frame")};
    case PictureFormat::Jpeg:
        if (const qint64 bytes = jpegCoefficientBytes(file))
            return {bytes, Text::tr("the coefficients of a progressive or multi-scan JPEG are held whole")};
        return {};
    case PictureFormat::Png:
        if (pngInterlaced(head))
            return {wholePicture, Text::tr("an interlaced PNG is held whole")};
        return {};
    case PictureFormat::Tiff: {
        qint64 heldWidth = 0;
        const qint64 rows = tiffRowsHeldAtOnce(file, layout, &heldWidth);
        const qint64 bytes = times(times(heldWidth, rows), pixelBytes);
        return {bytes, rows >= layout.height ? Text::tr("a TIFF of one strip is held whole")
                                             : Text::tr("its strips or tiles are large")};
    }
    case PictureFormat::Bmp:
        // ImageMagick reads the whole bitmap at 16 bits a channel with alpha, and the pixels are copied out.
        return {times(pixels, 8 + 4), Text::tr("a BMP is held whole")};
    case PictureFormat::Webp:
        return {times(pixels, 4), Text::tr("its whole frame")};
    case PictureFormat::Heif:
    case PictureFormat::Avif:
    case PictureFormat::Jxl:
        // The decoded planes and the interleaved pixels made from them.
        return {times(wholePicture, 2), Text::tr("its whole frame")};
    case PictureFormat::Wmf:
    case PictureFormat::Emf:
    case PictureFormat::Unknown:
        break;
    }
    return {};
}

qint64 DefaultDecodeMemoryLimit() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return qint64(1) << 30;
    return qint64(pages) * pageSize / 4;
}

QString MemoryText(qint64 bytes) {
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

std::optional<qint64> ParseMemorySize(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,15})([kKmMgGtT]?)[bB]?$"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    qint64 value = match.captured(1).toLongLong();
    const QString unit = match.captured(2).toUpper();
    const int shift = unit == u"K" ? 10 : unit == u"M" ? 20 : unit == u"G" ? 30 : unit == u"T" ? 40 : 0;
    if (value <= 0 || value > (LLONG_MAX >> shift))
        return std::nullopt;
    return value << shift;
}

} // namespace quolmir
