#pragma once

namespace quolmir::score {

// The scorer's Gaussian blur of sigma 1.5: a recursive filter made of three damped cosines (Charalampidis,
// "Recursive implementation of the Gaussian filter using truncated cosine functions", 2016). Along a line,
// output n is the sum of three second-order recursions
//     y[n] = n2 (x[n - N - 1] + x[n + N - 1]) - d1 y[n - 1] - y[n - 2],
// with the input zero outside the picture, so that the edges darken as those of the published scores do.
// The rows are blurred first, then the columns.
//
// The recursions sit on the unit circle: float rounding inside them is never damped and grows along a line,
// enough to move the score of a nearly identical pair by most of a point. The published scores carry the
// rounding of one way of evaluating them, which the kernels repeat operation for operation: along rows, four
// outputs at a time from the multipliers below; along columns, one at a time, each step two fused
// multiply-adds.
struct RecursiveGaussian {
    int radius = 0; // N
    float n2[3] = {};
    float d1[3] = {};
    // Output j of a block of four, for each recursion k: mulIn[k][i] times the input sum i places before it,
    // plus mulPrev2[k][j] and mulPrev[k][j] times the two outputs before the block.
    float mulIn[3][4] = {};
    float mulPrev[3][4] = {};
    float mulPrev2[3][4] = {};

    // The scorer's filter, made once and then only read, from any thread.
    static const RecursiveGaussian& Sigma15();
};

} // namespace quolmir::score
