#include "batch/batchwindow.h"

#include "app/services.h"
#include "batch/progressdialog.h"
#include "batch/summarytext.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <thread>

namespace quolmir {

namespace {

// Carries the batch's reports from the worker to the progress window. Every call is queued to the window's
// thread; calls still queued when the window goes are dropped with it.
class ProgressBridge : public BatchObserver {
public:
    explicit ProgressBridge(CProgressDlg* dialog) : dialog_(dialog) {}

    void PictureStarted(int index, int count, const QString& source) override {
        QMetaObject::invokeMethod(
            dialog_,
            [dialog = dialog_, index, count, source] {
                if (index == 0)
                    dialog->SetRange(0, count);
                dialog->SetPosition(index);
                dialog->ShowStatusText(source);
                dialog->setWindowTitle(BatchCaption(index, count));
            },
            Qt::QueuedConnection);
    }

private:
    CProgressDlg* dialog_;
};

// The desktop shell as the worker may use it: each request is handed to the user-interface thread.
class ForwardingShell : public Shell {
public:
    explicit ForwardingShell(QObject* context) : context_(context) {}
    void OpenFolder(const QString& path) override {
        QMetaObject::invokeMethod(context_, [path] { AppShell().OpenFolder(path); }, Qt::QueuedConnection);
    }
    void OpenPage(const QString& url) override {
        QMetaObject::invokeMethod(context_, [url] { AppShell().OpenPage(url); }, Qt::QueuedConnection);
    }

private:
    QObject* context_;
};

QString ProblemStatusText(const BatchProblem& problem) {
    switch (problem.status) {
    case PictureStatus::Ok:
        return QStringLiteral("Written, with a warning");
    case PictureStatus::Skipped:
        return QStringLiteral("Skipped");
    case PictureStatus::UpToDate:
        return QStringLiteral("Up to date");
    case PictureStatus::Failed:
        break;
    }
    return QStringLiteral("Failed");
}

} // namespace

BatchSummary RunBatchWithProgress(QWidget* owner, const BatchJobFunction& job) {
    auto* dialog = new CProgressDlg(owner);
    dialog->show();
    ProgressBridge bridge(dialog);
    // The shell's requests go to the owner's thread through an object that outlives the batch's window, so a
    // folder opened at the very end is not dropped with the window.
    QObject shellContext;
    ForwardingShell shell(&shellContext);
    const std::atomic<bool>* cancel = dialog->CancelFlag();

    BatchSummary summary;
    std::atomic<bool> finished{false};
    QEventLoop loop;
    std::thread worker([&] {
        summary = job(&bridge, cancel, &shell);
        finished.store(true);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The loop can also end early when the program is asked to end (every event loop stops then); the batch
    // is cancelled and still waited for, because the worker uses the window and the bridge.
    while (!finished.load()) {
        loop.exec();
        if (!finished.load())
            dialog->reject();
    }
    worker.join();
    delete dialog;
    if (owner)
        owner->window()->activateWindow();
    // What the worker's shell asked for at the end is still queued: deliver it before the caller goes on.
    QCoreApplication::sendPostedEvents(&shellContext);

    if (summary.started) {
        auto* report = new CBatchSummaryDlg(summary, owner ? owner->window() : nullptr);
        report->show();
    }
    return summary;
}

CBatchSummaryDlg::CBatchSummaryDlg(const BatchSummary& summary, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("batchSummary"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(summary.cancelled ? QStringLiteral("Batch cancelled") : QStringLiteral("Batch finished"));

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

    if (!summary.problems.isEmpty()) {
        auto* details = new QTreeWidget(this);
        details->setObjectName(QStringLiteral("summaryDetails"));
        details->setRootIsDecorated(false);
        details->setHeaderLabels({QStringLiteral("Picture"), QStringLiteral("Result"), QStringLiteral("Reason")});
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
