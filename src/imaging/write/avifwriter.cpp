/*
 * Turns 8-bit RGB or RGBA libvips images into AVIF files through libheif, and reads AVIF files
 * back into libvips images. WriteAvif sets up a libheif encoder from the settings, copies the
 * pixels into a libheif image, tags it as sRGB, encodes it, attaches any EXIF and XMP, and gathers
 * the file into a QByteArray through a writer callback. Inside its try block, every libheif error
 * becomes a Failed exception, which the catch turns into a Result failure. RewrapAvif and
 * DecodeAvif both open the file through openAvif. RewrapAvif hands back an existing AVIF untouched
 * when it carries nothing beyond one picture. DecodeAvif unpacks the primary picture into a
 * tightly packed sRGB libvips image.
 */
#include "imaging/codec.h"
#include "imaging/heifpointers.h"
#include "imaging/write/writers.h"
#include "program/text.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <libheif/heif.h>

namespace quolmir::writers {

using vips::VImage;
using vips::VRegion;

namespace {


// Carries libheif's message out of the try block in WriteAvif, so each step need not test its own
// error.
struct Failed {
    QString reason;
};

// Any code other than heif_error_Ok throws, which ends the write at the first failing step.
void check(const heif_error& error) {
    if (error.code != heif_error_Ok)
        throw Failed{QString::fromUtf8(error.message)};
}

// libheif's writer callback: `bytes` is the QByteArray given to heif_context_write, and each chunk
// is appended to it; this callback itself always reports success.
heif_error appendTo(heif_context*, const void* data, size_t size, void* bytes) {
    static_cast<QByteArray*>(bytes)->append(static_cast<const char*>(data), qsizetype(size));
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "Success"};
}

} // namespace

// libvips 8.14's HEIF saver cannot take the details as they are: it rebuilds the EXIF through libexif from
// its own fields, and describes no colour space without a profile. libheif, which it drives, is called here
// directly with what the saver would set (the quality, libaom's speed, 4:4:4 or 4:2:0 chroma) and the rest.
Result<QByteArray> WriteAvif(const VImage& pixels, const AvifSettings& settings, const DetailBlobs& details) {
    using R = Result<QByteArray>;
    const int width = pixels.width();
    const int height = pixels.height();
    // Only four bands counts as alpha; any band count other than 3 or 4 is rejected on the next
    // line.
    const bool alpha = pixels.bands() == 4;
    if ((pixels.bands() != 3 && !alpha) || pixels.format() != VIPS_FORMAT_UCHAR)
        return R::Failure(Text::tr("not 8-bit RGB pixels"));
    try {
        const heif::ContextPtr context(heif_context_alloc());
        heif_encoder* rawEncoder = nullptr;
        check(heif_context_get_encoder_for_format(context.get(), heif_compression_AV1, &rawEncoder));
        const heif::EncoderPtr encoder(rawEncoder);
        check(heif_encoder_set_lossy_quality(encoder.get(), settings.quality));
        check(heif_encoder_set_lossless(encoder.get(), 0));
        check(heif_encoder_set_parameter_integer(encoder.get(), "speed", settings.speed));
        // A thread count of 0 or below is raised to one thread.
        check(heif_encoder_set_parameter_integer(encoder.get(), "threads", std::max(1, settings.threads)));
        check(heif_encoder_set_parameter_string(encoder.get(), "chroma", settings.fullChroma ? "444" : "420"));
        // The edges of the transparency are worth as much as the colours.
        if (alpha)
            check(heif_encoder_set_parameter_integer(encoder.get(), "alpha-quality", settings.quality));

        heif_image* rawImage = nullptr;
        check(heif_image_create(width, height, heif_colorspace_RGB,
                                alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &rawImage));
        const heif::ImagePtr image(rawImage);
        // One interleaved plane holds all three or four bands at 8 bits each.
        check(heif_image_add_plane(image.get(), heif_channel_interleaved, width, height, 8));
        int stride = 0;
        // The stride libheif chooses can be larger than the row's bytes, so the copy below goes
        // row by row rather than in one block.
        uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
        if (!plane)
            return R::Failure(Text::tr("libheif has no memory for the picture"));
        const VRegion region = VRegion::new_from_image(pixels);
        // Computes the whole image once, so that addr(0, y) points at valid pixels for every row
        // in the loop.
        region.prepare(0, 0, width, height);
        // The bytes a row holds without padding: a 100-pixel-wide RGBA picture gives 400.
        const size_t row = size_t(width) * size_t(pixels.bands());
        for (int y = 0; y < height; ++y)
            std::memcpy(plane + size_t(y) * size_t(stride), region.addr(0, y), row);

        // sRGB: its primaries and tone curve, with full-range BT.601 YCbCr, as AVIF readers expect of a
        // picture without a profile.
        const heif::NclxPtr nclx(heif_nclx_color_profile_alloc());
        nclx->color_primaries = heif_color_primaries_ITU_R_BT_709_5;
        nclx->transfer_characteristics = heif_transfer_characteristic_IEC_61966_2_1;
        nclx->matrix_coefficients = heif_matrix_coefficients_ITU_R_BT_601_6;
        nclx->full_range_flag = 1;
        check(heif_image_set_nclx_color_profile(image.get(), nclx.get()));

        const heif::OptionsPtr options(heif_encoding_options_alloc());
        options->save_alpha_channel = alpha ? 1 : 0;
        // The encoder reads nclx through this pointer; nclx is declared before options, so it is
        // still alive when the encode runs.
        options->output_nclx_profile = nclx.get();
        heif_image_handle* rawHandle = nullptr;
        check(heif_context_encode_image(context.get(), image.get(), encoder.get(), options.get(), &rawHandle));
        const heif::HandlePtr handle(rawHandle);
        // Metadata is attached to the handle of the encoded picture, so it can only follow the
        // encode; empty blobs are skipped.
        if (!details.exif.isEmpty())
            check(heif_context_add_exif_metadata(context.get(), handle.get(), details.exif.constData(),
                                                 int(details.exif.size())));
        if (!details.xmp.isEmpty())
            check(heif_context_add_XMP_metadata(context.get(), handle.get(), details.xmp.constData(),
                                                int(details.xmp.size())));

        QByteArray bytes;
        heif_writer writer{};
        writer.writer_api_version = 1;
        writer.write = appendTo;
        check(heif_context_write(context.get(), &writer, &bytes));
        return bytes;
    } catch (const Failed& failed) {
        return R::Failure(failed.reason);
    } catch (const vips::VError& e) {
        // Errors raised by libvips while the region computes the pixels.
        return R::Failure(ImageCodec::ErrorText(e));
    }
}

namespace {

// An AVIF in memory and its primary picture, read without a copy of the bytes; nothing when libheif cannot
// read it.
struct OpenedAvif {
    // Declared before `primary`, so the context is destroyed after the handle. The AVIF bytes are
    // read without a copy, so the caller's QByteArray must outlive this struct.
    heif::ContextPtr context;
    heif::HandlePtr primary;
};
std::optional<OpenedAvif> openAvif(const QByteArray& avif) {
    OpenedAvif opened{heif::ContextPtr(heif_context_alloc()), {}};
    heif_image_handle* primary = nullptr;
    // A failed allocation, an unreadable file and a missing primary picture all give nothing.
    if (!opened.context ||
        heif_context_read_from_memory_without_copy(opened.context.get(), avif.constData(), size_t(avif.size()),
                                                   nullptr)
                .code != heif_error_Ok ||
        heif_context_get_primary_image_handle(opened.context.get(), &primary).code != heif_error_Ok)
        return std::nullopt;
    opened.primary.reset(primary);
    return opened;
}

} // namespace

std::optional<QByteArray> RewrapAvif(const QByteArray& avif, const DetailBlobs& details) {
    // Any requested EXIF or XMP gives nothing, because the bytes returned are exactly the input
    // and cannot carry them.
    if (!details.isEmpty())
        return std::nullopt;
    const auto opened = openAvif(avif);
    if (!opened)
        return std::nullopt;
    // One picture and nothing else: no EXIF or XMP, no thumbnail, no second picture.
    if (heif_context_get_number_of_top_level_images(opened->context.get()) != 1 ||
        heif_image_handle_get_number_of_metadata_blocks(opened->primary.get(), nullptr) != 0 ||
        heif_image_handle_get_number_of_thumbnails(opened->primary.get()) != 0)
        return std::nullopt;
    // The input is returned unchanged, with no decode and no re-encode.
    return avif;
}

VImage DecodeAvif(const QByteArray& avif) {
    const auto opened = openAvif(avif);
    if (!opened)
        throw vips::VError("libheif cannot read the AVIF");
    const bool alpha = heif_image_handle_has_alpha_channel(opened->primary.get());
    heif_image* decoded = nullptr;
    const heif_error error = heif_decode_image(opened->primary.get(), &decoded, heif_colorspace_RGB,
                                               alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                                               nullptr);
    if (error.code != heif_error_Ok)
        throw vips::VError(error.message);
    const heif::ImagePtr image(decoded);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    // A missing plane or a zero size is treated as an empty file.
    if (!plane || width <= 0 || height <= 0)
        throw vips::VError("the AVIF holds no picture");
    const int bands = alpha ? 4 : 3;
    const size_t row = size_t(width) * size_t(bands);
    // Allocated with g_malloc because new_from_memory_steal takes the buffer and later releases it
    // with g_free. The packing drops libheif's row padding: a 10-pixel-wide RGB picture packs 30
    // bytes a row, whatever the stride.
    auto* packed = static_cast<uint8_t*>(g_malloc(row * size_t(height)));
    for (int y = 0; y < height; ++y)
        std::memcpy(packed + row * size_t(y), plane + size_t(stride) * size_t(y), row);
    const VImage pixels =
        VImage::new_from_memory_steal(packed, row * size_t(height), width, height, bands, VIPS_FORMAT_UCHAR);
    // Only the interpretation is set to sRGB here; the pixels are left as they are.
    return pixels.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

} // namespace quolmir::writers
