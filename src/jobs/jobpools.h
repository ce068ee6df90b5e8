#pragma once

#include <QObject>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QThreadPool;

namespace quolmir {

class JobState;

// The kinds of work that run behind the windows, each on threads of its own so that none waits behind
// another: the work behind the progress window (a batch, a file list save), folder scans, measuring rows,
// pro mode's preview and its estimate.
enum class JobPool { Window, Scan, Measure, Preview, Estimate };
inline constexpr int kJobPoolCount = 5;

// The one owner of the thread pools the jobs run on (StartJob). The application makes it at start-up, and it
// becomes the program's (Current()); destroying it shuts the pools down in a defined order: every job still
// running or queued is cancelled, then the pools are waited for one by one (the window's work last, as it
// may have pictures under way to finish), then they are destroyed; no job starts after that. Without one
// (tests, tools), Current() makes one owned by the application object, which shuts it down as it goes.
// User-interface thread only.
class JobPools : public QObject {
    Q_OBJECT

public:
    explicit JobPools(QObject* parent = nullptr);
    ~JobPools() override;

    // The program's owner: the one made last and still alive, else one made now for the application object.
    static JobPools& Current();

    // Runs run on a thread of the pool, unless the pools are shut down (false: it never runs). state is the
    // job's, whose cancel flag the shutdown raises.
    bool Start(JobPool pool, const std::shared_ptr<JobState>& state, std::function<void()> run);

    // Cancel, wait, destroy (see above); later calls do nothing.
    void Shutdown();
    bool IsShutDown() const { return shutDown_; }

    // The pool of one kind, for looking at it; null once shut down.
    QThreadPool* Pool(JobPool pool) const;

private:
    std::array<std::unique_ptr<QThreadPool>, kJobPoolCount> pools_;
    std::vector<std::weak_ptr<JobState>> jobs_;
    JobPools* previous_ = nullptr;
    bool shutDown_ = false;
};

} // namespace quolmir
