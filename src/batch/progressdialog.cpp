/*
 * Builds the progress window and keeps the parent's top-level window disabled for as long as the
 * dialog lives; the destructor enables it again only when this dialog was the one that disabled
 * it. SetRange resets the bar to its low end through SetPosition, which moves the bar and
 * refreshes the percent text through ShowPercent. Cancel, Escape (through reject) and the close
 * box all end in RequestCancel, which sets the atomic flag and emits cancelRequested without
 * closing the window.
 */
#include "batch/progressdialog.h"

#include "core/text.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace quolmir {

CProgressDlg::CProgressDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      statusText_(new QLabel(this)),
      percentText_(new QLabel(QStringLiteral("0%"), this)),
      progressBar_(new QProgressBar(this)),
      cancelButton_(new QPushButton(Text::tr("&Cancel"), this)) {
    setObjectName(QStringLiteral("progressDialog"));
    setWindowTitle(Text::tr("Current state"));
    statusText_->setObjectName(QStringLiteral("statusText"));
    statusText_->setAlignment(Qt::AlignCenter);
    percentText_->setObjectName(QStringLiteral("percentText"));
    percentText_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    progressBar_->setObjectName(QStringLiteral("progressBar"));
    progressBar_->setAccessibleName(Text::tr("Progress"));
    progressBar_->setTextVisible(false);
    // rangeLow_ and rangeHigh_ start at 0 and 100, so the percent text counts against 0–100 until
    // SetRange is called.
    progressBar_->setRange(rangeLow_, rangeHigh_);
    progressBar_->setValue(rangeLow_);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    // Enter must not cancel as the dialog's default: only a Cancel with the focus is pressed by it
    // (InstallButtonKeys), as by Space.
    cancelButton_->setAutoDefault(false);
    cancelButton_->setDefault(false);
    connect(cancelButton_, &QPushButton::clicked, this, &CProgressDlg::RequestCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(statusText_);
    layout->addWidget(percentText_);
    layout->addWidget(progressBar_);
    layout->addWidget(cancelButton_, 0, Qt::AlignCenter);
    setMinimumWidth(330);

    // ownerWindow_ is a QPointer, so if the owner window is deleted before this dialog, the
    // destructor finds it null and leaves it alone.
    ownerWindow_ = parent ? parent->window() : nullptr;
    if (ownerWindow_ && ownerWindow_->isEnabled()) {
        ownerWindow_->setEnabled(false);
        // Set only when this dialog did the disabling, so an owner that was already disabled stays
        // disabled afterwards.
        ownerWasDisabled_ = true;
        // Disabling a window disables its child windows too; this one must stay usable.
        setEnabled(true);
    }
}

CProgressDlg::~CProgressDlg() {
    if (ownerWasDisabled_ && ownerWindow_)
        ownerWindow_->setEnabled(true);
}

void CProgressDlg::SetRange(int low, int high) {
    rangeLow_ = low;
    rangeHigh_ = high;
    progressBar_->setRange(low, high);
    SetPosition(low);
}

void CProgressDlg::SetPosition(int position) {
    progressBar_->setValue(position);
    ShowPercent(position);
}

void CProgressDlg::ShowPercent(int position) {
    const QString text = PercentText(position, rangeLow_, rangeHigh_);
    if (percentText_->text() != text)
        percentText_->setText(text);
}

void CProgressDlg::ShowStatusText(const QString& text) {
    statusText_->setText(text);
}

const std::atomic<bool>* CProgressDlg::CancelFlag() const {
    return &cancel_;
}

// Does nothing, so the dialog is never closed with an accepted result; only its owner destroying
// it ends it.
void CProgressDlg::accept() {}

void CProgressDlg::reject() {
    RequestCancel();
}

void CProgressDlg::keyPressEvent(QKeyEvent* event) {
    // Return and Enter are consumed here, before QDialog's own handling, which could otherwise
    // press a default button or accept the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CProgressDlg::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open; the close only records a cancel request.
    event->ignore();
    RequestCancel();
}

void CProgressDlg::RequestCancel() {
    // Never cleared, so a repeated request only emits the signal again.
    cancel_.store(true);
    Q_EMIT cancelRequested();
}

} // namespace quolmir
