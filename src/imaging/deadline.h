#pragma once

#include <atomic>
#include <chrono>

#include <vips/vips8>

namespace quolmir {

// Stops the computation of an image once it has run past a time limit: libvips then fails it with an error
// instead of letting a pathological picture hold a worker for ever. libvips looks at the limit between the
// strips it computes, so a single call stuck inside a decoder is not cut short. Lives on the stack of the
// thread that computes the image, for as long as that computation.
class ComputeDeadline {
public:
    ComputeDeadline(const vips::VImage& image, std::chrono::milliseconds limit);
    ~ComputeDeadline();
    ComputeDeadline(const ComputeDeadline&) = delete;
    ComputeDeadline& operator=(const ComputeDeadline&) = delete;

    bool expired() const { return expired_; }

private:
    static void onEval(VipsImage* image, VipsProgress* progress, void* self);

    VipsImage* image_;
    gulong handler_ = 0;
    std::chrono::steady_clock::time_point end_;
    std::atomic<bool> expired_{false};
};

} // namespace quolmir
