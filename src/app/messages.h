#pragma once

#include <QString>

namespace quolmir {

// Where the program's fixed message texts go ("Can't write file ", "Error Match Mode when calc size", ...).
// The windows install a sink that shows a message box with an OK button on the user-interface thread;
// the command line prints to stderr; tests record them. Any thread may call ShowMessage: it returns once
// the message has been shown (for a message box, once the user has answered it).
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void ShowMessage(const QString& text) = 0;
};

// Installs the sink for the whole program (nullptr: back to the default, which logs the text). The sink must
// outlive its installation.
void SetMessageSink(MessageSink* sink);

// Shows one of the program's messages through the installed sink.
void ShowMessage(const QString& text);

} // namespace quolmir
