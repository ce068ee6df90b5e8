#pragma once

#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <utility>

namespace quolmir {

// Hands work to a thread pool and its answer back to a QObject on that object's thread, for as long as the
// object lives. The owner calls Detach() in its destructor; work that ends later delivers nothing. The
// pool is never waited for, so the user-interface thread never blocks on a decode.
class BackgroundDelivery {
public:
    explicit BackgroundDelivery(QObject* receiver) : state_(std::make_shared<State>()) { state_->receiver = receiver; }
    ~BackgroundDelivery() { Detach(); }
    BackgroundDelivery(const BackgroundDelivery&) = delete;
    BackgroundDelivery& operator=(const BackgroundDelivery&) = delete;

    void Detach() {
        QMutexLocker lock(&state_->mutex);
        state_->receiver = nullptr;
    }

    // Runs work() on pool, then done(result) on the receiver's thread. `stop` is set by the owner when the
    // answer is no longer wanted: work not yet started is then skipped and nothing is delivered.
    template <class Work, class Done>
    void Start(QThreadPool* pool, std::shared_ptr<std::atomic<bool>> stop, Work work, Done done) {
        pool->start([state = state_, stop = std::move(stop), work = std::move(work), done = std::move(done)]() {
            if (stop->load())
                return;
            auto result = work(stop.get());
            if (stop->load())
                return;
            QMutexLocker lock(&state->mutex);
            if (state->receiver)
                QMetaObject::invokeMethod(
                    state->receiver, [done, result]() { done(result); }, Qt::QueuedConnection);
        });
    }

private:
    struct State {
        QMutex mutex;
        QObject* receiver = nullptr;
    };
    std::shared_ptr<State> state_;
};

// One pool for the preview's decodes and one for the output estimates, each a single worker: a decode
// never waits behind a slow estimate, and a quick run through the list leaves at most one stale task
// running. Owned by the application object.
QThreadPool* PreviewDecodePool();
QThreadPool* PreviewEstimatePool();

} // namespace quolmir
