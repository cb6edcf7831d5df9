// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a file operation of the platform gives back when it did not do what it was asked:
// the step that failed, the full name it failed on, and the system's reason. The layers
// above judge a failure by this value alone, never by errno.

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace platform {

enum class FailedStep {
    Open,   // a file or folder could not be opened (or a link on the way was not followed)
    List,   // a folder's listing failed or broke off
    Status, // an entry's status could not be read
    Read,
    Write,
    Place,  // a finished file could not be put under its name
    Remove,
    Lock,
    Start   // a program could not be started
};

// The usual causes, each with a short numbered text of its own for the teacher; anything
// else is told in the system's own words.
enum class FailureCause {
    AccessDenied,
    DiskFull,
    QuotaExceeded,
    ServerGone,
    Busy,
    LinkNotFollowed,
    Cancelled,
    Other
};

struct Failure {
    FailedStep step = FailedStep::Open;
    QString path;
    int error = 0; // the system's error number

    FailureCause cause() const;
    bool cancelled() const { return cause() == FailureCause::Cancelled; }
    // Too little room for the data (a full disk or a quota): worth trying again once
    // other copies have made room or gone.
    bool shortOfRoom() const;
    // What was to be a folder is something else (a file, a link to a file).
    bool notAFolder() const;
    // The system's text for the error number, in the system's language.
    QString systemText() const;
};

// Nothing, or what failed. For operations that give back nothing else.
using MaybeFailure = std::optional<Failure>;

// The value of an operation that succeeded, or what failed.
template <typename T>
class Outcome {
public:
    Outcome(T value) : m_value(std::move(value)) {}
    Outcome(Failure failure) : m_value(std::move(failure)) {}

    bool ok() const { return m_value.index() == 0; }
    explicit operator bool() const { return ok(); }
    T &value() & { return std::get<0>(m_value); }
    T &&value() && { return std::get<0>(std::move(m_value)); }
    const T &value() const & { return std::get<0>(m_value); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }
    T &operator*() & { return value(); }
    const Failure &failure() const { return std::get<1>(m_value); }

private:
    std::variant<T, Failure> m_value;
};

} // namespace platform
