#include "batch/batchrunner.h"

#include "batch/outputpath.h"
#include "batch/sourcelist.h"
#include "imaging/deadline.h"
#include "imaging/scale/colourtransforms.h"
#include "jobs/progresstext.h"
#include "program/text.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace quolmir {

namespace {

// Pictures are handed out in windows of this many list positions, within each the largest first so that no
// worker idles at the end of the batch. A worker runs at most one window ahead of the reports, so the
// outcomes waiting for their turn to be reported stay few however long the list is.
constexpr int kWindow = 4096;

struct WorkItem {
    int index = 0;
    qint64 bytes = 0;
};

// sizes: per picture of the list, its size, or -1 for one that is not part of the batch.
std::vector<WorkItem> planWork(const std::vector<qint64>& sizes) {
    std::vector<WorkItem> items;
    for (size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i] >= 0)
            items.push_back({int(i), sizes[i]});
    std::stable_sort(items.begin(), items.end(), [](const WorkItem& a, const WorkItem& b) {
        const int wa = a.index / kWindow, wb = b.index / kWindow;
        return wa != wb ? wa < wb : a.bytes > b.bytes;
    });
    return items;
}

} // namespace

std::optional<ScoreSpread> ScoreSpreadOf(std::vector<double> scores) {
    if (scores.empty())
        return std::nullopt;
    std::sort(scores.begin(), scores.end());
    const size_t n = scores.size();
    const double median = n % 2 ? scores[n / 2] : (scores[n / 2 - 1] + scores[n / 2]) / 2;
    const auto rounded = [](double v) { return std::round(v * 100) / 100; };
    return ScoreSpread{rounded(scores.front()), rounded(median)};
}

BatchOutputs RequestOutputs(const BatchRequest& request) {
    return BatchOutputs(request.outputFolder, request.sources,
                        !request.options.keepSubfolders     ? QList<int>()
                        : request.subfolderStarts.isEmpty() ? CommonFolderStarts(request.sources)
                                                            : request.subfolderStarts,
                        OutputFormatSuffix(request.compress.Candidates().value(0, request.compress.format)));
}

BatchSummary RunBatch(const BatchRequest& request, BatchObserver* observer, const std::atomic<bool>* cancel) {
    BatchSummary summary;
    if (request.outputFolder.isEmpty()) {
        CountMessage(summary.messages, Text::tr("Please choose an output folder."));
        return summary;
    }
    QElapsedTimer timer;
    timer.start();
    summary.started = true;
    const int count = int(request.sources.size()); // list positions, of the batch or not
    auto included = [&request](int i) { return request.include.isEmpty() || request.include[i]; };
    const int total = request.PictureCount();
    summary.total = total;
    summary.level = request.compress.mode == CompressMode::ByLevel ? request.compress.level : -1;
    summary.fileSizeKb = request.compress.mode == CompressMode::BySize ? request.compress.fileSizeKb : 0;

    const bool keepSubfolders = request.options.keepSubfolders;
    const BatchOutputs outputs = RequestOutputs(request);
    // Every picture goes into the one folder: when it cannot be made, no picture can be written, and trying
    // each would only repeat the same failure. (Its subfolders are made for each picture.)
    if (total > 0 && !request.dryRun && !(cancel && cancel->load()) &&
        !EnsureFolder(BuildOutputPath(request.outputFolder, request.sources[0]))) {
        summary.notDone = total;
        summary.stopped = Text::tr("the output folder %1 cannot be created").arg(request.outputFolder);
        CountMessage(summary.messages, Text::tr(kCantCreateFolderMessage));
        summary.elapsedMs = timer.elapsed();
        return summary;
    }

    SourceFiles sourceFiles;
    std::vector<WorkItem> items;
    {
        std::vector<qint64> sizes(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const qint64 size = sourceFiles.Add(request.sources[i]);
            sizes[size_t(i)] = included(i) ? size : -1;
        }
        items = planWork(sizes);
    }
    const int jobs = request.Workers();
    const DecodeLimits limits = request.PictureLimits();
    // Pictures of one batch mostly carry the same few colour profiles: each transform is built once.
    const ColourTransforms::Batch colourTransforms;

    auto jobOf = [&](int i) {
        return PictureJob{request.sources[i],
                          outputs.At(i),
                          request.resize,
                          request.compress,
                          request.options,
                          keepSubfolders ? request.outputFolder : QString(),
                          limits};
    };

    std::mutex mutex;
    std::condition_variable ready;    // a picture was begun or finished
    std::condition_variable advanced; // the reports entered another window
    std::unordered_map<int, PictureOutcome> pending; // done, not yet reported
    int reported = 0;                                 // pictures handed to the observer
    int done = 0;                                     // pictures with an outcome, reported or not
    std::vector<int> underWay;                        // begun, not yet done, in the order they were begun
    quint64 changes = 0;                              // grows with every begin and finish
    std::atomic<size_t> nextItem{0};
    // Time limits ended (EndAllTimeLimits) stop the batch as a cancel does, and the pictures under way too.
    auto cancelled = [cancel] { return (cancel && cancel->load()) || AllTimeLimitsEnded(); };

    auto work = [&] {
        for (;;) {
            if (cancelled())
                break;
            const size_t k = nextItem.fetch_add(1);
            if (k >= items.size())
                break;
            const int i = items[k].index;
            {
                std::unique_lock lock(mutex);
                // A cancel sets a flag and wakes nobody: look at it a few times a second.
                while (i / kWindow > reported / kWindow + 1 && !cancelled())
                    advanced.wait_for(lock, std::chrono::milliseconds(50));
                if (cancelled())
                    break;
                underWay.push_back(i);
                ++changes;
            }
            ready.notify_one();
            PictureJob job = jobOf(i);
            // A format chosen per picture whose output would replace a source is left out of the choice; an
            // output of any of the formats that is up to date is the picture's.
            if (job.compress.autoFormat)
                job.compress.autoFormats.removeIf(
                    [&](OutputFormat format) { return sourceFiles.Contains(OutputPathFor(job, format)); });
            QString upToDate;
            OutputFormat upToDateFormat = job.compress.format;
            if (request.skipExisting)
                for (OutputFormat format : job.compress.Candidates()) {
                    const QString output = OutputPathFor(job, format);
                    if (IsOutputUpToDate(job.source, output)) {
                        upToDate = output;
                        upToDateFormat = format;
                        break;
                    }
                }
            PictureOutcome outcome;
            if (job.compress.autoFormat ? job.compress.autoFormats.isEmpty() : sourceFiles.Contains(job.output)) {
                outcome.status = PictureStatus::Skipped;
                outcome.sourceBytes = QFileInfo(job.source).size();
                outcome.error = Text::tr("the output %1 would overwrite a source picture").arg(job.output);
            } else if (!upToDate.isEmpty()) {
                outcome.status = PictureStatus::UpToDate;
                outcome.sourceBytes = QFileInfo(job.source).size();
                outcome.output = upToDate;
                outcome.format = upToDateFormat;
                outcome.bytes = QFileInfo(upToDate).size();
            } else {
                outcome = request.dryRun ? PlanPicture(job) : ProcessPicture(job);
            }
            // Stopped at its time limit because every limit was ended: not done, rather than failed.
            const bool stopped = outcome.status == PictureStatus::Failed && AllTimeLimitsEnded();
            {
                std::lock_guard lock(mutex);
                underWay.erase(std::find(underWay.begin(), underWay.end(), i));
                if (!stopped) {
                    pending.emplace(i, std::move(outcome));
                    ++done;
                }
                ++changes;
            }
            ready.notify_one();
            if (stopped)
                break;
        }
        std::lock_guard lock(mutex);
        ++changes;
        ready.notify_all();
    };
    // How far the batch has come, told whenever it changed since it was last told: the pictures done and the
    // one begun last (a picture's name stays up until another is begun). Called with the lock held; the
    // observer hears of it without the lock, so the workers never wait for it. The first telling, of no
    // picture done, comes before any worker starts.
    int toldDone = 0;
    QString toldWorking;
    if (observer && total > 0) {
        observer->SetRange(total);
        observer->SetCaptionAndPosition(BatchCaption(0, total), 0);
    }
    auto tellProgress = [&](std::unique_lock<std::mutex>& lock) {
        const QString working = underWay.empty() ? QString() : request.sources[underWay.back()];
        if (!observer || (done == toldDone && working == toldWorking))
            return;
        const bool moved = done != toldDone;
        toldDone = done;
        toldWorking = working;
        lock.unlock();
        if (moved)
            observer->SetCaptionAndPosition(BatchCaption(toldDone, total), toldDone);
        if (!toldWorking.isEmpty())
            observer->SetStatus(toldWorking);
        lock.lock();
    };

    std::vector<std::thread> workers;
    for (int w = 0; w < jobs && !items.empty(); ++w)
        workers.emplace_back(work);

    auto finish = [&](int i, const PictureOutcome& outcome) {
        const PictureJob job = jobOf(i);
        if (observer)
            observer->PictureFinished(i, job, outcome);
        if (!outcome.message.isEmpty())
            CountMessage(summary.messages, outcome.message);
        switch (outcome.status) {
        case PictureStatus::Ok: {
            ++summary.written;
            if (!outcome.warning.isEmpty())
                ++summary.warned;
            summary.sourceBytes += outcome.sourceBytes;
            summary.outputBytes += outcome.bytes;
            summary.larger += outcome.larger ? 1 : 0;
            summary.keptOriginal += outcome.keptOriginal ? 1 : 0;
            summary.scaledDown += outcome.scaledDown ? 1 : 0;
            if (outcome.score)
                summary.scores.push_back(*outcome.score);
            if (!request.collectProblems)
                break;
            QStringList notes;
            const QString written = outcome.output.isEmpty() ? job.output : outcome.output;
            if (outputs.Renamed(i))
                notes << Text::tr("written as %1, as another picture of the batch has its name")
                             .arg(written.mid(written.lastIndexOf(u'/') + 1));
            if (outcome.scaledDown)
                notes << Text::tr("made smaller to %1 x %2 pixels to get under %3 KB")
                             .arg(outcome.width)
                             .arg(outcome.height)
                             .arg(request.compress.fileSizeKb);
            if (!outcome.warning.isEmpty())
                notes << outcome.warning;
            if (!notes.isEmpty())
                summary.problems.append({i, request.sources[i], outcome.status, notes.join(QStringLiteral("; "))});
            break;
        }
        case PictureStatus::Skipped:
            ++summary.skipped;
            if (request.collectProblems)
                summary.problems.append({i, request.sources[i], outcome.status, outcome.error});
            break;
        case PictureStatus::Failed:
            ++summary.failed;
            if (request.collectProblems)
                summary.problems.append({i, request.sources[i], outcome.status, outcome.error});
            break;
        case PictureStatus::UpToDate:
            ++summary.upToDate;
            break;
        }
    };

    // Report in list order while the workers run ahead in their own order.
    for (int i = 0; i < count; ++i) {
        if (!included(i))
            continue;
        if (observer)
            observer->PictureStarted(i, count, request.sources[i]);
        std::unique_lock lock(mutex);
        // Everything before i is reported or not part of the batch: the workers may go on from here.
        if (reported / kWindow != i / kWindow)
            advanced.notify_all();
        reported = i;
        tellProgress(lock);
        auto it = pending.find(i);
        while (it == pending.end() && !cancelled()) {
            const quint64 seen = changes;
            // A change while the lock was let go for the telling ends the wait below at once.
            tellProgress(lock);
            it = pending.find(i);
            if (it != pending.end())
                break;
            // A cancel sets a flag and wakes nobody: look at it a few times a second.
            ready.wait_for(lock, std::chrono::milliseconds(50), [&] { return changes != seen; });
            it = pending.find(i);
        }
        if (it == pending.end())
            break; // cancelled: the pictures under way finish below
        const PictureOutcome outcome = std::move(it->second);
        pending.erase(it);
        reported = i + 1;
        if (reported % kWindow == 0)
            advanced.notify_all();
        lock.unlock();
        finish(i, outcome);
    }
    for (std::thread& worker : workers)
        worker.join();
    {
        std::unique_lock lock(mutex);
        tellProgress(lock);
    }
    // After a cancel, pictures further down the list may have been finished already: they were written and
    // are reported as such; the rest were not done, and with the largest begun first they are scattered
    // over the list, so each is named.
    for (int i = reported; i < count; ++i) {
        if (!included(i))
            continue;
        const auto it = pending.find(i);
        if (it != pending.end()) {
            finish(i, it->second);
            continue;
        }
        ++summary.notDone;
        if (request.collectProblems) {
            BatchProblem problem{i, request.sources[i], PictureStatus::Skipped, QString()};
            problem.notDone = true;
            summary.problems.append(problem);
        }
    }
    summary.cancelled = summary.notDone > 0 || cancelled();
    summary.elapsedMs = timer.elapsed();
    return summary;
}

qsizetype DropDuplicateSources(BatchRequest* request) {
    // A hash of each path seen, with where it was kept: a list of a million paths stays small. Two paths of
    // one hash are compared in full.
    std::unordered_multimap<std::uint64_t, qsizetype> seen;
    seen.reserve(size_t(request->sources.size()));
    QStringList kept;
    QList<bool> keptInclude;
    QList<int> keptStarts;
    const bool shards = !request->include.isEmpty();
    const bool starts = !request->subfolderStarts.isEmpty();
    // With subfolders kept, one picture named by itself and found in a folder goes to two places: both stay.
    auto keyOf = [&](const QString& path, qsizetype i) {
        const QString cleaned = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        return starts ? cleaned + u'\0' + QString::number(request->subfolderStarts[i]) : cleaned;
    };
    std::vector<qsizetype> keptFrom; // where each kept source stands in the request
    for (qsizetype i = 0; i < request->sources.size(); ++i) {
        const QString key = keyOf(request->sources[i], i);
        const std::uint64_t hash = ShardHash(key.toUtf8());
        bool duplicate = false;
        for (auto [it, end] = seen.equal_range(hash); it != end && !duplicate; ++it)
            duplicate = keyOf(kept[it->second], keptFrom[size_t(it->second)]) == key;
        if (duplicate)
            continue;
        seen.emplace(hash, kept.size());
        kept.append(request->sources[i]);
        keptFrom.push_back(i);
        if (shards)
            keptInclude.append(request->include[i]);
        if (starts)
            keptStarts.append(request->subfolderStarts[i]);
    }
    const qsizetype dropped = request->sources.size() - kept.size();
    if (dropped > 0) {
        request->sources = std::move(kept);
        if (shards)
            request->include = std::move(keptInclude);
        if (starts)
            request->subfolderStarts = std::move(keptStarts);
    }
    return dropped;
}

} // namespace quolmir
