/*
 * Derives the sigma 1.5 blur's constants once: Make solves a 3 x 3 system for the weights of the
 * three cosine recursions, turns each into its float n2 and d1 and the unrolled multipliers for
 * four outputs at a time, and Sigma15 keeps the result in a function-local static that is then
 * only read.
 */
#include "imaging/score/recursivegaussian.h"

#include <cmath>
#include <numbers>

namespace quolmir::score {

namespace {

double Determinant(const double m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// The paper's equations: the radius from sigma (57), the three frequencies, and the weights beta of the
// cosines from the conditions of unit gain, the Gaussian's variance and a third (52-56).
RecursiveGaussian Make(double sigma) {
    RecursiveGaussian g;
    // With sigma 1.5: 3.2795 x 1.5 + 0.2546 = 5.174, so N = 5.
    const double radius = std::round(3.2795 * sigma + 0.2546);
    const double pi = std::numbers::pi;
    // Odd multiples of pi / 2N; for N = 5 they are pi/10, 3 pi/10 and pi/2.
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
    const double a[3][3] = {{p[0], p[1], p[2]}, {r[0], r[1], r[2]}, {zeta15, zeta35, 1}};
    // The right-hand side: unit gain, a variance term that for N = 5 is 25 - 2.25 = 22.75, and the
    // third condition's value.
    const double gamma[3] = {1, radius * radius - sigma * sigma, zeta15 * rho[0] + zeta35 * rho[1] + rho[2]};
    const double determinant = Determinant(a);
    g.radius = int(radius);
    for (int k = 0; k < 3; ++k) {
        double ak[3][3]; // Cramer's rule
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                ak[i][j] = j == k ? gamma[i] : a[i][j];
        // Replacing column k of a by gamma and dividing the determinants gives the weight of
        // recursion k.
        const double beta = Determinant(ak) / determinant;
        const double n2 = -beta * std::cos(omega[k] * (radius + 1));
        const double d1 = -2 * std::cos(omega[k]);
        g.n2[k] = float(n2);
        g.d1[k] = float(d1);
        // The recursion unrolled over four outputs: o0 = n2 i0 - d1 p - pp, o1 = n2 i1 - d1 o0 - p, ...
        const double d2 = d1 * d1;
        // Substituting o0 into o1 = n2 i1 - d1 o0 - p gives n2 i1 - d1 n2 i0 + (d1^2 - 1) p + d1
        // pp, hence mulIn[k][1], mulPrev[k][1] and mulPrev2[k][1]; the later entries follow the
        // same way.
        g.mulIn[k][0] = float(n2);
        g.mulIn[k][1] = float(-d1 * n2);
        g.mulIn[k][2] = float(d2 * n2 - n2);
        g.mulIn[k][3] = float(-d2 * d1 * n2 + 2 * d1 * n2);
        g.mulPrev[k][0] = float(-d1);
        g.mulPrev[k][1] = float(d2 - 1);
        g.mulPrev[k][2] = float(-d2 * d1 + 2 * d1);
        g.mulPrev[k][3] = float(d2 * d2 - 3 * d2 + 1);
        g.mulPrev2[k][0] = -1;
        g.mulPrev2[k][1] = float(d1);
        g.mulPrev2[k][2] = float(-d2 + 1);
        g.mulPrev2[k][3] = float(d2 * d1 - 2 * d1);
    }
    return g;
}

} // namespace

const RecursiveGaussian& RecursiveGaussian::Sigma15() {
    // C++ initialises this static once even when several threads make the first call together.
    static const RecursiveGaussian g = Make(1.5);
    return g;
}

} // namespace quolmir::score
