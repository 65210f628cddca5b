#include "LocalService/Server/OccasionalLog.h"

#include <QtGlobal>

namespace LocalService::Server {

namespace {

/// Between two lines of a failure that recurs, such as a failed accept while the descriptors are out.
constexpr auto kLogInterval = std::chrono::minutes(1);

} // namespace

void OccasionalLog::log(const std::string& reason)
{
    const std::lock_guard lock(m_mutex);
    const auto now = std::chrono::steady_clock::now();
    if (m_last && now - *m_last < kLogInterval) {
        ++m_unsaid;
        return;
    }
    if (m_unsaid > 0)
        qWarning("%s: %s (and %d more since the last such line)", m_what, reason.c_str(), m_unsaid);
    else
        qWarning("%s: %s", m_what, reason.c_str());
    m_last = now;
    m_unsaid = 0;
}

} // namespace LocalService::Server
