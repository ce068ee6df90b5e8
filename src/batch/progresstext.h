#pragma once

#include <QString>

#include <atomic>

namespace quolmir {

// The percent text of a progress window: (position - low) * 100 / (high - low), truncated; a position past
// the end wraps round (modulo 100) while exactly 100 stays 100. An empty range shows "0%".
QString PercentText(int position, int rangeLow, int rangeHigh);

// The caption a batch shows while picture `done` (counting from 0) is under way: "File 0 of 3" first.
QString BatchCaption(int done, int count);

// A cancel request as the progress window keeps it: any number of requests before the work looks count as
// one, and looking takes the request away. Safe to use from several threads.
class CancelRequest {
public:
    void Request() { flag_.store(true); }
    bool Take() { return flag_.exchange(false); }
    // The flag itself, for work that only needs to know whether to stop.
    const std::atomic<bool>* Flag() const { return &flag_; }

private:
    std::atomic<bool> flag_{false};
};

} // namespace quolmir
