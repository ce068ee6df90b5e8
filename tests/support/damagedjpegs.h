#pragma once

// JPEG files cut short, lacking their end marker, or with damaged scan data, made from a small picture.
// Tests that use arithmeticJpegOf link libjpeg.

#include "pictures.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace damagedjpegs {

// 8-bit RGB pixels coded with arithmetic coding rather than Huffman's (libjpeg's arith_code), sequential or
// progressive. libvips writes no such files.
inline QByteArray arithmeticJpegOf(const vips::VImage& rgb, bool progressive) {
    const vips::VImage pixels = rgb.copy_memory();
    const auto* data = static_cast<const JSAMPLE*>(pixels.data());
    const size_t rowBytes = VIPS_IMAGE_SIZEOF_LINE(pixels.get_image());
    jpeg_compress_struct cinfo {};
    jpeg_error_mgr errors {};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = JDIMENSION(pixels.width());
    cinfo.image_height = JDIMENSION(pixels.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    cinfo.arith_code = TRUE;
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPLE*>(data + size_t(cinfo.next_scanline) * rowBytes);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    const QByteArray jpeg(reinterpret_cast<const char*>(out), qsizetype(outSize));
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return jpeg;
}

inline QByteArray jpegOf(const vips::VImage& image, bool progressive) {
    size_t size = 0;
    VipsBlob* blob = image.jpegsave_buffer(vips::VImage::option()->set("interlace", progressive)->set("Q", 90));
    const void* data = vips_blob_get(blob, &size);
    QByteArray jpeg(static_cast<const char*>(data), qsizetype(size));
    vips_area_unref(VIPS_AREA(blob));
    return jpeg;
}

inline QByteArray photo(bool progressive = false) {
    return jpegOf(testpictures::ramp(640, 480), progressive);
}

// The first `fraction` of the file: the scan data stops part-way.
inline QByteArray cut(const QByteArray& jpeg, double fraction) {
    return jpeg.left(qsizetype(jpeg.size() * fraction));
}

// Everything but the end-of-image marker.
inline QByteArray withoutEnd(const QByteArray& jpeg) {
    return jpeg.endsWith("\xFF\xD9") ? jpeg.chopped(2) : jpeg;
}

// A progressive file that stops cleanly after its first scans, before the later ones that refine them.
inline QByteArray withoutLaterScans(const QByteArray& jpeg) {
    qsizetype at = 0;
    for (int scan = 0; scan < 3; ++scan)
        at = jpeg.indexOf(QByteArray("\xFF\xDA", 2), at + 1);
    return jpeg.left(at);
}

// Scan data garbled at `at` (a fraction of it; no marker made or broken), the end marker in place: libjpeg
// decodes it with complaints.
inline QByteArray garbled(const QByteArray& jpeg, double at = 0.5) {
    QByteArray bytes = jpeg;
    const qsizetype scan = bytes.indexOf(QByteArray("\xFF\xDA", 2));
    const qsizetype middle = scan + qsizetype((bytes.size() - scan) * at);
    for (qsizetype i = middle; i < middle + 64; ++i)
        if (uchar(bytes[i]) != 0xFF && uchar(bytes[i - 1]) != 0xFF)
            bytes[i] = char(0xFE);
    return bytes;
}

} // namespace damagedjpegs
