#pragma once

#include "batch/batchrunner.h"

#include <QDialog>

class QWidget;

namespace quolmir {

// Runs request (RunBatch) behind the progress window over owner (RunWithProgress): the window's caption,
// bar, percent text and status line follow the pictures in list order, Cancel stops the batch at its next
// step, and the owner's window is disabled until the batch has ended. Once it is over, each of the batch's
// messages is shown once, and when the batch ran, the end-of-batch summary opens beside the owner
// (modeless). Returns the summary; the user-interface thread keeps running meanwhile.
BatchSummary RunBatchWithProgress(QWidget* owner, const BatchRequest& request);

// The end-of-batch summary: what was written, skipped and failed, each problem's reason, sizes and time.
// Modeless; deletes itself when closed.
class CBatchSummaryDlg : public QDialog {
    Q_OBJECT

public:
    CBatchSummaryDlg(const BatchSummary& summary, QWidget* parent);
};

} // namespace quolmir
