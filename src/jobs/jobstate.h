#pragma once

#include "jobs/jobprogress.h"
#include "program/messages.h"

#include <QMutex>

#include <atomic>

namespace quolmir {

class JobBase;

// What a job's worker and its owner share: the cancel flag, the latest figures and the messages the work
// said. The worker records; the owner (a JobBase on the user-interface thread) reads. Recording posts one
// notice to the owner at a time, and none once the owner has gone (Detach). Thread-safe.
class JobState {
public:
    std::atomic<bool> cancel{false};

    template <typename Change>
    void Record(Change change) {
        {
            QMutexLocker lock(&mutex_);
            change(figures_);
        }
        if (!posted_.exchange(true))
            PostProgress();
    }
    // The owner's side: takes the notice, then reads the figures.
    void TakeNotice() { posted_.store(false); }
    JobFigures Figures() const;

    void AddMessages(const QList<RaisedMessage>& messages);
    QList<RaisedMessage> Messages() const;

    void Attach(JobBase* owner);
    void Detach();

private:
    void PostProgress();

    mutable QMutex mutex_;
    JobFigures figures_;
    QList<RaisedMessage> messages_;
    std::atomic<bool> posted_{false};
    QMutex ownerMutex_;
    JobBase* owner_ = nullptr;
};

} // namespace quolmir
