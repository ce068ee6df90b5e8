/*
 * Each setter changes only its own figures inside one JobState::Record, which stores them under
 * the state's lock and posts the owner a notice. A JobProgress made without a state ignores every
 * setter, and its flag stays false.
 */
#include "jobs/jobprogress.h"

#include "jobs/jobstate.h"

namespace quolmir {

namespace {
// The flag of work that nobody can cancel.
const std::atomic<bool> kNeverCancelled{false};
} // namespace

JobProgress::JobProgress() = default;

JobProgress::JobProgress(std::shared_ptr<JobState> state) : state_(std::move(state)) {}

JobProgress::~JobProgress() = default;

void JobProgress::SetCaption(const QString& caption) {
    if (state_)
        state_->Record([&](JobFigures& f) { f.caption = caption; });
}

void JobProgress::SetRange(int count) {
    if (state_)
        state_->Record([&](JobFigures& f) {
            f.range = count;
            f.position = 0;
        });
}

void JobProgress::SetPosition(int position) {
    if (state_)
        state_->Record([&](JobFigures& f) { f.position = position; });
}

void JobProgress::SetCaptionAndPosition(const QString& caption, int position) {
    if (state_)
        state_->Record([&](JobFigures& f) {
            f.caption = caption;
            f.position = position;
        });
}

void JobProgress::SetStatus(const QString& text) {
    if (state_)
        state_->Record([&](JobFigures& f) { f.status = text; });
}

bool JobProgress::Cancelled() const {
    return CancelFlag()->load();
}

const std::atomic<bool>* JobProgress::CancelFlag() const {
    return state_ ? &state_->cancel : &kNeverCancelled;
}

} // namespace quolmir
