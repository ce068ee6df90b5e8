#include "batch/batchwindow.h"

#include "batch/progressjob.h"
#include "batch/progresstext.h"
#include "batch/summarytext.h"
#include "core/text.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quolmir {

namespace {

// Turns the batch's reports into what the progress window shows.
class BatchProgress : public BatchObserver {
public:
    explicit BatchProgress(JobProgress& progress) : progress_(progress) {}

    void PictureStarted(int index, int count, const QString& source) override {
        if (index == 0)
            progress_.SetRange(count);
        progress_.SetCaption(BatchCaption(index, count));
        progress_.SetPosition(index);
        progress_.SetStatus(source);
    }

private:
    JobProgress& progress_;
};

QString ProblemStatusText(const BatchProblem& problem) {
    switch (problem.status) {
    case PictureStatus::Ok:
        return Text::tr("Written, with a warning");
    case PictureStatus::Skipped:
        return Text::tr("Skipped");
    case PictureStatus::UpToDate:
        return Text::tr("Up to date");
    case PictureStatus::Failed:
        break;
    }
    return Text::tr("Failed");
}

} // namespace

BatchSummary RunBatchWithProgress(QWidget* owner, const BatchRequest& request) {
    const BatchSummary summary = RunWithProgressFor<BatchSummary>(
        owner, Text::tr("Current state"), [&request](JobProgress& progress) {
            BatchProgress observer(progress);
            BatchSummary result = RunBatch(request, &observer, progress.CancelFlag());
            // Raised here, on the job's thread, they are shown once the batch is over.
            for (const RaisedMessage& message : result.messages)
                ShowMessage(message.text);
            return result;
        });
    if (summary.started) {
        auto* report = new CBatchSummaryDlg(summary, owner ? owner->window() : nullptr);
        report->show();
    }
    return summary;
}

CBatchSummaryDlg::CBatchSummaryDlg(const BatchSummary& summary, QWidget* parent) : QDialog(parent) {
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
    // Said with or without the never-bigger option: a shrinker's user needs to know when it did not shrink.
    const QString larger = SummaryLargerLine(summary);
    if (!larger.isEmpty()) {
        auto* largerLabel = new QLabel(larger, this);
        largerLabel->setObjectName(QStringLiteral("summaryLarger"));
        largerLabel->setWordWrap(true);
        layout->addWidget(largerLabel);
    }

    if (!summary.problems.isEmpty()) {
        auto* details = new QTreeWidget(this);
        details->setObjectName(QStringLiteral("summaryDetails"));
        details->setRootIsDecorated(false);
        details->setHeaderLabels({Text::tr("Picture"), Text::tr("Result"), Text::tr("Reason")});
        for (const BatchProblem& problem : summary.problems) {
            auto* item = new QTreeWidgetItem(details, {problem.source, ProblemStatusText(problem), problem.reason});
            item->setToolTip(0, problem.source);
            item->setToolTip(2, problem.reason);
        }
        details->header()->setSectionResizeMode(QHeaderView::Interactive);
        details->resizeColumnToContents(1);
        details->setColumnWidth(0, 260);
        layout->addWidget(details, 1);
        resize(640, 320);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
}

} // namespace quolmir
