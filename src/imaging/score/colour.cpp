/*
 * Converts a picture row by row to the scorer's XYB planes and, while doing so, builds the linear
 * planes of the next, half-size scale. From 8-bit sRGB each row is first linearised through a
 * 256-entry table and held two rows at a time, so each pair is averaged as soon as its second row
 * is done; later scales already hold linear planes and are averaged straight from them.
 */
#include "imaging/score/colour.h"

#include "imaging/score/kernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace quolmir::score {

namespace {

// One row of the next scale: the mean of each 2 x 2 box of rows `top` and `bottom`, the last column paired
// with itself when the width is odd.
void HalfRow(const float* top, const float* bottom, int width, float* out) {
    // Rounds up: a width of 5 gives 3 outputs, the last one from columns 4 and 4.
    const int half = (width + 1) / 2;
    for (int x = 0; x < half; ++x) {
        const int x0 = 2 * x;
        const int x1 = std::min(x0 + 1, width - 1);
        out[x] = (((top[x0] + top[x1]) + bottom[x0]) + bottom[x1]) * 0.25f;
    }
}

// sRGB's transfer function undone, for each 8-bit value.
const std::array<float, 256>& LinearOf8Bit() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double v = i / 255.0;
            t[std::size_t(i)] = float(v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return t;
    }();
    return table;
}

void Reshape(Strips xyb[3], Plane* next, int width, int height) {
    for (int c = 0; c < 3; ++c) {
        xyb[c].reshape(width, height);
        if (next)
            next[c].reshape((width + 1) / 2, (height + 1) / 2);
    }
}

} // namespace

void XybFromSrgb8(const RgbView& pixels, Strips xyb[3], Plane* next) {
    const int width = pixels.width;
    const int height = pixels.height;
    Reshape(xyb, next, width, height);
    const auto& linear = LinearOf8Bit();
    const auto xybRow = Kernels::Chosen().xybRow;
    // Rows 0..2: the linear red, green, blue of the current picture row; 3..5: of the row before.
    Plane rows(width, 6);
    for (int y = 0; y < height; ++y) {
        // Even rows go to rows 0..2 and odd rows to 3..5, so the row before is always in the other
        // half.
        const int current = 3 * (y % 2);
        float* r = rows.row(current);
        float* g = rows.row(current + 1);
        float* b = rows.row(current + 2);
        const std::uint8_t* in = pixels.pixels + y * pixels.stride;
        for (int x = 0; x < width; ++x) {
            r[x] = linear[in[3 * x]];
            g[x] = linear[in[3 * x + 1]];
            b[x] = linear[in[3 * x + 2]];
        }
        xybRow(r, g, b, width, xyb, y);
        if (next && (y % 2 == 1 || y == height - 1)) {
            // On an odd row the pair is the even row before it (3 - current = 0) and this one; on
            // the last row of an odd height, e.g. y = 4 of 5, the row is paired with itself and
            // written to row 2 of the next scale.
            const int top = y % 2 == 1 ? 3 - current : current;
            for (int c = 0; c < 3; ++c)
                HalfRow(rows.row(top + c), rows.row(current + c), width, next[c].row(y / 2));
        }
    }
}

void XybFromLinear(const Plane linear[3], Strips xyb[3], Plane* next) {
    const int width = linear[0].width();
    const int height = linear[0].height();
    Reshape(xyb, next, width, height);
    const auto xybRow = Kernels::Chosen().xybRow;
    for (int y = 0; y < height; ++y) {
        xybRow(linear[0].row(y), linear[1].row(y), linear[2].row(y), width, xyb, y);
        if (next && (y % 2 == 1 || y == height - 1)) {
            const int top = y % 2 == 1 ? y - 1 : y;
            for (int c = 0; c < 3; ++c)
                HalfRow(linear[c].row(top), linear[c].row(y), width, next[c].row(y / 2));
        }
    }
}

} // namespace quolmir::score
