#include "imaging/read/format.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace quolmir {

namespace {

bool startsWith(const QByteArray& head, const char* magic, int length, int offset = 0) {
    return head.size() >= offset + length && std::memcmp(head.constData() + offset, magic, length) == 0;
}

quint32 le32(const QByteArray& head, int offset) {
    const auto* p = reinterpret_cast<const uchar*>(head.constData()) + offset;
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 le16(const QByteArray& head, int offset) {
    const auto* p = reinterpret_cast<const uchar*>(head.constData()) + offset;
    return quint16(p[0] | p[1] << 8);
}

// "BM" alone is too weak a signature (it starts plenty of text files): the info header that follows the
// 14-byte file header must have one of the sizes the BMP versions define.
bool isBmp(const QByteArray& head) {
    if (!startsWith(head, "BM", 2) || head.size() < 18)
        return false;
    switch (le32(head, 14)) {
    case 12: case 16: case 40: case 52: case 56: case 64: case 108: case 124:
        return true;
    default:
        return false;
    }
}

bool isWmf(const QByteArray& head) {
    if (startsWith(head, "\xD7\xCD\xC6\x9A", 4)) // placeable metafile header
        return true;
    // A bare metafile header: type 1 (memory) or 2 (disk), a header of 9 words, version 0x100 or 0x300.
    if (head.size() < 6)
        return false;
    const quint16 type = le16(head, 0), words = le16(head, 2), version = le16(head, 4);
    return (type == 1 || type == 2) && words == 9 && (version == 0x100 || version == 0x300);
}

bool isEmf(const QByteArray& head) {
    return head.size() >= 44 && le32(head, 0) == 1 && startsWith(head, " EMF", 4, 40);
}

quint32 be32(const QByteArray& head, int offset) {
    const auto* p = reinterpret_cast<const uchar*>(head.constData()) + offset;
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

// An ISO-BMFF file starts with its file-type box: size, "ftyp", a major brand, a minor version, then
// compatible brands to the end of the box. A phone's HEIC names "heic" as its major brand, an AVIF names
// "avif" (a still) or "avis" (a sequence, which also holds a still primary picture), and plain HEIF
// files name only "mif1" or "msf1". Any AVIF brand makes the file an AVIF, since "mif1" comes with both.
PictureFormat isoBmffFormat(const QByteArray& head) {
    if (head.size() < 16 || !startsWith(head, "ftyp", 4, 4))
        return PictureFormat::Unknown;
    const qint64 boxSize = be32(head, 0);
    if (boxSize < 16 || boxSize % 4 != 0)
        return PictureFormat::Unknown;
    const int end = int(std::min<qint64>(boxSize, head.size()));
    bool heif = false;
    for (int at = 8; at + 4 <= end; at += 4) {
        if (at == 12)
            continue; // the minor version, not a brand
        const QByteArray brand = head.mid(at, 4);
        if (brand == "avif" || brand == "avis")
            return PictureFormat::Avif;
        for (const char* heifBrand : {"heic", "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs", "mif1", "msf1"})
            heif = heif || brand == heifBrand;
    }
    return heif ? PictureFormat::Heif : PictureFormat::Unknown;
}

bool isWebp(const QByteArray& head) {
    return startsWith(head, "RIFF", 4) && startsWith(head, "WEBP", 4, 8);
}

// A JPEG XL file is either a bare codestream (FF 0A) or an ISO-BMFF container with its own signature box.
bool isJxl(const QByteArray& head) {
    return startsWith(head, "\xFF\x0A", 2) || startsWith(head, "\0\0\0\x0CJXL \r\n\x87\n", 12);
}

} // namespace

PictureFormat SniffPictureFormat(const QByteArray& head) {
    if (startsWith(head, "\xFF\xD8", 2))
        return PictureFormat::Jpeg;
    if (startsWith(head, "\x89PNG\r\n\x1A\n", 8))
        return PictureFormat::Png;
    if (startsWith(head, "GIF87a", 6) || startsWith(head, "GIF89a", 6))
        return PictureFormat::Gif;
    if (startsWith(head, "II*\0", 4) || startsWith(head, "MM\0*", 4) || startsWith(head, "II+\0", 4) ||
        startsWith(head, "MM\0+", 4))
        return PictureFormat::Tiff;
    if (isBmp(head))
        return PictureFormat::Bmp;
    if (isEmf(head))
        return PictureFormat::Emf;
    if (isWmf(head))
        return PictureFormat::Wmf;
    if (isWebp(head))
        return PictureFormat::Webp;
    if (isJxl(head))
        return PictureFormat::Jxl;
    return isoBmffFormat(head);
}

QString PictureFormatName(PictureFormat format) {
    switch (format) {
    case PictureFormat::Jpeg: return QStringLiteral("JPEG");
    case PictureFormat::Png: return QStringLiteral("PNG");
    case PictureFormat::Gif: return QStringLiteral("GIF");
    case PictureFormat::Tiff: return QStringLiteral("TIFF");
    case PictureFormat::Bmp: return QStringLiteral("BMP");
    case PictureFormat::Wmf: return QStringLiteral("WMF");
    case PictureFormat::Emf: return QStringLiteral("EMF");
    case PictureFormat::Heif: return QStringLiteral("HEIF");
    case PictureFormat::Avif: return QStringLiteral("AVIF");
    case PictureFormat::Webp: return QStringLiteral("WebP");
    case PictureFormat::Jxl: return QStringLiteral("JPEG XL");
    case PictureFormat::Unknown: break;
    }
    return QStringLiteral("unknown");
}

std::optional<QSize> BmpHeaderSize(const QByteArray& head) {
    const auto byte = [&head](int at) { return quint32(quint8(head[at])); };
    const auto le16 = [&byte](int at) { return byte(at) | byte(at + 1) << 8; };
    const auto le32 = [&byte](int at) { return byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24; };
    if (head.size() < 26 || head[0] != 'B' || head[1] != 'M')
        return std::nullopt;
    const quint32 infoSize = le32(14);
    qint64 width = 0;
    qint64 height = 0;
    if (infoSize == 12) {
        width = le16(18);
        height = le16(20);
    } else if (infoSize >= 40 && infoSize <= 124) {
        width = qint32(le32(18));
        height = qint32(le32(22));
        height = height < 0 ? -height : height; // negative: rows stored top-down
    } else {
        return std::nullopt;
    }
    if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX)
        return std::nullopt;
    return QSize(int(width), int(height));
}

} // namespace quolmir
