#pragma once

// Small files whose headers make a decoder hold much more memory than the file takes on disk, and their
// harmless streaming counterparts. Made in the test, a few kilobytes each.

#include "pictures.h"

#include <QFile>
#include <QString>
#include <QtEndian>

namespace memorybombs {

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A GIF of 35 bytes whose screen and only frame are 65,535 pixels a side.
inline QByteArray gifOfHugeFrame() {
    QByteArray gif("GIF89a");
    gif += QByteArray::fromHex("ffffffff" "80" "00" "00"); // screen, a global table of two colours
    gif += QByteArray::fromHex("000000" "ffffff");
    gif += QByteArray::fromHex("2c" "00000000" "ffffffff" "00"); // the frame: the whole screen
    gif += QByteArray::fromHex("02" "024c01" "00" "3b");
    return gif;
}

// A small progressive JPEG whose frame header then claims width x height: libjpeg gathers the coefficients
// of the whole claimed picture before it gives out a row.
inline QByteArray progressiveJpegClaiming(int width, int height) {
    size_t size = 0;
    VipsBlob* blob = testpictures::ramp(16, 16).jpegsave_buffer(vips::VImage::option()->set("interlace", true));
    const void* data = vips_blob_get(blob, &size);
    QByteArray jpeg(static_cast<const char*>(data), qsizetype(size));
    vips_area_unref(VIPS_AREA(blob));
    const qsizetype sof = jpeg.indexOf(QByteArray::fromHex("ffc2"));
    if (sof < 0)
        qFatal("no progressive frame header");
    qToBigEndian<quint16>(quint16(height), jpeg.data() + sof + 5);
    qToBigEndian<quint16>(quint16(width), jpeg.data() + sof + 7);
    return jpeg;
}

// A grey uncompressed-looking TIFF of one deflated strip of the whole picture (no RowsPerStrip: libtiff
// takes the whole picture as one strip), which the decoder inflates whole.
inline QByteArray tiffOfOneStrip(int width, int height) {
    QByteArray strip = qCompress(QByteArray(qsizetype(width) * height, '\x40'), 9).mid(4); // zlib stream
    QByteArray tiff("II*\0", 4);
    const quint32 stripOffset = 8;
    QByteArray le(4, '\0');
    qToLittleEndian<quint32>(stripOffset + quint32(strip.size()) + (strip.size() & 1), le.data());
    tiff += le;
    tiff += strip;
    if (strip.size() & 1)
        tiff += '\0';
    struct Entry {
        quint16 tag, type;
        quint32 value;
    };
    const Entry entries[] = {
        {256, 4, quint32(width)}, {257, 4, quint32(height)}, {258, 3, 8},  {259, 3, 8},
        {262, 3, 1},              {273, 4, stripOffset},     {277, 3, 1},  {279, 4, quint32(strip.size())},
    };
    QByteArray ifd(2, '\0');
    qToLittleEndian<quint16>(quint16(std::size(entries)), ifd.data());
    for (const Entry& e : entries) {
        QByteArray entry(12, '\0');
        qToLittleEndian<quint16>(e.tag, entry.data());
        qToLittleEndian<quint16>(e.type, entry.data() + 2);
        qToLittleEndian<quint32>(1, entry.data() + 4);
        if (e.type == 3)
            qToLittleEndian<quint16>(quint16(e.value), entry.data() + 8);
        else
            qToLittleEndian<quint32>(e.value, entry.data() + 8);
        ifd += entry;
    }
    ifd += QByteArray(4, '\0');
    return tiff + ifd;
}

// A 16-bit RGB PNG of one colour, Adam7-interlaced or plain.
inline void savePng16(const QString& path, int width, int height, bool interlaced) {
    testpictures::solid(width, height, {20, 40, 60})
        .cast(VIPS_FORMAT_USHORT)
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16))
        .pngsave(testpictures::fileName(path).constData(),
                 vips::VImage::option()->set("interlace", interlaced)->set("bitdepth", 16)->set("compression", 9));
}

} // namespace memorybombs
