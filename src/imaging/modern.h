#pragma once

// What libvips's own HEIF and JPEG XL loaders leave undone, done with the libraries under them.

#include <QString>

#include <optional>

#include <vips/vips8>

namespace quolmir {

class PictureFile;

// A HEIF or AVIF picture whose colours are given only as nclx code points (colour primaries and transfer
// function, as many AVIF files do it) is read by libvips as if it were sRGB. This attaches an ICC profile
// made from the file's code points to `image`, so that the conversion to sRGB later treats its colours
// right. Pictures with an ICC profile, or whose code points already mean sRGB, are returned unchanged.
vips::VImage WithNclxProfile(const PictureFile& file, vips::VImage image);

// The first frame of an animated JPEG XL file, upright, with its colour profile; libvips gives the last
// one. Nothing for a still picture (libvips reads those) or a file libjxl cannot read the start of.
// Throws vips::VError when the first frame cannot be decoded, or the header claims more than maxPixels.
std::optional<vips::VImage> FirstJxlFrame(const PictureFile& file, long long maxPixels);

} // namespace quolmir
