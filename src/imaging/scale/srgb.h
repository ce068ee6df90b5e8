#pragma once

// Pixel steps shared by the program and its metafile helper: plain libvips, no Qt.

#include <vips/vips8>

namespace quolmir {

// Turns any decoded picture into 3-band 8-bit sRGB: embedded colour profiles and CMYK go through colour
// management, other colour spaces through libvips's conversions, and transparency is laid onto white. With
// keepAlpha, a picture with transparency keeps it instead, as a fourth band (grey ones become RGB too).
vips::VImage ToSrgb8(vips::VImage image, bool keepAlpha = false);

// The top-left width x height pixels; a picture a pixel short of that (rounding) is extended by its edge.
vips::VImage CropToCanvas(vips::VImage image, int width, int height);

} // namespace quolmir
