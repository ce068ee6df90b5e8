#pragma once

#include "imaging/read/format.h"
#include "imaging/result.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>

#include <vips/vips8>

namespace quolmir {

class JpegDecodeLog;

class PictureFile;

// What one picture's decoding may take of the machine: handed by whoever works on the picture (a batch's
// worker, pro mode's preview) to its opening, which keeps every decoder of that picture to it. A value; no
// setting of the process.
struct DecodeLimits {
    // The memory the picture's decoder may hold at once (DecodeMemory): a picture whose header says its
    // decoder would hold more fails before it is decoded. 0: a quarter of the physical memory
    // (DefaultDecodeMemoryLimit).
    qint64 memory = 0;
    // How many threads the picture's decoding and scaling may use; 0: libvips's default, one per core.
    int threads = 0;

    // The memory in bytes, the default made explicit.
    qint64 Memory() const;
};

// Size of a picture as the user sees it: turned upright by its orientation tag.
struct PictureHeader {
    PictureFormat format = PictureFormat::Unknown;
    int width = 0;
    int height = 0;
};

// A picture opened for decoding, in its stored orientation. Pixels are decoded lazily, when a later step
// asks for them; decode errors surface there.
struct LoadedPicture {
    PictureFormat format = PictureFormat::Unknown;
    vips::VImage image;
    int orientation = 1; // EXIF/TIFF orientation 1..8: how to turn the stored pixels upright
    int shrink = 1;      // the integer factor the decoder already shrank by (JPEG DCT scaling)
    double xres = 0;     // resolution of the source in pixels per millimetre
    double yres = 0;
    // A JPEG's own decoder's complaints about its data, complete once all its rows have been computed.
    std::shared_ptr<const JpegDecodeLog> jpegLog;
};

// A picture opened once: its format and header are read when it is opened, and its pixels, however they are
// decoded later, come from that same opening of the file. A file renamed, replaced or deleted in between still
// gives the picture that was measured. Copies share the opened file; one copy is used by one thread at a time.
class OpenedPicture {
public:
    // Opens the file, tells its format by its bytes and reads its header, checking the limits that a picture
    // must keep before any of it is decoded. Everything later done with the picture keeps to `limits`.
    static Result<OpenedPicture> Open(const QString& path, const DecodeLimits& limits = {});

    const QString& path() const;
    const PictureHeader& header() const;
    const DecodeLimits& limits() const;
    // The file as it was opened, for whatever else is read of the picture (its details, its own bytes).
    std::shared_ptr<const PictureFile> file() const;

    // The picture ready for decoding. shrink (1, 2, 4 or 8) is taken as a decoder-side downscale by JPEG and
    // WebP and ignored by the other formats; LoadedPicture::shrink says what was applied. A metafile is drawn
    // at its natural size. A JPEG XL picture is decoded here, stopped once it takes longer than timeLimit
    // (0: no limit) with ImageCodec::TimeLimitText; the other formats decode later, when their pixels are
    // computed, on no more threads than the limits allow (the steps made from them too).
    Result<LoadedPicture> Load(int shrink = 1, std::chrono::milliseconds timeLimit = {}) const;

    // A metafile drawn over width x height pixels (MetafileRenderer::Render) from the opened file.
    Result<vips::VImage> Draw(double width, double height) const;

    // What libjpeg finds wrong with the data of the JPEG, as a warning for its report; empty when nothing is.
    QString JpegDamage() const;

private:
    struct State;
    explicit OpenedPicture(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

// How often this process has opened picture files (OpenedPicture::Open) and asked for their pixels
// (OpenedPicture::Load, OpenedPicture::Draw): what tests and benchmarks count to see a picture read once.
struct PictureReadCounts {
    qint64 opens = 0;
    qint64 decodes = 0;
};
PictureReadCounts PictureReadsSoFar();

// The only way pictures the user chose reach libvips. Each file's format is told from its first bytes and
// only that format's loader is called; every other loader of libvips stays blocked, so an SVG, a PDF or a
// text file named .jpg never reaches a parser it was not meant for. WMF and EMF pictures are measured and
// drawn in a helper process instead (MetafileRenderer). All calls are thread-safe and report
// failures as values, never by throwing.
// A decoder library's message without what means nothing to the user: the file names it quotes and the
// places in its sources ImageMagick appends.
QString WithoutLibraryDetails(QString text);

class ImageCodec {
public:
    // Starts libvips once per process; later calls do nothing. Making the application object calls it, on
    // the main thread, before any worker can need it.
    static void Initialise();

    // Format and upright size, read from the header without decoding the pixels.
    static Result<PictureHeader> ReadHeader(const QString& path, const DecodeLimits& limits = {});

    // Opens the picture for decoding (OpenedPicture::Open, then Load). A caller that wants the header first
    // opens the picture itself, so that the file is opened once.
    static Result<LoadedPicture> Load(const QString& path, int shrink = 1, const DecodeLimits& limits = {});

    // Encodes 8-bit sRGB pixels as a baseline JPEG with optimised Huffman tables and no metadata, byte for byte
    // as libvips's jpegsave does with those options (chroma halved both ways below level 90, whole from 90).
    // level 0..100 on libjpeg's quality scale, where 0 means the same as 1: the lowest quality. With
    // wholeChroma the chroma is whole at every level.
    static Result<QByteArray> EncodeJpeg(const vips::VImage& image, int level, qint64 enough = 0,
                                         bool wholeChroma = false);

    // The text of a libvips error, cut to its first line, for a per-picture message.
    // Empties libvips's error log. May be empty.
    static QString ErrorText(const vips::VError& error);
    // "the JPEG picture took longer than 120 seconds to decode and was stopped".
    static QString TimeLimitText(PictureFormat format, std::chrono::milliseconds limit);
    // "cannot decode the JPEG picture: <what libvips said>".
    static QString DecodeErrorText(PictureFormat format, const vips::VError& error);
};

} // namespace quolmir
