#include "batch/progressjob.h"

#include "batch/progressdialog.h"
#include "core/messages.h"
#include "filelist/worker.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QMutex>

#include <exception>

namespace quolmir {

namespace {

std::atomic<int> g_running{0};

QThreadPool& JobPool() {
    // Jobs get threads of their own: one must never wait behind previews or scans in the global pool.
    static QThreadPool& pool = MakeOwnPool(2);
    return pool;
}

} // namespace

// Shared by the job's thread, which records figures, and the user-interface thread, which shows them.
class ProgressJobState : public std::enable_shared_from_this<ProgressJobState> {
public:
    explicit ProgressJobState(CProgressDlg* dialog) : dialog_(dialog) {}

    template <typename Change>
    void Record(Change change) {
        {
            QMutexLocker lock(&mutex_);
            change(latest_);
        }
        if (posted_.exchange(true))
            return;
        // Queued to the window: a call still queued when the window goes is dropped with it.
        QMetaObject::invokeMethod(
            dialog_, [self = shared_from_this()] { self->Flush(); }, Qt::QueuedConnection);
    }

    // User-interface thread: brings the window up to what the job reported last.
    void Flush() {
        posted_.store(false);
        Figures now;
        {
            QMutexLocker lock(&mutex_);
            now = latest_;
        }
        if (now.caption && *now.caption != dialog_->windowTitle())
            dialog_->setWindowTitle(*now.caption);
        if (now.range && *now.range != shownRange_) {
            shownRange_ = *now.range;
            dialog_->SetRange(0, *now.range);
        }
        if (now.position)
            dialog_->SetPosition(*now.position);
        if (now.status)
            dialog_->ShowStatusText(*now.status);
    }

    const std::atomic<bool>* CancelFlag() const { return dialog_->CancelFlag(); }

private:
    struct Figures {
        std::optional<QString> caption;
        std::optional<int> range;
        std::optional<int> position;
        std::optional<QString> status;
    };

    // The window outlives the job: RunWithProgress deletes it only after the job has returned, and a Flush
    // still queued to it then is dropped with it.
    CProgressDlg* const dialog_;
    QMutex mutex_;
    Figures latest_;
    std::atomic<bool> posted_{false};
    std::optional<int> shownRange_;
};

JobProgress::JobProgress(std::shared_ptr<ProgressJobState> state) : state_(std::move(state)) {}

void JobProgress::SetCaption(const QString& caption) {
    state_->Record([&](auto& f) { f.caption = caption; });
}

void JobProgress::SetRange(int count) {
    state_->Record([&](auto& f) {
        f.range = count;
        f.position = 0;
    });
}

void JobProgress::SetPosition(int position) {
    state_->Record([&](auto& f) { f.position = position; });
}

void JobProgress::SetCaptionAndPosition(const QString& caption, int position) {
    state_->Record([&](auto& f) {
        f.caption = caption;
        f.position = position;
    });
}

void JobProgress::SetStatus(const QString& text) {
    state_->Record([&](auto& f) { f.status = text; });
}

bool JobProgress::Cancelled() const {
    return state_->CancelFlag()->load();
}

const std::atomic<bool>* JobProgress::CancelFlag() const {
    return state_->CancelFlag();
}

void RunWithProgress(QWidget* owner, const QString& caption, const ProgressJob& job,
                     const std::function<void(CProgressDlg*)>& shown) {
    struct Running {
        Running() { ++g_running; }
        ~Running() { --g_running; }
    } running;

    auto dialog = std::make_unique<CProgressDlg>(owner);
    dialog->setWindowTitle(caption);
    dialog->show();
    if (shown)
        shown(dialog.get());

    auto state = std::make_shared<ProgressJobState>(dialog.get());
    struct Outcome {
        QList<RaisedMessage> messages;
        std::exception_ptr error;
    };
    QFutureWatcher<Outcome> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(RunWithPromise<Outcome>(JobPool(), [state, &job](QPromise<Outcome>& promise) {
        Outcome outcome;
        {
            MessageCollector collector;
            JobProgress progress(state);
            try {
                job(progress);
            } catch (...) {
                outcome.error = std::current_exception();
            }
            outcome.messages = collector.Messages();
        }
        promise.addResult(std::move(outcome));
    }));
    if (!watcher.isFinished())
        loop.exec();
    if (!watcher.isFinished()) {
        // The loop ended early: the program is being asked to end, and no event loop runs any more. The job
        // is cancelled and waited for here; it never waits on this thread, so the wait ends.
        dialog->reject();
        watcher.waitForFinished();
    }
    state->Flush();
    const Outcome outcome = watcher.result();
    dialog.reset(); // enables the owner again
    if (owner)
        owner->window()->activateWindow();
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    for (const RaisedMessage& message : outcome.messages)
        ShowMessage(message.text);
}

bool WorkIsRunning() {
    return g_running.load() > 0;
}

} // namespace quolmir
