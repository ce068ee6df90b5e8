/*
 * Builds the three-cosine recursive filter for sigma 1.5 and applies it as a separable blur: a
 * pass along each row into a scratch plane, then a pass down the columns into the output. Each
 * output comes from the sum of two inputs, fed through three second-order recursions whose results
 * are added.
 */
#include "imaging/score/blur.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace quolmir::score {

namespace {

RecursiveGaussian MakeRecursiveGaussian(double sigma) {
    RecursiveGaussian g;
    // For sigma 1.5: 3.2795 * 1.5 + 0.2546 = 5.17, rounded to N = 5, so output n takes inputs n -
    // 6 and n + 4.
    const double radius = std::round(3.2795 * sigma + 0.2546);
    const double pi = std::numbers::pi;
    const double omega[3] = {pi / (2 * radius), 3 * pi / (2 * radius), 5 * pi / (2 * radius)};
    const double p[3] = {1 / std::tan(0.5 * omega[0]), -1 / std::tan(0.5 * omega[1]),
                         1 / std::tan(0.5 * omega[2])};
    const double r[3] = {p[0] * p[0] / std::sin(omega[0]), -p[1] * p[1] / std::sin(omega[1]),
                         p[2] * p[2] / std::sin(omega[2])};
    double rho[3];
    for (int k = 0; k < 3; ++k)
        rho[k] = std::exp(-0.5 * sigma * sigma * omega[k] * omega[k]) / radius;
    const double d13 = p[0] * r[1] - r[0] * p[1];
    const double d35 = p[1] * r[2] - r[1] * p[2];
    const double d51 = p[2] * r[0] - r[2] * p[0];
    const double zeta15 = d35 / d13;
    const double zeta35 = d51 / d13;
    // The weights beta solve A beta = gamma: unit gain, the Gaussian's variance, and the zeta condition.
    const double a[3][3] = {{p[0], p[1], p[2]}, {r[0], r[1], r[2]}, {zeta15, zeta35, 1}};
    const double gamma[3] = {1, radius * radius - sigma * sigma, zeta15 * rho[0] + zeta35 * rho[1] + rho[2]};
    auto det = [](const double m[3][3]) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
               m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    // Cramer's rule: beta for cosine k is the determinant of A with column k replaced by gamma,
    // over the determinant of A.
    const double detA = det(a);
    g.radius = int(radius);
    for (int k = 0; k < 3; ++k) {
        double ak[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                ak[i][j] = j == k ? gamma[i] : a[i][j];
        const double beta = det(ak) / detA;
        // Each recursion has input gain -beta cos(omega (N + 1)) and feedback -2 cos(omega) on its
        // previous output, with -1 on the one before.
        g.n2[k] = float(-beta * std::cos(omega[k] * (radius + 1)));
        g.d1[k] = float(-2 * std::cos(omega[k]));
    }
    return g;
}

void BlurRow(const RecursiveGaussian& g, const float* in, int width, float* out) {
    const int n0 = g.radius;
    float prev[3] = {}, prev2[3] = {};
    // Starts at n = 1 - N, the first step whose right-hand input (n + N - 1 = 0) lies inside the
    // row; earlier steps would see only zeros and leave the state at zero. Steps before n = 0 only
    // warm the recursions up and write nothing.
    for (int n = -n0 + 1; n < width; ++n) {
        const int left = n - n0 - 1;
        const int right = n + n0 - 1;
        const float sum = (left >= 0 ? in[left] : 0.0f) + (right < width ? in[right] : 0.0f);
        float y[3];
        for (int k = 0; k < 3; ++k) {
            y[k] = g.n2[k] * sum - g.d1[k] * prev[k] - prev2[k];
            prev2[k] = prev[k];
            prev[k] = y[k];
        }
        if (n >= 0)
            out[n] = y[0] + (y[1] + y[2]);
    }
}

void BlurColumns(const RecursiveGaussian& g, const Plane& in, Plane& out) {
    const int width = in.width();
    const int height = in.height();
    const int n0 = g.radius;
    // Six rows of state, the two previous outputs of each recursion for every column, let the
    // column pass walk the rows in order, reading each input row once per step.
    std::vector<float> state(std::size_t(width) * 6, 0.0f);
    float* prev[3] = {state.data(), state.data() + width, state.data() + 2 * width};
    float* prev2[3] = {state.data() + 3 * width, state.data() + 4 * width, state.data() + 5 * width};
    for (int n = -n0 + 1; n < height; ++n) {
        const int top = n - n0 - 1;
        const int bottom = n + n0 - 1;
        // Rows above the top or below the bottom are null and count as zero, as samples past the
        // ends do in BlurRow.
        const float* up = top >= 0 ? in.row(top) : nullptr;
        const float* down = bottom < height ? in.row(bottom) : nullptr;
        float* o = n >= 0 ? out.row(n) : nullptr;
        for (int x = 0; x < width; ++x) {
            const float sum = (up ? up[x] : 0.0f) + (down ? down[x] : 0.0f);
            float y[3];
            for (int k = 0; k < 3; ++k) {
                y[k] = g.n2[k] * sum - g.d1[k] * prev[k][x] - prev2[k][x];
                prev2[k][x] = prev[k][x];
                prev[k][x] = y[k];
            }
            if (o)
                o[x] = y[0] + (y[1] + y[2]);
        }
    }
}

} // namespace

const RecursiveGaussian& RecursiveGaussian::Sigma15() {
    // Built once, on first use, and shared by every later call; C++ runs the initialisation of a
    // function-local static once even across threads.
    static const RecursiveGaussian g = MakeRecursiveGaussian(1.5);
    return g;
}

void Blur(const Plane& in, Plane& temp, Plane& out) {
    const RecursiveGaussian& g = RecursiveGaussian::Sigma15();
    temp.reshape(in.width(), in.height());
    out.reshape(in.width(), in.height());
    for (int y = 0; y < in.height(); ++y)
        BlurRow(g, in.row(y), in.width(), temp.row(y));
    BlurColumns(g, temp, out);
}

} // namespace quolmir::score
