/*
 * Turns rendered vector pictures into 8-bit sRGB images of an exact size, and turns libvips errors
 * into one-line Failure texts.
 */
#include "metafile/drawing.h"

#include "imaging/scale/srgb.h"

#include <cmath>
#include <vector>

namespace quolmir::metafile {

using vips::VImage;

VImage FitOntoWhite(VImage image, double width, double height) {
    image = ToSrgb8(image);

    // A side is rescaled only when it is off by a pixel or more, each side by its own factor.
    // Wanting 1000.4 x 600 from 1000 x 600 leaves the image as it is.
    if (std::abs(image.width() - width) >= 1.0 || std::abs(image.height() - height) >= 1.0)
        image = image.resize(width / image.width(), VImage::option()
                                                         ->set("vscale", height / image.height())
                                                         ->set("kernel", VIPS_KERNEL_LANCZOS3));
    return CropToCanvas(image, int(width), int(height));
}

VImage DrawSvg(const char* svg, size_t size, double scale, double width, double height) {
    try {
        VipsBlob* blob = vips_blob_new(nullptr, svg, size);
        VImage image;
        try {
            image = VImage::svgload_buffer(blob, VImage::option()->set("scale", scale));
            // copy_memory renders the image now, while the document is still in the blob, so the
            // returned image no longer reads it.
            image = FitOntoWhite(image, width, height).copy_memory();
        } catch (...) {
            vips_area_unref(VIPS_AREA(blob));
            throw;
        }
        vips_area_unref(VIPS_AREA(blob));
        return image;
    } catch (const vips::VError& e) {
        throw Failure(VipsErrorText(e));
    }
}

std::string VipsErrorText(const vips::VError& error) {
    std::string text = error.what();
    // Clears libvips' error buffer so that the next error's text does not carry this one.
    vips_error_clear();
    const auto newline = text.find('\n');
    if (newline != std::string::npos)
        text.resize(newline);
    return text;
}

} // namespace quolmir::metafile
