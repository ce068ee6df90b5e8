#pragma once

#include "metafile/drawing.h"

namespace quolmir::metafile {

// WMF through ImageMagick's WMF coder (libwmf), reached through libvips's magickload. The file is handed
// over as the descriptor the helper opened, so nothing in its name (ImageMagick reads "x[1].wmf" as a frame
// choice and "%d" as a sequence) can change what is read.
class WmfPicture {
public:
    explicit WmfPicture(int fd);

    NaturalSize Measure() const;
    vips::VImage Render(double width, double height) const;

private:
    vips::VImage load(const std::string& density) const;
    std::string source_;
};

} // namespace quolmir::metafile
