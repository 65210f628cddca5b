#pragma once

// Boost 1.74's coroutines use std::exchange without including its header, and under clang it looks for them only in
// the experimental header, which GCC's library, as clang-tidy reads it, does not have.
#include <utility>
#if defined(__clang__) && defined(__cpp_impl_coroutine)
#define BOOST_ASIO_HAS_CO_AWAIT 1
#endif

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <chrono>

namespace LocalService::Server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

/// For a co_await that leaves its failure in `error` rather than throwing it.
inline auto noting(boost::system::error_code& error)
{
    return asio::redirect_error(asio::use_awaitable, error);
}

} // namespace LocalService::Server
