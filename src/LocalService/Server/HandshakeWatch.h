#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace LocalService::Server {

/// The client's side of a TLS handshake as it arrives, below TLS, for the length that each of its handshake messages
/// declares: OpenSSL takes a ClientHello of some 128 KiB, and makes room for all that a message's header declares as
/// soon as the header has come, so a stranger's few bytes would make each connection hold that much.
class HandshakeWatch {
public:
    /// An honest ClientHello is a few KiB, some 2 KiB more with a post-quantum key share; the client's other messages
    /// in the clear are smaller.
    static constexpr uint32_t kLargestMessage = 16 << 10;

    /// Takes what came next; false once a message has declared more than `kLargestMessage`, and from then on. Records
    /// of other types say nothing of a message.
    bool take(std::span<const unsigned char> bytes);
    /// From the server's ServerHello on, as what the client sends in the clear after it is small, which OpenSSL
    /// bounds, and the rest is encrypted. (Not from its HelloRetryRequest, after which a second hello comes.)
    void end() { m_isDone = true; }
    bool isDone() const { return m_isDone; }

private:
    /// In a record's header where none of its content is left, and in a message's likewise.
    std::array<unsigned char, 5> m_record{};
    size_t m_recordHeaderRead = 0;
    uint32_t m_recordLeft = 0;
    std::array<unsigned char, 4> m_message{};
    size_t m_messageHeaderRead = 0;
    uint32_t m_messageLeft = 0;
    bool m_isDone = false;
    bool m_isRefused = false;
};

} // namespace LocalService::Server
