// The scorer's arithmetic for one instruction set. kernels.cpp includes this file once for each set, inside
// that set's namespace, with QUOLMIR_FMA(a, b, c) defined as the set's fused multiply-add (a * b + c
// rounded once). Nothing here is meant for use outside those namespaces. No include guard, on purpose.
//
// Eight floats are worked on as one vector (GCC's vector extensions). Where the published scores' rounding
// matters (the blur's recursions, the colour conversion), the operations and their order are theirs.

using V8 = float __attribute__((vector_size(32)));
using V8i = std::int32_t __attribute__((vector_size(32)));

QUOLMIR_INLINE V8 Load(const float* p) {
    V8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

QUOLMIR_INLINE void Store(float* p, V8 v) {
    std::memcpy(p, &v, sizeof v);
}

QUOLMIR_INLINE V8 Splat(float f) {
    return V8{} + f;
}

QUOLMIR_INLINE V8 Fma(V8 a, V8 b, V8 c) {
    return QUOLMIR_FMA(a, b, c);
}

QUOLMIR_INLINE V8 Max(V8 a, V8 b) {
    return a > b ? a : b;
}

QUOLMIR_INLINE V8 Abs(V8 v) {
    return V8(V8i(v) & 0x7fffffff);
}

// Lanes 0 to count - 1 set, the others clear.
QUOLMIR_INLINE V8i FirstLanes(int count) {
    const V8i lane = {0, 1, 2, 3, 4, 5, 6, 7};
    return lane < count;
}

// v in the lanes that are set, zero in the others.
QUOLMIR_INLINE V8 Select(V8i mask, V8 v) {
    return V8(mask & V8i(v));
}

// Rows become columns: r[i][j] moves to r[j][i].
QUOLMIR_INLINE void Transpose8(V8 (&r)[8]) {
    const V8 t0 = __builtin_shufflevector(r[0], r[1], 0, 8, 1, 9, 4, 12, 5, 13);
    const V8 t1 = __builtin_shufflevector(r[0], r[1], 2, 10, 3, 11, 6, 14, 7, 15);
    const V8 t2 = __builtin_shufflevector(r[2], r[3], 0, 8, 1, 9, 4, 12, 5, 13);
    const V8 t3 = __builtin_shufflevector(r[2], r[3], 2, 10, 3, 11, 6, 14, 7, 15);
    const V8 t4 = __builtin_shufflevector(r[4], r[5], 0, 8, 1, 9, 4, 12, 5, 13);
    const V8 t5 = __builtin_shufflevector(r[4], r[5], 2, 10, 3, 11, 6, 14, 7, 15);
    const V8 t6 = __builtin_shufflevector(r[6], r[7], 0, 8, 1, 9, 4, 12, 5, 13);
    const V8 t7 = __builtin_shufflevector(r[6], r[7], 2, 10, 3, 11, 6, 14, 7, 15);
    const V8 u0 = __builtin_shufflevector(t0, t2, 0, 1, 8, 9, 4, 5, 12, 13);
    const V8 u1 = __builtin_shufflevector(t0, t2, 2, 3, 10, 11, 6, 7, 14, 15);
    const V8 u2 = __builtin_shufflevector(t1, t3, 0, 1, 8, 9, 4, 5, 12, 13);
    const V8 u3 = __builtin_shufflevector(t1, t3, 2, 3, 10, 11, 6, 7, 14, 15);
    const V8 u4 = __builtin_shufflevector(t4, t6, 0, 1, 8, 9, 4, 5, 12, 13);
    const V8 u5 = __builtin_shufflevector(t4, t6, 2, 3, 10, 11, 6, 7, 14, 15);
    const V8 u6 = __builtin_shufflevector(t5, t7, 0, 1, 8, 9, 4, 5, 12, 13);
    const V8 u7 = __builtin_shufflevector(t5, t7, 2, 3, 10, 11, 6, 7, 14, 15);
    r[0] = __builtin_shufflevector(u0, u4, 0, 1, 2, 3, 8, 9, 10, 11);
    r[1] = __builtin_shufflevector(u1, u5, 0, 1, 2, 3, 8, 9, 10, 11);
    r[2] = __builtin_shufflevector(u2, u6, 0, 1, 2, 3, 8, 9, 10, 11);
    r[3] = __builtin_shufflevector(u3, u7, 0, 1, 2, 3, 8, 9, 10, 11);
    r[4] = __builtin_shufflevector(u0, u4, 4, 5, 6, 7, 12, 13, 14, 15);
    r[5] = __builtin_shufflevector(u1, u5, 4, 5, 6, 7, 12, 13, 14, 15);
    r[6] = __builtin_shufflevector(u2, u6, 4, 5, 6, 7, 12, 13, 14, 15);
    r[7] = __builtin_shufflevector(u3, u7, 4, 5, 6, 7, 12, 13, 14, 15);
}

// ---------------------------------------------------------------------------------------------------------
// Colour

// The cube root of a non-negative x, plus `add`: Newton's iterations for the reciprocal cube root r from a
// first guess that divides the exponent by -3, then cbrt(x) = r * r * x. No division; within a few units in
// the last place.
QUOLMIR_INLINE V8 CubeRootAndAdd(V8 x, V8 add) {
    const V8i bits = V8i(x);
    const V8i guess = V8i{} + 0x54800000 - (bits >> 23) * 0x002AAAAA;
    V8 r = V8(bits == 0 ? V8i{} : guess);
    const V8 third = Splat(1.0f / 3);
    const V8 xThird = third * x;
    const V8 fourThirds = Splat(4.0f / 3);
    for (int i = 0; i < 3; ++i) {
        const V8 r2 = r * r;
        r = Fma(-xThird, r2 * r2, fourThirds * r);
    }
    V8 r2 = r * r;
    r = Fma(third, Fma(-x, r2 * r2, r), r);
    r2 = r * r;
    return Fma(r2, x, add);
}

void XybRow(const float* red, const float* green, const float* blue, int width, Strips* xyb, int y) {
    const V8 m[9] = {Splat(kOpsinMatrix[0]), Splat(kOpsinMatrix[1]), Splat(kOpsinMatrix[2]),
                     Splat(kOpsinMatrix[3]), Splat(kOpsinMatrix[4]), Splat(kOpsinMatrix[5]),
                     Splat(kOpsinMatrix[6]), Splat(kOpsinMatrix[7]), Splat(kOpsinMatrix[8])};
    const V8 bias = Splat(kOpsinBias);
    const V8 minusCubeRootBias = Splat(-OpsinCubeRootBias());
    const V8 half = Splat(0.5f);
    for (int x = 0; x < width; x += 8) {
        const V8 r = Load(red + x), g = Load(green + x), b = Load(blue + x);
        V8 mixed[3];
        for (int k = 0; k < 3; ++k) {
            mixed[k] = Fma(m[3 * k], r, Fma(m[3 * k + 1], g, Fma(m[3 * k + 2], b, bias)));
            mixed[k] = CubeRootAndAdd(Max(mixed[k], V8{}), minusCubeRootBias);
        }
        const V8 valueX = half * (mixed[0] - mixed[1]);
        const V8 valueY = half * (mixed[0] + mixed[1]);
        Store(xyb[0].at(x, y), valueX * 14.0f + 0.42f);
        Store(xyb[1].at(x, y), valueY + 0.01f);
        Store(xyb[2].at(x, y), (mixed[2] - valueY) + 0.55f);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Blur

// Blurs K planes along their lines, eight lines at a time with the lines in the lanes of the vectors, so that
// the recursion, serial along a line, runs on eight lines at once. kRows chooses the arithmetic: the rows'
// (blocks of four outputs) or the columns' (one output a step); see RecursiveGaussian.
//
// source(line0, x0, block) gives block[k][i] = samples x0..x0+7 of line line0 + i of plane k. The blocks are
// turned so that each vector holds one sample position of the eight lines, into `room`
// (RecursiveLinesRoom floats). Lines and samples past the end may be read (the planes are padded): samples
// past `length` count as zero whatever they hold, and lanes of lines past `lines` carry values of no meaning.
// sink(line0, n, out) then takes output n of each plane for the eight lines (lane i: line line0 + i), for n
// from 0 to length - 1 in order.
template <int K, bool kRows, typename Source, typename Sink>
QUOLMIR_INLINE void RecursiveLines(int lines, int length, float* room, Source&& source, Sink&& sink) {
    const RecursiveGaussian& g = RecursiveGaussian::Sigma15();
    const int n0 = g.radius;
    const std::ptrdiff_t span = RecursiveLinesRoom(length, 1);
    float* columns[K];
    for (int k = 0; k < K; ++k)
        columns[k] = room + span * k;
    // The samples at x of the eight lines of plane k; zero from -2N to -1 and from length to length + N - 1.
    auto at = [&](int k, int x) QUOLMIR_INLINE_LAMBDA { return Load(columns[k] + 8 * (2 * n0 + x)); };

    V8 n2[3], minusD1[3], mulIn[3][4], mulPrev[3][4], mulPrev2[3][4];
    for (int s = 0; s < 3; ++s) {
        n2[s] = Splat(g.n2[s]);
        minusD1[s] = Splat(-g.d1[s]);
        for (int j = 0; j < 4; ++j) {
            mulIn[s][j] = Splat(g.mulIn[s][j]);
            mulPrev[s][j] = Splat(g.mulPrev[s][j]);
            mulPrev2[s][j] = Splat(g.mulPrev2[s][j]);
        }
    }

    for (int line0 = 0; line0 < lines; line0 += 8) {
        for (int x0 = 0; x0 < length; x0 += 8) {
            V8 block[K][8];
            source(line0, x0, block);
            for (int k = 0; k < K; ++k) {
                Transpose8(block[k]);
                for (int j = 0; j < 8; ++j)
                    Store(columns[k] + 8 * (2 * n0 + x0 + j), block[k][j]);
            }
        }
        for (int k = 0; k < K; ++k) {
            for (int x = -2 * n0; x < 0; ++x)
                Store(columns[k] + 8 * (2 * n0 + x), V8{});
            for (int x = length; x < length + n0; ++x)
                Store(columns[k] + 8 * (2 * n0 + x), V8{});
        }

        V8 prev[K][3] = {};
        V8 prev2[K][3] = {};
        if constexpr (kRows) {
            // One output, as the two ends of a row are done.
            auto one = [&](int n) QUOLMIR_INLINE_LAMBDA {
                V8 out[K];
                for (int k = 0; k < K; ++k) {
                    const V8 sum = at(k, n - n0 - 1) + at(k, n + n0 - 1);
                    V8 y[3];
                    for (int s = 0; s < 3; ++s) {
                        V8 o = sum * mulIn[s][0];
                        o = Fma(mulPrev2[s][0], prev2[k][s], o);
                        prev2[k][s] = prev[k][s];
                        o = Fma(mulPrev[s][0], prev[k][s], o);
                        prev[k][s] = o;
                        y[s] = o;
                    }
                    out[k] = y[0] + (y[1] + y[2]);
                }
                if (n >= 0)
                    sink(line0, n, out);
            };
            // Outputs n to n + 3 from the two before them, as the middle of a row is done.
            auto four = [&](int n) QUOLMIR_INLINE_LAMBDA {
                V8 out[4][K];
                for (int k = 0; k < K; ++k) {
                    V8 sum[4];
                    for (int j = 0; j < 4; ++j)
                        sum[j] = at(k, n + j - n0 - 1) + at(k, n + j + n0 - 1);
                    V8 o[3][4];
                    for (int s = 0; s < 3; ++s) {
                        for (int j = 0; j < 4; ++j) {
                            V8 v = sum[0] * mulIn[s][j];
                            for (int i = 1; i <= j; ++i)
                                v = Fma(mulIn[s][j - i], sum[i], v);
                            v = Fma(mulPrev2[s][j], prev2[k][s], v);
                            o[s][j] = Fma(mulPrev[s][j], prev[k][s], v);
                        }
                        prev2[k][s] = o[s][2];
                        prev[k][s] = o[s][3];
                    }
                    for (int j = 0; j < 4; ++j)
                        out[j][k] = o[0][j] + (o[1][j] + o[2][j]);
                }
                for (int j = 0; j < 4; ++j)
                    sink(line0, n + j, out[j]);
            };
            int n = 1 - n0;
            const int firstBlock = RoundUp(n0 + 1, 4);
            for (; n < firstBlock && n < length; ++n)
                one(n);
            for (; n < length - n0 + 1 - 3; n += 4)
                four(n);
            for (; n < length; ++n)
                one(n);
        } else {
            auto one = [&](int n) QUOLMIR_INLINE_LAMBDA {
                V8 out[K];
                for (int k = 0; k < K; ++k) {
                    const V8 sum = at(k, n - n0 - 1) + at(k, n + n0 - 1);
                    V8 y[3];
                    for (int s = 0; s < 3; ++s) {
                        y[s] = Fma(n2[s], sum, Fma(minusD1[s], prev[k][s], -prev2[k][s]));
                        prev2[k][s] = prev[k][s];
                        prev[k][s] = y[s];
                    }
                    out[k] = y[0] + (y[1] + y[2]);
                }
                if (n >= 0)
                    sink(line0, n, out);
            };
            for (int n = 1 - n0; n < length; ++n)
                one(n);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Maps

void MeanAndVariance(const Strips& image, MapWork& work, Strips& mean, Strips& variance) {
    const int width = image.width();
    const int height = image.height();
    Strips& rows = work.turned[0];
    Strips& squares = work.turned[1];
    rows.reshape(height, width);
    squares.reshape(height, width);
    mean.reshape(width, height);
    variance.reshape(width, height);
    const int longer = width > height ? width : height;
    float* const room = work.lines.reserve(std::size_t(RecursiveLinesRoom(longer, 2)));
    RecursiveLines<2, true>(
        height, width, room,
        [&](int y0, int x0, V8(&block)[2][8]) QUOLMIR_INLINE_LAMBDA {
            for (int i = 0; i < 8; ++i) {
                const V8 v = Load(image.at(x0, y0 + i));
                block[0][i] = v;
                block[1][i] = v * v;
            }
        },
        [&](int y0, int x, const V8(&out)[2]) QUOLMIR_INLINE_LAMBDA {
            Store(rows.at(y0, x), out[0]);
            Store(squares.at(y0, x), out[1]);
        });
    RecursiveLines<2, false>(
        width, height, room,
        [&](int x0, int y0, V8(&block)[2][8]) QUOLMIR_INLINE_LAMBDA {
            for (int i = 0; i < 8; ++i) {
                block[0][i] = Load(rows.at(y0, x0 + i));
                block[1][i] = Load(squares.at(y0, x0 + i));
            }
        },
        [&](int x0, int y, const V8(&out)[2]) QUOLMIR_INLINE_LAMBDA {
            Store(mean.at(x0, y), out[0]);
            Store(variance.at(x0, y), out[1] - out[0] * out[0]);
        });
}

MapSums CompareChannel(const Strips& image1, const Strips& mean1, const Strips& variance1,
                       const Strips& image2, MapWork& work) {
    const int width = image1.width();
    const int height = image1.height();
    for (Strips& plane : work.turned)
        plane.reshape(height, width);
    const int longer = width > height ? width : height;
    float* const room = work.lines.reserve(std::size_t(RecursiveLinesRoom(longer, 3)));
    // Along the rows: the distorted picture, its square and its product with the original.
    RecursiveLines<3, true>(
        height, width, room,
        [&](int y0, int x0, V8(&block)[3][8]) QUOLMIR_INLINE_LAMBDA {
            for (int i = 0; i < 8; ++i) {
                const V8 v2 = Load(image2.at(x0, y0 + i));
                const V8 v1 = Load(image1.at(x0, y0 + i));
                block[0][i] = v2;
                block[1][i] = v2 * v2;
                block[2][i] = v1 * v2;
            }
        },
        [&](int y0, int x, const V8(&out)[3]) QUOLMIR_INLINE_LAMBDA {
            for (int k = 0; k < 3; ++k)
                Store(work.turned[k].at(y0, x), out[k]);
        });

    // Along the columns, with the maps taken from each output as it comes. The sums run in floats over 64
    // rows of eight columns, then go on in doubles.
    MapSums sums;
    V8 partial[6] = {};
    auto flush = [&] {
        double* const totals[6] = {&sums.ssim,     &sums.ssim4,    &sums.ringing,
                                   &sums.ringing4, &sums.blurring, &sums.blurring4};
        for (int q = 0; q < 6; ++q) {
            double total = 0;
            for (int lane = 0; lane < 8; ++lane)
                total += double(partial[q][lane]);
            *totals[q] += total;
            partial[q] = V8{};
        }
    };
    const V8 one = Splat(1.0f);
    const V8 c2 = Splat(kC2);
    const V8 negligible = Splat(kNegligible);
    RecursiveLines<3, false>(
        width, height, room,
        [&](int x0, int y0, V8(&block)[3][8]) QUOLMIR_INLINE_LAMBDA {
            for (int k = 0; k < 3; ++k)
                for (int i = 0; i < 8; ++i)
                    block[k][i] = Load(work.turned[k].at(y0, x0 + i));
        },
        [&](int x0, int y, const V8(&out)[3]) QUOLMIR_INLINE_LAMBDA {
            const V8 mu1 = Load(mean1.at(x0, y));
            const V8 mu2 = out[0];
            const V8 difference = mu1 - mu2;
            const V8 numM = one - difference * difference;
            const V8 numS = 2.0f * (out[2] - mu1 * mu2) + c2;
            const V8 denS = Load(variance1.at(x0, y)) + (out[1] - mu2 * mu2) + c2;
            const V8i lanes = FirstLanes(width - x0);
            const V8 ssim = one - numM * numS / denS;

            // (1 + edge2) / (1 + edge1) - 1, without the loss of digits of subtracting 1 from a ratio near 1.
            const V8 edge1 = Abs(Load(image1.at(x0, y)) - mu1);
            const V8 edge2 = Abs(Load(image2.at(x0, y)) - mu2);
            const V8 d = (edge2 - edge1) / (one + edge1);

            // Values that small only ever add denormal fourth powers, slow and far below a float's precision.
            const V8 errors[3] = {Select(lanes & (ssim > negligible), ssim),
                                  Select(lanes & (d > negligible), d), Select(lanes & (d < -negligible), -d)};
            for (int q = 0; q < 3; ++q) {
                partial[2 * q] += errors[q];
                const V8 square = errors[q] * errors[q];
                partial[2 * q + 1] += square * square;
            }
            if (y % 64 == 63 || y == height - 1)
                flush();
        });
    return sums;
}
