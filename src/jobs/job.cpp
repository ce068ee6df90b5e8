/*
 * Connects a job's worker to its owner through the shared JobState. The worker's figures and
 * messages are stored in the state under its mutex, and PostProgress queues a call of NoteProgress
 * to the owner's thread, which clears the notice and emits progressed. The owner attaches itself
 * when it is made and, on destruction, raises the cancel flag before it detaches.
 */
#include "jobs/job.h"

#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcJobs, "quolmir.jobs")

namespace quolmir {

JobFigures JobState::Figures() const {
    QMutexLocker lock(&mutex_);
    return figures_;
}

void JobState::AddMessages(const QList<RaisedMessage>& messages) {
    QMutexLocker lock(&mutex_);
    for (const RaisedMessage& message : messages)
        CountMessage(messages_, message.text, message.count);
}

QList<RaisedMessage> JobState::Messages() const {
    QMutexLocker lock(&mutex_);
    return messages_;
}

void JobState::Attach(JobBase* owner) {
    QMutexLocker lock(&ownerMutex_);
    owner_ = owner;
}

void JobState::Detach() {
    QMutexLocker lock(&ownerMutex_);
    owner_ = nullptr;
}

void JobState::PostProgress() {
    // Held while posting: the owner detaches, under the same lock, before it goes, and a notice still queued
    // to it then is dropped with it.
    QMutexLocker lock(&ownerMutex_);
    if (owner_)
        QMetaObject::invokeMethod(owner_, [owner = owner_] { owner->NoteProgress(); }, Qt::QueuedConnection);
}

JobBase::JobBase(std::shared_ptr<JobState> state, QObject* parent) : QObject(parent), state_(std::move(state)) {
    state_->Attach(this);
}

JobBase::~JobBase() {
    state_->cancel.store(true);
    state_->Detach();
}

void JobBase::Cancel() {
    state_->cancel.store(true);
}

bool JobBase::IsCancelled() const {
    return state_->cancel.load();
}

JobFigures JobBase::Figures() const {
    return state_->Figures();
}

QList<RaisedMessage> JobBase::Messages() const {
    return state_->Messages();
}

// The notice is cleared before the slots read the figures, so a Record that lands after this point
// posts a fresh notice and no figures are left unshown.
void JobBase::NoteProgress() {
    state_->TakeNotice();
    Q_EMIT progressed();
}

void JobBase::NoteFinished() {
    // Set first, so that the slots of both signals already see IsFinished() as true.
    finished_ = true;
    state_->TakeNotice();
    Q_EMIT progressed();
    Q_EMIT finished();
}

void RunJobWork(JobState& state, const std::function<void()>& work) {
    MessageCollector collector;
    try {
        work();
    } catch (const std::exception& e) {
        qCCritical(lcJobs) << "a job ended with an exception:" << e.what();
    } catch (...) {
        qCCritical(lcJobs) << "a job ended with an exception";
    }
    // This runs whether the work returned or threw, so messages said before a throw still reach
    // the owner.
    state.AddMessages(collector.Messages());
}

} // namespace quolmir
