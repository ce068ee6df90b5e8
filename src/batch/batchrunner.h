#pragma once

#include "batch/batchrequest.h"
#include "batch/outputpath.h"
#include "batch/picturejob.h"
#include "jobs/jobprogress.h"
#include "program/messages.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>
#include <vector>

namespace quolmir {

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
// The lowest and the median of a run's scores (the mean of the middle two for an even count, rounded to two
// places); nothing when there are none.
struct ScoreSpread {
    double lowest = 0;
    double median = 0;
};
std::optional<ScoreSpread> ScoreSpreadOf(std::vector<double> scores);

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
    int scaledDown = 0;   // pictures made smaller than asked to get under the size
    std::vector<double> scores; // of the pictures written with a score (look mode, or asked for), in no order
    int level = -1;       // the quality asked for, in the level mode; -1 in the size mode
    int fileSizeKb = 0;   // the size asked for, in the size mode; 0 in the others
    qint64 elapsedMs = 0;
    QList<BatchProblem> problems; // in list order; after a cancel also each picture not done
    // The program's own messages the batch raised ("Please choose an output folder.", "Can't create folder
    // when resize", ...), each once with how often it came up; the front end shows them once the batch is over.
    QList<RaisedMessage> messages;
};

// What a batch tells while it runs: its progress (JobProgress: the bar counts the pictures done, in whatever
// order the workers finish them, the caption says "File 3 of 600" and the status names the picture begun
// last), and in list order PictureStarted(i) when picture i is the next to be reported and PictureFinished(i)
// once its outcome is known. Every call comes from the thread that called RunBatch. Made from the progress of
// the job that runs the batch, it reports to that job.
class BatchObserver : public JobProgress {
public:
    using JobProgress::JobProgress;
    explicit BatchObserver(const JobProgress& progress) : JobProgress(progress) {}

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

// The outputs of the request's pictures, as RunBatch names them: BatchOutputs with the format's ending and,
// with keepSubfolders, each picture in its subfolder.
BatchOutputs RequestOutputs(const BatchRequest& request);

// Runs the whole batch and returns when it is over. The pictures are shared among worker threads
// (BatchRequest::Workers), the largest files first (within stretches of a few thousand of the list) so that
// no worker idles at the end, each picture decoded within its share of the memory limit
// (BatchRequest::PictureLimits), with at most `jobs` pictures in memory at once; the observer still hears of
// them in list order (and its progress of how many are done as they finish, from before the first), and an outcome is let go once the observer
// has had it. Two pictures never share an output: later ones get copy names (BatchOutputs), which the summary
// lists. A picture whose output would replace a source of the batch is skipped. A cancel (the flag set from
// any thread) lets the pictures under way finish and starts no other; ending every time limit
// (EndAllTimeLimits) stops them too, at their next look at their limit, and those stopped are not done.
// Outputs appear atomically, so nothing is left half written, and the summary lists the pictures not done.
// Silent: it shows nothing itself. An empty output folder refuses the batch with the message "Please choose
// an output folder."; an output folder that cannot be made stops it before the first picture with "Can't
// create folder when resize".
BatchSummary RunBatch(const BatchRequest& request, BatchObserver* observer, const std::atomic<bool>* cancel);

// Keeps the first of each source path given more than once (its shard mark and subfolder start with it) and
// drops the later ones: each picture is worked once per batch. Paths are compared as cleaned absolute paths
// (and, with subfolders kept, with where their subfolder begins). Returns how many were dropped.
qsizetype DropDuplicateSources(BatchRequest* request);

} // namespace quolmir
