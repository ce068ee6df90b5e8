#pragma once

#include "imaging/read/details.h"
#include "imaging/result.h"
#include "imaging/scale/resize.h"
#include "imaging/write/compress.h"
#include "imaging/write/outputformat.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

#include <vips/vips8>

namespace quolmir {

// How a batch encodes its pictures: the format, how hard its encoder works, and the photo details that go
// into every encoding. A value, built once per picture and used from the thread that encodes it.
struct EncodeSettings {
    OutputFormat format = OutputFormat::Jpeg;
    EncodeEffort effort = EncodeEffort::Faster;
    DetailBlobs details; // PictureDetails::Blobs for the encoded pixels; empty: none
    // AVIF: the chroma whole at every level, not only from 90 (look mode's alternative, as JPEG's).
    bool wholeChroma = false;
    // How many threads an encoder that can use several (AVIF, JPEG XL) may take; 0: one per core. A batch with
    // several workers gives each one, as it does their decoding.
    int threads = 0;
    // When the picture's encodings have to be done by. Looked at before each encoding and, by the encoders
    // that can stop part way (JPEG XL), while it runs; ending every time limit (EndAllTimeLimits) ends it too.
    // An AVIF, WebP or PNG encoding that has started runs to its end: libheif, and libvips's WebP and PNG
    // savers, have no way to stop one. The default: no limit.
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

// How the pixels for an output of the format are made: with their transparency where the format keeps it.
inline Transparency PictureTransparency(OutputFormat format) {
    return KeepsTransparency(format) ? Transparency::Keep : Transparency::OntoWhite;
}

// Encodes 8-bit sRGB pixels, 3 bands or 4 with transparency, at level 0..100 in the settings' format, with
// the settings' details and nothing else: no colour profile, no other metadata. The shape of PictureEncoder:
// with `enough` above 0 the caller needs only an encoding smaller than that many bytes, and the JPEG writer
// may give up early and return empty bytes (the other encoders always finish). A failure carries the
// encoder's reason; nothing of a failed encoding is returned.
//
// How a level reaches each encoder. The lossy formats' qualities are those whose encodings score as the JPEG
// of the same level does (SSIMULACRA 2, `bench_encode --levels`): a level looks about the same in any format.
// Each rises with the level, as the size search's bisection needs.
//
// | format  | level L gives                          | why                                                  |
// | ------- | -------------------------------------- | ---------------------------------------------------- |
// | JPEG    | libjpeg quality max(L, 1), chroma      | the JPEG outputs have always been, byte for byte     |
// |         | whole from 90                          |                                                      |
// | WebP    | libwebp quality WebpQuality(L), lossy  | libwebp's 87 looks like libjpeg's 80; lossless is    |
// |         |                                        | PNG's job                                            |
// | AVIF    | libheif quality AvifQuality(L), chroma | AV1's quantiser scale is its own; whole chroma from  |
// |         | whole from 90                          | 90, as JPEG                                          |
// | JPEG XL | distance JxlDistance(JxlQuality(L))    | libjxl's tools' curve from a JPEG-like quality to a  |
// |         |                                        | distance, corrected where it strays from JPEG's look |
// | PNG     | 100: lossless; below: a palette of at  | a lossless PNG has no level to give; a palette is    |
// |         | most 256 colours by libimagequant at   | what makes screenshots and graphics small, as        |
// |         | quality L                              | pngquant does                                        |
//
// And the effort (EncodeEffort), chosen on bench_encode's figures (bench/README.md):
//
// | format  | faster                   | smaller                  | why                                   |
// | ------- | ------------------------ | ------------------------ | ------------------------------------- |
// | JPEG    | -                        | -                        | one way to write it                   |
// | WebP    | method 4                 | method 6                 | libwebp's default; 6 saves 2 %        |
// | AVIF    | libaom speed 8           | speed 6                  | 8 keeps a batch within 6 x a JPEG     |
// |         |                          |                          | batch; 6 saves 7 % in 4 x the time    |
// | JPEG XL | libjxl effort 5          | effort 7                 | 5 is the fastest of the good ones     |
// | PNG     | zlib 6, libimagequant    | zlib 9, libimagequant    | the quantiser's default (7) costs     |
// |         | effort 4                 | effort 7                 | twice 4's time for under 1 %          |
//
// Transparency is kept by every format but JPEG, whose pixels are laid onto white. The details go in as each
// format holds them: JPEG APP1 segments, WebP EXIF and XMP chunks, AVIF Exif and XMP items, JPEG XL Exif and
// xml boxes, a PNG eXIf and an iTXt chunk "XML:com.adobe.xmp" before the picture data.
Result<QByteArray> EncodePicture(const vips::VImage& pixels, const EncodeSettings& settings, int level,
                                 qint64 enough = 0);

// Why an output of width x height pixels cannot be written in the format (a side longer than MaxOutputSide),
// or empty when it can: asked before a picture is decoded, so that one too large for its format fails at once.
QString OutputSizeProblem(OutputFormat format, qint64 width, qint64 height);

// EncodePicture over one picture's pixels, for CompressPicture. The pixels and settings are copied in.
PictureEncoder PictureEncoderFor(const vips::VImage& pixels, const EncodeSettings& settings);

// The bytes of a source already in the format (IsOutputFormat), upright and of the output's size, made into
// an output that shows the same picture: its coded pixels as they are, with what says how they look (its
// colour profile), the details given and nothing else of the file (a JPEG through RebuildJpeg; the other
// formats' containers in writers.h). Nothing when that cannot be done; the picture is then encoded as any other.
std::optional<QByteArray> SourceAsOutput(OutputFormat format, const QByteArray& source,
                                         const DetailBlobs& details);

// An encoding this program made in the format, decoded back to its pixels in memory (8-bit, 3 bands or 4 with
// transparency): AVIF by libheif, the others by the libvips loaders the program reads pictures with, from a
// source over the bytes (ImageCodec leaves no other loader open). Throws vips::VError when it cannot be.
vips::VImage DecodeEncoding(const QByteArray& bytes, OutputFormat format);

// How much decoded pixels look like the pixels (3 bands, or 4 with transparency) prepared here, once, for any
// number of encodings in any format: SSIMULACRA 2, both laid onto white where they have transparency. Nothing
// for pictures too small to compare (under 8 x 8) or pixels that cannot be compared. Any thread may call it,
// one picture at a time.
using PixelScorer = std::function<std::optional<double>(const vips::VImage& decoded)>;
PixelScorer PrepareScorer(const vips::VImage& pixels);

// The look search's scorer for encodings in the format: each encoding decoded (DecodeEncoding) and scored by
// the prepared pixels' scorer; nothing for an encoding that cannot be decoded.
EncodingScorer ScorerFor(const PixelScorer& scorer, OutputFormat format);
// The same, preparing the pixels (PrepareScorer) for this format's encodings alone.
EncodingScorer ScorerFor(const vips::VImage& pixels, OutputFormat format);

// Why this process cannot write the format, for a message such as the command line's refusal before it
// starts; empty when it can. JPEG always can; WebP and PNG when libvips has its saver; AVIF when libheif has
// an AV1 encoder; JPEG XL when libjxl's encoder starts.
QString CannotWriteReason(OutputFormat format);
inline bool CanWrite(OutputFormat format) {
    return CannotWriteReason(format).isEmpty();
}

// Each encoder's own setting for an effort (the table above), as EncodePicture uses them; for the benchmark.
struct EncoderEffort {
    int webpMethod;        // libwebp's method, 0..6
    int avifSpeed;         // libaom's speed (cpu-used), 0..9
    int jxlEffort;         // libjxl's effort, 1..9
    int pngCompression;    // zlib's level, 0..9
    int pngQuantiseEffort; // libimagequant's effort, 1..10
};
EncoderEffort EncoderEffortOf(EncodeEffort effort);

// The lossy encoders' own quality for a level, as EncodePicture uses them, and libjxl's distance for a
// quality; for the tests and the benchmark.
int WebpQuality(int level);
int AvifQuality(int level);
int JxlQuality(int level);
double JxlDistance(int quality);

} // namespace quolmir
