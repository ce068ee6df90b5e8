#include "metafile/drawing.h"

#include <cmath>
#include <vector>

namespace quolmir::metafile {

using vips::VImage;

VImage FitOntoWhite(VImage image, double width, double height) {
    if (image.interpretation() != VIPS_INTERPRETATION_sRGB || image.format() != VIPS_FORMAT_UCHAR)
        image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    if (image.format() != VIPS_FORMAT_UCHAR)
        image = image.cast(VIPS_FORMAT_UCHAR);
    if (image.bands() == 2 || image.bands() == 4)
        image = image.flatten(VImage::option()->set("background", std::vector<double>{255, 255, 255}));
    if (image.bands() == 1)
        image = image.bandjoin(image).bandjoin(image);
    else if (image.bands() > 3)
        image = image.extract_band(0, VImage::option()->set("n", 3));

    if (std::abs(image.width() - width) >= 1.0 || std::abs(image.height() - height) >= 1.0)
        image = image.resize(width / image.width(), VImage::option()
                                                         ->set("vscale", height / image.height())
                                                         ->set("kernel", VIPS_KERNEL_LANCZOS3));
    const int w = int(width);
    const int h = int(height);
    if (image.width() < w || image.height() < h)
        image = image.embed(0, 0, std::max(w, image.width()), std::max(h, image.height()),
                            VImage::option()->set("extend", VIPS_EXTEND_COPY));
    return image.crop(0, 0, w, h);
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
