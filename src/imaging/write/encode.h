#pragma once

#include "imaging/compress.h"
#include "imaging/details.h"
#include "imaging/result.h"
#include "imaging/write/outputformat.h"

#include <QByteArray>
#include <QString>

#include <chrono>

#include <vips/vips8>

namespace quolmir {

// How a batch encodes its pictures: the format, how hard its encoder works, and the photo details that go
// into every encoding. A value, built once per picture and used from the thread that encodes it.
struct EncodeSettings {
    OutputFormat format = OutputFormat::Jpeg;
    EncodeEffort effort = EncodeEffort::Faster;
    DetailBlobs details; // PictureDetails::Blobs for the encoded pixels; empty: none
    // When the picture's encodings have to be done by. Looked at before each encoding and, by the encoders
    // that can stop part way (JPEG XL), while it runs; ending every time limit (EndAllTimeLimits) ends it too.
    // An AVIF, WebP or PNG encoding that has started runs to its end: libheif, and libvips's WebP and PNG
    // savers, have no way to stop one. The default: no limit.
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

// Encodes 8-bit sRGB pixels, 3 bands or 4 with transparency, at level 0..100 in the settings' format, with
// the settings' details and nothing else: no colour profile, no other metadata. The shape of PictureEncoder:
// with `enough` above 0 the caller needs only an encoding smaller than that many bytes, and the JPEG writer
// may give up early and return empty bytes (the other encoders always finish). A failure carries the
// encoder's reason; nothing of a failed encoding is returned.
//
// How the level reaches each encoder (the size search bisects over the levels, so each row rises with it):
//
// | format  | level L gives                                  | why |
// | ------- | ---------------------------------------------- | --- |
// | JPEG    | libjpeg quality max(L, 1); chroma whole from 90 | the writer JPEG outputs always had, byte for byte |
// | WebP    | libwebp quality L, lossy                       | libwebp's quality scale was drawn after libjpeg's; lossless WebP is PNG's job |
// | AVIF    | libheif quality AvifQuality(L); 4:4:4 from 90  | see kAvifQuality: AV1's own scale gives a far better picture than JPEG's at the same number |
// | JPEG XL | butteraugli distance JxlDistance(L)            | the quality-to-distance curve of libjxl's own tools, made to follow libjpeg's scale |
// | PNG     | 100: lossless; below: a palette of at most 256 colours from libimagequant at quality L | a lossless PNG does not shrink with a level; a palette is what makes screenshots and graphics small |
//
// Transparency is kept by every format but JPEG, whose pixels are laid onto white. The details go in as each
// format holds them: JPEG APP1 segments, a WebP EXIF and XMP chunk, an AVIF Exif item and XMP item, a
// JPEG XL Exif and xml box, a PNG eXIf and an iTXt chunk "XML:com.adobe.xmp", both before the picture data.
Result<QByteArray> EncodePicture(const vips::VImage& pixels, const EncodeSettings& settings, int level,
                                 qint64 enough = 0);

// EncodePicture over one picture's pixels, for CompressPicture. The pixels and settings are copied in.
PictureEncoder PictureEncoderFor(const vips::VImage& pixels, const EncodeSettings& settings);

// Why this process cannot write the format, for a message such as the command line's refusal before it
// starts; empty when it can. JPEG always can; WebP and PNG when libvips has its saver; AVIF when libheif has
// an AV1 encoder; JPEG XL when libjxl's encoder starts.
QString CannotWriteReason(OutputFormat format);
inline bool CanWrite(OutputFormat format) {
    return CannotWriteReason(format).isEmpty();
}

// The encoders' own settings for a level and an effort, as EncodePicture uses them; for the tests and the
// benchmark.
int AvifQuality(int level);
double JxlDistance(int level);

} // namespace quolmir
