#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace vips {
class VImage;
}

namespace quolmir {

// 8-bit sRGB pixels in memory: three bytes a pixel (red, green, blue), rows `stride` bytes apart (at least
// three bytes a pixel of the row). The view does not own them; they must stay put while a call reads them.
struct RgbView {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
};

// The pixels of a 3-band 8-bit image, computed into memory when they are not there yet (an image already in
// memory, such as a scaled picture or a decoded JPEG, is viewed where it is, without a copy). Nothing for
// other band counts or sample formats, or when libvips cannot compute the pixels. The view lasts as long as
// `image` (or a copy of it) does. Computing the pixels changes `image`: not for an image that another thread
// uses at the same time.
std::optional<RgbView> RgbViewOf(const vips::VImage& image);

// SSIMULACRA 2.1, a perceptual score of a distorted picture against the picture it was made from: 100 for
// the same pixels, about 90 where the difference cannot be seen at 1:1, 70 for high, 50 for medium and 30
// for low quality; strong distortions go below 0. Both pictures are compared at the same size, so an encoded
// output is scored against the resized picture it was encoded from: the score measures the encoding, not
// the resize.
//
// The original's share of the work (its colour planes at each scale, their local means and variances: two of
// the five blurs of each channel and scale) is done once by Prepare, and any number of distorted pictures,
// such as the probes of a search over quality levels, are then scored against it. The prepared original
// holds about 48 bytes a pixel; a score works in about 28 bytes a pixel of its own.
//
// A picture is compared at 1:1 and at 1:2 up to 1:32, as long as the scale before is at least 8 pixels each
// way; pictures smaller than 8 x 8 get no score, nor do pictures of different sizes. Processors with and
// without AVX2 give the same scores to the last bit.
//
// Immutable once prepared: Score may be called from several threads at once; copies share the prepared
// original.
class Ssimulacra2Reference {
public:
    // Nothing for a picture smaller than 8 x 8, or one too large to hold in memory.
    static std::optional<Ssimulacra2Reference> Prepare(const RgbView& original);

    // Nothing when `distorted` is not of the original's size, or when there is no memory for the work.
    std::optional<double> Score(const RgbView& distorted) const;

    int width() const;
    int height() const;

private:
    struct State;
    explicit Ssimulacra2Reference(std::shared_ptr<const State> state) : state_(std::move(state)) {}
    std::shared_ptr<const State> state_;
};

// One comparison: Prepare(original), then Score(distorted).
std::optional<double> Ssimulacra2Score(const RgbView& original, const RgbView& distorted);

} // namespace quolmir
