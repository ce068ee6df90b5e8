#include "imaging/scale/resize.h"

#include "imaging/deadline.h"
#include "imaging/read/jpegdecode.h"
#include "imaging/read/metafile.h"
#include "imaging/scale/colourtransforms.h"
#include "imaging/scale/scale.h"
#include "program/text.h"

#include <atomic>
#include <cmath>
#include <optional>

namespace quolmir {

using vips::VError;
using vips::VImage;

int ChooseDecodeShrink(float sourceWidth, float sourceHeight, float targetWidth, float targetHeight) {
    // The decoder's reduced scales work inside each 8 x 8 block and alias fine detail, which the Lanczos
    // filter after them cannot take back; it does better the more of the reduction it is left. With a
    // quarter of it left, a batch of camera photos comes out as close to a full-size scaling as the best
    // peer's does (which decodes larger still), for 1 % more time.
    constexpr double kLeftToResample = 1.25;
    const double shrink = std::min(double(sourceWidth) / targetWidth, double(sourceHeight) / targetHeight);
    for (int k : {8, 4, 2}) {
        // The decoder rounds each shrunk side down (libvips asserts on a side of none).
        if (sourceWidth < k || sourceHeight < k)
            continue;
        // Exactly the decoder's own scale (50 %, 25 %, 12.5 %): nothing is left to resample at all.
        const bool exact = std::abs(std::ceil(double(sourceWidth) / k) - targetWidth) < 1.0 &&
                           std::abs(std::ceil(double(sourceHeight) / k) - targetHeight) < 1.0;
        if (exact || shrink >= k * kLeftToResample)
            return k;
    }
    return 1;
}


namespace {

// Pictures with transparency or more than 8 bits a sample are converted before scaling (transparency must
// be laid onto white before neighbouring pixels are mixed); ordinary 8-bit pictures after it, on fewer pixels.
bool hasAlpha(const VImage& image) {
    const int bands = image.bands();
    return bands == 2 || (bands == 4 && image.interpretation() != VIPS_INTERPRETATION_CMYK) || bands == 5;
}

bool convertBeforeScaling(const VImage& image) {
    return hasAlpha(image) || image.format() != VIPS_FORMAT_UCHAR;
}

// Scales 8-bit RGBA with its colours premultiplied by their opacity, in floating point, back to 8 bits.
VImage scaleWithAlpha(const VImage& image, int width, int height) {
    const VImage scaled = image.premultiply().resize(double(width) / image.width(),
                                                     VImage::option()
                                                         ->set("vscale", double(height) / image.height())
                                                         ->set("kernel", VIPS_KERNEL_LANCZOS3));
    return scaled.unpremultiply().rint().cast(VIPS_FORMAT_UCHAR);
}

// The pixels without their fourth band when every pixel is opaque: a band that says nothing costs bytes and,
// for AV1, a second encoding.
VImage withoutOpaqueAlpha(const VImage& pixels) {
    if (pixels.bands() != 4 || pixels.extract_band(3).min() < 255)
        return pixels;
    return pixels.extract_band(0, VImage::option()->set("n", 3)).copy_memory();
}

// Computes the pixels into memory, giving up with an error once they take longer than any sound picture
// could: a damaged file that sends a decoder into endless work fails alone.
std::atomic<long long> g_timeLimitMs{kPictureTimeLimit.count()};

VImage computeInMemory(const VImage& image) {
    const ComputeDeadline deadline(image, std::chrono::milliseconds(g_timeLimitMs.load()));
    return image.copy_memory();
}

VImage turnUpright(VImage image, int orientation) {
    if (orientation <= 1)
        return image;
    // Turning needs random access to the scaled pixels, so they are made once here.
    image = computeInMemory(image);
    image.set(VIPS_META_ORIENTATION, orientation);
    return image.autorot();
}

} // namespace

void SetPictureTimeLimitForTesting(std::chrono::milliseconds limit) {
    g_timeLimitMs.store(limit.count() > 0 ? limit.count() : kPictureTimeLimit.count());
}

Result<TargetSize> CheckedTargetSize(const PictureHeader& header, const ResizeSettings& settings,
                                     bool* unknownMatchMode) {
    using R = Result<TargetSize>;
    const TargetSize target = ComputeResizeSize(settings, float(header.width), float(header.height));
    if (unknownMatchMode)
        *unknownMatchMode = !target.matchModeKnown;
    if (!target.matchModeKnown)
        return R::Failure(Text::tr("unknown match mode \"%1\"").arg(settings.matchMode));
    if (!(target.width >= 1 && target.height >= 1))
        return R::Failure(Text::tr("the resized picture would be smaller than one pixel (%1 x %2)")
                              .arg(double(target.width))
                              .arg(double(target.height)));
    if (target.width > kMaxJpegSide || target.height > kMaxJpegSide)
        return R::Failure(Text::tr("the resized picture (%1 x %2) would be larger than a JPEG can be "
                                   "(%3 pixels a side)")
                              .arg(qint64(target.width))
                              .arg(qint64(target.height))
                              .arg(kMaxJpegSide));
    const int canvasWidth = int(target.width);
    const int canvasHeight = int(target.height);
    if (qint64(canvasWidth) * canvasHeight > kMaxOutputPixels)
        return R::Failure(Text::tr("the resized picture (%1 x %2) would be larger than %3 megapixels")
                              .arg(canvasWidth)
                              .arg(canvasHeight)
                              .arg(kMaxOutputPixels / 1000000));
    return target;
}

Result<ResizedPicture> ResizePicture(const QString& path, const ResizeSettings& settings,
                                     const DecodeLimits& limits, Transparency transparency) {
    using R = Result<ResizedPicture>;
    // Opened once: the header and the pixels come from the same opening of the file.
    const auto opened = OpenedPicture::Open(path, limits);
    if (!opened)
        return R::Failure(opened.error());
    const auto target = CheckedTargetSize(opened->header(), settings);
    if (!target)
        return R::Failure(target.error());
    return ResizePicture(opened.value(), target.value(), transparency);
}

Result<ResizedPicture> ResizePicture(const OpenedPicture& picture, const TargetSize& target,
                                     Transparency transparency) {
    using R = Result<ResizedPicture>;
    const PictureHeader* header = &picture.header();
    const int canvasWidth = int(target.width);
    const int canvasHeight = int(target.height);

    if (MetafileRenderer::IsMetafile(header->format)) {
        // Vectors are drawn straight at the size wanted, never scaled up from a small drawing.
        auto drawn = picture.Draw(target.width, target.height);
        if (!drawn)
            return R::Failure(drawn.error());
        ResizedPicture result;
        result.pixels = drawn->copy(VImage::option()
                                        ->set("xres", MetafileRenderer::kPixelsPerMm)
                                        ->set("yres", MetafileRenderer::kPixelsPerMm));
        result.width = result.pixels.width();
        result.height = result.pixels.height();
        result.sourceWidth = header->width;
        result.sourceHeight = header->height;
        result.sourceFormat = header->format;
        return result;
    }

    const int shrink = ChooseDecodeShrink(float(header->width), float(header->height), target.width, target.height);
    auto loaded = picture.Load(shrink, std::chrono::milliseconds(g_timeLimitMs.load()));
    if (!loaded)
        return R::Failure(loaded.error());

    try {
        VImage image = loaded->image;
        const bool swapped = loaded->orientation >= 5;
        // The target in the stored orientation: the picture is turned upright after scaling, on fewer pixels.
        const double storedTargetWidth = swapped ? target.height : target.width;
        const double storedTargetHeight = swapped ? target.width : target.height;
        const bool early = convertBeforeScaling(image);
        const bool keepAlpha = transparency == Transparency::Keep && hasAlpha(image);
        if (early)
            image = ToSrgb8(image, keepAlpha);

        // The whole picture is drawn over the output's whole pixels: the fractions of the target size are
        // spread over the picture (less than a pixel in all) rather than cut off one edge.
        const int storedWidth = swapped ? canvasHeight : canvasWidth;
        const int storedHeight = swapped ? canvasWidth : canvasHeight;
        // Within a pixel of the target already (100 %, or exactly the decoder's own 1/2, 1/4, 1/8): resampling
        // would only blur; the crop below takes the fraction off.
        const bool closeEnough = std::abs(image.width() - storedTargetWidth) < 1.0 &&
                                 std::abs(image.height() - storedTargetHeight) < 1.0;
        if (!closeEnough) {
            std::optional<VImage> scaled;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_timeLimitMs.load());
            if (keepAlpha && image.bands() == 4)
                scaled = scaleWithAlpha(image, storedWidth, storedHeight);
            else if (CanScaleLanczos(image))
                scaled = ScaleLanczos(image, storedWidth, storedHeight, deadline);
            image = scaled ? *scaled
                           : image.resize(double(storedWidth) / image.width(),
                                          VImage::option()
                                              ->set("vscale", double(storedHeight) / image.height())
                                              ->set("kernel", VIPS_KERNEL_LANCZOS3));
        }
        if (!early) {
            if (auto converted = ToSrgb8WithBatchTransform(image, computeInMemory))
                image = *converted;
            else
                image = ToSrgb8(image);
        }

        image = turnUpright(image, loaded->orientation);
        image = CropToCanvas(image, canvasWidth, canvasHeight);
        // Pixels the scaler left in memory stay where they are when nothing is left to change.
        if (image.xres() != loaded->xres || image.yres() != loaded->yres ||
            image.interpretation() != VIPS_INTERPRETATION_sRGB)
            image = image.copy(VImage::option()
                                   ->set("xres", loaded->xres)
                                   ->set("yres", loaded->yres)
                                   ->set("interpretation", VIPS_INTERPRETATION_sRGB));

        ResizedPicture result;
        result.pixels = computeInMemory(image);
        if (keepAlpha)
            result.pixels = withoutOpaqueAlpha(result.pixels);
        // libjpeg decodes damaged data as best it can and only complains; by now the picture's own decoder
        // has read all the rows this output needs.
        if (loaded->jpegLog && loaded->jpegLog->warnings() > 0)
            result.warning = Text::tr("the JPEG data is damaged (%1); parts of the picture may be wrong")
                                 .arg(loaded->jpegLog->first());
        result.width = canvasWidth;
        result.height = canvasHeight;
        result.sourceWidth = header->width;
        result.sourceHeight = header->height;
        result.sourceFormat = loaded->format;
        result.sourceOrientation = loaded->orientation;
        return result;
    } catch (const VError& e) {
        if (QString::fromUtf8(e.what()).contains(QLatin1String("killed"))) {
            ImageCodec::ErrorText(e);
            return R::Failure(
                ImageCodec::TimeLimitText(loaded->format, std::chrono::milliseconds(g_timeLimitMs.load())));
        }
        return R::Failure(ImageCodec::DecodeErrorText(loaded->format, e));
    }
}

} // namespace quolmir
