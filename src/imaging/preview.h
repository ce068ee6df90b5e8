#pragma once

#include "imaging/codec.h"
#include "imaging/result.h"
#include "imaging/scale/geometry.h"
#include "imaging/write/compress.h"
#include "imaging/write/outputformat.h"

#include <QByteArray>
#include <QString>

#include <atomic>

namespace quolmir {

// Where a picture is drawn in the preview area: centred, at its natural size when it fits strictly inside,
// otherwise shrunk with its proportions kept until both sides are strictly inside. Never enlarged.
struct PreviewPlacement {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    bool visible = false; // false: nothing to draw (no area, or a picture without pixels)
};

PreviewPlacement PlacePreview(float imageWidth, float imageHeight, int areaLeft, int areaTop, int areaWidth,
                              int areaHeight);

// A picture decoded for the preview: 8-bit sRGB, three bytes a pixel, rows packed, no larger than the
// preview area it was decoded for. sourceWidth x sourceHeight is the upright size of the file.
struct PreviewPixels {
    QByteArray rgb;
    int width = 0;
    int height = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;
};

// Decodes the picture at path straight to the size it takes in an area of boxWidth x boxHeight: JPEGs are
// shrunk while decoding, metafiles drawn at that size, orientation applied. Only the loaders the codec
// allows are used, within `limits`. Thread-safe; meant for a worker thread. `stop` (may be null) abandons the
// work between steps once it is set, with a failure.
Result<PreviewPixels> DecodePreview(const QString& path, int boxWidth, int boxHeight,
                                    const std::atomic<bool>* stop = nullptr, const DecodeLimits& limits = {});
// The same for a picture already opened (within its own limits).
Result<PreviewPixels> DecodePreview(const OpenedPicture& picture, int boxWidth, int boxHeight,
                                    const std::atomic<bool>* stop = nullptr);

// The size in whole pixels the preview of a picture of sourceWidth x sourceHeight has in an area of
// boxWidth x boxHeight (PlacePreview, rounded); 0 x 0 when nothing is shown.
struct PreviewSize {
    int width = 0;
    int height = 0;
};
PreviewSize PreviewPixelSize(int sourceWidth, int sourceHeight, int boxWidth, int boxHeight);

// The preview made from pixels of the whole picture already decoded upright, 8-bit sRGB (a resized picture
// on its way to the output), which must be at least the preview's size in both directions: scaled down to
// it, each direction on its own, so that the preview keeps the proportions of sourceWidth x sourceHeight.
// Thread-safe; the pixels are only read.
Result<PreviewPixels> PreviewFromPixels(const vips::VImage& upright, int sourceWidth, int sourceHeight,
                                        int boxWidth, int boxHeight);

// The preview of an output the batch made, decoded from its bytes in memory (an encoding of `format`, as
// EncodePicture or a kept original gives it, upright, 8-bit sRGB): fitted into boxWidth x boxHeight as
// DecodePreview fits a file, its transparency laid onto white. sourceWidth x sourceHeight is the output's
// size. Thread-safe; meant for a worker thread. `stop` (may be null) abandons the work before it decodes.
Result<PreviewPixels> PreviewFromEncoded(const QByteArray& bytes, OutputFormat format, int boxWidth, int boxHeight,
                                         const std::atomic<bool>* stop = nullptr);

// What the batch would write for one picture under the given settings.
struct OutputEstimate {
    int sourceWidth = 0;
    int sourceHeight = 0;
    int width = 0;
    int height = 0;
    qint64 bytes = 0;
    int level = 100;
};

// "1600 x 1200 -> about 412 KB": the output's dimensions and its size rounded to whole kilobytes (at least 1).
QString EstimateText(const OutputEstimate& estimate);

} // namespace quolmir
