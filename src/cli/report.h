#pragma once

#include "batch/batchrunner.h"
#include "options.h"
#include "progressbar.h"

#include <QJsonObject>

#include <optional>
#include <vector>

namespace quolmir::cli {

// Prints each picture's report as the batch hands it over, in list order, and lets it go: text lines, JSON
// lines (flushed at once, for a driver that follows the run), or one JSON document written as it grows. Its
// calls come from the thread that runs the batch.
class Report : public BatchObserver {
public:
    Report(const Options& options, const BatchRequest& request, qsizetype duplicates, qint64 leftOut)
        : options_(options), request_(request), duplicates_(duplicates), leftOut_(leftOut),
          progress_(request.PictureCount()) {}

    void PictureStarted(int, int, const QString&) override { progress_.show(started_++); }
    void PictureFinished(int index, const PictureJob& job, const PictureOutcome& outcome) override;

    // The totals, after the batch: a line, or the JSON totals that close the report.
    void Finish(const BatchSummary& summary);

private:
    // After an interruption the batch hands over only what was finished: the pictures between are not done.
    void reportNotDoneBefore(int index);
    void writePicture(const QJsonObject& picture);
    static void writeLine(const QJsonObject& object);

    const Options& options_;
    const BatchRequest& request_;
    qsizetype duplicates_ = 0; // sources given again, dropped before the batch
    qint64 leftOut_ = 0;       // folders and list entries that could not be taken in (LeftOut)
    ProgressBar progress_;
    // The names the batch gives its outputs, made when a picture is first reported not done (an interrupted
    // run), so that its report names the output the run would have written.
    std::optional<BatchOutputs> outputs_;
    int next_ = 0;       // the list position of the next picture to report
    int started_ = 0;    // pictures begun, for the progress bar
    bool begun_ = false; // the JSON document's list of pictures has been opened
};

} // namespace quolmir::cli
