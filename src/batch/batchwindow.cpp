/*
 * Runs a batch behind the progress window and, once the batch has started, opens a modeless
 * end-of-batch summary. RunBatchWithProgress gives RunWithProgress two lambdas. The job lambda
 * runs RunBatch with a BatchObserver on the job and the job's cancel flag, then passes on the
 * batch's messages. The finishing lambda opens BatchSummaryDialog over the owner's top-level
 * window and then calls the caller's callback. The dialog stacks a bold headline, a sizes line,
 * any non-empty optional lines and, when there are problems, a table built from ProblemPictureText
 * and ProblemStatusText.
 */
#include "batch/batchwindow.h"

#include "batch/summarytext.h"
#include "jobs/progresstext.h"
#include "jobs/progressview.h"
#include "program/text.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quolmir {

namespace {

QString ProblemStatusText(const BatchProblem& problem) {
    // notDone is checked before status, so a picture the cancel left out reads "Not done" whatever
    // its status holds.
    if (problem.notDone)
        return Text::tr("Not done");
    switch (problem.status) {
    // A problem whose status is Ok is a picture that was written but carries a warning.
    case PictureStatus::Ok:
        return Text::tr("Written, with a warning");
    case PictureStatus::Skipped:
        return Text::tr("Skipped");
    case PictureStatus::UpToDate:
        return Text::tr("Up to date");
    // Failed, and any value not listed, falls through to the "Failed" text below.
    case PictureStatus::Failed:
        break;
    }
    return Text::tr("Failed");
}

} // namespace

QString ProblemPictureText(const QString& source) {
    const QFileInfo file(source);
    const QString folder = QDir::toNativeSeparators(file.path());
    // For example, "/pics/a.jpg" gives "a.jpg — /pics". A path with no file name, such as
    // "/pics/", is shown as given.
    return folder.isEmpty() || file.fileName().isEmpty()
               ? source
               : file.fileName() + QStringLiteral(" \u2014 ") + folder;
}

void RunBatchWithProgress(QWidget* owner, const BatchRequest& request,
                          std::function<void(const BatchSummary&)> then) {
    // A QPointer becomes null if the window is destroyed while the batch runs, so the summary then
    // gets no parent instead of a dangling one.
    const QPointer<QWidget> summaryParent(owner ? owner->window() : nullptr);
    RunWithProgress<BatchSummary>(
        owner, Text::tr("Current state"),
        [request](JobContext<BatchSummary>& job) {
            BatchObserver observer(job);
            // Passing the job's cancel flag is what lets the progress window's Cancel stop
            // RunBatch.
            BatchSummary summary = RunBatch(request, &observer, job.CancelFlag());
            job.Say(summary.messages);
            return summary;
        },
        [summaryParent, then = std::move(then)](const BatchSummary& summary) {
            // A batch that never started gets no summary, but the callback still runs.
            if (summary.started) {
                // Not deleted here: WA_DeleteOnClose, set in the constructor, frees the dialog
                // when it is closed.
                auto* report = new BatchSummaryDialog(summary, summaryParent);
                report->show();
            }
            // then may be an empty std::function, and calling an empty one would throw.
            if (then)
                then(summary);
        });
}

BatchSummaryDialog::BatchSummaryDialog(const BatchSummary& summary, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("batchSummary"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(summary.cancelled ? Text::tr("Batch cancelled") : Text::tr("Batch finished"));

    auto* layout = new QVBoxLayout(this);
    auto* headline = new QLabel(SummaryHeadline(summary), this);
    headline->setObjectName(QStringLiteral("summaryHeadline"));
    QFont bold = headline->font();
    bold.setBold(true);
    headline->setFont(bold);
    headline->setWordWrap(true);
    layout->addWidget(headline);
    auto* sizes = new QLabel(SummarySizesLine(summary), this);
    sizes->setObjectName(QStringLiteral("summarySizes"));
    layout->addWidget(sizes);
    // Empty text adds no label, so optional lines leave no blank gap.
    auto addLine = [&](const QString& text, const QString& name) {
        if (text.isEmpty())
            return;
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        label->setWordWrap(true);
        layout->addWidget(label);
    };
    // Said with or without the never-bigger option: a shrinker's user needs to know when it did not shrink.
    addLine(SummaryLargerLine(summary), QStringLiteral("summaryLarger"));
    addLine(SummaryLookLine(summary), QStringLiteral("summaryLook"));

    // The table is built, and the dialog enlarged, only when there are problems.
    if (!summary.problems.isEmpty()) {
        auto* details = new QTreeWidget(this);
        details->setObjectName(QStringLiteral("summaryDetails"));
        details->setAccessibleName(Text::tr("Batch details"));
        details->setRootIsDecorated(false);
        details->setUniformRowHeights(true);
        details->setHeaderLabels({Text::tr("Picture"), Text::tr("Result"), Text::tr("Reason")});
        const QString notDoneReason = Text::tr("The batch was cancelled before this picture was begun.");
        QList<QTreeWidgetItem*> rows;
        rows.reserve(summary.problems.size());
        for (const BatchProblem& problem : summary.problems) {
            // A picture the cancel left out gets the fixed not-done reason instead of its own.
            const QString reason = problem.notDone ? notDoneReason : problem.reason;
            auto* item =
                new QTreeWidgetItem({ProblemPictureText(problem.source), ProblemStatusText(problem), reason});
            // The tooltips hold the full path and reason, which narrow columns may cut off.
            item->setToolTip(0, problem.source);
            item->setToolTip(2, reason);
            rows.append(item);
        }
        details->addTopLevelItems(rows);
        // The Result column is sized to its contents and the Picture column is fixed at 260
        // pixels. After that the user can drag all of them.
        details->header()->setSectionResizeMode(QHeaderView::Interactive);
        details->resizeColumnToContents(1);
        details->setColumnWidth(0, 260);
        // A stretch of 1 gives the table any extra height of the dialog.
        layout->addWidget(details, 1);
        resize(640, 320);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close emits rejected. Routing it to close() lets WA_DeleteOnClose delete the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
}

} // namespace quolmir
