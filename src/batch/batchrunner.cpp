#include "batch/batchrunner.h"

#include "batch/outputpath.h"
#include "imaging/codec.h"
#include "settings/fileliststore.h"
#include "settings/profile.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace quolmir {

namespace {

// Pictures sharing an output name, in list order: the unit a worker takes.
struct WorkItem {
    std::vector<int> indices;
    qint64 bytes = 0;
};

std::vector<WorkItem> planWork(const QStringList& sources, const QStringList& outputs) {
    std::vector<WorkItem> items;
    QHash<QString, size_t> byOutput;
    for (int i = 0; i < sources.size(); ++i) {
        auto it = byOutput.constFind(outputs[i]);
        if (it == byOutput.constEnd()) {
            it = byOutput.insert(outputs[i], items.size());
            items.emplace_back();
        }
        WorkItem& item = items[it.value()];
        item.indices.push_back(i);
        item.bytes += QFileInfo(sources[i]).size();
    }
    // Largest first: a big photo started last would leave the other workers idle at the end.
    std::stable_sort(items.begin(), items.end(), [](const WorkItem& a, const WorkItem& b) { return a.bytes > b.bytes; });
    return items;
}

int workerCount(int requested, qsizetype items) {
    int jobs = requested > 0 ? requested : int(std::max(1u, std::thread::hardware_concurrency()));
    return int(std::max<qsizetype>(1, std::min<qsizetype>(jobs, items)));
}

} // namespace

BatchSummary RunBatch(const BatchRequest& request, BatchObserver* observer, const std::atomic<bool>* cancel) {
    BatchSummary summary;
    if (request.outputFolder.isEmpty()) {
        CountMessage(summary.messages, QStringLiteral("Please choose an output folder."));
        return summary;
    }
    QElapsedTimer timer;
    timer.start();
    summary.started = true;
    const int count = int(request.sources.size());
    summary.total = count;

    const QStringList outputs = BuildBatchOutputPaths(request.outputFolder, request.sources);
    // Every picture goes to the one folder: when it cannot be made, no picture can be written, and trying
    // each would only repeat the same failure.
    if (count > 0 && !request.dryRun && !(cancel && cancel->load()) && !EnsureFolder(outputs[0])) {
        summary.notDone = count;
        summary.stopped = QStringLiteral("the output folder %1 cannot be created").arg(request.outputFolder);
        CountMessage(summary.messages, kCantCreateFolderMessage);
        summary.elapsedMs = timer.elapsed();
        return summary;
    }
    const QList<bool> overwrites = OutputsOverwritingSources(request.sources, outputs);

    const std::vector<WorkItem> items = planWork(request.sources, outputs);
    const int jobs = workerCount(request.jobs, qsizetype(items.size()));
    // Side by side, each picture keeps to one thread of its own; alone, it may use the machine.
    ImageCodec::SetThreadsPerPicture(jobs > 1 ? 1 : 0);

    std::mutex mutex;
    std::condition_variable ready;
    std::vector<std::optional<PictureOutcome>> outcomes(static_cast<size_t>(count));
    std::atomic<size_t> nextItem{0};
    auto cancelled = [cancel] { return cancel && cancel->load(); };

    auto work = [&] {
        for (;;) {
            if (cancelled())
                break;
            const size_t k = nextItem.fetch_add(1);
            if (k >= items.size())
                break;
            for (int i : items[k].indices) {
                const PictureJob job{request.sources[i], outputs[i], request.resize, request.compress};
                PictureOutcome outcome;
                if (overwrites[i]) {
                    outcome.status = PictureStatus::Skipped;
                    outcome.sourceBytes = QFileInfo(job.source).size();
                    outcome.error = QStringLiteral("the output %1 would overwrite a source picture").arg(job.output);
                } else if (request.skipExisting && IsOutputUpToDate(job.source, job.output)) {
                    outcome.status = PictureStatus::UpToDate;
                    outcome.sourceBytes = QFileInfo(job.source).size();
                    outcome.bytes = QFileInfo(job.output).size();
                } else {
                    outcome = request.dryRun ? PlanPicture(job) : ProcessPicture(job);
                }
                std::lock_guard lock(mutex);
                outcomes[size_t(i)] = std::move(outcome);
                ready.notify_all();
            }
        }
        std::lock_guard lock(mutex);
        ready.notify_all();
    };
    std::vector<std::thread> workers;
    for (int w = 0; w < jobs && count > 0; ++w)
        workers.emplace_back(work);

    auto finish = [&](int i, const PictureOutcome& outcome) {
        if (observer)
            observer->PictureFinished(i, {request.sources[i], outputs[i], request.resize, request.compress}, outcome);
        if (!outcome.message.isEmpty())
            CountMessage(summary.messages, outcome.message);
        switch (outcome.status) {
        case PictureStatus::Ok: {
            ++summary.written;
            summary.sourceBytes += outcome.sourceBytes;
            summary.outputBytes += outcome.bytes;
            QStringList notes;
            if (outputs[i] != BuildOutputPath(request.outputFolder, request.sources[i]))
                notes << QStringLiteral("written as %1, as another picture of the batch has its name")
                             .arg(outputs[i].mid(outputs[i].lastIndexOf(u'/') + 1));
            if (!outcome.warning.isEmpty())
                notes << outcome.warning;
            if (!notes.isEmpty())
                summary.problems.append({i, request.sources[i], outcome.status, notes.join(QStringLiteral("; "))});
            break;
        }
        case PictureStatus::Skipped:
            ++summary.skipped;
            summary.problems.append({i, request.sources[i], outcome.status, outcome.error});
            break;
        case PictureStatus::Failed:
            ++summary.failed;
            summary.problems.append({i, request.sources[i], outcome.status, outcome.error});
            break;
        case PictureStatus::UpToDate:
            ++summary.upToDate;
            break;
        }
    };

    // Report in list order while the workers run ahead in their own order.
    int reported = 0;
    for (; reported < count; ++reported) {
        if (observer)
            observer->PictureStarted(reported, count, request.sources[reported]);
        std::unique_lock lock(mutex);
        // A cancel sets a flag and wakes nobody: look at it a few times a second.
        while (!outcomes[size_t(reported)].has_value() && !cancelled())
            ready.wait_for(lock, std::chrono::milliseconds(50));
        if (!outcomes[size_t(reported)].has_value())
            break; // cancelled: the pictures under way finish below
        const PictureOutcome outcome = *outcomes[size_t(reported)];
        lock.unlock();
        finish(reported, outcome);
    }
    for (std::thread& worker : workers)
        worker.join();
    // After a cancel, pictures further down the list may have been finished already: they were written and
    // are reported as such; the rest were not done.
    for (int i = reported; i < count; ++i) {
        if (outcomes[size_t(i)].has_value())
            finish(i, *outcomes[size_t(i)]);
        else
            ++summary.notDone;
    }
    summary.cancelled = summary.notDone > 0 || cancelled();
    summary.elapsedMs = timer.elapsed();
    return summary;
}

BatchRequest WizardBatchRequest() {
    BatchRequest request;
    request.sources = ReadFileListPaths();
    request.resize = ReadResizeSettingsForRun();
    request.compress = ReadCompressSettingsForRun();
    request.outputFolder = ReadOutputFolder();
    return request;
}

} // namespace quolmir
