#pragma once

// The encoders behind EncodePicture, one a format but JPEG (ImageCodec::EncodeJpeg). Each takes 8-bit sRGB
// pixels of 3 bands, or 4 with transparency, already in memory, and the encoder's own settings; each fails
// with the encoder's reason alone (EncodePicture says which format). Any thread may call them, on pixels no
// other thread is computing.

#include "imaging/read/details.h"
#include "imaging/result.h"

#include <QByteArray>

#include <chrono>
#include <optional>

#include <vips/vips8>

namespace quolmir::writers {

// The bytes of a blob a libvips saver gave, which is let go of here.
inline QByteArray BlobBytes(VipsBlob* blob) {
    size_t size = 0;
    const void* data = vips_blob_get(blob, &size);
    QByteArray bytes(static_cast<const char*>(data), qsizetype(size));
    vips_area_unref(VIPS_AREA(blob));
    return bytes;
}

// libvips's WebP saver, lossy; the details added as chunks by libwebpmux. method 0..6.
Result<QByteArray> WriteWebp(const vips::VImage& pixels, int quality, int method, const DetailBlobs& details);

struct AvifSettings {
    int quality = 50;        // libheif's 0..100
    int speed = 6;           // libaom's 0..9
    bool fullChroma = false; // 4:4:4 rather than 4:2:0
    int threads = 1;
};
// libheif with its AV1 encoder: 8 bits, marked sRGB; transparency in an alpha item at the same quality; the
// details as an Exif and an XMP item.
Result<QByteArray> WriteAvif(const vips::VImage& pixels, const AvifSettings& settings, const DetailBlobs& details);

struct JxlSettings {
    double distance = 1.0; // butteraugli distance, above 0
    int effort = 7;        // libjxl's 1..9
    int threads = 1;
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};
// libjxl: 8 bits, sRGB; the details in an Exif and an xml box. Fails part way once the deadline has passed or
// every time limit was ended.
Result<QByteArray> WriteJxl(const vips::VImage& pixels, const JxlSettings& settings, const DetailBlobs& details);

struct PngSettings {
    bool palette = false;   // quantised to at most 256 colours by libvips's quantiser
    int quality = 100;      // the quantiser's quality, 0..100
    int compression = 6;    // zlib's 0..9
    int quantiseEffort = 7; // the quantiser's 1..10
};
// libvips's PNG saver; the details as an eXIf and an iTXt chunk before the picture data.
Result<QByteArray> WritePng(const vips::VImage& pixels, const PngSettings& settings, const DetailBlobs& details);

// A source already in the output's format as the output: its coded pixels as they are, with what makes them
// look the same (a colour profile and the like), the details given and nothing else. Fails when the file
// cannot be made so (nothing then): it cannot be read, it is animated (its output is one still picture), or, for AVIF and
// JPEG XL, whose containers are not rebuilt here, it carries anything but its picture or details are given.
std::optional<QByteArray> RewrapWebp(const QByteArray& webp, const DetailBlobs& details);
std::optional<QByteArray> RewrapPng(const QByteArray& png, const DetailBlobs& details);
std::optional<QByteArray> RewrapAvif(const QByteArray& avif, const DetailBlobs& details);

// An AVIF in memory decoded by libheif to 8-bit RGB, or RGBA with transparency: libvips's own HEIF loader is
// not among the loaders the program allows (see ImageCodec). Throws vips::VError when it cannot be decoded.
vips::VImage DecodeAvif(const QByteArray& avif);
std::optional<QByteArray> RewrapJxl(const QByteArray& jxl, const DetailBlobs& details);

} // namespace quolmir::writers
