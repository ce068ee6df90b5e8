#pragma once

#include <chrono>
#include <optional>

#include <vips/vips8>

namespace quolmir {

// Scales an 8-bit grey or RGB picture to exactly width x height with a three-lobed Lanczos filter, widened
// when shrinking so that detail finer than the new pixels is averaged away rather than aliased. The whole
// picture is drawn over the whole output, so nothing is cut off at the edges.
//
// libswscale does the work with the processor's vector units (libvips's own horizontal reduce runs one
// sample at a time and took a third of a batch's time). The source is read a strip at a time, top to bottom,
// so a decoder reading sequentially works straight into the scaler and the whole source never sits in memory.
// The result is in memory and keeps the source's metadata (profile, orientation, resolution).
//
// Gives nothing for pictures it does not take (other sample formats or band counts, or sizes the scaler
// refuses, such as shrinking by more than 16), before any of the source is read: the caller then scales with
// libvips. Throws vips::VError when the source cannot be computed, or with "killed" in its text when reading
// it runs past `deadline` or every time limit was ended (EndAllTimeLimits).
std::optional<vips::VImage> ScaleLanczos(const vips::VImage& image, int width, int height,
                                         std::chrono::steady_clock::time_point deadline);

// An 8-bit image of width x height x bands over a buffer of its own, left uninitialised for the caller to fill
// through *pixels (rows packed) and freed with the image; it carries the header and metadata of `like`.
// Throws vips::VError when libvips cannot make it.
vips::VImage NewMemoryImageLike(VipsImage* like, int width, int height, int bands, uint8_t** pixels);

// Whether ScaleLanczos takes pictures of this sample format and band count.
bool CanScaleLanczos(const vips::VImage& image);

} // namespace quolmir
