#pragma once

#include "metafile/headersize.h"

#include <vips/vips8>

#include <stdexcept>
#include <string>

namespace quolmir::metafile {

// A reason the picture cannot be measured or drawn, for the one error line the helper prints.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An EMF whose drawing is held in EMF+ records only.
struct EmfPlusOnly : std::runtime_error {
    EmfPlusOnly() : std::runtime_error("EMF+ drawing is not supported") {}
};


// Lays a drawn picture onto white as 8-bit sRGB and brings it to exactly floor(width) x floor(height): a
// renderer's own rounding of a side is taken off or filled by repeating the edge; anything further off is
// scaled.
vips::VImage FitOntoWhite(vips::VImage image, double width, double height);

// An SVG document drawn by librsvg at `scale` and brought onto white at exactly floor(width) x floor(height)
// as FitOntoWhite does, in memory. The document is read in place and must outlive the call. Throws Failure.
vips::VImage DrawSvg(const char* svg, size_t size, double scale, double width, double height);

std::string VipsErrorText(const vips::VError& error);

} // namespace quolmir::metafile
