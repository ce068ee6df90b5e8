/*
 * Keeps one process-wide flag that ends every time limit, and ties a ComputeDeadline to an image's
 * eval signal, which libvips emits only while progress is on, so that each look at it may kill the
 * computation.
 */
#include "imaging/deadline.h"

namespace quolmir {

namespace {
std::atomic<bool> g_limitsEnded{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
} // namespace

void EndAllTimeLimits() {
    g_limitsEnded.store(true);
}

bool AllTimeLimitsEnded() {
    return g_limitsEnded.load();
}

void RestoreTimeLimitsForTesting() {
    g_limitsEnded.store(false);
}

ComputeDeadline::ComputeDeadline(const vips::VImage& image, std::chrono::milliseconds limit)
    : image_(image.get_image()), end_(std::chrono::steady_clock::now() + limit) {
    // The reference keeps the image alive until the destructor has disconnected the handler,
    // whatever becomes of the caller's VImage.
    g_object_ref(image_);
    vips_image_set_progress(image_, TRUE);
    handler_ = g_signal_connect(image_, "eval", G_CALLBACK(onEval), this);
}

ComputeDeadline::~ComputeDeadline() {
    g_signal_handler_disconnect(image_, handler_);
    vips_image_set_progress(image_, FALSE);
    g_object_unref(image_);
}

void ComputeDeadline::onEval(VipsImage* image, VipsProgress*, void* self) {
    auto* deadline = static_cast<ComputeDeadline*>(self);
    // The exchange makes expired true and kills the image only once, however many eval signals
    // arrive after the end.
    if ((AllTimeLimitsEnded() || std::chrono::steady_clock::now() > deadline->end_) &&
        !deadline->expired_.exchange(true))
        vips_image_set_kill(image, TRUE);
}

} // namespace quolmir
