#pragma once

#include "LocalService/Messages.h"
#include "LocalService/Server/Asio.h"

#include <QByteArrayView>

#include <functional>
#include <memory>

#include <unistd.h>

// The bodies of requests and replies as the parser and the serializer take them.
namespace LocalService::Server {

/// A TLS record's worth: the room that a connection's buffer keeps for a body that arrives, and what a file is read
/// in at a time as it is sent.
constexpr size_t kPieceSize = 16 << 10;

/// A body that the parser hands on as it parses it, to the function that its value holds: so its bytes are copied
/// once, from the connection's buffer to where they are kept, and a connection keeps no piece of its own.
struct HandedOnBody {
    /// Takes a piece; false when it takes no more.
    using value_type = std::function<bool(QByteArrayView)>;

    class reader {
    public:
        template <bool isRequest, typename Fields>
        reader(http::header<isRequest, Fields>&, value_type& take) : m_take(take)
        {
        }
        void init(const boost::optional<uint64_t>&, boost::system::error_code& error) { error = {}; }
        template <typename Buffers>
        size_t put(const Buffers& buffers, boost::system::error_code& error)
        {
            error = {};
            size_t taken = 0;
            for (const asio::const_buffer piece : beast::buffers_range_ref(buffers)) {
                if (!m_take ||
                    !m_take(QByteArrayView(static_cast<const char*>(piece.data()), qsizetype(piece.size())))) {
                    error = make_error_code(boost::system::errc::operation_canceled);
                    break;
                }
                taken += piece.size();
            }
            return taken;
        }
        void finish(boost::system::error_code& error) { error = {}; }

    private:
        value_type& m_take;
    };
};

/// A file's bytes as a reply's body, read where they lie, so that its descriptor's offset is no one's, and a TLS
/// record's worth at a time, as smaller pieces would cost a record and a write each.
struct OpenFileBody {
    using value_type = std::shared_ptr<const OpenFile>;

    static uint64_t size(const value_type& file) { return uint64_t(file->size()); }

    class writer {
    public:
        using const_buffers_type = asio::const_buffer;

        template <bool isRequest, typename Fields>
        writer(const http::header<isRequest, Fields>&, const value_type& file) : m_file(*file)
        {
        }

        void init(boost::system::error_code& error) { error = {}; }

        boost::optional<std::pair<const_buffers_type, bool>> get(boost::system::error_code& error)
        {
            const qint64 left = m_file.size() - m_sent;
            error = {};
            if (left <= 0)
                return boost::none;
            const ssize_t size =
                ::pread(m_file.descriptor(), m_piece.get(), size_t(std::min<qint64>(left, kPieceSize)), m_sent);
            // A file cut short since it was opened can no longer fill the length that the head gave.
            if (size <= 0) {
                error = size == 0 ? make_error_code(http::error::short_read)
                                  : boost::system::error_code(errno, boost::system::system_category());
                return boost::none;
            }
            m_sent += size;
            return std::pair(asio::const_buffer(m_piece.get(), size_t(size)), m_sent < m_file.size());
        }

    private:
        const OpenFile& m_file;
        qint64 m_sent = 0;
        std::unique_ptr<char[]> m_piece = std::make_unique_for_overwrite<char[]>(kPieceSize);
    };
};

} // namespace LocalService::Server
