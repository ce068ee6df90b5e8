/*
 * Turns the results the batch hands over into the report on standard output, in list order.
 * PictureFinished first reports as not done each of its positions skipped since the last picture,
 * then writes the picture's own entry; Finish does the same for the rest of the list, then writes
 * the totals. In the single JSON document, begun_ records whether writePicture opened the pictures
 * array, which tells Finish how to close it.
 */
#include "report.h"

#include "reporttext.h"

#include <QJsonDocument>

#include <cstdio>

namespace quolmir::cli {

void Report::PictureFinished(int index, const PictureJob& job, const PictureOutcome& outcome) {
    // The bar's line is wiped first, so the lines written below do not run on from a half-drawn
    // bar.
    progress_.clearLine();
    reportNotDoneBefore(index);
    // Failed and skipped pictures tell their error on standard error, others only a warning they
    // have; the report entry is written either way.
    if (outcome.status == PictureStatus::Failed || outcome.status == PictureStatus::Skipped)
        std::fprintf(stderr, "%s: %s\n", qPrintable(ShownPath(job.source)), qPrintable(Printable(outcome.error)));
    else if (!outcome.warning.isEmpty())
        std::fprintf(stderr, "%s: %s\n", qPrintable(ShownPath(job.source)), qPrintable(Printable(outcome.warning)));
    if (options_.json || options_.jsonLines)
        writePicture(PictureJson(job, outcome, options_.dryRun));
    else
        PrintOut(DescribePicture(job, outcome, options_.dryRun));
    next_ = index + 1;
}

void Report::Finish(const BatchSummary& summary) {
    // Every position after the last finished picture is reported not done, so an interrupted run
    // still lists each picture of its shard.
    reportNotDoneBefore(int(request_.sources.size()));
    // Done counts the pictures handed over; when that is short of the total, end() breaks the
    // bar's line.
    progress_.end(summary.total - summary.notDone);
    const double seconds = summary.elapsedMs / 1000.0;
    if (options_.json || options_.jsonLines) {
        QJsonObject totals{
            {QStringLiteral("pictures"), summary.total},
            {QStringLiteral("written"), options_.dryRun ? 0 : summary.written},
            {QStringLiteral("warnings"), summary.warned},
            {QStringLiteral("duplicates"), qint64(duplicates_)},
            {QStringLiteral("leftOut"), leftOut_},
            {QStringLiteral("failed"), summary.failed},
            {QStringLiteral("skipped"), summary.skipped},
            {QStringLiteral("upToDate"), summary.upToDate},
            {QStringLiteral("notDone"), summary.notDone},
            {QStringLiteral("cancelled"), summary.cancelled},
            {QStringLiteral("sourceBytes"), summary.sourceBytes},
            {QStringLiteral("outputBytes"), summary.outputBytes},
            {QStringLiteral("larger"), summary.larger},
            {QStringLiteral("keptOriginal"), summary.keptOriginal},
            {QStringLiteral("seconds"), seconds},
        };
        // A dry run's written count is what it would write: it goes under planned, while written
        // above stays 0.
        if (options_.dryRun)
            totals.insert(QStringLiteral("planned"), summary.written);
        if (request_.compress.scaleDownToFit && request_.compress.mode == CompressMode::BySize)
            totals.insert(QStringLiteral("scaledDown"), summary.scaledDown);
        // With no picture scored there is no spread, and both score keys are left out.
        if (const auto spread = ScoreSpreadOf(summary.scores)) {
            totals.insert(QStringLiteral("lowestScore"), spread->lowest);
            totals.insert(QStringLiteral("medianScore"), spread->median);
        }
        if (options_.jsonLines) {
            writeLine(QJsonObject{{QStringLiteral("totals"), totals}});
            return;
        }
        // Closes the array writePicture opened or, when no picture was reported, writes the start
        // with an empty array, so the output is still one JSON document.
        ReportOut().put(begun_ ? "\n    ],\n" : "{\n    \"pictures\": [\n    ],\n");
        ReportOut().put("    \"totals\": ");
        // Trimmed of its leading indent, since it follows the key on the same line; inner lines
        // keep theirs.
        ReportOut().put(Indented(totals, 4).trimmed());
        ReportOut().put("\n}\n");
        return;
    }
    const QString leftOut = leftOut_ > 0 ? QStringLiteral("; %1 folders or list entries left out").arg(leftOut_)
                                         : QString();
    if (options_.dryRun) {
        PrintOut(QStringLiteral("dry run: %1 to write, %2 up to date, %3 skipped, %4 failed; nothing written%5")
                     .arg(summary.written)
                     .arg(summary.upToDate)
                     .arg(summary.skipped)
                     .arg(summary.failed)
                     .arg(leftOut));
        return;
    }
    const QString upToDate =
        summary.upToDate > 0 ? QStringLiteral(", %1 up to date").arg(summary.upToDate) : QString();
    const QString warned =
        summary.warned > 0 ? QStringLiteral(" (%1 with warnings)").arg(summary.warned) : QString();
    // arg(warned, upToDate) fills %2 and %3 together: 5 written, 1 warned and 2 up to date read "5
    // written (1 with warnings), 2 up to date, 0 skipped"; empty parts vanish.
    QString line = QStringLiteral("%1 written%2%3, %4 skipped, %5 failed; %6 bytes -> %7 bytes in %8 s")
                       .arg(summary.written)
                       .arg(warned, upToDate)
                       .arg(summary.skipped)
                       .arg(summary.failed)
                       .arg(summary.sourceBytes)
                       .arg(summary.outputBytes)
                       .arg(seconds, 0, 'f', 2);
    if (const auto spread = ScoreSpreadOf(summary.scores))
        line += QStringLiteral("; scores: lowest %1, median %2")
                    .arg(spread->lowest, 0, 'f', 1)
                    .arg(spread->median, 0, 'f', 1);
    if (summary.larger > 0)
        line += QStringLiteral("; %1 larger than the original").arg(summary.larger);
    if (summary.keptOriginal > 0)
        line += QStringLiteral("; %1 kept original").arg(summary.keptOriginal);
    if (summary.scaledDown > 0)
        line += QStringLiteral("; %1 made smaller to fit under %2 KB")
                    .arg(summary.scaledDown)
                    .arg(request_.compress.fileSizeKb);
    if (duplicates_ > 0)
        line += QStringLiteral("; %1 duplicates worked once").arg(duplicates_);
    line += leftOut;
    if (!summary.stopped.isEmpty())
        line += QStringLiteral("; stopped: %1, %2 not done").arg(summary.stopped).arg(summary.notDone);
    else if (summary.cancelled)
        line += QStringLiteral("; cancelled, %1 not done").arg(summary.notDone);
    PrintOut(line);
}

void Report::reportNotDoneBefore(int index) {
    for (; next_ < index; ++next_) {
        if (!request_.include.isEmpty() && !request_.include[next_])
            continue; // another shard's
        const QString& source = request_.sources[next_];
        // The output names are built once, on the first not-done picture; a run that finishes
        // every picture never needs them.
        if (!outputs_)
            outputs_.emplace(RequestOutputs(request_));
        const QString output = outputs_->At(next_);
        if (options_.json || options_.jsonLines) {
            // A not-done entry carries the base keys of a picture's JSON, with zeros and nulls for
            // what was never made.
            writePicture(QJsonObject{
                {QStringLiteral("source"), source},
                {QStringLiteral("output"), output},
                {QStringLiteral("status"), QStringLiteral("not done")},
                {QStringLiteral("error"), QJsonValue()},
                {QStringLiteral("width"), 0},
                {QStringLiteral("height"), 0},
                {QStringLiteral("bytes"), 0},
                {QStringLiteral("level"), QJsonValue()},
                {QStringLiteral("format"), request_.compress.autoFormat ? QStringLiteral("auto")
                                                                        : OutputFormatName(request_.compress.format)},
            });
        } else {
            PrintOut(QStringLiteral("%1: not done").arg(ShownPath(source)));
        }
    }
}

void Report::writePicture(const QJsonObject& picture) {
    if (options_.jsonLines) {
        writeLine(picture);
        return;
    }
    // Each entry after the first is preceded by a comma; the first opens the document and its
    // pictures array.
    ReportOut().put(begun_ ? ",\n" : "{\n    \"pictures\": [\n");
    begun_ = true;
    ReportOut().put(Indented(picture, 8));
}

void Report::writeLine(const QJsonObject& object) {
    ReportOut().put(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
    // Flushed at each line, so a program following the run reads every line as it is written.
    ReportOut().flush();
}

} // namespace quolmir::cli
