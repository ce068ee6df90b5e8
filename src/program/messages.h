#pragma once

#include <QList>
#include <QString>

#include <type_traits>

namespace quolmir {

// Where the program's fixed message texts go ("Can't write file ", "Error Match Mode when calc size", ...).
// The windows install a sink that shows a message box with an OK button on the user-interface thread;
// the command line prints to stderr; tests record them. The front ends call ShowMessage on their own thread;
// the core never shows anything itself, but returns its messages with its results (RaisedMessage), and work
// run as a job has what it says kept for the job's owner (JobContext::Say, MessageCollector).
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void ShowMessage(const QString& text) = 0;
};

// Installs the sink for the whole program (nullptr: back to the default, which logs the text). The sink must
// outlive its installation.
void SetMessageSink(MessageSink* sink);

// Shows one of the program's messages through the installed sink, or hands it to the collector of the
// calling thread when one is in place.
void ShowMessage(const QString& text);

// One message text and how often it was raised.
struct RaisedMessage {
    QString text;
    int count = 0;
};

// Shows each message once, in order, however often it was raised.
void ShowMessages(const QList<RaisedMessage>& messages);

// How a front end calls a function that returns its messages in a list (`said`) rather than showing them:
// calls f(said), shows what was said (ShowMessages) and returns what f returned. On the front end's own thread.
template <typename F>
auto CallAndShow(F&& f) {
    QList<RaisedMessage> said;
    if constexpr (std::is_void_v<decltype(f(said))>) {
        f(said);
        ShowMessages(said);
    } else {
        auto result = f(said);
        ShowMessages(said);
        return result;
    }
}

// Merges text into messages: a text already there counts once more, a new one is added at the end, so each
// text appears once, in the order it was first raised.
void CountMessage(QList<RaisedMessage>& messages, const QString& text, int times = 1);

// While it lives, the program's messages raised on the thread that created it are kept here instead of
// being shown, so that work off the user-interface thread never waits on a message box; whoever runs the
// work shows them when it is over. Collectors on one thread nest; the innermost one collects.
class MessageCollector {
public:
    MessageCollector();
    ~MessageCollector();
    MessageCollector(const MessageCollector&) = delete;
    MessageCollector& operator=(const MessageCollector&) = delete;

    void Add(const QString& text);
    const QList<RaisedMessage>& Messages() const { return messages_; }

private:
    MessageCollector* outer_;
    QList<RaisedMessage> messages_;
};

} // namespace quolmir
