/*
 * Collects each message passed to ShowMessage, behind a mutex, while this object is the installed
 * message sink.
 */
#pragma once

#include "program/messages.h"

#include <QMutex>
#include <QStringList>

// Records every message shown while it is installed; uninstalls itself when it goes.
class RecordingSink : public quolmir::MessageSink {
public:
    RecordingSink() { quolmir::SetMessageSink(this); }
    // Resets the sink to null, not to any sink installed before.
    ~RecordingSink() override { quolmir::SetMessageSink(nullptr); }
    void ShowMessage(const QString& text) override {
        QMutexLocker lock(&mutex_);
        messages_.append(text);
    }
    QStringList messages() const {
        QMutexLocker lock(&mutex_);
        // Returns a copy, so callers can read it after the lock is released.
        return messages_;
    }
    void clear() {
        QMutexLocker lock(&mutex_);
        messages_.clear();
    }

private:
    mutable QMutex mutex_;
    QStringList messages_;
};
