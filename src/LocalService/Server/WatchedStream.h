/*
 * Sits between the TLS layer and the TCP stream, and hands reads and writes through. Arriving
 * bytes land in the caller's buffers first, then go to the watch, and only then does the read
 * complete, so a refusal reaches TLS as a failed read. Writes pass unexamined.
 */
#pragma once

#include "LocalService/Server/Asio.h"
#include "LocalService/Server/HandshakeWatch.h"

namespace LocalService::Server {

/// A connection's TCP stream, whose reads its handshake's watch sees until it ends: a read in which a handshake message
/// declares more than is taken fails with `message_size`, before TLS has made room for it.
class WatchedStream {
public:
    using executor_type = beast::tcp_stream::executor_type;
    using next_layer_type = beast::tcp_stream;
    using lowest_layer_type = next_layer_type::socket_type;

    explicit WatchedStream(tcp::socket socket) : m_next(std::move(socket)) {}

    executor_type get_executor() noexcept { return m_next.get_executor(); }
    next_layer_type& next_layer() noexcept { return m_next; }
    const next_layer_type& next_layer() const noexcept { return m_next; }
    HandshakeWatch& watch() noexcept { return m_watch; }
    lowest_layer_type& lowest_layer() noexcept { return m_next.socket(); }
    const lowest_layer_type& lowest_layer() const noexcept { return m_next.socket(); }

    template <typename Buffers, typename Token>
    auto async_read_some(const Buffers& buffers, Token&& token)
    {
        // The operation keeps `this`, so the stream must stay in place until the read completes.
        return asio::async_compose<Token, void(boost::system::error_code, size_t)>(
            [this, buffers, isStarted = false](auto& self, boost::system::error_code error = {},
                                               size_t read = 0) mutable {
                // Entered twice: once to start the read, then with its result. Starting it moves
                // `self` away, so nothing may use `self` afterwards.
                if (!std::exchange(isStarted, true)) {
                    m_next.async_read_some(buffers, std::move(self));
                    return;
                }
                // A read's own error is kept, and its bytes are not shown to the watch.
                if (!error && !m_watch.isDone() && !isTaken(buffers, read))
                    error = asio::error::message_size;
                self.complete(error, read);
            },
            token, m_next);
    }

    template <typename Buffers, typename Token>
    auto async_write_some(const Buffers& buffers, Token&& token)
    {
        return m_next.async_write_some(buffers, std::forward<Token>(token));
    }

private:
    template <typename Buffers>
    bool isTaken(const Buffers& buffers, size_t read)
    {
        // Buffers fill in order, the last perhaps partly: 3000 bytes read into two of 2048 are
        // taken as 2048, then 952. Only `read` ends the loop, so it must not exceed the buffers'
        // total.
        for (auto buffer = asio::buffer_sequence_begin(buffers); read > 0; ++buffer) {
            const size_t size = std::min(read, asio::buffer_size(*buffer));
            read -= size;
            if (!m_watch.take({static_cast<const unsigned char*>(asio::buffer(*buffer).data()), size}))
                return false;
        }
        return true;
    }

    beast::tcp_stream m_next;
    HandshakeWatch m_watch;
};

using Stream = beast::ssl_stream<WatchedStream>;

} // namespace LocalService::Server
