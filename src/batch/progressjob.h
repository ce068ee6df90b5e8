#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QWidget;

namespace quolmir {

class CProgressDlg;
class ProgressJobState;

// What a job running behind the progress window tells the window, from the job's own thread. Each call only
// records the latest figure; the window shows the latest of each at most once per turn of the
// user-interface thread's event loop, so a job may report every row or picture without flooding it.
class JobProgress {
public:
    explicit JobProgress(std::shared_ptr<ProgressJobState> state);

    void SetCaption(const QString& caption);
    // The bar counts from 0 to count; setting it moves the bar back to 0.
    void SetRange(int count);
    void SetPosition(int position);
    void SetStatus(const QString& text);
    // A caption that names the position ("File 3 of 600") with the bar's position, recorded together so
    // that the window never shows the one without the other.
    void SetCaptionAndPosition(const QString& caption, int position);

    // Whether the user asked to cancel (Cancel, Escape or the window's close box). The flag itself may be
    // handed to code that polls it; it stays set once set.
    bool Cancelled() const;
    const std::atomic<bool>* CancelFlag() const;

private:
    std::shared_ptr<ProgressJobState> state_;
};

using ProgressJob = std::function<void(JobProgress& progress)>;

// The one way the windows run long work (a batch, a file list save) off the user-interface thread, after
// the pattern of a QFutureWatcher wired to a progress dialog:
// - job runs on a worker thread while a CProgressDlg over owner, captioned caption, shows what it reports;
// - the owner's window is disabled meanwhile, and WorkIsRunning() tells the windows to refuse to close;
// - Cancel, Escape and the progress window's close box set the job's cancel flag; the job decides when to
//   stop, so nothing is left half done;
// - the program's messages the job raises on its thread (ShowMessage) are collected instead of shown, so the
//   job never waits on a message box and Cancel stays within reach; once the job has returned, each
//   distinct message is shown once, on this thread, in the order it was first raised.
// shown, when given, is called with the window once it is up and before the job starts. Returns when the
// job has returned; the user-interface thread keeps running meanwhile. When the program is asked to end
// while the job runs, the job is cancelled and still waited for. User-interface thread only.
void RunWithProgress(QWidget* owner, const QString& caption, const ProgressJob& job,
                     const std::function<void(CProgressDlg*)>& shown = {});

// The same for a job with a result, which is returned.
template <typename T, typename Job>
T RunWithProgressFor(QWidget* owner, const QString& caption, Job job,
                     const std::function<void(CProgressDlg*)>& shown = {}) {
    std::optional<T> result;
    RunWithProgress(
        owner, caption, [&result, &job](JobProgress& progress) { result.emplace(job(progress)); }, shown);
    return std::move(*result);
}

// True while a job runs behind the progress window: the windows refuse to close then.
bool WorkIsRunning();

} // namespace quolmir
