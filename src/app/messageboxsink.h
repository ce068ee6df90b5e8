#pragma once

#include "core/messages.h"

#include <QObject>

#include <functional>

namespace quolmir {

// The windows' message sink: each of the program's messages is shown as a message box with an OK button,
// always on the user-interface thread. A worker thread that reports a message waits until the user has
// answered it, so the work goes on only after the message has been seen.
//
// Construct it on the user-interface thread; it installs itself as the program's sink and uninstalls
// itself when destroyed. A worker must not report a message while the user-interface thread waits for that
// worker (that would deadlock); the program's windows never block on their workers.
class MessageBoxSink : public QObject, public MessageSink {
    Q_OBJECT

public:
    // Shows one message and returns once it has been answered; called on the user-interface thread.
    using Presenter = std::function<void(const QString& text)>;

    // presenter: how a message is shown; the default is a modal QMessageBox captioned "Quolmir".
    explicit MessageBoxSink(Presenter presenter = {});
    ~MessageBoxSink() override;

    void ShowMessage(const QString& text) override;

private:
    Presenter presenter_;
};

} // namespace quolmir
