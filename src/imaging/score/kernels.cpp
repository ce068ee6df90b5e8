#include "imaging/score/kernels.h"

#include "imaging/score/colour.h"
#include "imaging/score/recursivegaussian.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#define QUOLMIR_INLINE [[gnu::always_inline]] inline
#define QUOLMIR_INLINE_LAMBDA __attribute__((always_inline))

namespace quolmir::score {

namespace {

constexpr float kC2 = 0.0009f;

// Map values below this count as zero.
constexpr float kNegligible = 1e-9f;

float OpsinCubeRootBias() {
    static const float value = std::cbrt(kOpsinBias);
    return value;
}

// Floats of room that RecursiveLines needs for `planes` planes of lines of `length` samples.
std::ptrdiff_t RecursiveLinesRoom(int length, int planes) {
    return std::ptrdiff_t(8) * (3 * RecursiveGaussian::Sigma15().radius + RoundUp(length, 8)) * planes;
}

using V4 = float __attribute__((vector_size(16)));
using V4d = double __attribute__((vector_size(32)));
using V8 = float __attribute__((vector_size(32)));

// a * b + c rounded once, for processors without a fused multiply-add: the product of two floats is exact in
// a double, and the sum rounds to float as one rounding would but for ties after the double's rounding,
// far rarer than the blur's own rounding steps.
QUOLMIR_INLINE V8 FusedInDoubles(V8 a, V8 b, V8 c) {
    auto low = [](V8 v) { return __builtin_convertvector(__builtin_shufflevector(v, v, 0, 1, 2, 3), V4d); };
    auto high = [](V8 v) { return __builtin_convertvector(__builtin_shufflevector(v, v, 4, 5, 6, 7), V4d); };
    const V4 lo = __builtin_convertvector(low(a) * low(b) + low(c), V4);
    const V4 hi = __builtin_convertvector(high(a) * high(b) + high(c), V4);
    return __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7);
}

} // namespace

// For any processor.
namespace base {
#define QUOLMIR_FMA(a, b, c) FusedInDoubles(a, b, c)
#include "imaging/score/kernels-inl.h"
#undef QUOLMIR_FMA
} // namespace base

// For processors with AVX2 and FMA (x86-64-v3).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define QUOLMIR_SCORE_V3 1
#pragma GCC push_options
#pragma GCC target("avx2,fma")
namespace v3 {
#define QUOLMIR_FMA(a, b, c) __builtin_ia32_vfmaddps256(a, b, c)
#include "imaging/score/kernels-inl.h"
#undef QUOLMIR_FMA
} // namespace v3
#pragma GCC pop_options
#endif

const Kernels& Kernels::Portable() {
    static const Kernels portable{base::XybRow, base::MeanAndVariance, base::CompareChannel};
    return portable;
}

const Kernels& Kernels::Chosen() {
    static const Kernels& chosen = []() -> const Kernels& {
#ifdef QUOLMIR_SCORE_V3
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
            static const Kernels v3{v3::XybRow, v3::MeanAndVariance, v3::CompareChannel};
            return v3;
        }
#endif
        return Portable();
    }();
    return chosen;
}

} // namespace quolmir::score
