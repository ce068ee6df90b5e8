#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <optional>

namespace quolmir {

class JobState;

// The figures a progress view shows of one job, each the latest reported; unset when never reported.
struct JobFigures {
    std::optional<QString> caption;
    std::optional<int> range; // the bar counts from 0 to this
    std::optional<int> position;
    std::optional<QString> status;
};

// What long work (a batch, a file list save, a folder scan) tells while it runs, from the thread it runs on,
// and whether it was asked to stop. The one way work reports its progress: run as a job (StartJob), the work is
// handed one that records the latest figures for the job's view on the user-interface thread; each call only
// records, so work may report every row or picture without flooding the view. A default-made one tells
// nobody and is never cancelled (the command line, tests). A copy reports to the same job and sees the same
// cancel flag, so a view of the work with more to tell (BatchObserver) can be made from the one it was given.
// The calls may be overridden to watch them (tests do).
class JobProgress {
public:
    JobProgress();
    JobProgress(const JobProgress&) = default;
    JobProgress& operator=(const JobProgress&) = default;
    virtual ~JobProgress();

    virtual void SetCaption(const QString& caption);
    // The bar counts from 0 to count; setting it moves the bar back to 0.
    virtual void SetRange(int count);
    virtual void SetPosition(int position);
    // A caption that names the position ("File 3 of 600") with the bar's position, recorded together so
    // that the view never shows the one without the other.
    virtual void SetCaptionAndPosition(const QString& caption, int position);
    virtual void SetStatus(const QString& text);

    // Whether the work was asked to stop (Cancel on its window, its owner going, the program ending). It
    // stays set once set; the work decides when to stop, so nothing is left half done.
    virtual bool Cancelled() const;
    // The flag itself, for code that polls it from any thread; never null.
    const std::atomic<bool>* CancelFlag() const;

protected:
    explicit JobProgress(std::shared_ptr<JobState> state);

private:
    std::shared_ptr<JobState> state_;
};

} // namespace quolmir
