#include "imaging/preview.h"

#include "imaging/codec.h"
#include "imaging/deadline.h"
#include "imaging/read/metafile.h"
#include "imaging/scale/resize.h"
#include "imaging/scale/srgb.h"
#include "program/text.h"

#include <QLocale>

#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace quolmir {

using vips::VError;
using vips::VImage;

PreviewPlacement PlacePreview(float imageWidth, float imageHeight, int areaLeft, int areaTop, int areaWidth,
                              int areaHeight) {
    PreviewPlacement placement;
    if (areaWidth <= 0 || areaHeight <= 0 || !(imageWidth > 0) || !(imageHeight > 0))
        return placement;
    const float areaW = float(areaWidth);
    const float areaH = float(areaHeight);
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

constexpr std::chrono::milliseconds kPreviewTimeLimit{30000};

bool stopped(const std::atomic<bool>* stop) {
    return stop && stop->load(std::memory_order_relaxed);
}

template <class T>
Result<T> stoppedResult() {
    return Result<T>::Failure(QStringLiteral("stopped"));
}

bool hasAlphaOrWideSamples(const VImage& image) {
    const int bands = image.bands();
    const bool alpha = bands == 2 || (bands == 4 && image.interpretation() != VIPS_INTERPRETATION_CMYK) ||
                       bands == 5;
    return alpha || image.format() != VIPS_FORMAT_UCHAR;
}

VImage computeInMemory(const VImage& image) {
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
    void* data = image.write_to_memory(&size);
    pixels.rgb = QByteArray(static_cast<const char*>(data), qsizetype(size));
    g_free(data);
    return pixels;
}

// An AVIF in memory, decoded by libheif to 8-bit RGB(A): libvips's own HEIF loader is not among the loaders
// the program allows (see ImageCodec), and the encodings here are this program's own, one picture each.
VImage decodeAvifBytes(const QByteArray& bytes) {
    const std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(),
                                                                              heif_context_free);
    heif_error error =
        heif_context_read_from_memory_without_copy(context.get(), bytes.constData(), size_t(bytes.size()), nullptr);
    if (error.code != heif_error_Ok)
        throw VError(error.message);
    heif_image_handle* primary = nullptr;
    error = heif_context_get_primary_image_handle(context.get(), &primary);
    if (error.code != heif_error_Ok)
        throw VError(error.message);
    const std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(primary,
                                                                                        heif_image_handle_release);
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get());
    heif_image* decoded = nullptr;
    error = heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB,
                              alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr);
    if (error.code != heif_error_Ok)
        throw VError(error.message);
    const std::unique_ptr<heif_image, decltype(&heif_image_release)> image(decoded, heif_image_release);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!plane || width <= 0 || height <= 0)
        throw VError("the AVIF holds no picture");
    const int bands = alpha ? 4 : 3;
    const size_t row = size_t(width) * size_t(bands);
    auto* packed = static_cast<uint8_t*>(g_malloc(row * size_t(height)));
    for (int y = 0; y < height; ++y)
        std::memcpy(packed + row * size_t(y), plane + size_t(stride) * size_t(y), row);
    VImage pixels = VImage::new_from_memory_steal(packed, row * size_t(height), width, height, bands,
                                                  VIPS_FORMAT_UCHAR);
    return pixels.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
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

    const int shrink = ChooseDecodeShrink(float(header->width), float(header->height), float(width), float(height));
    auto loaded = picture.Load(shrink, kPreviewTimeLimit);
    if (!loaded)
        return R::Failure(loaded.error());
    if (stopped(stop))
        return stoppedResult<PreviewPixels>();
    try {
        VImage image = loaded->image;
        const bool swapped = loaded->orientation >= 5;
        const double storedWidth = swapped ? height : width;
        const double storedHeight = swapped ? width : height;
        const bool early = hasAlphaOrWideSamples(image);
        if (early)
            image = ToSrgb8(image);
        image = image.resize(storedWidth / image.width(),
                             VImage::option()->set("vscale", storedHeight / image.height()));
        if (!early)
            image = ToSrgb8(image);
        image = computeInMemory(image);
        if (loaded->orientation > 1) {
            image.set(VIPS_META_ORIENTATION, loaded->orientation);
            image = image.autorot();
        }
        image = computeInMemory(CropToCanvas(image, width, height));
        return toPixels(image, header->width, header->height);
    } catch (const VError& e) {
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
        if (image.bands() != 3 || image.format() != VIPS_FORMAT_UCHAR)
            image = ToSrgb8(image);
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
        VImage image;
        if (format == OutputFormat::Avif) {
            image = decodeAvifBytes(bytes);
        } else {
            // The allowed loaders read sources; the source reads the bytes where they are, which outlive every
            // step below (the pixels are computed into memory before this returns).
            const vips::VSource source = vips::VSource::new_from_memory(bytes.constData(), size_t(bytes.size()));
            image = VImage::new_from_source(source, "");
        }
        // Upright already; PreviewFromPixels lays any transparency onto white, as every preview shows it.
        return PreviewFromPixels(image, image.width(), image.height(), boxWidth, boxHeight);
    } catch (const VError& e) {
        return R::Failure(ImageCodec::ErrorText(e));
    }
}

QString EstimateText(const OutputEstimate& estimate) {
    const qint64 kb = std::max<qint64>(1, (estimate.bytes + 512) / 1024);
    // The numbers as the user's locale writes them; pixel sizes without thousands separators, as sizes are
    // written everywhere else.
    QLocale locale;
    const QString size = Text::tr("%1 x %2 -> about %3 KB");
    const QString kilobytes = locale.toString(kb);
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return size.arg(locale.toString(estimate.width), locale.toString(estimate.height), kilobytes);
}

} // namespace quolmir
