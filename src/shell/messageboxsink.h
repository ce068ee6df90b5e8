#pragma once

#include "program/messages.h"

#include <QObject>

#include <functional>

namespace quolmir {

// The windows' message sink: each of the program's messages is shown as a message box with an OK button,
// always on the user-interface thread. Work off that thread never waits on a box: the jobs keep what their
// work says for their owner to show once they are over, and a message that still comes from another thread
// is handed to the user-interface thread and shown there when its event loop next runs, while the thread that
// raised it goes on.
//
// Construct it on the user-interface thread; it installs itself as the program's sink and uninstalls
// itself when destroyed.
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
