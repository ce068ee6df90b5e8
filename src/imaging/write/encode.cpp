#include "imaging/write/encode.h"

#include "imaging/codec.h"
#include "imaging/deadline.h"
#include "imaging/read/jpegdata.h"
#include "imaging/scale/srgb.h"
#include "imaging/score/ssimulacra2.h"
#include "imaging/write/writers.h"
#include "program/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <jxl/encode.h>
#include <libheif/heif.h>

namespace quolmir {

using vips::VError;
using vips::VImage;

namespace {

// The effort each encoder is held to, from bench_encode's figures (bench/README.md): "faster" keeps an AVIF
// batch within a few times a JPEG one, "smaller" spends what a few percent fewer bytes cost.
constexpr EncoderEffort kFaster{4, 8, 5, 6, 4};
constexpr EncoderEffort kSmaller{6, 6, 7, 9, 7};

int threadsOf(const EncodeSettings& settings) {
    return settings.threads > 0 ? settings.threads : std::max(1, vips_concurrency_get());
}

QString encodeError(OutputFormat format, const QString& reason) {
    return reason.isEmpty() ? Text::tr("cannot encode the %1").arg(OutputFormatTitle(format))
                            : Text::tr("cannot encode the %1: %2").arg(OutputFormatTitle(format), reason);
}

QString stoppedText(OutputFormat format) {
    return Text::tr("the %1 encoding ran past the picture's time limit and was stopped")
        .arg(OutputFormatTitle(format));
}

bool pastDeadline(const EncodeSettings& settings) {
    return AllTimeLimitsEnded() || std::chrono::steady_clock::now() > settings.deadline;
}

void releaseSource(VipsImage*, VipsImage* source) {
    g_object_unref(source);
}

// The pixels in memory without the metadata the decoder attached (the source's EXIF, XMP, IPTC, profile):
// libvips 8.14's WebP saver writes them even when told to strip them. Pixels in memory already, as a resized
// picture's are, are viewed where they are: the savers that want them whole in memory (WebP, a PNG palette)
// then take no copy of their own.
VImage withoutMetadata(const VImage& pixels) {
    const VImage memory = pixels.get_image()->data ? pixels : pixels.copy_memory();
    VipsImage* source = memory.get_image();
    VipsImage* view = vips_image_new_from_memory(source->data, VIPS_IMAGE_SIZEOF_IMAGE(source), source->Xsize,
                                                 source->Ysize, source->Bands, source->BandFmt);
    if (!view)
        throw VError();
    g_object_ref(source);
    g_signal_connect(view, "postclose", G_CALLBACK(releaseSource), source);
    view->Type = VIPS_INTERPRETATION_sRGB;
    view->Xres = source->Xres;
    view->Yres = source->Yres;
    return VImage(view);
}

// 8-bit sRGB in 3 bands, or 4 with transparency for the formats that keep it; anything else is converted as
// the resize converts its pictures.
VImage encodable(VImage pixels, bool keepAlpha) {
    if (pixels.format() != VIPS_FORMAT_UCHAR || (pixels.bands() != 3 && pixels.bands() != 4) ||
        pixels.interpretation() != VIPS_INTERPRETATION_sRGB)
        pixels = ToSrgb8(pixels, keepAlpha);
    if (pixels.bands() == 4 && !keepAlpha)
        pixels = pixels.flatten(VImage::option()->set("background", std::vector<double>{255, 255, 255}));
    return pixels;
}

Result<QByteArray> encodeJpeg(const VImage& pixels, const DetailBlobs& details, int level, qint64 enough) {
    using R = Result<QByteArray>;
    QByteArray segments;
    if (!details.isEmpty()) {
        auto made = JpegSegmentsOf(details);
        if (!made)
            return R::Failure(made.error());
        segments = made.value();
    }
    auto jpeg = ImageCodec::EncodeJpeg(pixels, level, enough);
    // The details only add to the picture's bytes, so one given up on as too large stays too large.
    if (!jpeg || jpeg->isEmpty() || segments.isEmpty())
        return jpeg;
    QByteArray withDetails = RebuildJpeg(jpeg.value(), segments);
    if (withDetails.isEmpty())
        return R::Failure(Text::tr("the photo details cannot be written: %1").arg(QStringLiteral("JPEG markers")));
    return withDetails;
}

} // namespace

namespace {

// Each lossy format's own quality for the levels 0, 10, ... 100: the quality whose encoding scores as the JPEG
// of that level does on SSIMULACRA 2, the mean over five photos of the benchmark's corpus fitted inside
// 1200 x 1200, at the default effort (`bench_encode --levels`, bench/README.md). A level then looks about
// the same whatever the format, and the formats differ in bytes. Levels between are interpolated.
using LevelTable = std::array<int, 11>;
// libwebp's scale runs below libjpeg's from the middle up: its 87 looks like JPEG's 80.
constexpr LevelTable kWebpQuality{0, 1, 8, 22, 37, 52, 64, 79, 87, 98, 100};
// libheif's quality sets AV1's quantiser ((100 - q) * 63 / 100): at the same number AV1 looks worse than JPEG
// below the middle of the scale and better above 70.
constexpr LevelTable kAvifQuality{0, 12, 31, 40, 47, 54, 58, 65, 76, 89, 100};
// The quality on the curve libjxl's tools turn into a distance (JxlDistance), drawn after libjpeg's scale:
// close to it from 80 up, looking better than JPEG at the same number below.
constexpr LevelTable kJxlQuality{0, 2, 10, 22, 30, 42, 51, 64, 77, 93, 100};

int fromTable(const LevelTable& table, int level) {
    const int l = std::clamp(level, 0, 100);
    const int i = std::min(l / 10, 9);
    return table[size_t(i)] + (table[size_t(i) + 1] - table[size_t(i)]) * (l - i * 10) / 10;
}

} // namespace

EncoderEffort EncoderEffortOf(EncodeEffort effort) {
    return effort == EncodeEffort::Smaller ? kSmaller : kFaster;
}

int WebpQuality(int level) {
    return fromTable(kWebpQuality, level);
}

int AvifQuality(int level) {
    return fromTable(kAvifQuality, level);
}

int JxlQuality(int level) {
    return fromTable(kJxlQuality, level);
}

// The curve libjxl's tools use to turn a JPEG-like quality into a distance: 0.1 + (100 - q) * 0.09 from
// quality 30 up, rising faster below, up to libjxl's largest distance, 25. Distance 0 would be lossless; 0.1
// is as close as lossy gets.
double JxlDistance(int quality) {
    const double q = std::clamp(quality, 0, 100);
    return std::min(25.0, q >= 30 ? 0.1 + (100 - q) * 0.09 : 6.4 + std::pow(2.5, (30 - q) / 5.0) / 6.25);
}

QString OutputSizeProblem(OutputFormat format, qint64 width, qint64 height) {
    const int maxSide = MaxOutputSide(format);
    if (width <= maxSide && height <= maxSide)
        return {};
    return Text::tr("the picture (%1 x %2) is larger than %3 pictures can be (%4 pixels a side)")
        .arg(width)
        .arg(height)
        .arg(OutputFormatTitle(format))
        .arg(maxSide);
}

Result<QByteArray> EncodePicture(const VImage& pixels, const EncodeSettings& settings, int level, qint64 enough) {
    using R = Result<QByteArray>;
    const OutputFormat format = settings.format;
    if (pastDeadline(settings))
        return R::Failure(stoppedText(format));
    if (const QString problem = OutputSizeProblem(format, pixels.width(), pixels.height()); !problem.isEmpty())
        return R::Failure(problem);
    level = std::clamp(level, 0, 100);
    const EncoderEffort effort = EncoderEffortOf(settings.effort);
    VImage image;
    try {
        image = encodable(pixels, KeepsTransparency(format));
        if (format != OutputFormat::Jpeg)
            image = withoutMetadata(image);
    } catch (const VError& e) {
        return R::Failure(encodeError(format, ImageCodec::ErrorText(e)));
    }

    R encoded = R::Failure(QString());
    switch (format) {
    case OutputFormat::Jpeg:
        // Today's writer, with its own messages.
        return encodeJpeg(image, settings.details, level, enough);
    case OutputFormat::Webp:
        encoded = writers::WriteWebp(image, WebpQuality(level), effort.webpMethod, settings.details);
        break;
    case OutputFormat::Avif: {
        writers::AvifSettings avif;
        avif.quality = AvifQuality(level);
        avif.speed = effort.avifSpeed;
        // As the JPEG writer keeps chroma whole from level 90.
        avif.fullChroma = level >= kWholeChromaLevel || settings.wholeChroma;
        avif.threads = threadsOf(settings);
        encoded = writers::WriteAvif(image, avif, settings.details);
        break;
    }
    case OutputFormat::Jxl: {
        writers::JxlSettings jxl;
        jxl.distance = JxlDistance(JxlQuality(level));
        jxl.effort = effort.jxlEffort;
        jxl.threads = threadsOf(settings);
        jxl.deadline = settings.deadline;
        encoded = writers::WriteJxl(image, jxl, settings.details);
        if (!encoded && pastDeadline(settings))
            return R::Failure(stoppedText(format));
        break;
    }
    case OutputFormat::Png: {
        writers::PngSettings png;
        png.palette = level < 100;
        png.quality = level;
        png.compression = effort.pngCompression;
        png.quantiseEffort = effort.pngQuantiseEffort;
        encoded = writers::WritePng(image, png, settings.details);
        break;
    }
    }
    if (!encoded)
        return R::Failure(encodeError(format, encoded.error()));
    return encoded;
}

PictureEncoder PictureEncoderFor(const VImage& pixels, const EncodeSettings& settings) {
    return [pixels, settings](int level, qint64 enough) { return EncodePicture(pixels, settings, level, enough); };
}

std::optional<QByteArray> SourceAsOutput(OutputFormat format, const QByteArray& source,
                                         const DetailBlobs& details) {
    switch (format) {
    case OutputFormat::Jpeg: {
        const auto segments = JpegSegmentsOf(details);
        if (!segments)
            return std::nullopt;
        QByteArray rebuilt = RebuildJpeg(source, segments.value());
        return rebuilt.isEmpty() ? std::nullopt : std::optional<QByteArray>(std::move(rebuilt));
    }
    case OutputFormat::Webp:
        return writers::RewrapWebp(source, details);
    case OutputFormat::Avif:
        return writers::RewrapAvif(source, details);
    case OutputFormat::Jxl:
        return writers::RewrapJxl(source, details);
    case OutputFormat::Png:
        return writers::RewrapPng(source, details);
    }
    return std::nullopt;
}

namespace {

// 8-bit sRGB pixels of three bands in memory, for the scorer.
VImage scoredPixels(VImage image) {
    if (image.format() != VIPS_FORMAT_UCHAR || image.bands() < 3)
        image = ToSrgb8(image);
    if (image.bands() == 4)
        image = image.flatten(VImage::option()->set("background", std::vector<double>{255, 255, 255}));
    if (image.format() != VIPS_FORMAT_UCHAR)
        image = image.cast(VIPS_FORMAT_UCHAR);
    return image.copy_memory();
}

} // namespace

VImage DecodeEncoding(const QByteArray& bytes, OutputFormat format) {
    if (format == OutputFormat::Avif)
        return writers::DecodeAvif(bytes);
    // The allowed loaders read sources; the source reads the bytes where they are, so the pixels are computed
    // into memory while they are there.
    const vips::VSource source = vips::VSource::new_from_memory(bytes.constData(), size_t(bytes.size()));
    return VImage::new_from_source(source, "").copy_memory();
}

PixelScorer PrepareScorer(const VImage& pixels) {
    std::optional<Ssimulacra2Reference> prepared;
    try {
        const VImage original = scoredPixels(pixels);
        if (const auto view = RgbViewOf(original))
            prepared = Ssimulacra2Reference::Prepare(*view);
    } catch (const VError&) {
    }
    if (!prepared)
        return [](const VImage&) { return std::optional<double>(); };
    // Shared, not copied: the prepared planes are tens of megabytes for a photo.
    auto reference = std::make_shared<const Ssimulacra2Reference>(std::move(*prepared));
    return [reference](const VImage& decoded) -> std::optional<double> {
        try {
            const VImage shown = scoredPixels(decoded);
            const auto view = RgbViewOf(shown);
            return view ? reference->Score(*view) : std::nullopt;
        } catch (const VError&) {
            return std::nullopt;
        }
    };
}

EncodingScorer ScorerFor(const PixelScorer& scorer, OutputFormat format) {
    return [scorer, format](const QByteArray& encoded) -> std::optional<double> {
        try {
            return scorer(DecodeEncoding(encoded, format));
        } catch (const VError&) {
            return std::nullopt;
        }
    };
}

EncodingScorer ScorerFor(const VImage& pixels, OutputFormat format) {
    return ScorerFor(PrepareScorer(pixels), format);
}

QString CannotWriteReason(OutputFormat format) {
    ImageCodec::Initialise();
    const auto saverMissing = [format](const char* saver) -> QString {
        if (vips_type_find("VipsOperation", saver) != 0)
            return {};
        return Text::tr("this system's libvips cannot write %1 pictures").arg(OutputFormatTitle(format));
    };
    switch (format) {
    case OutputFormat::Jpeg:
        return {};
    case OutputFormat::Webp:
        return saverMissing("webpsave_buffer");
    case OutputFormat::Png:
        return saverMissing("pngsave_buffer");
    case OutputFormat::Avif:
        if (heif_have_encoder_for_format(heif_compression_AV1))
            return {};
        return Text::tr("this system's libheif has no AV1 encoder for AVIF pictures");
    case OutputFormat::Jxl:
        if (JxlEncoder* encoder = JxlEncoderCreate(nullptr)) {
            JxlEncoderDestroy(encoder);
            return {};
        }
        return Text::tr("this system's libjxl cannot write JPEG XL pictures");
    }
    return {};
}

} // namespace quolmir
