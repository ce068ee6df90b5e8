#include "metafile/wmf.h"

#include <cstdio>

namespace quolmir::metafile {

using vips::VError;
using vips::VImage;

namespace {
constexpr double kDpi = 96.0;
}

// The "wmf:" prefix names the coder: ImageMagick's content detection does not know the placeable header.
WmfPicture::WmfPicture(int fd) : source_("wmf:/proc/self/fd/" + std::to_string(fd)) {}

VImage WmfPicture::load(const std::string& density) const {
    try {
        return VImage::magickload(source_.c_str(), VImage::option()->set("density", density.c_str()));
    } catch (const VError& e) {
        throw Failure(VipsErrorText(e));
    }
}

NaturalSize WmfPicture::Measure() const {
    const VImage image = load("96");
    return {image.width(), image.height()};
}

// ImageMagick draws the vectors at the density asked for, so a picture drawn larger than its natural size
// stays sharp; the density is set per axis for targets that change the proportions.
VImage WmfPicture::Render(double width, double height) const {
    const NaturalSize natural = Measure();
    if (natural.width < 1 || natural.height < 1)
        throw Failure("the WMF picture is empty");
    char density[64];
    std::snprintf(density, sizeof density, "%.6fx%.6f", kDpi * width / natural.width,
                  kDpi * height / natural.height);
    try {
        return FitOntoWhite(load(density), width, height);
    } catch (const VError& e) {
        throw Failure(VipsErrorText(e));
    }
}

} // namespace quolmir::metafile
