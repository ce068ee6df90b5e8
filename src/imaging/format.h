#pragma once

#include <QByteArray>
#include <QString>

namespace quolmir {

enum class PictureFormat { Unknown, Jpeg, Png, Gif, Tiff, Bmp, Wmf, Emf };

// How many leading bytes SniffPictureFormat looks at.
constexpr int kSniffBytes = 64;

// The format a file holds, told by its first bytes alone; the file name plays no part.
PictureFormat SniffPictureFormat(const QByteArray& head);

QString PictureFormatName(PictureFormat format);

} // namespace quolmir
