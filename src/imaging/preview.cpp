/*
 * Turns a picture into the small sRGB pixels that a preview box shows, and works out where that
 * preview sits. PlacePreview and PreviewPixelSize fix the size first. DecodePreview then opens the
 * picture and either draws a metafile straight at that size or loads it shrunk, resizes it and
 * turns it upright. PreviewFromPixels and PreviewFromEncoded start from pixels already decoded or
 * just encoded. Every path ends in toPixels, which copies libvips's pixels into a QByteArray;
 * loading and each copy into memory run under a 30-second limit, and a caller's stop flag is
 * checked only between steps.
 */
#include "imaging/preview.h"

#include "imaging/codec.h"
#include "imaging/deadline.h"
#include "imaging/read/metafile.h"
#include "imaging/scale/resize.h"
#include "imaging/scale/srgb.h"
#include "imaging/write/encode.h"
#include "program/text.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace quolmir {

using vips::VError;
using vips::VImage;

PreviewPlacement PlacePreview(float imageWidth, float imageHeight, int areaLeft, int areaTop, int areaWidth,
                              int areaHeight) {
    PreviewPlacement placement;
    // A NaN size fails the > 0 tests too, so it gives an invisible placement instead of a position
    // made of NaN.
    if (areaWidth <= 0 || areaHeight <= 0 || !(imageWidth > 0) || !(imageHeight > 0))
        return placement;
    const float areaW = float(areaWidth);
    const float areaH = float(areaHeight);
    // Only an area larger on both sides keeps the picture at its own size: a 300 x 200 picture in
    // an 800 x 600 area at (0, 0) is placed unscaled at (250, 200).
    if (areaW > imageWidth && areaH > imageHeight) {
        placement.width = imageWidth;
        placement.height = imageHeight;
    } else {
        // The same ratio search as the best-match resize: the first ratio on the 0.0001 grid that puts both
        // sides strictly inside, so a picture of exactly the area's size is shrunk by one step.
        const TargetSize fitted = BestMatchScale(imageWidth, imageHeight, areaWidth, areaHeight);
        placement.width = fitted.width;
        placement.height = fitted.height;
    }
    placement.x = float(areaLeft) + (areaW - placement.width) * 0.5f;
    placement.y = float(areaTop) + (areaH - placement.height) * 0.5f;
    placement.visible = true;
    return placement;
}

namespace {

// Given both to the picture's load and to each evaluation in computeInMemory.
constexpr std::chrono::milliseconds kPreviewTimeLimit{30000};

// A null flag means the caller cannot stop the work; the flag is only polled and orders no other
// memory, hence the relaxed load.
bool stopped(const std::atomic<bool>* stop) {
    return stop && stop->load(std::memory_order_relaxed);
}

template <class T>
Result<T> stoppedResult() {
    return Result<T>::Failure(QStringLiteral("stopped"));
}

// Two bands, four bands that are not CMYK, or five bands mean an alpha band; any sample format
// other than 8-bit unsigned counts as wide.
bool hasAlphaOrWideSamples(const VImage& image) {
    const int bands = image.bands();
    const bool alpha = bands == 2 || (bands == 4 && image.interpretation() != VIPS_INTERPRETATION_CMYK) ||
                       bands == 5;
    return alpha || image.format() != VIPS_FORMAT_UCHAR;
}

VImage computeInMemory(const VImage& image) {
    // The deadline object lives while copy_memory runs the whole pipeline, so its limit covers
    // that evaluation.
    const ComputeDeadline deadline(image, kPreviewTimeLimit);
    return image.copy_memory();
}

PreviewPixels toPixels(const VImage& image, int sourceWidth, int sourceHeight) {
    PreviewPixels pixels;
    pixels.width = image.width();
    pixels.height = image.height();
    pixels.sourceWidth = sourceWidth;
    pixels.sourceHeight = sourceHeight;
    size_t size = 0;
    // write_to_memory returns a buffer allocated by GLib; it is copied into the QByteArray and
    // then freed with g_free.
    void* data = image.write_to_memory(&size);
    pixels.rgb = QByteArray(static_cast<const char*>(data), qsizetype(size));
    g_free(data);
    return pixels;
}

} // namespace

PreviewSize PreviewPixelSize(int sourceWidth, int sourceHeight, int boxWidth, int boxHeight) {
    const PreviewPlacement placed = PlacePreview(float(sourceWidth), float(sourceHeight), 0, 0, boxWidth, boxHeight);
    if (!placed.visible)
        return {};
    // Whole pixels for the decoded picture; the painter draws it over the exact fractional placement.
    return {std::max(1, int(std::lround(placed.width))), std::max(1, int(std::lround(placed.height)))};
}

Result<PreviewPixels> DecodePreview(const QString& path, int boxWidth, int boxHeight, const std::atomic<bool>* stop,
                                    const DecodeLimits& limits) {
    const auto opened = OpenedPicture::Open(path, limits);
    if (!opened)
        return Result<PreviewPixels>::Failure(opened.error());
    return DecodePreview(opened.value(), boxWidth, boxHeight, stop);
}

Result<PreviewPixels> DecodePreview(const OpenedPicture& picture, int boxWidth, int boxHeight,
                                    const std::atomic<bool>* stop) {
    using R = Result<PreviewPixels>;
    const PictureHeader* header = &picture.header();
    if (stopped(stop))
        return stoppedResult<PreviewPixels>();
    // A zero width means PlacePreview placed nothing, because the box or the header's size is
    // empty.
    const PreviewSize size = PreviewPixelSize(header->width, header->height, boxWidth, boxHeight);
    if (size.width == 0)
        return R::Failure(Text::tr("nothing to show"));
    const int width = size.width;
    const int height = size.height;

    if (MetafileRenderer::IsMetafile(header->format)) {
        auto drawn = picture.Draw(width, height);
        if (!drawn)
            return R::Failure(drawn.error());
        return toPixels(drawn.value(), header->width, header->height);
    }

    // The shrink is handed to the loader so that it can decode fewer pixels; the exact size is
    // reached by the resize below.
    const int shrink = ChooseDecodeShrink(float(header->width), float(header->height), float(width), float(height));
    auto loaded = picture.Load(shrink, kPreviewTimeLimit);
    if (!loaded)
        return R::Failure(loaded.error());
    if (stopped(stop))
        return stoppedResult<PreviewPixels>();
    try {
        VImage image = loaded->image;
        // Orientations 5 to 8 swap width and height, so the stored picture is resized to the
        // swapped size: for a 600 x 800 target and orientation 6 it becomes 800 x 600, and autorot
        // then turns it to 600 x 800.
        const bool swapped = loaded->orientation >= 5;
        const double storedWidth = swapped ? height : width;
        const double storedHeight = swapped ? width : height;
        // Alpha or wide samples are turned into 8-bit sRGB before resizing, so the resize works on
        // converted pixels; a plain 8-bit picture is resized first and then converted, with fewer
        // pixels to convert.
        const bool early = hasAlphaOrWideSamples(image);
        if (early)
            image = ToSrgb8(image);
        // Separate horizontal and vertical scales hit both target sides exactly, not only one of
        // them.
        image = image.resize(storedWidth / image.width(),
                             VImage::option()->set("vscale", storedHeight / image.height()));
        if (!early)
            image = ToSrgb8(image);
        // The resized picture is computed in memory before the rotation, so autorot works on
        // finished pixels.
        image = computeInMemory(image);
        if (loaded->orientation > 1) {
            image.set(VIPS_META_ORIENTATION, loaded->orientation);
            image = image.autorot();
        }
        image = computeInMemory(CropToCanvas(image, width, height));
        return toPixels(image, header->width, header->height);
    } catch (const VError& e) {
        // The error text is chosen by the format of the picture that was loaded.
        return R::Failure(ImageCodec::DecodeErrorText(loaded->format, e));
    }
}

Result<PreviewPixels> PreviewFromPixels(const VImage& upright, int sourceWidth, int sourceHeight, int boxWidth,
                                        int boxHeight) {
    using R = Result<PreviewPixels>;
    const PreviewSize size = PreviewPixelSize(sourceWidth, sourceHeight, boxWidth, boxHeight);
    if (size.width == 0)
        return R::Failure(Text::tr("nothing to show"));
    try {
        VImage image = upright;
        // Pixels that are already 3-band 8-bit are taken as they are; everything else goes through
        // ToSrgb8.
        if (image.bands() != 3 || image.format() != VIPS_FORMAT_UCHAR)
            image = ToSrgb8(image);
        // Resizing is skipped when the pixels already have the preview's size.
        if (image.width() != size.width || image.height() != size.height)
            image = image.resize(double(size.width) / image.width(),
                                 VImage::option()->set("vscale", double(size.height) / image.height()));
        image = computeInMemory(CropToCanvas(image, size.width, size.height));
        return toPixels(image, sourceWidth, sourceHeight);
    } catch (const VError& e) {
        return R::Failure(ImageCodec::ErrorText(e));
    }
}

Result<PreviewPixels> PreviewFromEncoded(const QByteArray& bytes, OutputFormat format, int boxWidth, int boxHeight,
                                         const std::atomic<bool>* stop) {
    using R = Result<PreviewPixels>;
    if (stopped(stop))
        return stoppedResult<PreviewPixels>();
    try {
        // The bytes just produced are decoded back in the given output format.
        const VImage image = DecodeEncoding(bytes, format);
        // Upright already; PreviewFromPixels lays any transparency onto white, as every preview shows it.
        return PreviewFromPixels(image, image.width(), image.height(), boxWidth, boxHeight);
    } catch (const VError& e) {
        return R::Failure(ImageCodec::ErrorText(e));
    }
}

QString EstimateText(const OutputEstimate& estimate) {
    // Rounded to the nearest kilobyte and never below 1: 1536 bytes give 2 KB, and 300 bytes give
    // 1 KB.
    const qint64 kb = std::max<qint64>(1, (estimate.bytes + 512) / 1024);
    // The numbers as the user's locale writes them; pixel sizes without thousands separators, as sizes are
    // written everywhere else.
    QLocale locale;
    const QString size = Text::tr("%1 x %2 -> about %3 KB");
    // The kilobytes are formatted before OmitGroupSeparator is set, so only they keep the group
    // separators.
    const QString kilobytes = locale.toString(kb);
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return size.arg(locale.toString(estimate.width), locale.toString(estimate.height), kilobytes);
}

} // namespace quolmir
