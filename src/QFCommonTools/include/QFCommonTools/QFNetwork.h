#pragma once

#include "Platform/Core/Json.h"
#include "QFCommonTools/QFApiManager.h"
#include "QFCommonTools/QFError.h"

/// The reply envelope of the web services.
template <typename T>
struct QFResponseModel {
    std::optional<T> data;
    std::optional<QString> message;
    std::optional<int> status;
    MC_JSON_FIELDS(data, message, status)
};

/// The client of the web services. Any thread may start a request; it completes once, later, on the main thread.
class QFNetwork {
public:
    template <typename T>
    using Completion = std::function<void(const QFResult<T>&)>;

    static constexpr int kSuccessStatus = 200;

    static QFNetwork& shared();

    bool isReachable() const;
    /// Until then every request fails unsent.
    void setup(std::shared_ptr<Http::Interceptor> networkManager);

    /// Yields the envelope's `data` as a model: `request<QFUser>(api, …)`.
    template <typename T>
    void request(const QFApiProtocol& api, std::type_identity_t<Completion<T>> responseDecodable)
    {
        fetch(api, [done = std::move(responseDecodable)](const QFResult<QByteArray>& body) {
            notify(done, body ? decodeModel<T>(*body) : body.error());
        });
    }

    /// Yields the whole envelope, which needs no `data`.
    void request(const QFApiProtocol& api, Completion<QJsonObject> responseDictionary);
    /// Yields the reply's object whatever its "status", for a caller that reads that itself. A failed transfer, or a
    /// body that is no object, is an error as in the other forms.
    void requestObject(const QFApiProtocol& api, Completion<QJsonObject> completion);

private:
    template <typename T>
    static QFResult<T> decodeModel(const QByteArray& body)
    {
        auto envelope = Json::fromText<QFResponseModel<T>>(body).value_or(QFResponseModel<T>());
        if (envelope.status == kSuccessStatus && envelope.data)
            return std::move(*envelope.data);
        return modelError(envelope.message, envelope.status);
    }

    static QFError modelError(const std::optional<QString>& message, std::optional<int> status);
    void fetch(const QFApiProtocol& api, Completion<QByteArray> completion);

    std::optional<Http::Client> m_sessionManager;
    std::shared_ptr<Http::Interceptor> m_networkManager;
};
