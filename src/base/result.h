#pragma once
// Errors as values, for every library of the program.
//
// A function that can fail returns Result<T, Code>, or Status<Code> when success carries no
// value: either the value, or a code and a message. Code is the library's own enum class whose
// value 0 means "no error" (name it None). Callers decide by the code, never by the message;
// the message says in plain English what is wrong ("lines[1].stops[2]: unknown station
// \"Opera\""), for pavex-cli's stderr, the damage detail of a box and the tests. Only the edges
// (pavex-cli and the windows) turn a code into the program's texts and error boxes.
//
//   enum class LoadError { None, Unreadable, NotANetworkFile, Outdated, Damaged };
//
//   Result<Network, LoadError> ReadIt(const QString& path)
//   {
//       if (!QFileInfo::exists(path))
//           return Fail(LoadError::Unreadable, QStringLiteral("no such file"));
//       return network;
//   }
//
//   Status<LoadError> CheckIt(...) { ...; return Ok(); }
//
//   const auto result = ReadIt(path);
//   if (!result) {
//       switch (result.code()) { case LoadError::Damaged: ... }
//   }
//   Use(*result);
#include <QString>

#include <optional>
#include <type_traits>
#include <utility>

namespace pavex {

// A failure on its way into a Result: Fail(code, message).
template <typename Code>
struct Failure {
    Code code;
    QString message;
};

template <typename Code>
requires std::is_enum_v<Code> Failure<Code> Fail(Code code, QString message = QString())
{
    return {code, std::move(message)};
}

// The value of a success that has nothing to return.
struct Done {
    friend bool operator==(Done, Done) = default;
};
inline Done Ok()
{
    return {};
}

template <typename T, typename Code>
class [[nodiscard]] Result {
    static_assert(std::is_enum_v<Code>, "a Result's code is an enum whose 0 means no error");

public:
    using Value = T;
    using ErrorCode = Code;

    Result(T value) : value_(std::move(value)) {}
    template <typename C>
    requires std::is_same_v<C, Code> Result(Failure<C> failure)
        : code_(failure.code), message_(std::move(failure.message))
    {
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    // Code{} on success.
    Code code() const { return code_; }
    // Empty on success.
    const QString& message() const { return message_; }

    // Only on success.
    T& value() & { return *value_; }
    const T& value() const& { return *value_; }
    T&& value() && { return std::move(*value_); }
    T& operator*() & { return *value_; }
    const T& operator*() const& { return *value_; }
    T&& operator*() && { return std::move(*value_); }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }

    // The same failure as a Result of another value type, to hand it up unchanged.
    Failure<Code> failure() const { return {code_, message_}; }

private:
    std::optional<T> value_;
    Code code_{};
    QString message_;
};

template <typename Code>
using Status = Result<Done, Code>;

}  // namespace pavex
