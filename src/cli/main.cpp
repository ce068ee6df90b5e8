// quolmir-batch: the job of the program's windows, from the command line. The options (options.*), the
// pictures they name (sources.*), the report (report.*, reporttext.*) and the progress bar (progressbar.h)
// each have their file; here the run is put together.

#include "batch/batchrequest.h"
#include "batch/batchrunner.h"
#include "batch/summarytext.h"
#include "imaging/deadline.h"
#include "imaging/write/encode.h"
#include "options.h"
#include "program/allocator.h"
#include "program/messages.h"
#include "report.h"
#include "reporttext.h"
#include "settings/datafiles.h"
#include "sources.h"
#include "stderrfilter.h"

#include <QCoreApplication>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <utility>

using namespace quolmir;
using namespace quolmir::cli;

namespace {

class StderrSink : public MessageSink {
public:
    void ShowMessage(const QString& text) override {
        std::fprintf(stderr, "%s\n", qPrintable(text.trimmed()));
    }
};

std::atomic<bool> g_cancel{false};

// Ctrl-C: the pictures under way finish, and the batch stops there. SIGTERM, which a scheduler sends a grace
// period (often 30 s) before it kills, also ends their time limits: they stop at their next look at it and
// are not done, so that the report is whole before the kill. A second signal ends the program at once.
void requestCancel(int signal) {
    g_cancel.store(true);
    if (signal == SIGTERM)
        EndAllTimeLimits();
    std::signal(signal, SIG_DFL);
}

} // namespace

int main(int argc, char* argv[]) {
    FilterLibraryTraceFromStderr();
    TuneAllocatorForBatches();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quolmir-batch"));
    const Options options = ParseOptions(QCoreApplication::arguments());

    StderrSink sink;
    SetMessageSink(&sink);

    BatchRequest request;
    LeftOut leftOut;
    int jobs = options.jobs;
    qint64 missingEntries = 0;
    if (options.fromProfile) {
        QString listError;
        BatchOverrides overrides;
        if (options.memoryLimit > 0)
            overrides.memoryLimit = options.memoryLimit;
        request = WizardBatchRequest(&listError, &missingEntries, overrides);
        if (!listError.isEmpty()) {
            std::fprintf(stderr, "quolmir-batch: the saved file list cannot be read: %s (%s)\n",
                         qPrintable(Printable(listError)), qPrintable(ShownPath(GetFileListPath())));
            return 1;
        }
        if (missingEntries > 0)
            std::fprintf(stderr,
                         "quolmir-batch: %lld entries of the saved file list hold no path; they were left out\n",
                         qlonglong(missingEntries));
        leftOut.count += missingEntries;
        if (options.format) {
            request.compress.format = *options.format;
            request.compress.autoFormat = false;
        }
        if (options.compress.autoFormat) {
            request.compress.autoFormat = true;
            if (options.autoFormats)
                request.compress.autoFormats = *options.autoFormats;
            request.compress.format = request.compress.autoFormats.first();
        }
        if (options.effort)
            request.compress.effort = *options.effort;
        request.compress.scoreOutput = request.compress.scoreOutput || options.compress.scoreOutput;
        request.compress.scaleDownToFit = request.compress.scaleDownToFit || options.compress.scaleDownToFit;
        if (request.compress.autoFormat && request.compress.mode == CompressMode::ByLevel)
            BadSetting(QStringLiteral("the automatic format needs the profile's look or file size mode: levels of "
                                      "different formats cannot be compared"));
        // The profile's formats, as the option's, are refused before any picture is touched when this system
        // cannot write them.
        for (OutputFormat format : request.compress.Candidates()) {
            const QString cannot = CannotWriteReason(format);
            if (!cannot.isEmpty())
                BadSetting(QStringLiteral("the profile's format %1: %2").arg(OutputFormatName(format), cannot));
        }
        if (options.memoryLimit == 0 && request.memoryLimit > 0)
            jobs = WorkersWithin(
                request.memoryLimit, jobs,
                QStringLiteral("the profile's [Batch] MemoryLimit (%1 bytes)").arg(request.memoryLimit));
        for (const QString& path : request.sources)
            request.include.append(InShard(path, options.shard));
    } else {
        // Every setting from the options: the profile plays no part.
        QList<bool> include;
        QList<int> subfolderStarts;
        QStringList sources = CollectSources(options, &include,
                                             options.output.keepSubfolders ? &subfolderStarts : nullptr, &leftOut);
        request = MakeBatchRequest(std::move(sources), {.resize = options.resize,
                                                        .compress = options.compress,
                                                        .outputFolder = options.outputFolder,
                                                        .options = options.output,
                                                        .memoryLimit = options.memoryLimit});
        request.include = std::move(include);
        request.subfolderStarts = std::move(subfolderStarts);
    }
    const qsizetype duplicates = DropDuplicateSources(&request);
    if (duplicates > 0)
        std::fprintf(stderr, "quolmir-batch: %lld pictures were given more than once; each is worked once\n",
                     qlonglong(duplicates));
    // Every shard sees the whole list, so that it names the outputs as one run of the whole list would.
    if (options.shard.count <= 1)
        request.include.clear();
    request.jobs = jobs;
    request.skipExisting = options.skipExisting;
    request.dryRun = options.dryRun;
    request.collectProblems = false; // each picture is reported as it comes

    // A write that meets the file-size limit (ulimit -f) must fail that picture with its reason ("File too
    // large"), not end the whole batch with the signal's default action.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGINT, requestCancel);
    std::signal(SIGTERM, requestCancel);
    Report report(options, request, duplicates, leftOut.count);
    const BatchSummary summary = RunBatch(request, &report, &g_cancel);
    // The batch's own messages, each once, however many pictures raised it.
    for (const RaisedMessage& message : summary.messages)
        ShowMessage(message.count > 1 ? QStringLiteral("%1 (%2 pictures)").arg(message.text.trimmed()).arg(message.count)
                                      : message.text);
    if (!summary.started)
        return 1;
    report.Finish(summary);
    // The advice of the windows' summary, where a person reads it rather than a program.
    if (!options.dryRun && summary.written > 0 && summary.outputBytes > summary.sourceBytes)
        std::fprintf(stderr, "%s\n", qPrintable(SummaryLargerLine(summary)));
    const bool reportWritten = ReportOut().end();
    const bool stderrWritten = EndStderrFilter();
    if (summary.cancelled)
        return kExitInterrupted;
    const bool complete = summary.written + summary.upToDate == summary.total && leftOut.count == 0;
    return complete && reportWritten && stderrWritten ? 0 : 1;
}
