#include "imaging/read/decodememory.h"

#include "imaging/read/jpegdata.h"
#include "program/text.h"

#include <QLocale>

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
        return {times(pixels, 4), Text::tr("its whole frame"), {}};
    case PictureFormat::Jpeg: {
        // libjpeg decodes a picture of one interleaved sequential scan row by row. A progressive picture, or
        // one whose components come in scans of their own, is gathered whole first. What decides is read
        // by libjpeg itself: a reading of our own that gave up where libjpeg goes on would let the
        // decoder run without a budget.
        const JpegHeaders headers = ReadJpegHeaders(*file);
        if (!headers.error.isEmpty())
            return {0, {}, headers.error};
        if (headers.coefficientBytes > 0)
            return {headers.coefficientBytes,
                    Text::tr("the coefficients of a progressive or multi-scan JPEG are held whole"), {}};
        return {};
    }
    case PictureFormat::Png:
        if (pngInterlaced(head))
            return {wholePicture, Text::tr("an interlaced PNG is held whole"), {}};
        return {};
    case PictureFormat::Tiff: {
        qint64 heldWidth = 0;
        const qint64 rows = tiffRowsHeldAtOnce(file, layout, &heldWidth);
        const qint64 bytes = times(times(heldWidth, rows), pixelBytes);
        return {bytes, rows >= layout.height ? Text::tr("a TIFF of one strip is held whole")
                                             : Text::tr("its strips or tiles are large"), {}};
    }
    case PictureFormat::Bmp:
        // ImageMagick reads the whole bitmap at 16 bits a channel with alpha, and the pixels are copied out;
        // it is handed the whole file.
        return {times(pixels, 8 + 4) + std::max<qint64>(0, file->size()), Text::tr("a BMP is held whole"), {}};
    case PictureFormat::Webp:
        return {times(pixels, 4), Text::tr("its whole frame"), {}};
    case PictureFormat::Heif:
    case PictureFormat::Avif:
    case PictureFormat::Jxl:
        // The decoded planes and the interleaved pixels made from them.
        return {times(wholePicture, 2), Text::tr("its whole frame"), {}};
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

} // namespace quolmir
