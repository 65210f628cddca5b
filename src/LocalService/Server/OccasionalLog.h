#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

namespace LocalService::Server {

/// Logs a failure that may recur in a flood: the first, and then one line a minute at most, which says how many went
/// unsaid. From any thread.
class OccasionalLog {
public:
    explicit OccasionalLog(const char* what) : m_what(what) {}

    void log(const std::string& reason);

private:
    const char* m_what;
    std::mutex m_mutex;
    std::optional<std::chrono::steady_clock::time_point> m_last;
    int m_unsaid = 0;
};

} // namespace LocalService::Server
