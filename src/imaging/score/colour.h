#pragma once

#include "imaging/score/plane.h"
#include "imaging/score/ssimulacra2.h"

namespace quolmir::score {

// The scorer's colour space: XYB (cube roots of three cone-like responses), shifted and scaled so that every
// channel of an sRGB picture lies in 0..1 and B is taken relative to Y: X' = 14 X + 0.42, Y' = Y + 0.01,
// B' = B - Y + 0.55.
//
// Each scale is the one before shrunk by 2 x 2 boxes in linear light (an odd last row or column is paired
// with itself), so each call below also gives the linear planes of the next scale when `next` is given.

// The first scale, from 8-bit sRGB: xyb[0..2] become X', Y', B' at the pixels' size; next[0..2] (or nothing)
// the linear red, green and blue of the second scale.
void XybFromSrgb8(const RgbView& pixels, Plane xyb[3], Plane* next);

// A later scale, from its linear red, green and blue planes.
void XybFromLinear(const Plane linear[3], Plane xyb[3], Plane* next);

} // namespace quolmir::score
