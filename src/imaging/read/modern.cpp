/*
 * Decodes a JPEG XL file with libjxl in two passes. A throwaway decoder reads only the basic
 * information from the file's first bytes, so an oversized picture is refused before the rest is
 * read. A second decoder is then fed by JxlInput a chunk at a time, and the loop answers each
 * event libjxl returns: it picks the sample layout from the header, keeps the ICC profile, sizes
 * the output buffer and stops at the first full frame. The pixels are copied into a libvips image
 * tagged with its interpretation and profile.
 */
#include "imaging/read/modern.h"

#include "imaging/deadline.h"
#include "imaging/jxlrunner.h"
#include "imaging/read/picturefile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <jxl/decode.h>

namespace quolmir {

using vips::VError;
using vips::VImage;

namespace {

// Lets unique_ptr destroy a decoder with libjxl's own function on every return and throw.
struct DecoderDeleter {
    void operator()(JxlDecoder* decoder) const { JxlDecoderDestroy(decoder); }
};

// Enough of the start of a file to hold its basic information.
constexpr qint64 kJxlHeadBytes = 64 * 1024;
// The file is handed to libjxl this much at a time: it is never held whole.
constexpr qint64 kJxlChunkBytes = qint64(1) << 20;

// Hands libjxl the file a chunk at a time, keeping what it has not consumed of the last one.
class JxlInput {
public:
    JxlInput(const PictureFile& file, JxlDecoder* decoder) : file_(file), decoder_(decoder) {}

    // The next chunk after what libjxl left of the last; false once the file has no more (then libjxl has
    // been told its input is complete) or cannot be read.
    bool feed() {
        // The bytes libjxl did not consume are the tail of the last chunk and must be handed to it
        // again, ahead of the next one.
        const size_t kept = JxlDecoderReleaseInput(decoder_);
        if (at_ >= file_.size())
            return false;
        // Moves that tail to the front. Example: with 300 bytes kept, bytes_ becomes those 300
        // followed by up to 1 MiB of new data.
        std::memmove(bytes_.data(), bytes_.data() + bytes_.size() - kept, kept);
        const qint64 chunk = std::min(kJxlChunkBytes, file_.size() - at_);
        bytes_.resize(kept + size_t(chunk));
        // readInto is true only when the whole chunk arrived; without a recorded error code, EIO
        // names the failure.
        if (!file_.readInto(at_, reinterpret_cast<char*>(bytes_.data() + kept), chunk))
            throw VError(ReadFailureText(file_.readError() ? file_.readError() : EIO).toStdString());
        at_ += chunk;
        // Resizing may have moved the buffer, so the input is set again each time; bytes_ must
        // stay unchanged until the next release.
        if (JxlDecoderSetInput(decoder_, bytes_.data(), bytes_.size()) != JXL_DEC_SUCCESS)
            throw VError("cannot start the JPEG XL decoder");
        // Once the last chunk is given, closing the input makes a cut-short file an error instead
        // of a further request for data.
        if (at_ >= file_.size())
            JxlDecoderCloseInput(decoder_);
        return true;
    }

private:
    const PictureFile& file_;
    JxlDecoder* decoder_;
    std::vector<uint8_t> bytes_;
    qint64 at_ = 0;
};

} // namespace

std::optional<VImage> DecodeJxl(const PictureFile& file, long long maxPixels,
                                std::chrono::steady_clock::time_point deadline, int threads) {
    // First only the basic information from the start of the file, to judge its size before reading it all.
    {
        // A file shorter than kJxlHeadBytes gives all of its bytes.
        const QByteArray head = file.read(0, kJxlHeadBytes);
        const std::unique_ptr<JxlDecoder, DecoderDeleter> decoder(JxlDecoderCreate(nullptr));
        if (!decoder || JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO) != JXL_DEC_SUCCESS ||
            JxlDecoderSetInput(decoder.get(), reinterpret_cast<const uint8_t*>(head.constData()),
                               size_t(head.size())) != JXL_DEC_SUCCESS)
            return std::nullopt;
        // A short head is the whole file; closed input lets libjxl fail at once, and any result
        // other than the basic information returns nothing, leaving the file to libvips's loader.
        if (head.size() < kJxlHeadBytes)
            JxlDecoderCloseInput(decoder.get());
        JxlBasicInfo info{};
        if (JxlDecoderProcessInput(decoder.get()) != JXL_DEC_BASIC_INFO ||
            JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS)
            return std::nullopt;
        // Multiplied in 64 bits: 100000 x 100000 is 1e10, past 32 bits.
        if (info.xsize == 0 || info.ysize == 0 || qint64(info.xsize) * info.ysize > maxPixels)
            throw VError("the header claims more pixels than Quolmir reads");
    }

    const std::unique_ptr<JxlDecoder, DecoderDeleter> decoder(JxlDecoderCreate(nullptr));
    if (!decoder ||
        JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE) !=
            JXL_DEC_SUCCESS)
        throw VError("cannot start the JPEG XL decoder");
    JxlInput input(file, decoder.get());
    input.feed();
    JxlDeadlineRunner runner(deadline, threads);
    if (JxlDecoderSetParallelRunner(decoder.get(), &JxlDeadlineRunner::Run, &runner) != JXL_DEC_SUCCESS)
        throw VError("cannot start the JPEG XL decoder");

    JxlBasicInfo info{};
    // A starting layout only; the basic information, which comes before the buffer is asked for,
    // replaces channels and sample type.
    JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    QByteArray profile;
    std::vector<uint8_t> pixels;
    for (;;) {
        const JxlDecoderStatus status = JxlDecoderProcessInput(decoder.get());
        if (status == JXL_DEC_BASIC_INFO) {
            if (JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS)
                throw VError("cannot read the JPEG XL header");
            // Grey with alpha gives 2 channels, colour with alpha 4.
            format.num_channels = info.num_color_channels + (info.alpha_bits > 0 ? 1 : 0);
            // Deeper samples, such as 10 or 12 bits, are delivered as 16-bit values.
            format.data_type = info.bits_per_sample > 8 ? JXL_TYPE_UINT16 : JXL_TYPE_UINT8;
        } else if (status == JXL_DEC_COLOR_ENCODING) {
            size_t size = 0;
            // The target-data profile describes the decoded pixels; if it cannot be fetched, the
            // image gets no profile.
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
            pixels.resize(size);
            if (JxlDecoderSetImageOutBuffer(decoder.get(), &format, pixels.data(), pixels.size()) != JXL_DEC_SUCCESS)
                throw VError("cannot decode the JPEG XL picture");
        } else if (status == JXL_DEC_FULL_IMAGE) {
            break; // the first frame: the rest of the animation is never decoded
        } else if (status == JXL_DEC_NEED_MORE_INPUT && input.feed()) {
            continue;
        } else {
            // Checked first, so a stop at the time limit is reported as killed whatever status
            // libjxl returned.
            if (runner.expired())
                throw VError("the picture was killed at its time limit");
            throw VError(status == JXL_DEC_NEED_MORE_INPUT ? "the JPEG XL file ends too early"
                                                           : "the JPEG XL data is damaged");
        }
    }

    // libjxl turns the picture upright as it decodes it; the basic information gives the stored size.
    const bool turned = info.orientation >= JXL_ORIENT_TRANSPOSE;
    // Orientations from TRANSPOSE onward swap the sides: 4000 x 3000 stored becomes 3000 wide and
    // 4000 high.
    const int width = int(turned ? info.ysize : info.xsize);
    const int height = int(turned ? info.xsize : info.ysize);
    const bool wide = format.data_type == JXL_TYPE_UINT16;
    // The buffer must match what libvips will read: 3000 x 4000, 3 channels, 16 bits gives
    // 72,000,000 bytes.
    if (pixels.size() != size_t(width) * size_t(height) * format.num_channels * (wide ? 2 : 1))
        throw VError("the JPEG XL picture has an unexpected size");
    VipsImage* copied = vips_image_new_from_memory_copy(pixels.data(), pixels.size(), width, height,
                                                         int(format.num_channels),
                                                         wide ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR);
    // A VError built without text carries libvips's own error message.
    if (!copied)
        throw VError();
    VImage image(copied);
    const bool grey = info.num_color_channels == 1;
    // Interpretation follows the colour channels and sample width; an alpha channel is an extra
    // band.
    image = image.copy(VImage::option()->set(
        "interpretation", grey ? (wide ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_B_W)
                               : (wide ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB)));
    // Copied, so the image does not depend on the QByteArray outliving it.
    if (!profile.isEmpty())
        vips_image_set_blob_copy(image.get_image(), VIPS_META_ICC_NAME, profile.constData(), size_t(profile.size()));
    return image;
}

} // namespace quolmir
