/*
 * Gives libvips pictures the colour they would otherwise lack, and decodes JPEG XL. For a picture
 * without an ICC profile, WithNclxProfile reads the file's boxes through a libheif reader over the
 * already opened PictureFile. If the nclx code points do not mean sRGB, it builds an RGB profile
 * from them with Little CMS and attaches it to a copy of the image. DecodeJxl first sizes a JPEG
 * XL file from its header, then decodes its first frame under a deadline runner into a libvips
 * image that carries its ICC profile. A failure in the colour step leaves the image as it was; a
 * decoding failure throws VError.
 */
#include "imaging/modern.h"

#include "imaging/deadline.h"
#include "imaging/picturefile.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <jxl/decode.h>
#include <jxl/thread_parallel_runner.h>
#include <lcms2.h>
#include <libheif/heif.h>

namespace quolmir {

using vips::VError;
using vips::VImage;

namespace {

// --- nclx colour -------------------------------------------------------------------------------------------

struct ContextDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct NclxDeleter {
    void operator()(heif_color_profile_nclx* nclx) const { heif_nclx_color_profile_free(nclx); }
};
struct CurveDeleter {
    void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};
// cmsHPROFILE is a plain void pointer, so the profile is owned through unique_ptr<void>.
struct ProfileDeleter {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};

// SMPTE ST 2084 (PQ) to linear light, with the reference white of 203 cd/m2 as 1: brighter highlights clip.
double pqToLinear(double signal) {
    constexpr double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128, c1 = 3424.0 / 4096, c2 = 2413.0 / 4096 * 32,
                     c3 = 2392.0 / 4096 * 32;
    const double p = std::pow(signal, 1 / m2);
    // Worked: signal 1 gives p = 1, and (1 − c1)/(c2 − c3) is 672/4096 over 672/4096, which is 1,
    // so 10000 nits; 10000/203 ≈ 49, which clips to 1. The max() keeps a p below c1, near signal
    // 0, at 0 nits rather than a negative base for pow.
    const double nits = 10000 * std::pow(std::max(p - c1, 0.0) / (c2 - c3 * p), 1 / m1);
    return std::min(nits / 203, 1.0);
}

// ARIB STD-B67 (HLG) to scene light, with the reference white at 75 % of the signal as 1.
double hlgToLinear(double signal) {
    constexpr double a = 0.17883277, b = 1 - 4 * a, c = 0.55991073;
    const auto linear = [](double e) {
        // Below half the signal the curve is square-law and above it exponential; both branches
        // meet at e = 0.5 with the value 0.0833.
        return e <= 0.5 ? e * e / 3 : (std::exp((e - c) / a) + b) / 12;
    };
    // Worked: linear(0.75) ≈ 0.265. So signal 0.75 gives 1, signal 0.5 gives 0.0833/0.265 ≈ 0.31,
    // and signal 1 gives about 1.0/0.265 ≈ 3.8, which clips to 1.
    return std::min(linear(signal) / linear(0.75), 1.0);
}

// Builds the Little CMS curve from encoded signal to linear light for an nclx transfer code point.
// If Little CMS fails it returns null, which profileFor turns into no profile.
std::unique_ptr<cmsToneCurve, CurveDeleter> transferCurve(heif_transfer_characteristics transfer) {
    cmsToneCurve* curve = nullptr;
    switch (transfer) {
    case heif_transfer_characteristic_ITU_R_BT_709_5:
    case heif_transfer_characteristic_ITU_R_BT_601_6:
    case heif_transfer_characteristic_ITU_R_BT_2020_2_10bit:
    case heif_transfer_characteristic_ITU_R_BT_2020_2_12bit: {
        // Type 4 parametric curve: Y = (aX + b)^g for X at or above d, and Y = cX below d. Here
        // the exponent is 1/0.45 and the linear toe has slope 1/4.5 under 0.081.
        const double params[] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
        curve = cmsBuildParametricToneCurve(nullptr, 4, params);
        break;
    }
    case heif_transfer_characteristic_linear:
        curve = cmsBuildGamma(nullptr, 1.0);
        break;
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_M:
        curve = cmsBuildGamma(nullptr, 2.2);
        break;
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_B_G:
        curve = cmsBuildGamma(nullptr, 2.8);
        break;
    case heif_transfer_characteristic_ITU_R_BT_2100_0_PQ:
    case heif_transfer_characteristic_ITU_R_BT_2100_0_HLG: {
        const bool pq = transfer == heif_transfer_characteristic_ITU_R_BT_2100_0_PQ;
        // PQ and HLG have no parametric form in Little CMS, so they are sampled. Entry i holds the
        // linear value for signal i/4095; entry 4095 is signal 1.
        std::vector<cmsFloat32Number> table(4096);
        for (size_t i = 0; i < table.size(); ++i) {
            const double signal = double(i) / double(table.size() - 1);
            table[i] = cmsFloat32Number(pq ? pqToLinear(signal) : hlgToLinear(signal));
        }
        curve = cmsBuildTabulatedToneCurveFloat(nullptr, cmsUInt32Number(table.size()), table.data());
        break;
    }
    default: { // sRGB, and whatever is unspecified or unknown
        // The same type 4 form with sRGB's values: exponent 2.4 above 0.04045 and slope 1/12.92
        // below it, so 0.04045 maps to about 0.00313.
        const double params[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
        curve = cmsBuildParametricToneCurve(nullptr, 4, params);
        break;
    }
    }
    return std::unique_ptr<cmsToneCurve, CurveDeleter>(curve);
}

// Code points that mean sRGB as near as matters: libvips's reading as sRGB is then right.
bool meansSrgb(const heif_color_profile_nclx& nclx) {
    const bool primaries = nclx.color_primaries == heif_color_primaries_ITU_R_BT_709_5 ||
                           nclx.color_primaries == heif_color_primaries_unspecified;
    // The BT.709, BT.601 and BT.2020 curves count as sRGB here. Any other transfer, PQ and HLG
    // among them, makes this false and needs a profile.
    switch (nclx.transfer_characteristics) {
    case heif_transfer_characteristic_ITU_R_BT_709_5:
    case heif_transfer_characteristic_unspecified:
    case heif_transfer_characteristic_ITU_R_BT_601_6:
    case heif_transfer_characteristic_IEC_61966_2_1:
    case heif_transfer_characteristic_ITU_R_BT_2020_2_10bit:
    case heif_transfer_characteristic_ITU_R_BT_2020_2_12bit:
        return primaries;
    default:
        return false;
    }
}

// An RGB ICC profile with the primaries, white point and transfer function the code points name.
QByteArray profileFor(const heif_color_profile_nclx& nclx) {
    // Every primary and the white get Y = 1; cmsCreateRGBProfile uses only their chromaticities.
    const cmsCIExyY white{nclx.color_primary_white_x, nclx.color_primary_white_y, 1.0};
    const cmsCIExyYTRIPLE primaries{{nclx.color_primary_red_x, nclx.color_primary_red_y, 1.0},
                                    {nclx.color_primary_green_x, nclx.color_primary_green_y, 1.0},
                                    {nclx.color_primary_blue_x, nclx.color_primary_blue_y, 1.0}};
    const auto curve = transferCurve(nclx.transfer_characteristics);
    if (!curve)
        return {};
    // The one curve serves all three channels, since the nclx transfer applies to each of them.
    cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
    const std::unique_ptr<void, ProfileDeleter> profile(cmsCreateRGBProfile(&white, &primaries, curves));
    if (!profile)
        return {};
    cmsUInt32Number size = 0;
    // The first call, with a null buffer, only reports the size; the second fills a buffer of that
    // size. Any failure yields an empty array, which the caller treats as no profile.
    if (!cmsSaveProfileToMem(profile.get(), nullptr, &size) || size == 0)
        return {};
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size))
        return {};
    return bytes;
}

// libheif reads the file through the one Quolmir opened, at a place of its own.
struct HeifReading {
    // The file is read by offset, so libheif's position is kept in at: each read advances it and
    // each seek sets it.
    const PictureFile* file;
    int64_t at = 0;
};

// Version 1 of libheif's reader, with get_position, read, seek and wait_for_file_size in that
// order, each receiving the HeifReading as userdata.
const heif_reader kHeifReader = {
    1,
    [](void* userdata) -> int64_t { return static_cast<HeifReading*>(userdata)->at; },
    [](void* data, size_t size, void* userdata) -> int {
        auto* reading = static_cast<HeifReading*>(userdata);
        const QByteArray bytes = reading->file->read(reading->at, qint64(size));
        // A short read, at the end of the file or on a read error, fails the read, so libheif
        // never works on partial bytes.
        if (bytes.size() != qsizetype(size))
            return -1;
        std::memcpy(data, bytes.constData(), size);
        reading->at += qint64(size);
        return 0;
    },
    [](int64_t position, void* userdata) -> int {
        auto* reading = static_cast<HeifReading*>(userdata);
        // Seeking to exactly the file size is allowed as the end position; any position beyond it
        // fails.
        if (position < 0 || position > reading->file->size())
            return -1;
        reading->at = position;
        return 0;
    },
    [](int64_t target, void* userdata) {
        // The whole file is already available, so nothing is waited for: a target within the size
        // is reached, and one past it lies beyond the end.
        return target > static_cast<HeifReading*>(userdata)->file->size() ? heif_reader_grow_status_size_beyond_eof
                                                                            : heif_reader_grow_status_size_reached;
    },
};

// --- JPEG XL -----------------------------------------------------------------------------------------------

struct DecoderDeleter {
    void operator()(JxlDecoder* decoder) const { JxlDecoderDestroy(decoder); }
};

struct PoolDeleter {
    void operator()(void* pool) const { JxlThreadParallelRunnerDestroy(pool); }
};

// Holds libjxl's decoding to a time limit. libjxl hands its work to a runner in tasks (a group of 256 x 256
// pixels, a pass, a frame's stage); this runner runs them on libjxl's own thread pool, or on the calling
// thread, and stops handing them on once the limit has passed, which fails the decoding. A single task is
// not cut short.
class JxlDeadlineRunner {
public:
    // A pool is created only for more than one thread; with threads at 1 or fewer, tasks run on
    // the calling thread.
    JxlDeadlineRunner(std::chrono::steady_clock::time_point end, int threads)
        : end_(end), pool_(threads > 1 ? JxlThreadParallelRunnerCreate(nullptr, size_t(threads)) : nullptr) {}

    // Once true it stays true. The atomic flag lets pool threads read it while another thread sets
    // it.
    bool expired() {
        if (!expired_.load() && (AllTimeLimitsEnded() || std::chrono::steady_clock::now() > end_))
            expired_.store(true);
        return expired_.load();
    }

    static JxlParallelRetCode Run(void* self, void* jxl, JxlParallelRunInit init, JxlParallelRunFunction func,
                                  uint32_t start, uint32_t end) {
        auto* runner = static_cast<JxlDeadlineRunner*>(self);
        // Returning -1 tells libjxl the run failed, so an expired limit fails the decode before
        // any task of this run starts.
        if (runner->expired())
            return -1;
        Call call{runner, jxl, init, func};
        JxlParallelRetCode code = 0;
        if (runner->pool_) {
            // Call stands between libjxl and the pool, so every task passes through Call::run and
            // its check of the limit.
            code = JxlThreadParallelRunner(runner->pool_.get(), &call, &Call::init, &Call::run, start, end);
        } else {
            // Without a pool, init is called with one thread and then each value in [start, end)
            // runs in order. A non-zero init code means no task runs.
            code = Call::init(&call, 1);
            for (uint32_t i = start; code == 0 && i < end; ++i)
                Call::run(&call, i, 0);
        }
        // Tasks skipped after expiry leave the work incomplete, so an expiry at any point during
        // the run fails it even when code is 0.
        return runner->expired() ? -1 : code;
    }

private:
    // libjxl's callbacks, each task looking at the limit first.
    struct Call {
        JxlDeadlineRunner* runner;
        void* jxl;
        JxlParallelRunInit initJxl;
        JxlParallelRunFunction runJxl;

        static JxlParallelRetCode init(void* self, size_t threads) {
            auto* call = static_cast<Call*>(self);
            return call->initJxl(call->jxl, threads);
        }
        static void run(void* self, uint32_t value, size_t thread) {
            auto* call = static_cast<Call*>(self);
            if (!call->runner->expired())
                call->runJxl(call->jxl, value, thread);
        }
    };

    std::chrono::steady_clock::time_point end_;
    std::unique_ptr<void, PoolDeleter> pool_;
    std::atomic<bool> expired_{false};
};

// An animated JPEG XL file of any sound size is far smaller than this; a larger one is no picture to
// read whole into memory.
constexpr qint64 kMaxJxlBytes = qint64(1) << 30;
// Enough of the start of a file to hold its basic information.
constexpr qint64 kJxlHeadBytes = 64 * 1024;

} // namespace

// Returns image unchanged when it already carries an ICC profile, the file cannot be read as HEIF,
// there is no nclx colour, the code points mean sRGB, or no profile could be built.
VImage WithNclxProfile(const PictureFile& file, VImage image) {
    if (image.get_typeof(VIPS_META_ICC_NAME) != 0)
        return image;
    const std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    if (!context)
        return image;
    // Only the boxes that describe the pictures are read here; nothing is decoded.
    HeifReading reading{&file};
    if (heif_context_read_from_reader(context.get(), &kHeifReader, &reading, nullptr).code != heif_error_Ok)
        return image;
    heif_image_handle* rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
        return image;
    const std::unique_ptr<heif_image_handle, HandleDeleter> handle(rawHandle);
    heif_color_profile_nclx* rawNclx = nullptr;
    // A picture without nclx colour can also give success with a null pointer; both cases leave
    // the image alone.
    if (heif_image_handle_get_nclx_color_profile(handle.get(), &rawNclx).code != heif_error_Ok || !rawNclx)
        return image;
    const std::unique_ptr<heif_color_profile_nclx, NclxDeleter> nclx(rawNclx);
    if (meansSrgb(*nclx))
        return image;
    const QByteArray profile = profileFor(*nclx);
    if (profile.isEmpty())
        return image;
    // The copy gives this image a header of its own, so the profile is not set on an image that
    // other holders may share.
    image = image.copy();
    vips_image_set_blob_copy(image.get_image(), VIPS_META_ICC_NAME, profile.constData(), size_t(profile.size()));
    return image;
}

std::optional<VImage> DecodeJxl(const PictureFile& file, long long maxPixels,
                                std::chrono::steady_clock::time_point deadline, int threads) {
    // A file over 1 GiB gets nullopt without any of it being read.
    if (file.size() > kMaxJxlBytes)
        return std::nullopt;

    // First only the basic information from the start of the file, to judge its size before reading it all.
    {
        // Reads at most 64 KiB; a shorter file comes back whole.
        const QByteArray head = file.read(0, kJxlHeadBytes);
        const std::unique_ptr<JxlDecoder, DecoderDeleter> decoder(JxlDecoderCreate(nullptr));
        if (!decoder || JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO) != JXL_DEC_SUCCESS ||
            JxlDecoderSetInput(decoder.get(), reinterpret_cast<const uint8_t*>(head.constData()),
                               size_t(head.size())) != JXL_DEC_SUCCESS)
            return std::nullopt;
        // A head shorter than 64 KiB is the whole file. Closing the input then makes libjxl report
        // a truncated header as an error instead of asking for more.
        if (head.size() < kJxlHeadBytes)
            JxlDecoderCloseInput(decoder.get());
        JxlBasicInfo info{};
        // Any result other than the basic information gives nullopt. That includes a 64 KiB head
        // too short to hold it, where libjxl asks for more input.
        if (JxlDecoderProcessInput(decoder.get()) != JXL_DEC_BASIC_INFO ||
            JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS)
            return std::nullopt;
        // Worked: a 4000 x 3000 header claims 12,000,000 pixels, compared with maxPixels before
        // any pixel memory is taken. The product is computed in 64 bits so that two 32-bit sizes
        // cannot overflow it.
        if (info.xsize == 0 || info.ysize == 0 || qint64(info.xsize) * info.ysize > maxPixels)
            throw VError("the header claims more pixels than Quolmir reads");
    }

    // Declared before the decoder, so the bytes outlive it while libjxl reads them in place.
    const QByteArray bytes = file.readAll();
    const std::unique_ptr<JxlDecoder, DecoderDeleter> decoder(JxlDecoderCreate(nullptr));
    if (!decoder ||
        JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE) !=
            JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(decoder.get(), reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())) !=
            JXL_DEC_SUCCESS)
        throw VError("cannot start the JPEG XL decoder");
    // The full file is given at once, so the input is closed: a cut file ends with an error rather
    // than a wait for more.
    JxlDecoderCloseInput(decoder.get());
    // The runner is attached before any processing, so every task of the decode is checked against
    // the deadline.
    JxlDeadlineRunner runner(deadline, threads);
    if (JxlDecoderSetParallelRunner(decoder.get(), &JxlDeadlineRunner::Run, &runner) != JXL_DEC_SUCCESS)
        throw VError("cannot start the JPEG XL decoder");

    JxlBasicInfo info{};
    // Three 8-bit channels until the basic information says otherwise; the format is settled
    // before the output buffer is sized from it.
    JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    QByteArray profile;
    std::vector<uint8_t> pixels;
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(decoder.get());
        if (status == JXL_DEC_BASIC_INFO) {
            if (JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS)
                throw VError("cannot read the JPEG XL header");
            // Worked: RGB with alpha at 10 bits gives 4 channels of uint16.
            format.num_channels = info.num_color_channels + (info.alpha_bits > 0 ? 1 : 0);
            format.data_type = info.bits_per_sample > 8 ? JXL_TYPE_UINT16 : JXL_TYPE_UINT8;
        } else if (status == JXL_DEC_COLOR_ENCODING) {
            size_t size = 0;
            // TARGET_DATA is the profile of the pixels as the decoder delivers them. If it cannot
            // be read, there is no profile, and the image is only tagged sRGB or grey.
            if (JxlDecoderGetICCProfileSize(decoder.get(), nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) ==
                    JXL_DEC_SUCCESS &&
                size > 0) {
                profile.resize(qsizetype(size));
                if (JxlDecoderGetColorAsICCProfile(decoder.get(), nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                                   reinterpret_cast<uint8_t*>(profile.data()),
                                                   size) != JXL_DEC_SUCCESS)
                    profile.clear();
            }
        } else if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
            size_t size = 0;
            if (JxlDecoderImageOutBufferSize(decoder.get(), &format, &size) != JXL_DEC_SUCCESS)
                throw VError("cannot size the JPEG XL picture");
            // Sized by libjxl for the upright picture in the chosen format.
            pixels.resize(size);
            if (JxlDecoderSetImageOutBuffer(decoder.get(), &format, pixels.data(), pixels.size()) != JXL_DEC_SUCCESS)
                throw VError("cannot decode the JPEG XL picture");
        } else if (status == JXL_DEC_FULL_IMAGE) {
            break; // the first frame: the rest of the animation is never decoded
        } else {
            // Every other status ends the decode. An expired runner is checked first, since libjxl
            // reports an expiry only as a failure.
            if (runner.expired())
                throw VError("the picture was killed at its time limit");
            throw VError(status == JXL_DEC_NEED_MORE_INPUT ? "the JPEG XL file ends too early"
                                                           : "the JPEG XL data is damaged");
        }
    }

    // libjxl turns the picture upright as it decodes it; the basic information gives the stored size.
    const bool turned = info.orientation >= JXL_ORIENT_TRANSPOSE;
    // Orientations from TRANSPOSE on swap the axes: a picture stored 4000 x 3000 with orientation
    // 6 comes out 3000 wide and 4000 high.
    const int width = int(turned ? info.ysize : info.xsize);
    const int height = int(turned ? info.xsize : info.ysize);
    const bool wide = format.data_type == JXL_TYPE_UINT16;
    // Worked: 3000 x 4000 pixels with 4 channels of 16 bits must be exactly 96,000,000 bytes; any
    // other size means the buffer and the dimensions disagree.
    if (pixels.size() != size_t(width) * size_t(height) * format.num_channels * (wide ? 2 : 1))
        throw VError("the JPEG XL picture has an unexpected size");
    // The pixels are copied, so the vector may be freed when the function returns.
    VipsImage* copied = vips_image_new_from_memory_copy(pixels.data(), pixels.size(), width, height,
                                                         int(format.num_channels),
                                                         wide ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR);
    if (!copied)
        throw VError();
    VImage image(copied);
    const bool grey = info.num_color_channels == 1;
    // The interpretation follows the colour channels and depth: 16-bit grey is GREY16, 8-bit grey
    // B_W, and colour is RGB16 or sRGB. An alpha band, if any, stays as the last band.
    image = image.copy(VImage::option()->set(
        "interpretation", grey ? (wide ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_B_W)
                               : (wide ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB)));
    // The image from the copy above has a header of its own, so the profile is set on it directly.
    if (!profile.isEmpty())
        vips_image_set_blob_copy(image.get_image(), VIPS_META_ICC_NAME, profile.constData(), size_t(profile.size()));
    return image;
}

} // namespace quolmir
