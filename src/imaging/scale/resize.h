#pragma once

#include "imaging/codec.h"
#include "imaging/result.h"
#include "imaging/scale/geometry.h"
#include "imaging/scale/srgb.h"

#include <chrono>

#include <vips/vips8>

namespace quolmir {

// A picture decoded, turned upright, converted to 8-bit sRGB and scaled to its output size: 3 bands, or 4 when
// its transparency was kept. The pixels are held in memory, so any number of encodings can be made from them.
struct ResizedPicture {
    vips::VImage pixels;
    int width = 0;
    int height = 0;
    QString warning;     // written, but the source was damaged (a JPEG libjpeg decoded despite its complaints)
    int sourceWidth = 0; // upright size of the source
    int sourceHeight = 0;
    PictureFormat sourceFormat = PictureFormat::Unknown;
    int sourceOrientation = 1; // as stored: 1 when the source's pixels were upright already
};

// The largest side a JPEG can have, and a cap on the size of one output, which must fit in memory.
constexpr int kMaxJpegSide = 65500;
constexpr qint64 kMaxOutputPixels = 400LL * 1000 * 1000;

// How long one picture's decoding and scaling may take before it is stopped as hopeless. A sound photo of
// the largest size allowed takes a few seconds.
constexpr std::chrono::milliseconds kPictureTimeLimit{120000};
// Tests shorten the limit; 0 restores kPictureTimeLimit.
void SetPictureTimeLimitForTesting(std::chrono::milliseconds limit);

// The decoder-side shrink (1, 2, 4 or 8) to use for a picture of sourceSize drawn at targetSize: the largest
// that still decodes at least 1.25 times the target in both directions, so the resampler only ever reduces
// and has some of the reduction to do, or the one that decodes straight to the target size.
int ChooseDecodeShrink(float sourceWidth, float sourceHeight, float targetWidth, float targetHeight);


// The size a picture of the header's upright size is drawn at under the settings (the output has the fractions
// cut off), or why no output can be made: an unknown match mode (then *unknownMatchMode is set, when given),
// less than a pixel, or more than a JPEG or the memory for one output holds.
Result<TargetSize> CheckedTargetSize(const PictureHeader& header, const ResizeSettings& settings,
                                     bool* unknownMatchMode = nullptr);

// How a picture's transparency reaches its pixels. OntoWhite lays it onto white before scaling. Keep keeps it as
// a fourth band: such a picture is scaled by libvips's Lanczos filter with its colours premultiplied by their
// opacity, in floating point, so that the colour under transparent pixels (often black) does not bleed into
// the edges of what shows, and no precision is lost in faint parts. A picture whose every pixel comes out
// opaque loses the band. Metafiles are drawn onto white either way.
enum class Transparency { OntoWhite, Keep };

// Decodes the opened picture and produces its pixels at target, a size CheckedTargetSize gave for its header.
// The output is the target size with the fractions cut off, and the whole picture is drawn over it (the
// fractions are spread over the picture, less than a pixel in all, rather than cut off one edge). Nothing is
// shown from here.
Result<ResizedPicture> ResizePicture(const OpenedPicture& picture, const TargetSize& target,
                                     Transparency transparency = Transparency::OntoWhite);

// Opens the picture within limits, works out its target size from the settings (an unknown match mode fails
// the picture) and resizes it to that.
Result<ResizedPicture> ResizePicture(const QString& path, const ResizeSettings& settings,
                                     const DecodeLimits& limits = {},
                                     Transparency transparency = Transparency::OntoWhite);

} // namespace quolmir
