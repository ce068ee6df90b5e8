/*
 * Drives one progress dialog from a job's figures and keeps count of the open views in
 * g_openViews, which WorkIsRunning reads. The constructor raises the count and shows the dialog.
 * Close lowers the count once, deletes the dialog and schedules the view's own deletion, and
 * Watch's finished handler takes that same path after showing the job's messages.
 */
#include "jobs/progressview.h"

#include "jobs/progressdialog.h"
#include "program/messages.h"

#include <QCoreApplication>
#include <QWidget>

namespace quolmir {

namespace {
int g_openViews = 0;
} // namespace

CProgressView::CProgressView(QWidget* owner, const QString& caption, QObject* parent)
    : QObject(parent ? parent : owner ? static_cast<QObject*>(owner) : QCoreApplication::instance()),
      owner_(owner), dialog_(new CProgressDlg(owner)) {
    ++g_openViews;
    dialog_->setWindowTitle(caption);
    connect(dialog_.data(), &CProgressDlg::cancelRequested, this, &CProgressView::cancelRequested);
    dialog_->show();
}

CProgressView::~CProgressView() {
    Close();
}

bool CProgressView::CancelRequested() const {
    return dialog_ && dialog_->CancelFlag()->load();
}

void CProgressView::Watch(JobBase* job, std::function<void(JobBase&)> done) {
    connect(this, &CProgressView::cancelRequested, job, &JobBase::Cancel);
    // A cancel pressed before Watch emitted no signal the job could hear, so it is passed on here.
    if (CancelRequested())
        job->Cancel();
    connect(job, &JobBase::progressed, this, [this, job] { ShowFigures(job->Figures()); });
    connect(job, &JobBase::finished, this, [this, job, done = std::move(done)] {
        const QPointer<CProgressView> alive(this);
        ShowFigures(job->Figures());
        DeleteWindow(); // enables the owner again
        if (owner_)
            owner_->window()->activateWindow();
        ShowMessages(job->Messages());
        // If the view was deleted while the messages were shown, neither Close nor done runs.
        if (!alive)
            return;
        Close();
        done(*job);
    });
}

bool CProgressView::Close() {
    if (!running_)
        return false;
    running_ = false;
    --g_openViews;
    if (dialog_) {
        DeleteWindow();
        if (owner_)
            owner_->window()->activateWindow();
    }
    deleteLater();
    return true;
}

void CProgressView::DeleteWindow() {
    delete dialog_.data();
}

void CProgressView::ShowFigures(const JobFigures& figures) {
    if (!dialog_)
        return;
    // With range 600, position 600 counts as the end, so the caption and bar keep their last
    // values. A range of 0 never counts as an end.
    if (figures.range && figures.range != shownRange_) {
        shownRange_ = figures.range;
        dialog_->SetRange(0, *figures.range);
    }
    // At the end of its range the work is over and the window goes: it does not stop on a full bar (and a
    // caption that counts it) first.
    const bool atEnd = figures.position && shownRange_ && *shownRange_ > 0 && *figures.position >= *shownRange_;
    if (figures.caption && !atEnd && *figures.caption != dialog_->windowTitle())
        dialog_->setWindowTitle(*figures.caption);
    if (figures.position && !atEnd)
        dialog_->SetPosition(*figures.position);
    if (figures.status)
        dialog_->ShowStatusText(*figures.status);
}

bool WorkIsRunning() {
    return g_openViews > 0;
}

} // namespace quolmir
