#pragma once

// What libvips's own HEIF and JPEG XL loaders leave undone, done with the libraries under them.

#include <QString>

#include <chrono>
#include <optional>

#include <vips/vips8>

namespace quolmir {

class PictureFile;

// A HEIF or AVIF picture whose colours are given only as nclx code points (colour primaries and transfer
// function, as many AVIF files do it) is read by libvips as if it were sRGB. This attaches an ICC profile
// made from the file's code points to `image`, so that the conversion to sRGB later treats its colours
// right. Pictures with an ICC profile, or whose code points already mean sRGB, are returned unchanged.
vips::VImage WithNclxProfile(const PictureFile& file, vips::VImage image);

// A JPEG XL picture decoded by libjxl: upright, with its colour profile, 8 or 16 bits a sample, and for an
// animation its first frame (libvips gives the last one). The decoding runs on `threads` threads and stops
// between its tasks once `deadline` has passed or every time limit was ended (JxlDeadlineRunner), failing
// with "killed" in its text. Nothing for a file libjxl cannot read the start of, or too large to read whole:
// libvips's loader then has it.
// Throws vips::VError when the picture cannot be decoded, or the header claims more than maxPixels.
std::optional<vips::VImage> DecodeJxl(const PictureFile& file, long long maxPixels,
                                      std::chrono::steady_clock::time_point deadline, int threads);

} // namespace quolmir
