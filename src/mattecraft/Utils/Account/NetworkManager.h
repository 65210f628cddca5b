#pragma once

#include "Platform/Core/Http.h"

/// Gives every request to the web services its bearer token. On a 401 it signs the user out, takes a new guest token
/// and has the request sent again. A request that fails during that renewal is not held back for it.
class NetworkManager : public Http::Interceptor, public std::enable_shared_from_this<NetworkManager> {
public:
    explicit NetworkManager(int retryLimit) : m_retryLimit(retryLimit) {}

    void adapt(Http::Request& request) override;
    void retry(const Http::Response& response, int retryCount, RetryAnswer answer) override;

private:
    const int m_retryLimit;
    bool m_isRetrying = false;
};
