#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace quolmir {

// A value or the reason there is none. The imaging calls return it instead of throwing, so that every
// picture's failure becomes a message for that picture alone.
template <class T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    static Result Failure(QString error) { return Result(std::move(error), 0); }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    const QString& error() const { return error_; }

private:
    Result(QString error, int) : error_(std::move(error)) {}
    std::optional<T> value_;
    QString error_;
};

} // namespace quolmir
