#pragma once

#include "Platform/Core/Result.h"

#include <optional>

enum class QFErrorType {
    /// The service answered, but with a failure or with something unreadable.
    serverError,
    /// The transport failed (code 404), or the HTTP status was not 200 (that status).
    netError
};

struct QFError {
    QString message;
    int code = 0;
    std::optional<QFErrorType> errorType;

    /// For a log.
    QString description() const;
    /// What to tell a user of a transport that failed, in the network's own words. None where the service answered,
    /// since its status then says more.
    std::optional<QString> connectionFailure() const;
    bool operator==(const QFError&) const = default;
};

template <typename T>
using QFResult = Result<T, QFError>;
