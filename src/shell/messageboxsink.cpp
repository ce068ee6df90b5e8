/*
 * Shows each program message through a presenter. The presenter runs directly on the sink's own
 * thread; from any other thread the message is queued to that thread, so the raising thread never
 * blocks.
 */
#include "shell/messageboxsink.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace quolmir {

namespace {

void ShowMessageBox(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quolmir"), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

} // namespace

MessageBoxSink::MessageBoxSink(Presenter presenter)
    : presenter_(presenter ? std::move(presenter) : Presenter(&ShowMessageBox)) {
    SetMessageSink(this);
}

MessageBoxSink::~MessageBoxSink() {
    SetMessageSink(nullptr);
}

void MessageBoxSink::ShowMessage(const QString& text) {
    if (QThread::currentThread() == thread()) {
        presenter_(text);
        return;
    }
    // The lambda copies the text because it runs later, when the sink thread's event loop reaches
    // it.
    QMetaObject::invokeMethod(this, [this, text] { presenter_(text); }, Qt::QueuedConnection);
}

} // namespace quolmir
