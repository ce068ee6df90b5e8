/*
 * Gives the planes their memory: FloatRoom keeps one 64-byte-aligned block that only grows, and
 * each reshape takes room for the new size from it and zeroes the padding, leaving the samples
 * unset.
 */
#include "imaging/score/plane.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace quolmir::score {

void FloatRoom::Free::operator()(float* p) const {
    std::free(p);
}

float* FloatRoom::reserve(std::size_t floats) {
    if (floats > capacity_) {
        // Freeing first keeps at most one block alive, and clearing capacity_ before allocating
        // leaves an empty, consistent room if the allocation throws.
        data_.reset();
        capacity_ = 0;
        // aligned_alloc wants a whole number of 64-byte blocks.
        const std::size_t bytes = (floats * sizeof(float) + 63) / 64 * 64;
        // For 10 floats, 40 bytes round up to 64.
        auto* memory = static_cast<float*>(std::aligned_alloc(64, bytes));
        if (!memory)
            throw std::bad_alloc();
        data_.reset(memory);
        capacity_ = floats;
    }
    return data_.get();
}

void Plane::reshape(int width, int height) {
    const std::ptrdiff_t stride = RoundUp(width, 16);
    data_ = room_.reserve(std::size_t(stride) * std::size_t(height));
    width_ = width;
    height_ = height;
    stride_ = stride;
    for (int y = 0; y < height; ++y)
        std::fill(row(y) + width, row(y) + stride, 0.0f);
}

void Strips::reshape(int width, int height) {
    // For width 13 and height 5: rows 8, strips 2, 64 floats a strip; rows 5 to 7 of both strips
    // and columns 13 to 15 of rows 0 to 4 are zeroed.
    const int rows = RoundUp(height, 8);
    const int strips = (width + 7) / 8;
    const std::ptrdiff_t stripFloats = std::ptrdiff_t(8) * rows;
    data_ = room_.reserve(std::size_t(strips) * std::size_t(stripFloats));
    width_ = width;
    height_ = height;
    stripFloats_ = stripFloats;
    for (int s = 0; s < strips; ++s)
        std::fill(at(8 * s, height), at(8 * s, rows), 0.0f);
    if (width % 8 != 0) {
        for (int y = 0; y < height; ++y)
            std::fill(at(width, y) + width % 8, at(width, y) + 8, 0.0f);
    }
}

} // namespace quolmir::score
