#pragma once

#include <atomic>
#include <chrono>
#include <memory>

#include <jxl/parallel_runner.h>

namespace quolmir {

// Holds libjxl's decoding or encoding to a time limit. libjxl hands its work to a runner in tasks (a group of
// 256 x 256 pixels, a pass, a frame's stage); this runner runs them on libjxl's own thread pool, or on the
// calling thread, and stops handing them on once the limit has passed or every time limit was ended
// (EndAllTimeLimits), which fails the decoding or encoding. A single task is not cut short. One runner serves
// one decoder or encoder, on the thread that drives it.
class JxlDeadlineRunner {
public:
    JxlDeadlineRunner(std::chrono::steady_clock::time_point end, int threads);
    ~JxlDeadlineRunner();
    JxlDeadlineRunner(const JxlDeadlineRunner&) = delete;
    JxlDeadlineRunner& operator=(const JxlDeadlineRunner&) = delete;

    bool expired();

    // libjxl's runner function, with the runner as its opaque pointer.
    static JxlParallelRetCode Run(void* self, void* jxl, JxlParallelRunInit init, JxlParallelRunFunction func,
                                  uint32_t start, uint32_t end);

private:
    struct Call;
    struct PoolDeleter {
        void operator()(void* pool) const;
    };

    std::chrono::steady_clock::time_point end_;
    std::unique_ptr<void, PoolDeleter> pool_;
    std::atomic<bool> expired_{false};
};

} // namespace quolmir
