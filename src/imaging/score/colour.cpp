#include "imaging/score/colour.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace quolmir::score {

namespace {

// The opsin absorbance matrix (rows L, M, S over linear R, G, B, each row summing to 1) and its bias.
constexpr float kM02 = 0.078f;
constexpr float kM00 = 0.30f;
constexpr float kM01 = 1.0f - kM02 - kM00;
constexpr float kM12 = 0.078f;
constexpr float kM10 = 0.23f;
constexpr float kM11 = 1.0f - kM12 - kM10;
constexpr float kM20 = 0.24342268924547819f;
constexpr float kM21 = 0.20476744424496821f;
constexpr float kM22 = 1.0f - kM20 - kM21;
constexpr float kBias = 0.0037930732552754493f;

// Cube root of a positive float to about one unit in the last place: a first guess from a third of the
// exponent, then two Halley steps, each of which triples the correct digits. Plain arithmetic, so that the
// row loops below vectorise (std::cbrt is a library call per pixel and would cost more than the blur).
inline float CubeRoot(float x) {
    const float bits = float(std::bit_cast<std::int32_t>(x));
    float y = std::bit_cast<float>(std::int32_t(bits * (1.0f / 3)) + 709921077);
    for (int i = 0; i < 2; ++i) {
        const float y3 = y * y * y;
        y = y * (y3 + 2 * x) / (2 * y3 + x);
    }
    return y;
}

const float kCubeRootBias = CubeRoot(kBias);

// One row from linear RGB to X', Y', B'.
void XybRow(const float* __restrict r, const float* __restrict g, const float* __restrict b, int width,
            float* __restrict outX, float* __restrict outY, float* __restrict outB) {
    const float cbrtBias = kCubeRootBias;
    for (int x = 0; x < width; ++x) {
        const float l = std::max(kM00 * r[x] + (kM01 * g[x] + (kM02 * b[x] + kBias)), 0.0f);
        const float m = std::max(kM10 * r[x] + (kM11 * g[x] + (kM12 * b[x] + kBias)), 0.0f);
        const float s = std::max(kM20 * r[x] + (kM21 * g[x] + (kM22 * b[x] + kBias)), 0.0f);
        const float gl = CubeRoot(l) - cbrtBias;
        const float gm = CubeRoot(m) - cbrtBias;
        const float gs = CubeRoot(s) - cbrtBias;
        const float valueY = 0.5f * (gl + gm);
        outX[x] = 0.5f * (gl - gm) * 14.0f + 0.42f;
        outY[x] = valueY + 0.01f;
        outB[x] = (gs - valueY) + 0.55f;
    }
}

// One row of the next scale: the mean of each 2 x 2 box of rows `top` and `bottom`, the last column paired
// with itself when the width is odd.
void HalfRow(const float* __restrict top, const float* __restrict bottom, int width, float* __restrict out) {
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
            t[i] = float(v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return t;
    }();
    return table;
}

void ReshapeNext(Plane* next, int width, int height) {
    for (int c = 0; c < 3; ++c)
        next[c].reshape((width + 1) / 2, (height + 1) / 2);
}

} // namespace

void XybFromSrgb8(const RgbView& pixels, Plane xyb[3], Plane* next) {
    const int width = pixels.width;
    const int height = pixels.height;
    for (int c = 0; c < 3; ++c)
        xyb[c].reshape(width, height);
    if (next)
        ReshapeNext(next, width, height);
    const auto& linear = LinearOf8Bit();
    // Linear rows of the current and the previous row, for the boxes of the next scale.
    std::vector<float> rows(std::size_t(width) * 6);
    float* current[3] = {rows.data(), rows.data() + width, rows.data() + 2 * width};
    float* previous[3] = {rows.data() + 3 * width, rows.data() + 4 * width, rows.data() + 5 * width};
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = pixels.pixels + y * pixels.stride;
        for (int x = 0; x < width; ++x) {
            current[0][x] = linear[in[3 * x]];
            current[1][x] = linear[in[3 * x + 1]];
            current[2][x] = linear[in[3 * x + 2]];
        }
        XybRow(current[0], current[1], current[2], width, xyb[0].row(y), xyb[1].row(y), xyb[2].row(y));
        if (next) {
            if (y % 2 == 1) {
                for (int c = 0; c < 3; ++c)
                    HalfRow(previous[c], current[c], width, next[c].row(y / 2));
            } else if (y == height - 1) {
                for (int c = 0; c < 3; ++c)
                    HalfRow(current[c], current[c], width, next[c].row(y / 2));
            }
        }
        std::swap(current, previous);
    }
}

void XybFromLinear(const Plane linear[3], Plane xyb[3], Plane* next) {
    const int width = linear[0].width();
    const int height = linear[0].height();
    for (int c = 0; c < 3; ++c)
        xyb[c].reshape(width, height);
    if (next)
        ReshapeNext(next, width, height);
    for (int y = 0; y < height; ++y) {
        XybRow(linear[0].row(y), linear[1].row(y), linear[2].row(y), width, xyb[0].row(y), xyb[1].row(y),
               xyb[2].row(y));
        if (next && (y % 2 == 1 || y == height - 1)) {
            const int top = y % 2 == 1 ? y - 1 : y;
            for (int c = 0; c < 3; ++c)
                HalfRow(linear[c].row(top), linear[c].row(y), width, next[c].row(y / 2));
        }
    }
}

} // namespace quolmir::score
