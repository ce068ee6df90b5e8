#include "imaging/score/plane.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace quolmir::score {

void Plane::Free::operator()(float* p) const {
    std::free(p);
}

void Plane::reshape(int width, int height) {
    const std::ptrdiff_t stride = RoundUp(width, kRowAlign);
    const std::size_t needed = std::size_t(stride) * std::size_t(RoundUp(height, kRowsAlign));
    if (needed > capacity_) {
        const std::size_t bytes = needed * sizeof(float);
        void* memory = std::aligned_alloc(64, bytes);
        if (!memory)
            throw std::bad_alloc();
        std::memset(memory, 0, bytes);
        data_.reset(static_cast<float*>(memory));
        capacity_ = needed;
    }
    width_ = width;
    height_ = height;
    stride_ = stride;
}

} // namespace quolmir::score
