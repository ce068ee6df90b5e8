/*
 * Encodes 8-bit RGB pixels from libvips into a JPEG in memory with libjpeg. WriteJpeg checks the
 * pixels, sets up a Compressor and feeds it one row at a time from a region over the whole image.
 * A libjpeg error becomes a thrown JpegWriteError, and the Compressor's destructor releases
 * libjpeg's state and the output buffer however the compression ends.
 */
#include "imaging/jpegwriter.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace quolmir {

namespace {

[[noreturn]] void throwError(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    // Thrown from inside a libjpeg call, it unwinds out to WriteJpeg's caller, and the Compressor
    // is destroyed on the way out.
    throw JpegWriteError(text);
}

void ignoreMessage(j_common_ptr, int) {}

// One compression into memory; frees everything however it ends.
class Compressor {
public:
    Compressor() {
        info.err = jpeg_std_error(&errors_);
        errors_.error_exit = throwError;
        errors_.emit_message = ignoreMessage;
        jpeg_create_compress(&info);
        // libjpeg allocates and grows the output buffer itself; out_ and size_ track it, and the
        // destructor frees it.
        jpeg_mem_dest(&info, &out_, &size_);
    }
    ~Compressor() {
        jpeg_destroy_compress(&info);
        std::free(out_);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    QByteArray bytes() const { return QByteArray(reinterpret_cast<const char*>(out_), qsizetype(size_)); }

    jpeg_compress_struct info{};

private:
    jpeg_error_mgr errors_{};
    unsigned char* out_ = nullptr;
    unsigned long size_ = 0;
};

} // namespace

QByteArray WriteJpeg(const vips::VImage& pixels, int quality) {
    const int width = pixels.width();
    const int height = pixels.height();
    if (pixels.bands() != 3 || pixels.format() != VIPS_FORMAT_UCHAR)
        throw JpegWriteError("not 8-bit RGB pixels");
    const vips::VRegion region = vips::VRegion::new_from_image(pixels);
    region.prepare(0, 0, width, height);

    Compressor c;
    c.info.image_width = JDIMENSION(width);
    c.info.image_height = JDIMENSION(height);
    c.info.input_components = 3;
    c.info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c.info);
    jpeg_set_quality(&c.info, quality, TRUE);
    c.info.optimize_coding = TRUE;
    c.info.write_JFIF_header = FALSE;
    // At quality 90 and above, every component is sampled 1x1, which keeps full colour resolution
    // instead of the default halved chroma.
    if (quality >= 90)
        for (int i = 0; i < c.info.num_components; ++i)
            c.info.comp_info[i].h_samp_factor = c.info.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&c.info, TRUE);
    while (c.info.next_scanline < c.info.image_height) {
        JSAMPROW row = region.addr(0, int(c.info.next_scanline));
        jpeg_write_scanlines(&c.info, &row, 1);
    }
    jpeg_finish_compress(&c.info);
    return c.bytes();
}

} // namespace quolmir
