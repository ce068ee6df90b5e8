#include "imaging/scale/scale.h"

#include "imaging/deadline.h"

#include <QLoggingCategory>

#include <algorithm>
#include <memory>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

Q_DECLARE_LOGGING_CATEGORY(lcCodec)

namespace quolmir {

using vips::VImage;
using vips::VRegion;

namespace {

// The scaler's notes about its own choices are for the debug log, not the user's terminal.
void forwardScalerLog(void*, int level, const char* format, va_list args) {
    if (level > AV_LOG_WARNING)
        return;
    char line[512];
    int prefix = 1;
    av_log_format_line(nullptr, level, format, args, line, sizeof line, &prefix);
    qCDebug(lcCodec) << QByteArray(line).trimmed();
}

// The scaler this thread used last, kept for the next picture: a camera's photos share one size, and setting
// a scaler up (working out its filters) costs more than scaling a small picture. libswscale makes a new one
// when anything differs.
SwsContext* scalerFor(int sourceWidth, int sourceHeight, AVPixelFormat pixelFormat, int width, int height) {
    struct Kept {
        SwsContext* context = nullptr;
        ~Kept() { sws_freeContext(context); }
    };
    thread_local Kept kept;
    double lobes[2] = {3, SWS_PARAM_DEFAULT};
    kept.context = sws_getCachedContext(kept.context, sourceWidth, sourceHeight, pixelFormat, width, height,
                                        pixelFormat,
                                        SWS_LANCZOS | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP,
                                        nullptr, nullptr, lobes);
    return kept.context;
}

// The largest shrink per side handed to the scaler. Its filters grow with the shrink, and from about 29 times
// libswscale 6 crashes instead of refusing; the few pictures shrunk further go to libvips.
constexpr int kMaxShrink = 16;

// Rows read from the source at a time.
constexpr int kStripRows = 32;

// GBRP, the scaler's planar RGB, stores green, blue, red: the plane of each of R, G, B.
constexpr int kPlaneOfBand[3] = {2, 0, 1};

void freeBuffer(VipsImage*, uint8_t* buffer) {
    delete[] buffer;
}

} // namespace

VImage NewMemoryImageLike(VipsImage* like, int width, int height, int bands, uint8_t** pixels) {
    const size_t size = size_t(width) * size_t(height) * size_t(bands);
    auto* buffer = new uint8_t[size];
    VipsImage* image = vips_image_new_from_memory(buffer, size, width, height, bands, VIPS_FORMAT_UCHAR);
    if (!image) {
        delete[] buffer;
        throw vips::VError();
    }
    g_signal_connect(image, "postclose", G_CALLBACK(freeBuffer), buffer);
    // Take over the source's header and metadata, then put back this image's own size.
    if (vips_image_pipelinev(image, VIPS_DEMAND_STYLE_THINSTRIP, like, nullptr) != 0) {
        g_object_unref(image);
        throw vips::VError();
    }
    image->Xsize = width;
    image->Ysize = height;
    image->Bands = bands;
    image->BandFmt = VIPS_FORMAT_UCHAR;
    *pixels = buffer;
    return VImage(image);
}

bool CanScaleLanczos(const VImage& image) {
    return image.format() == VIPS_FORMAT_UCHAR && (image.bands() == 1 || image.bands() == 3);
}

std::optional<VImage> ScaleLanczos(const VImage& image, int width, int height,
                                   std::chrono::steady_clock::time_point deadline) {
    static std::once_flag logOnce;
    std::call_once(logOnce, [] { av_log_set_callback(forwardScalerLog); });

    if (!CanScaleLanczos(image) || width < 1 || height < 1)
        return std::nullopt;
    const int bands = image.bands();
    const int sourceWidth = image.width();
    const int sourceHeight = image.height();
    if (sourceWidth > qint64(width) * kMaxShrink || sourceHeight > qint64(height) * kMaxShrink)
        return std::nullopt;
    // Planar RGB keeps the three channels apart, so they are scaled alike and no colour conversion happens.
    const AVPixelFormat pixelFormat = bands == 3 ? AV_PIX_FMT_GBRP : AV_PIX_FMT_GRAY8;
    SwsContext* const context = scalerFor(sourceWidth, sourceHeight, pixelFormat, width, height);
    if (!context)
        return std::nullopt;

    uint8_t* pixels = nullptr;
    VImage result = NewMemoryImageLike(image.get_image(), width, height, bands, &pixels);
    const size_t outPlane = size_t(width) * size_t(height);
    // Grey is written straight into the result; RGB goes through planes and is interleaved at the end.
    std::unique_ptr<uint8_t[]> planes;
    uint8_t* target[4] = {pixels};
    if (bands == 3) {
        planes.reset(new uint8_t[outPlane * 3]);
        for (int p = 0; p < 3; ++p)
            target[p] = planes.get() + size_t(p) * outPlane;
    }
    const int targetStride[4] = {width, width, width};

    const size_t stripPlane = size_t(sourceWidth) * kStripRows;
    std::unique_ptr<uint8_t[]> strip(new uint8_t[stripPlane * size_t(bands)]);
    const VRegion region = VRegion::new_from_image(image);
    int written = 0;
    for (int y = 0; y < sourceHeight; y += kStripRows) {
        if (AllTimeLimitsEnded() || std::chrono::steady_clock::now() > deadline)
            throw vips::VError("the picture was killed at its time limit");
        const int rows = std::min(kStripRows, sourceHeight - y);
        region.prepare(0, y, sourceWidth, rows);
        const size_t stride = VIPS_REGION_LSKIP(region.get_region());
        const uint8_t* const first = region.addr(0, y);
        if (bands == 1) {
            const uint8_t* const source[4] = {first};
            const int sourceStride[4] = {int(stride)};
            written += sws_scale(context, source, sourceStride, y, rows, target, targetStride);
            continue;
        }
        for (int r = 0; r < rows; ++r) {
            const uint8_t* p = first + size_t(r) * stride;
            uint8_t* red = strip.get() + kPlaneOfBand[0] * stripPlane + size_t(r) * sourceWidth;
            uint8_t* green = strip.get() + kPlaneOfBand[1] * stripPlane + size_t(r) * sourceWidth;
            uint8_t* blue = strip.get() + kPlaneOfBand[2] * stripPlane + size_t(r) * sourceWidth;
            for (int x = 0; x < sourceWidth; ++x, p += 3) {
                red[x] = p[0];
                green[x] = p[1];
                blue[x] = p[2];
            }
        }
        const uint8_t* const source[4] = {strip.get(), strip.get() + stripPlane, strip.get() + 2 * stripPlane};
        const int sourceStride[4] = {sourceWidth, sourceWidth, sourceWidth};
        written += sws_scale(context, source, sourceStride, y, rows, target, targetStride);
    }
    // The source has been read: there is no going back to another scaler.
    if (written != height)
        throw vips::VError("the scaler could not scale the picture");
    if (bands == 3) {
        const uint8_t* red = planes.get() + kPlaneOfBand[0] * outPlane;
        const uint8_t* green = planes.get() + kPlaneOfBand[1] * outPlane;
        const uint8_t* blue = planes.get() + kPlaneOfBand[2] * outPlane;
        uint8_t* p = pixels;
        for (size_t i = 0; i < outPlane; ++i, p += 3) {
            p[0] = red[i];
            p[1] = green[i];
            p[2] = blue[i];
        }
    }
    return result;
}

} // namespace quolmir
