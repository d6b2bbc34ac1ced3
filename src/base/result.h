#pragma once
// Errors as values, for every library of the program.
//
// A function that can fail returns Result<T, Code>, or Status<Code> when success carries no
// value: either the value, or a code and a message. Code is the library's own enum class whose
// value 0 means "no error" (name it None). Callers decide by the code, never by the message;
// the message says in plain English what is wrong ("lines[1].stops[2]: unknown station
// \"Opera\""), for pavex-cli's stderr, the damage detail of a box and the tests. A failure that
// the user is to be told about also carries its ErrorBox: which texts the box shows. Libraries
// never show it; only the edges (pavex-cli, the windows and their dialogs) do, through
// ReportFailure (i18n/error_box.h), so that both edges show the same box.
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
//   Status<LoadError> OpenIt(path)
//   {
//       ...
//       return Fail(LoadError::Unreadable, QStringLiteral("cannot be opened: ") + path,
//                   ErrorBox::Format(QStringLiteral("Could not open the file [%s]"), path));
//   }
//
//   const auto result = ReadIt(path);
//   if (!result) {
//       switch (result.code()) { case LoadError::Damaged: ... }
//   }
//   Use(*result);
#include "base/text_id.h"

#include <QString>

#include <optional>
#include <type_traits>
#include <utility>

namespace pavex {

// What the error box of a failure shows below the "Error" line that every box begins with: the
// title text (none when kNoText), then the format with its first "%s" replaced by the argument. The
// format is a text id, or for the few English-only messages the text itself; so is the argument.
struct ErrorBox {
    TextId titleId = kNoText;
    TextId formatId = kNoText;
    QString format;  // when formatId is kNoText
    TextId argumentId = kNoText;
    QString argument;  // when argumentId is kNoText

    static ErrorBox Text(TextId formatId, QString argument = QString())
    {
        return {kNoText, formatId, QString(), kNoText, std::move(argument)};
    }
    static ErrorBox Format(QString format, QString argument = QString())
    {
        return {kNoText, kNoText, std::move(format), kNoText, std::move(argument)};
    }
    friend bool operator==(const ErrorBox&, const ErrorBox&) = default;
};

// A failure on its way into a Result: Fail(code, message), or Fail(code, message, box) for one
// the user is told about.
template <typename Code>
struct Failure {
    Code code;
    QString message;
    std::optional<ErrorBox> box;
};

template <typename Code>
requires std::is_enum_v<Code> Failure<Code> Fail(Code code, QString message = QString())
{
    return {code, std::move(message), std::nullopt};
}
template <typename Code>
requires std::is_enum_v<Code> Failure<Code> Fail(Code code, QString message, ErrorBox box)
{
    return {code, std::move(message), std::move(box)};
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
        : code_(failure.code), message_(std::move(failure.message)), box_(std::move(failure.box))
    {
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    // Code{} on success.
    Code code() const { return code_; }
    // Empty on success.
    const QString& message() const { return message_; }
    // The box the user is to be shown; null on success and for a failure that goes untold.
    const ErrorBox* box() const { return box_ ? &*box_ : nullptr; }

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
    Failure<Code> failure() const { return {code_, message_, box_}; }

private:
    std::optional<T> value_;
    Code code_{};
    QString message_;
    std::optional<ErrorBox> box_;
};

template <typename Code>
using Status = Result<Done, Code>;

// A failure of one library that passes on the box of the failure below it (none when `below` has
// none): FailWithBoxOf(ImportError::NotBuilt, why, loaded).
template <typename Code, typename T, typename BelowCode>
requires std::is_enum_v<Code> Failure<Code> FailWithBoxOf(Code code, QString message,
                                                          const Result<T, BelowCode>& below)
{
    Failure<Code> failure = Fail(code, std::move(message));
    if (const ErrorBox* box = below.box()) {
        failure.box = *box;
    }
    return failure;
}

}  // namespace pavex
