#pragma once

#include "imaging/score/plane.h"
#include "imaging/score/ssimulacra2.h"

namespace quolmir::score {

// The scorer's colour space: XYB, the cube roots of three cone-like responses to linear RGB (the opsin
// absorbance matrix below, each row summing to 1, plus a bias), less the cube root of the bias, with
// X = (L - M) / 2, Y = (L + M) / 2 and B = S; then shifted and scaled so that every channel of an sRGB
// picture lies in 0..1 and B is taken relative to Y: X' = 14 X + 0.42, Y' = Y + 0.01, B' = B - Y + 0.55.
// clang-format off
inline constexpr float kOpsinMatrix[9] = {
    0.30f, 1.0f - 0.078f - 0.30f, 0.078f, // L
    0.23f, 1.0f - 0.078f - 0.23f, 0.078f, // M
    0.24342268924547819f, 0.20476744424496821f, 1.0f - 0.24342268924547819f - 0.20476744424496821f, // S
};
// clang-format on
inline constexpr float kOpsinBias = 0.0037930732552754493f;

// Each scale is the one before shrunk by 2 x 2 boxes in linear light (an odd last row or column is paired
// with itself), so each call below also gives the linear planes of the next scale when `next` is given.

// The first scale, from 8-bit sRGB: xyb[0..2] become X', Y', B' at the pixels' size; next[0..2] (or nothing)
// the linear red, green and blue of the second scale.
void XybFromSrgb8(const RgbView& pixels, Strips xyb[3], Plane* next);

// A later scale, from its linear red, green and blue planes.
void XybFromLinear(const Plane linear[3], Strips xyb[3], Plane* next);

} // namespace quolmir::score
