#include "metafile/drawing.h"

#include "imaging/srgb.h"

#include <cmath>
#include <vector>

namespace quolmir::metafile {

using vips::VImage;

VImage FitOntoWhite(VImage image, double width, double height) {
    image = ToSrgb8(image);

    if (std::abs(image.width() - width) >= 1.0 || std::abs(image.height() - height) >= 1.0)
        image = image.resize(width / image.width(), VImage::option()
                                                         ->set("vscale", height / image.height())
                                                         ->set("kernel", VIPS_KERNEL_LANCZOS3));
    return CropToCanvas(image, int(width), int(height));
}

std::string VipsErrorText(const vips::VError& error) {
    std::string text = error.what();
    vips_error_clear();
    const auto newline = text.find('\n');
    if (newline != std::string::npos)
        text.resize(newline);
    return text;
}

} // namespace quolmir::metafile
