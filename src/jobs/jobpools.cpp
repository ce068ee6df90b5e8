#include "jobs/jobpools.h"

#include "jobs/jobstate.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>

namespace quolmir {

namespace {

JobPools* g_current = nullptr;

struct PoolPlan {
    JobPool pool;
    const char* name;
    int threads;
};

// In the order they are waited for at shutdown: the quick kinds first, the window's work (a batch finishing
// its pictures under way) last.
constexpr std::array<PoolPlan, kJobPoolCount> kPlan = {{
    {JobPool::Preview, "previewJobs", 1},
    {JobPool::Estimate, "estimateJobs", 1},
    {JobPool::Measure, "measureJobs", 1},
    {JobPool::Scan, "scanJobs", 1},
    // A batch and a save never run at once (the window is disabled meanwhile), but a second thread keeps one
    // from waiting should a batch still be finishing.
    {JobPool::Window, "windowJobs", 2},
}};

} // namespace

JobPools::JobPools(QObject* parent) : QObject(parent), previous_(g_current) {
    setObjectName(QStringLiteral("jobPools"));
    for (const PoolPlan& plan : kPlan) {
        auto pool = std::make_unique<QThreadPool>();
        pool->setObjectName(QLatin1String(plan.name));
        pool->setMaxThreadCount(plan.threads);
        pools_[size_t(plan.pool)] = std::move(pool);
    }
    g_current = this;
}

JobPools::~JobPools() {
    Shutdown();
    if (g_current == this)
        g_current = previous_;
}

JobPools& JobPools::Current() {
    if (!g_current) {
        // Owned by the application object, and shut down with it. Without one (a program that made none),
        // it lives as long as the process.
        if (QCoreApplication* app = QCoreApplication::instance()) {
            new JobPools(app);
        } else {
            static JobPools processWide;
        }
    }
    return *g_current;
}

bool JobPools::Start(JobPool pool, const std::shared_ptr<JobState>& state, std::function<void()> run) {
    if (shutDown_)
        return false;
    std::erase_if(jobs_, [](const std::weak_ptr<JobState>& job) { return job.expired(); });
    jobs_.push_back(state);
    pools_[size_t(pool)]->start(std::move(run));
    return true;
}

void JobPools::Shutdown() {
    if (shutDown_)
        return;
    shutDown_ = true;
    // Every job hears of it before any is waited for: a job waited for first must not hold up the cancel
    // of another.
    for (const std::weak_ptr<JobState>& job : jobs_)
        if (const std::shared_ptr<JobState> state = job.lock())
            state->cancel.store(true);
    jobs_.clear();
    for (const PoolPlan& plan : kPlan)
        pools_[size_t(plan.pool)]->waitForDone();
    for (const PoolPlan& plan : kPlan)
        pools_[size_t(plan.pool)].reset();
}

QThreadPool* JobPools::Pool(JobPool pool) const {
    return pools_[size_t(pool)].get();
}

} // namespace quolmir
