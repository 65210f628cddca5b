/*
 * Turns callback requests into futures: each wrapper hands `futureOf` a lambda that starts one
 * request, and that request's completion fulfils the promise behind the future. A failed request
 * also arrives as a result, one that holds the error, so a continuation has to check it.
 */
#pragma once

#include "QFCommonTools/QFNetwork.h"
#include "QFCommonTools/QFOSSManager.h"

#include <QFuture>

/// The library's requests as futures, for chaining with `then`. They finish on the main thread, which must not wait.
namespace QFCommonTools::Futures {

/// Calls `start` with a completion that fulfils the future.
template <typename T, typename Start>
QFuture<T> futureOf(Start start)
{
    // Shared because a QPromise can only be moved, while a completion kept in a std::function must
    // be copyable. If the completion is destroyed uncalled, the future ends as cancelled.
    const auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    // Comes after the promise's own start, since `uploadSingleFile` can complete inside this call.
    // The wrappers' lambdas capture by reference, so they must run here and not be kept.
    start([promise](const T& result) {
        promise->addResult(result);
        promise->finish();
    });
    return promise->future();
}

template <typename T>
QFuture<QFResult<T>> request(const QFApiProtocol& api)
{
    return futureOf<QFResult<T>>([&](auto done) { QFNetwork::shared().request<T>(api, done); });
}

// Chosen when no model type is named, as in `request(api)`.
inline QFuture<QFResult<QJsonObject>> request(const QFApiProtocol& api)
{
    return futureOf<QFResult<QJsonObject>>([&](auto done) { QFNetwork::shared().request(api, done); });
}

inline QFuture<QFOSSResult<QFOSSAuthModel>>
ossAuthorization(const QFBaseDomainType& domain, const std::optional<QString>& apiName, const QStringList& filenames)
{
    return futureOf<QFOSSResult<QFOSSAuthModel>>(
        [&](auto done) { QFOSSManager::ossAuthorization(domain, apiName, filenames, done); });
}

inline QFuture<QFOSSResult<QFOSSModel>> uploadSingleFile(const QFOSSAuthModel& grant, const QFOSSFileConvertible& file,
                                                         const QString& fileName,
                                                         const QFOSSManager::Options& options = {},
                                                         const QFOSSManager::Progress& progressHandle = {})
{
    return futureOf<QFOSSResult<QFOSSModel>>(
        [&](auto done) { QFOSSManager::uploadSingleFile(grant, file, fileName, options, progressHandle, done); });
}

} // namespace QFCommonTools::Futures
