#pragma once

#include "jobs/job.h"
#include "jobs/progressdialog.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QWidget;

namespace quolmir {

// The progress window over owner, as a view of work that runs elsewhere, after the pattern of a
// QFutureWatcher wired to a progress dialog:
// - while the view is open, the owner's window is disabled and WorkIsRunning() tells the windows to refuse to
//   close; Cancel, Escape and the window's close box emit cancelRequested (and cancel a watched job, which
//   decides when to stop);
// - Watch(job) shows the figures the job reports and, once it has finished (also after a cancel), closes the
//   window (the owner is enabled and activated again), shows each distinct message the job said once, in the
//   order first said, and then runs done;
// - Close() ends the view of work that is no job (the file list's wait for its pictures).
// There is no loop of its own: the code after the work goes in done, which runs from the event loop. The view
// deletes itself once closed, and goes with its parent (the owner, unless given), taking a watched job with
// it, which cancels the job; done then never runs. User-interface thread only.
class CProgressView : public QObject {
    Q_OBJECT

public:
    CProgressView(QWidget* owner, const QString& caption, QObject* parent = nullptr);
    ~CProgressView() override;

    CProgressDlg* Window() const { return dialog_; }
    // Whether a cancel was asked for on the window.
    bool CancelRequested() const;

    void Watch(JobBase* job, std::function<void(JobBase& job)> done);
    // Closes the window once (later calls do nothing); false when it was closed already.
    bool Close();

Q_SIGNALS:
    void cancelRequested();

private:
    void ShowFigures(const JobFigures& figures);

    QPointer<QWidget> owner_;
    // The owner's child, so it may go with the owner before this view does.
    QPointer<CProgressDlg> dialog_;
    void DeleteWindow();
    std::optional<int> shownRange_;
    bool running_ = true;
};

// Runs work as a job (StartJob on the window's pool) behind a progress view over owner, captioned caption, and
// hands its result to then once the view has closed and the job's messages have been shown. shown, when
// given, is called with the window once it is up and before the job starts. Returns at once.
template <typename T, typename Work, typename Then>
void RunWithProgress(QWidget* owner, const QString& caption, Work work, Then then,
                     const std::function<void(CProgressDlg*)>& shown = {}) {
    auto* view = new CProgressView(owner, caption);
    if (shown)
        shown(view->Window());
    Job<T>* job = StartJob<T>(JobPool::Window, std::move(work), view, view->CancelRequested());
    view->Watch(job, [then = std::move(then)](JobBase& done) mutable { then(static_cast<Job<T>&>(done).Result()); });
}

// True while a progress view is open: the windows refuse to close then.
bool WorkIsRunning();

} // namespace quolmir
