#pragma once

#include <QByteArray>

#include <stdexcept>

#include <vips/vips8>

namespace quolmir {

struct JpegWriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Encodes 8-bit 3-band sRGB pixels with libjpeg-turbo itself, into the very bytes libvips's jpegsave writes
// with Q=quality, optimize_coding and strip: libjpeg's defaults at that quality (baseline tables), optimised
// Huffman tables, no markers beyond the picture's own, chroma halved both ways below quality 90 and kept whole
// from 90 up. Going round libvips saves its set-up for every encoding, which counts in size mode (several
// encodings of each picture) and on small pictures. quality 1..100. With `enough` above 0, the caller needs
// only an encoding smaller than that many bytes: the result is empty as soon as the coded blocks alone are
// known to reach it, before they are written out. Throws JpegWriteError, or vips::VError when the pixels
// cannot be computed.
// With JpegChroma::Whole the chroma is kept whole at every quality: a search for the smallest file that
// looks right may find it below 90 that way, where halved chroma would need a far higher quality.
enum class JpegChroma { ByQuality, Whole };
QByteArray WriteJpeg(const vips::VImage& pixels, int quality, qint64 enough = 0,
                     JpegChroma chroma = JpegChroma::ByQuality);

// Whether WriteJpeg counts the symbols for its Huffman tables itself, which is faster than libjpeg's own
// count and lets `enough` end an encoding early; when this process's libjpeg would not give the same bytes
// that way, it is left to libjpeg.
bool JpegCountingIsOurs();

} // namespace quolmir
