#pragma once

#include "imaging/score/plane.h"

#include <cstddef>
#include <memory>

namespace quolmir::score {

// Sums over one channel at one scale of the three error maps and of their fourth powers: the SSIM error
// (1 - SSIM without SSIM's luminance denominator, at least 0), ringing (the distorted picture has an edge
// where the original is smooth) and blurring (the other way round).
struct MapSums {
    double ssim = 0, ssim4 = 0;
    double ringing = 0, ringing4 = 0;
    double blurring = 0, blurring4 = 0;
};

// Working planes of one comparison or preparation, reused from channel to channel and scale to scale:
// planes of blurred rows, stored turned (a row of the picture becomes a column), and room for eight lines
// of samples at once. Owned by one thread.
struct MapWork {
    Strips turned[3];
    FloatRoom lines;
};

// The scorer's arithmetic, built for any processor and again for processors with AVX2 and FMA; Chosen gives
// the set for this processor. Each set gives the same results (its fused multiply-adds are rounded once
// either way). Every function may be called from several threads at once on different data.
struct Kernels {
    // Row y of xyb[0..2] (X', Y', B', see colour.h) from the linear red, green and blue of that row, each
    // padded as a Plane's rows are.
    void (*xybRow)(const float* r, const float* g, const float* b, int width, Strips* xyb, int y);

    // The original's share of one channel at one scale: the blurred mean of `image` and its local variance
    // (the blurred square less the squared mean), each of the image's size.
    void (*meanAndVariance)(const Strips& image, MapWork& work, Strips& mean, Strips& variance);

    // The maps of a distorted channel (image2) against the original's (image1 with its mean and variance).
    MapSums (*compareChannel)(const Strips& image1, const Strips& mean1, const Strips& variance1,
                              const Strips& image2, MapWork& work);

    static const Kernels& Chosen();
    // The set built for any processor, which Chosen gives where AVX2 or FMA is missing.
    static const Kernels& Portable();
};

} // namespace quolmir::score
