#pragma once

// What libvips's own JPEG XL loader leaves undone, done with libjxl.

#include <QString>

#include <chrono>
#include <optional>

#include <vips/vips8>

namespace quolmir {

class PictureFile;

// A JPEG XL picture decoded by libjxl: upright, with its colour profile, 8 or 16 bits a sample, and for an
// animation its first frame (libvips gives the last one). The decoding runs on `threads` threads and stops
// between its tasks once `deadline` has passed or every time limit was ended (JxlDeadlineRunner), failing
// with "killed" in its text. Nothing for a file libjxl cannot read the start of: libvips's loader then has it.
// The file is read a chunk at a time.
// Throws vips::VError when the picture cannot be decoded, or the header claims more than maxPixels.
std::optional<vips::VImage> DecodeJxl(const PictureFile& file, long long maxPixels,
                                      std::chrono::steady_clock::time_point deadline, int threads);

} // namespace quolmir
