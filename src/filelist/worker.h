#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <utility>

namespace quolmir {

// A pool of its own for one kind of background work (the window's jobs, folder scans, measuring), so that
// it never waits behind another kind in the global pool. It lives as long as the program.
inline QThreadPool& MakeOwnPool(int maxThreads) {
    auto* pool = new QThreadPool;
    pool->setMaxThreadCount(maxThreads);
    return *pool;
}

// Runs work(promise) on a thread of pool and returns its future: the work reports results through the
// promise and sees a cancel of the future as promise.isCanceled(). The future finishes when the work returns.
template <typename T, typename Work>
QFuture<T> RunWithPromise(QThreadPool& pool, Work work) {
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    pool.start([promise, work = std::move(work)]() mutable {
        work(*promise);
        promise->finish();
    });
    return future;
}

} // namespace quolmir
