#pragma once

#include "batch/picturejob.h"
#include "core/messages.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

namespace quolmir {

// The least memory a worker's share of a memory limit may be. Pictures that stream need a few rows of it; the
// others need what their decoder holds whole, which for ordinary photos is already several megabytes (a
// 2-megapixel GIF's frame takes 8 MB, a 12-megapixel progressive JPEG's coefficients 36 MB). A share below
// this would fail pictures nobody could call too large, so a front end refuses a limit that leaves less.
inline constexpr qint64 kMinMemoryPerWorker = qint64(16) << 20;

// One batch: the pictures in list order and the settings that apply to all of them.
struct BatchRequest {
    QStringList sources;
    ResizeSettings resize;
    CompressSettings compress;
    OutputOptions options = {};
    QString outputFolder;
    // With options.keepSubfolders, per source: where its kept subfolder begins (SubfolderStart); empty: the
    // tree below the deepest folder common to the batch (CommonFolderStarts).
    QList<int> subfolderStarts;
    int jobs = 0; // pictures worked on side by side; 0: one per processor core
    bool skipExisting = false; // a picture whose output is up to date (IsOutputUpToDate) is not worked on
    bool dryRun = false;       // each picture is planned (PlanPicture), nothing is written
    // The memory the pictures decoded side by side may hold together, shared equally among the workers
    // (ImageCodec::SetDecodeMemoryBudget), each share at least a byte; 0: a quarter of the physical memory.
    qint64 memoryLimit = 0;
    bool collectProblems = true; // false: the summary lists no problems (an observer that reports each
                                 // picture as it goes keeps a long batch from holding them all)
    // Empty: every picture. Otherwise the pictures marked true are the batch (one shard of a list): only they
    // are worked on and reported, but outputs are named and sources protected as in a batch of the whole
    // list, so that shards run apart give every picture the output one run would.
    QList<bool> include;

    // The pictures of the batch: the whole list, or the shard's.
    int PictureCount() const { return int(include.isEmpty() ? sources.size() : include.count(true)); }
};

struct BatchProblem {
    int index = 0;
    QString source;
    PictureStatus status = PictureStatus::Failed; // Ok: written, with a warning
    QString reason;
    // Left when the batch was cancelled (status and reason say nothing then). As the largest pictures are
    // worked on first, these are scattered over the list, so the summary names each one.
    bool notDone = false;
};

// What the end of the batch reports to the user.
struct BatchSummary {
    bool started = false; // false: refused before any picture (no output folder)
    bool cancelled = false;
    int total = 0;
    int written = 0;
    int warned = 0; // of those written, with a warning (PictureOutcome::warning)
    int skipped = 0;
    int failed = 0;
    int upToDate = 0;
    int notDone = 0; // left when the batch was cancelled or stopped
    QString stopped; // why the batch stopped before its first picture, when it did (the output folder)
    qint64 sourceBytes = 0; // of the pictures written
    qint64 outputBytes = 0;
    int larger = 0;       // pictures written bigger than their sources
    int keptOriginal = 0; // pictures whose source was copied as it was (never bigger)
    int level = -1;       // the quality asked for, in the level mode; -1 in the size mode
    qint64 elapsedMs = 0;
    QList<BatchProblem> problems; // in list order; after a cancel also each picture not done
    // The program's own messages the batch raised ("Please choose an output folder.", "Can't create folder
    // when resize", ...), each once with how often it came up; the front end shows them once the batch is over.
    QList<RaisedMessage> messages;
};

// What a batch tells while it runs. Every call comes from the thread that called RunBatch. In list order:
// PictureStarted(i) when picture i is the next to be reported, PictureFinished(i) once its outcome is known.
// Apart from those, PicturesDone tells how far the batch has come as the pictures finish, in whatever order
// the workers finish them.
class BatchObserver {
public:
    virtual ~BatchObserver() = default;
    // `done` of the batch's `total` pictures have their outcome (reported in list order or not yet);
    // `working` is the source of a picture under way, the one begun last (empty when none is). Told once
    // before the first picture is done and again whenever either changes, so a view can count finished
    // pictures while the reports in list order wait for an early, large one.
    virtual void PicturesDone(int done, int total, const QString& working) {
        Q_UNUSED(done);
        Q_UNUSED(total);
        Q_UNUSED(working);
    }
    virtual void PictureStarted(int index, int count, const QString& source) {
        Q_UNUSED(index);
        Q_UNUSED(count);
        Q_UNUSED(source);
    }
    virtual void PictureFinished(int index, const PictureJob& job, const PictureOutcome& outcome) {
        Q_UNUSED(index);
        Q_UNUSED(job);
        Q_UNUSED(outcome);
    }
};

// Runs the whole batch and returns when it is over. The pictures are shared among worker threads, the
// largest files first (within stretches of a few thousand of the list) so that no worker idles at the end,
// with at most `jobs` pictures in memory at once; the observer still hears of them in list order (and of
// how many are done as they finish), and an outcome is let go once the observer has had it. Two pictures
// never share an output: later ones get copy names (BatchOutputs), which the summary lists. A picture whose
// output would replace a source of the batch is skipped. A cancel (the flag set from any thread) lets the
// pictures under way finish and starts no other; ending every time limit (EndAllTimeLimits) stops them too,
// at their next look at their limit, and those stopped are not done. Outputs appear atomically, so nothing
// is left half written, and the summary lists the pictures not done. Silent: it shows nothing itself.
// An empty output folder refuses the batch with the message "Please choose an output folder."; an output
// folder that cannot be made stops it before the first picture with "Can't create folder when resize".
BatchSummary RunBatch(const BatchRequest& request, BatchObserver* observer, const std::atomic<bool>* cancel);

// The batch that the wizard's Start runs: the saved file list and the profile's resize, compress and output
// settings and output options, read as the run reads them. Entries of the list that hold no path are left
// out; listError gets why the list cannot be read at all (then there are no sources), missingEntries how
// many were left out.
BatchRequest WizardBatchRequest(QString* listError = nullptr, qint64* missingEntries = nullptr);

// Keeps the first of each source path given more than once (its shard mark and subfolder start with it) and
// drops the later ones: each picture is worked once per batch. Paths are compared as cleaned absolute paths
// (and, with subfolders kept, with where their subfolder begins). Returns how many were dropped.
qsizetype DropDuplicateSources(BatchRequest* request);

} // namespace quolmir
