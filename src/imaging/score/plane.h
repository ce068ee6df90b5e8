#pragma once

#include <cstddef>
#include <memory>

namespace quolmir::score {

// A picture plane of floats. Rows start on 64-byte boundaries and are padded to a multiple of 16 floats, and
// the rows are padded to a multiple of 8, so that the kernels' blocks of 8 x 8 may read past the picture's
// edge without leaving the buffer. The padding is zero after every reshape, and whoever fills a plane writes
// every sample of its rows (and at most into the padding), so nothing read is ever left from an earlier use
// or undefined. Not thread-safe; one thread owns a plane.
class Plane {
  public:
    Plane() = default;
    Plane(int width, int height) { reshape(width, height); }

    // Makes the plane width x height, reusing the buffer when it is large enough. The samples are not kept.
    // Throws std::bad_alloc.
    void reshape(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    std::ptrdiff_t stride() const { return stride_; } // in floats
    float* row(int y) { return data_.get() + y * stride_; }
    const float* row(int y) const { return data_.get() + y * stride_; }

  private:
    struct Free {
        void operator()(float* p) const;
    };
    std::unique_ptr<float[], Free> data_;
    std::size_t capacity_ = 0; // floats
    int width_ = 0;
    int height_ = 0;
    std::ptrdiff_t stride_ = 0;
};

// n rounded up to a multiple of `to`.
constexpr int RoundUp(int n, int to) {
    return (n + to - 1) / to * to;
}

} // namespace quolmir::score
