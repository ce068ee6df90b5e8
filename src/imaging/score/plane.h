#pragma once

#include <cstddef>
#include <memory>

namespace quolmir::score {

// n rounded up to a multiple of `to`.
constexpr int RoundUp(int n, int to) {
    return (n + to - 1) / to * to;
}

// Room for floats on 64-byte boundaries, kept when the room asked for shrinks. Throws std::bad_alloc. Owned
// by one thread.
class FloatRoom {
public:
    float* reserve(std::size_t floats);

private:
    struct Free {
        void operator()(float* p) const;
    };
    std::unique_ptr<float[], Free> data_;
    std::size_t capacity_ = 0;
};

// A picture plane of floats row by row, rows padded to a multiple of 16 floats and starting on 64-byte
// boundaries. The padding is zero after every reshape. Not thread-safe; one thread owns a plane.
class Plane {
public:
    Plane() = default;
    Plane(int width, int height) { reshape(width, height); }

    // Makes the plane width x height in the room it has when that is enough; the samples are not kept.
    // Throws std::bad_alloc.
    void reshape(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    float* row(int y) { return data_ + y * stride_; }
    const float* row(int y) const { return data_ + y * stride_; }

private:
    FloatRoom room_;
    float* data_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::ptrdiff_t stride_ = 0;
};

// A picture plane of floats kept in strips of 8 columns: strip s holds columns 8 s to 8 s + 7, its rows one
// after the other, 8 floats a row. The kernels read and write a block of 8 x 8 samples, or the 8 samples of
// one row of a strip after those of the row before, as whole cache lines in the order they lie in memory.
// The last strip's missing columns and the rows up to a multiple of 8 are padding, zero after every
// reshape; whoever fills a plane writes every row of every strip whole, so nothing read is ever left from
// an earlier use. Not thread-safe; one thread owns a plane.
class Strips {
public:
    Strips() = default;
    Strips(int width, int height) { reshape(width, height); }

    // Makes the plane width x height in the room it has when that is enough; the samples are not kept.
    // Throws std::bad_alloc.
    void reshape(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // The 8 samples of row y of the strip holding column x (a multiple of 8).
    float* at(int x, int y) { return data_ + (x / 8) * stripFloats_ + 8 * y; }
    const float* at(int x, int y) const { return data_ + (x / 8) * stripFloats_ + 8 * y; }
    float& sample(int x, int y) { return at(x & ~7, y)[x % 8]; }
    float sample(int x, int y) const { return at(x & ~7, y)[x % 8]; }

private:
    FloatRoom room_;
    float* data_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::ptrdiff_t stripFloats_ = 0;
};

} // namespace quolmir::score
