#include "filelist/savelist.h"

#include "batch/progressdialog.h"
#include "filelist/worker.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QMutex>
#include <QPointer>

#include <atomic>
#include <memory>

namespace quolmir {

namespace {

// Carries the save's progress from its worker to the window. The worker may report every row; the window
// is brought up to date at most once per turn of the event loop with the latest figures, so a long list
// does not flood the event queue.
class ProgressRelay : public FileListSaveProgress, public std::enable_shared_from_this<ProgressRelay> {
public:
    explicit ProgressRelay(CProgressDlg* dialog) : dialog_(dialog), cancel_(dialog->CancelFlag()) {}

    void Begin(const QString& caption, int rowCount) override {
        {
            QMutexLocker lock(&mutex_);
            latest_.caption = caption;
            latest_.rowCount = rowCount;
            latest_.begun = true;
        }
        Post();
    }
    void ShowPosition(int position) override {
        {
            QMutexLocker lock(&mutex_);
            latest_.position = position;
        }
        Post();
    }
    // The save stops at the first request it sees, so reading the window's flag is enough.
    bool TakeCancelRequest() override { return cancel_->load(); }
    void ShowStatusText(const QString& text) override {
        {
            QMutexLocker lock(&mutex_);
            latest_.status = text;
        }
        Post();
    }
    void End() override {}

    // User-interface thread: shows what the worker reported last.
    void Flush() {
        posted_.store(false);
        Figures now;
        {
            QMutexLocker lock(&mutex_);
            now = latest_;
        }
        if (!dialog_ || !now.begun)
            return;
        if (!rangeSet_) {
            dialog_->setWindowTitle(now.caption);
            dialog_->SetRange(0, now.rowCount);
            rangeSet_ = true;
        }
        dialog_->SetPosition(now.position);
        dialog_->ShowStatusText(now.status);
    }

private:
    struct Figures {
        QString caption;
        int rowCount = 0;
        int position = 0;
        QString status;
        bool begun = false;
    };

    void Post() {
        if (posted_.exchange(true))
            return;
        // The window outlives the worker (the caller waits for it before deleting the window), and a call
        // queued to a deleted window is dropped by Qt.
        QMetaObject::invokeMethod(
            dialog_.data(), [self = shared_from_this()] { self->Flush(); }, Qt::QueuedConnection);
    }

    QPointer<CProgressDlg> dialog_; // read on the user-interface thread only, after construction
    const std::atomic<bool>* cancel_;
    QMutex mutex_;
    Figures latest_;
    std::atomic<bool> posted_{false};
    bool rangeSet_ = false;
};

} // namespace

FileListSaveResult SaveFileListWithProgress(const QList<FileListRow>& rows, QWidget* owner,
                                            const std::function<void(CProgressDlg*)>& shown) {
    auto dialog = std::make_unique<CProgressDlg>(owner);
    dialog->setWindowTitle(QStringLiteral("      Saving File List......"));
    dialog->SetRange(0, int(rows.size()));
    dialog->show();
    if (shown)
        shown(dialog.get());

    auto relay = std::make_shared<ProgressRelay>(dialog.get());
    QFutureWatcher<FileListSaveResult> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(RunWithPromise<FileListSaveResult>(
        *QThreadPool::globalInstance(),
        [rows, relay](QPromise<FileListSaveResult>& promise) { promise.addResult(SaveFileList(rows, relay.get())); }));
    if (!watcher.isFinished())
        loop.exec();
    relay->Flush();
    const FileListSaveResult result = watcher.result();
    dialog.reset(); // enables the owner again
    return result;
}

} // namespace quolmir
