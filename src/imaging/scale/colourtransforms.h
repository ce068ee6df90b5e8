#pragma once

#include <functional>
#include <optional>

#include <vips/vips8>

namespace quolmir {

// Colour transforms from the profiles pictures carry into sRGB, built once per distinct profile while a
// batch runs. Building one (lcms reads both profiles and inverts the sRGB tone curves) costs more than
// converting a small picture with it, and a batch of phone or web pictures carries the same two or three
// profiles over and over. lcms transforms made without their one-pixel cache are safe to use from many
// threads at once, so the workers share them.
class ColourTransforms {
public:
    // While a Batch lives, transforms are kept for reuse; when the last one ends they are all let go, so a
    // window open for days holds none between batches. Batches may overlap (the wizard's and pro mode's).
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // How many transforms are held, and how many were built since the program started (for tests and
    // benchmarks).
    static int Held();
    static int Built();
};

// ToSrgb8 for the pictures whose conversion is a plain lcms transform from their embedded profile: 8-bit RGB
// with an RGB profile, 8-bit CMYK with a CMYK profile. The pixels come out byte for byte as ToSrgb8 makes
// them, with the transform taken from the batch's store; a profile that is libvips's own sRGB, byte for byte,
// is no change at all and converts nothing. Empty outside a batch, and for any other picture (no profile, a
// broken or unsuitable one, transparency, more than 8 bits): ToSrgb8 converts those. The pixels to convert
// are computed with inMemory (which may keep them to a time limit).
std::optional<vips::VImage> ToSrgb8WithBatchTransform(const vips::VImage& image,
                                                      const std::function<vips::VImage(const vips::VImage&)>& inMemory);

} // namespace quolmir
