#include "imaging/score/plane.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace quolmir::score {

void Plane::Free::operator()(float* p) const {
    std::free(p);
}

void Plane::reshape(int width, int height) {
    const std::ptrdiff_t stride = RoundUp(width, 16);
    const int rows = RoundUp(height, 8);
    const std::size_t needed = std::size_t(stride) * std::size_t(rows);
    if (needed > capacity_) {
        data_.reset();
        capacity_ = 0;
        // A whole number of 64-byte rows, as aligned_alloc wants.
        auto* memory = static_cast<float*>(std::aligned_alloc(64, needed * sizeof(float)));
        if (!memory)
            throw std::bad_alloc();
        data_.reset(memory);
        capacity_ = needed;
    }
    width_ = width;
    height_ = height;
    stride_ = stride;
    for (int y = 0; y < height; ++y)
        std::fill(row(y) + width, row(y) + stride, 0.0f);
    std::fill(row(height), row(0) + needed, 0.0f);
}

} // namespace quolmir::score
