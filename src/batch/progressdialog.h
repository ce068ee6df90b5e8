#pragma once

#include "batch/progresstext.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace quolmir {

// Resource and control numbers of the progress window, kept so the window can be matched to its
// description control by control.
inline constexpr int kProgressDialogId = 137;
inline constexpr int kProgressStatusTextId = 1043;
inline constexpr int kProgressPercentTextId = 1044;
inline constexpr int kProgressBarId = 1045;
inline constexpr int kProgressCancelId = 2;
inline constexpr int kProgressCaptionStringId = 102;

// The small modeless window of a long operation (the batch, the file list save): a status line, a percent
// text, a bar and Cancel. It is a view: the work runs elsewhere (on a worker thread, see RunWithProgress) and
// the owner of the work feeds this window with positions and texts and reads the cancel flag.
//
// While the window exists, the top-level window of its parent is disabled, so the user can only watch or
// cancel; destroying the window enables it again (unless it was already disabled before), however the work
// ended. Enter does nothing unless Cancel has the focus; Escape, Cancel and the close box only record a
// cancel request and the window stays open until its owner destroys it. User-interface thread only, except
// the cancel flag, which the work may poll from any thread through CancelFlag().
//
// The caller owns the object, creates one per operation, shows it with show() and deletes it at the end.
class CProgressDlg : public QDialog {
    Q_OBJECT

public:
    explicit CProgressDlg(QWidget* parent);
    ~CProgressDlg() override;

    // The bar's range; the percent text counts against it. Resets the bar and the text to the low end.
    void SetRange(int low, int high);
    // Moves the bar and shows the matching percent text.
    void SetPosition(int position);
    // Shows the percent text of position; the text is rewritten only when it changes, so frequent calls do
    // not flicker.
    void ShowPercent(int position);
    void ShowStatusText(const QString& text);

    // Set once Cancel was asked for; it stays set. The work polls it from any thread.
    const std::atomic<bool>* CancelFlag() const;

Q_SIGNALS:
    // Each Escape, Cancel click or close-box click; the work may stop at once instead of polling.
    void cancelRequested();

public Q_SLOTS:
    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void RequestCancel();

    QLabel* statusText_;
    QLabel* percentText_;
    QProgressBar* progressBar_;
    QPushButton* cancelButton_;
    int rangeLow_ = 0;
    int rangeHigh_ = 100;
    std::atomic<bool> cancel_{false};
    QPointer<QWidget> ownerWindow_;
    bool ownerWasDisabled_ = false;
};

} // namespace quolmir
