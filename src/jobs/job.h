#pragma once

#include "jobs/jobpools.h"
#include "jobs/jobprogress.h"
#include "jobs/jobstate.h"
#include "program/messages.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPromise>

#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace quolmir {

// A job as its owner sees it, on the thread that started it (the user-interface thread): the work runs on a
// thread of its pool, and what it reports arrives here through the signals: its figures (progressed), its
// results (resultsReady) and, once the work has returned, finished, which always comes, also after a cancel.
// The program's messages the work said (JobContext::Say, or ShowMessage on its thread, which never reaches a
// message box from there) are kept for the owner to show once it is over (Messages()).
//
// Cancel() only raises the work's flag: the work decides when to stop, and still reports what it has done.
// Deleting the job raises the flag too, and then nothing more is delivered; work still under way finishes
// on its own, and the pools' shutdown waits for it. Made by StartJob; the owner deletes it (or its parent
// does). User-interface thread only.
class JobBase : public QObject {
    Q_OBJECT

public:
    ~JobBase() override;

    void Cancel();
    bool IsCancelled() const;
    bool IsFinished() const { return finished_; }
    // The latest of each figure the work reported.
    JobFigures Figures() const;
    // The program's messages the work said, each once with how often, in the order first said; complete once
    // finished.
    QList<RaisedMessage> Messages() const;

Q_SIGNALS:
    // New figures; at most once per turn of the event loop however often the work reports.
    void progressed();
    // Results begin..end-1 have arrived.
    void resultsReady(int begin, int end);
    // The work has returned (or never ran, the pools being shut down); the last figures came before it.
    void finished();

protected:
    JobBase(std::shared_ptr<JobState> state, QObject* parent);
    void NoteFinished();

private:
    friend class JobState;
    void NoteProgress();

    std::shared_ptr<JobState> state_;
    bool finished_ = false;
};

// A job whose work hands results of type T: one result for most jobs (the work's return value), or one per
// item as they come (a folder scan's chunks of rows).
template <typename T>
class Job : public JobBase {
public:
    Job(std::shared_ptr<JobState> state, QFuture<T> future, QObject* parent)
        : JobBase(std::move(state), parent), watcher_(new QFutureWatcher<T>(this)) {
        connect(watcher_, &QFutureWatcherBase::resultsReadyAt, this, &JobBase::resultsReady);
        connect(watcher_, &QFutureWatcherBase::finished, this, [this] { NoteFinished(); });
        watcher_->setFuture(std::move(future));
    }

    int ResultCount() const { return watcher_->future().resultCount(); }
    T ResultAt(int index) const { return watcher_->future().resultAt(index); }
    // The work's result: the last it handed over, or T() when it handed none.
    T Result() const {
        const int count = ResultCount();
        return count > 0 ? ResultAt(count - 1) : T();
    }

private:
    QFutureWatcher<T>* watcher_;
};

// Lets go of a job that receiver no longer wants: nothing of it reaches receiver any more, its work is
// cancelled (a work not begun is not begun at all), and the job is deleted once control is back in the event
// loop. job is null afterwards; a null job is left as it is.
template <typename J>
void DropJob(J*& job, QObject* receiver) {
    if (!job)
        return;
    job->disconnect(receiver);
    job->Cancel();
    job->deleteLater();
    job = nullptr;
}

// The worker's side of a job: its progress and cancel flag (JobProgress), its results and its messages.
template <typename T>
class JobContext : public JobProgress {
public:
    JobContext(std::shared_ptr<JobState> state, QPromise<T>& promise)
        : JobProgress(std::move(state)), promise_(promise) {}

    // Hands one result to the job's owner (Job::resultsReady).
    void AddResult(T result) { promise_.addResult(std::move(result)); }
    // One of the program's messages, for the owner to show once the job is over: kept in order with what the
    // work shows (ShowMessage), as the job's thread collects both.
    void Say(const QString& text, int times = 1) {
        for (int i = 0; i < std::max(1, times); ++i)
            ShowMessage(text);
    }
    void Say(const QList<RaisedMessage>& messages) {
        for (const RaisedMessage& message : messages)
            Say(message.text, message.count);
    }

private:
    QPromise<T>& promise_;
};

// Runs work on the job's thread: collects the messages shown there and catches what it throws.
void RunJobWork(JobState& state, const std::function<void()>& work);

// The one way to run work off the user-interface thread: work(context) runs on a thread of pool and is handed
// a JobContext<T>; a work that returns a T hands it over as its result. Returns the job at once, owned by
// parent (when given). Call on the thread that is to receive the job's signals. A job started cancelled
// (a Cancel pressed before it began) has its flag raised before its work can run.
template <typename T, typename Work>
Job<T>* StartJob(JobPool pool, Work work, QObject* parent = nullptr, bool cancelled = false) {
    auto state = std::make_shared<JobState>();
    state->cancel.store(cancelled);
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    auto* job = new Job<T>(state, promise->future(), parent);
    JobPools::Current().Start(pool, state, [state, promise, work = std::move(work)]() mutable {
        {
            JobContext<T> context(state, *promise);
            RunJobWork(*state, [&] {
                if constexpr (std::is_void_v<std::invoke_result_t<Work&, JobContext<T>&>>)
                    work(context);
                else
                    context.AddResult(work(context));
            });
        }
        promise->finish();
    });
    return job;
}

} // namespace quolmir
