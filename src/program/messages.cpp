/*
 * Routes each message to the calling thread's innermost collector, or else to the installed sink,
 * or else to the log, and merges repeated texts into counts. Collectors form a stack per thread
 * through their outer_ links, so each must be destroyed on the thread that made it, in the reverse
 * order of creation.
 */
#include "program/messages.h"

#include <QLoggingCategory>

#include <atomic>

Q_LOGGING_CATEGORY(lcMessages, "quolmir.messages")

namespace quolmir {

namespace {
std::atomic<MessageSink*> g_sink{nullptr};
thread_local MessageCollector* t_collector = nullptr;
} // namespace

void SetMessageSink(MessageSink* sink) {
    g_sink.store(sink);
}

void ShowMessage(const QString& text) {
    if (t_collector)
        t_collector->Add(text);
    else if (MessageSink* sink = g_sink.load())
        sink->ShowMessage(text);
    else
        qCWarning(lcMessages).noquote() << text;
}

void ShowMessages(const QList<RaisedMessage>& messages) {
    for (const RaisedMessage& message : messages)
        ShowMessage(message.text);
}

void CountMessage(QList<RaisedMessage>& messages, const QString& text, int times) {
    for (RaisedMessage& message : messages) {
        if (message.text == text) {
            message.count += times;
            return;
        }
    }
    messages.append({text, times});
}

// Remembers the collector already in place, so the destructor puts it back.
MessageCollector::MessageCollector() : outer_(t_collector) {
    t_collector = this;
}

MessageCollector::~MessageCollector() {
    t_collector = outer_;
}

void MessageCollector::Add(const QString& text) {
    CountMessage(messages_, text);
}

} // namespace quolmir
