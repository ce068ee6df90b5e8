#pragma once

#include "batch/batchrunner.h"

#include <QDialog>

class QWidget;

namespace quolmir {

// Runs request (RunBatch) behind the progress window over owner (RunWithProgress): the window's caption
// ("File 5 of 600"), bar and percent text count the pictures finished, in the order they finish, and the
// status line names one under way; Cancel stops the batch at its next step, and the owner's window is
// disabled until the batch has ended. Once it is over, each of the batch's messages is shown once, and when
// the batch ran, the end-of-batch summary opens beside the owner (modeless). Returns the summary; the
// user-interface thread keeps running meanwhile.
BatchSummary RunBatchWithProgress(QWidget* owner, const BatchRequest& request);

// How the summary names a picture: its file name first, so that rows of one folder tell apart, then its
// folder ("IMG_0001.JPG — /home/anna/Pictures").
QString ProblemPictureText(const QString& source);

// The end-of-batch summary: what was written, skipped and failed, each problem's reason (and, after a
// cancel, each picture not done), sizes and time. Modeless; deletes itself when closed.
class CBatchSummaryDlg : public QDialog {
    Q_OBJECT

public:
    CBatchSummaryDlg(const BatchSummary& summary, QWidget* parent);
};

} // namespace quolmir
