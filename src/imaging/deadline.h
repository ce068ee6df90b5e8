#pragma once

#include <atomic>
#include <chrono>

#include <vips/vips8>

namespace quolmir {

// Stops the computation of an image once it has run past a time limit: libvips then fails it with an error
// instead of letting a pathological picture hold a worker for ever. libvips looks at the limit between the
// strips it computes, so a single call stuck inside a decoder is not cut short. Lives on the stack of the
// thread that computes the image, for as long as that computation.
//
// Where the limit reaches into each decoder:
// - JPEG, PNG, GIF, TIFF: they decode strip by strip as the pipeline asks, so the limit acts between strips.
// - JPEG XL: decoded by libjxl on a runner of Quolmir's that stops handing on its tasks (a group of
//   256 x 256 pixels, a pass) once the limit has passed (DecodeJxl).
// - HEIF and AVIF: libvips 8.14 has libheif 1.15 decode the whole primary picture, every tile of a grid, in
//   one call on the first strip asked for. libheif 1.15 reports progress between tiles but has no way to
//   stop, and libvips passes neither on, so that call is not cut short: the limit acts when it returns.
// - WebP and BMP: libwebp and ImageMagick decode a whole frame in one call each, likewise.
// - WMF and EMF: drawn in a helper process with a processor-time and a wall-clock limit of its own.
//
// EndAllTimeLimits ends every limit at once: each computation under one stops at its next look at it, as if
// its time were up.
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

// Ends the time limit of every picture under way and of every one after it: a program told to stop now (a
// scheduler's SIGTERM, whose grace period is shorter than a slow picture) has them fail at their next look
// at the limit, rather than wait for them. There is no way back: the program is ending. Async-signal-safe.
void EndAllTimeLimits();
bool AllTimeLimitsEnded();
// Tests end the time limits and then let them run again.
void RestoreTimeLimitsForTesting();

} // namespace quolmir
