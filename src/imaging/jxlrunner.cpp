/*
 * Implements the deadline runner. libjxl calls Run with the runner as its opaque pointer. Run
 * wraps libjxl's init and task functions in a Call, so that each task checks expired() before it
 * runs, and hands them to libjxl's thread pool or runs them in order on the calling thread. The
 * expired flag is read by every pool thread and, once set, stays set.
 */
#include "imaging/jxlrunner.h"

#include "imaging/deadline.h"

#include <jxl/thread_parallel_runner.h>

namespace quolmir {

// libjxl's callbacks, each task looking at the limit first.
struct JxlDeadlineRunner::Call {
    JxlDeadlineRunner* runner;
    void* jxl;
    JxlParallelRunInit initJxl;
    JxlParallelRunFunction runJxl;

    static JxlParallelRetCode init(void* self, size_t threads) {
        auto* call = static_cast<Call*>(self);
        return call->initJxl(call->jxl, threads);
    }
    static void run(void* self, uint32_t value, size_t thread) {
        auto* call = static_cast<Call*>(self);
        if (!call->runner->expired())
            call->runJxl(call->jxl, value, thread);
    }
};

void JxlDeadlineRunner::PoolDeleter::operator()(void* pool) const {
    JxlThreadParallelRunnerDestroy(pool);
}

JxlDeadlineRunner::JxlDeadlineRunner(std::chrono::steady_clock::time_point end, int threads)
    : end_(end), pool_(threads > 1 ? JxlThreadParallelRunnerCreate(nullptr, size_t(threads)) : nullptr) {}

JxlDeadlineRunner::~JxlDeadlineRunner() = default;

bool JxlDeadlineRunner::expired() {
    if (!expired_.load() && (AllTimeLimitsEnded() || std::chrono::steady_clock::now() > end_))
        expired_.store(true);
    return expired_.load();
}

JxlParallelRetCode JxlDeadlineRunner::Run(void* self, void* jxl, JxlParallelRunInit init,
                                          JxlParallelRunFunction func, uint32_t start, uint32_t end) {
    auto* runner = static_cast<JxlDeadlineRunner*>(self);
    if (runner->expired())
        return -1;
    Call call{runner, jxl, init, func};
    JxlParallelRetCode code = 0;
    if (runner->pool_) {
        code = JxlThreadParallelRunner(runner->pool_.get(), &call, &Call::init, &Call::run, start, end);
    } else {
        code = Call::init(&call, 1);
        for (uint32_t i = start; code == 0 && i < end; ++i)
            Call::run(&call, i, 0);
    }
    // A task skipped after expiry leaves the run incomplete, so an expiry at any point fails the
    // run even when code is 0.
    return runner->expired() ? -1 : code;
}

} // namespace quolmir
