#pragma once

#include "batch/batchrunner.h"

#include <QDialog>

#include <atomic>
#include <functional>

class QWidget;

namespace quolmir {

class Shell;

// The work of one batch, run on a worker thread: it reports to the observer, polls cancel, and opens folders
// through shell (which forwards to the desktop on the user-interface thread).
using BatchJobFunction =
    std::function<BatchSummary(BatchObserver* observer, const std::atomic<bool>* cancel, Shell* shell)>;

// Runs a batch behind a progress window over owner: the window's caption, bar, percent text and status line
// follow the pictures in list order, Cancel stops the batch at its next step, and the owner's window is
// disabled until the batch has ended. Messages the batch raises are shown meanwhile (the worker waits for
// them). When the batch ran, the end-of-batch summary opens beside the owner (modeless). Returns the
// summary once the batch is over; the user-interface thread keeps running meanwhile.
BatchSummary RunBatchWithProgress(QWidget* owner, const BatchJobFunction& job);

// The end-of-batch summary: what was written, skipped and failed, each problem's reason, sizes and time.
// Modeless; deletes itself when closed.
class CBatchSummaryDlg : public QDialog {
    Q_OBJECT

public:
    CBatchSummaryDlg(const BatchSummary& summary, QWidget* parent);
};

} // namespace quolmir
