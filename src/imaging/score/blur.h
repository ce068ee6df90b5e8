#pragma once

#include "imaging/score/plane.h"

namespace quolmir::score {

// The scorer's Gaussian blur of sigma 1.5: a recursive filter made of three damped cosines (Charalampidis,
// "Recursive implementation of the Gaussian filter using truncated cosine functions", 2016), run along the
// rows and then along the columns. Outside the picture the input counts as zero, so the edges darken as
// those of the published scores do.
struct RecursiveGaussian {
    int radius = 0; // N: output n takes inputs n - N - 1 and n + N - 1
    float n2[3] = {};
    float d1[3] = {};

    static const RecursiveGaussian& Sigma15();
};

// Blurs `in` into `out` (of the same size), with `temp` for the rows' pass. The planes are reshaped here.
void Blur(const Plane& in, Plane& temp, Plane& out);

} // namespace quolmir::score
