/*
 * Routes each message to the sink held in an atomic pointer, which any thread may read; with none
 * installed, the text is logged as a warning.
 */
#include "app/messages.h"

#include <QLoggingCategory>

#include <atomic>

Q_LOGGING_CATEGORY(lcMessages, "quolmir.messages")

namespace quolmir {

namespace {
std::atomic<MessageSink*> g_sink{nullptr};
}

void SetMessageSink(MessageSink* sink) {
    g_sink.store(sink);
}

void ShowMessage(const QString& text) {
    if (MessageSink* sink = g_sink.load())
        sink->ShowMessage(text);
    else
        qCWarning(lcMessages).noquote() << text;
}

} // namespace quolmir
