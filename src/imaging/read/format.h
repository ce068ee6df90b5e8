#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

namespace quolmir {

enum class PictureFormat { Unknown, Jpeg, Png, Gif, Tiff, Bmp, Wmf, Emf, Heif, Avif, Webp, Jxl };

// How many leading bytes are read to tell a picture's format (SniffPictureFormat looks at no more), and
// enough to hold the headers that give a BMP's or a metafile's size.
constexpr int kSniffBytes = 128;

// The format a file holds, told by its first bytes alone; the file name plays no part. HEIF and AVIF are
// told apart by the brands of their ISO-BMFF file-type box (a HEIF holding AV1 pictures is an AVIF); both
// are read by the same decoder.
PictureFormat SniffPictureFormat(const QByteArray& head);

QString PictureFormatName(PictureFormat format);

// The width and height a BMP file's header states (a bottom-up or top-down picture alike), read from its
// first bytes; nullopt when the header is not one this reading knows or states no pixels, so the decoder
// has the last word. Measuring a list of BMPs this way avoids handing every whole file to the decoder.
std::optional<QSize> BmpHeaderSize(const QByteArray& head);

} // namespace quolmir
