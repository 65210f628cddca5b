#include "LocalService/Server/HandshakeWatch.h"

#include <algorithm>

namespace LocalService::Server {

namespace {

// TLS's content type of handshake records.
constexpr unsigned char kHandshake = 22;

/// Moves bytes from the front of `bytes` into `header` until it holds all of it; whether it does.
template <size_t Size>
bool fill(std::array<unsigned char, Size>& header, size_t& read, std::span<const unsigned char>& bytes)
{
    const size_t taken = std::min(Size - read, bytes.size());
    std::copy_n(bytes.begin(), taken, header.begin() + ptrdiff_t(read));
    read += taken;
    bytes = bytes.subspan(taken);
    return read == Size;
}

} // namespace

bool HandshakeWatch::take(std::span<const unsigned char> bytes)
{
    while (!bytes.empty() && !m_isDone && !m_isRefused) {
        if (m_recordLeft == 0) {
            if (!fill(m_record, m_recordHeaderRead, bytes))
                return true;
            m_recordHeaderRead = 0;
            m_recordLeft = uint32_t(m_record[3]) << 8 | m_record[4];
            continue;
        }
        std::span<const unsigned char> content = bytes.first(std::min<size_t>(m_recordLeft, bytes.size()));
        bytes = bytes.subspan(content.size());
        m_recordLeft -= uint32_t(content.size());
        if (m_record[0] != kHandshake)
            continue;
        while (!content.empty()) {
            if (m_messageLeft == 0) {
                if (!fill(m_message, m_messageHeaderRead, content))
                    break;
                m_messageHeaderRead = 0;
                m_messageLeft = uint32_t(m_message[1]) << 16 | uint32_t(m_message[2]) << 8 | m_message[3];
                m_isRefused = m_messageLeft > kLargestMessage;
                if (m_isRefused)
                    return false;
                continue;
            }
            const size_t taken = std::min<size_t>(m_messageLeft, content.size());
            content = content.subspan(taken);
            m_messageLeft -= uint32_t(taken);
        }
    }
    return !m_isRefused;
}

} // namespace LocalService::Server
