#pragma once

#include "Platform/Core/Http.h"

/// Signed uploads to the object-storage service, with temporary credentials. Main thread only.
namespace ObjectStorage {

struct Credentials {
    QString accessKeyId;
    QString secretKey;
    QString securityToken;
};

struct PutRequest {
    QString bucket;
    QString objectKey;
    std::variant<QByteArray, Http::File> content;
    /// Whom the storage service calls once it has the object, and with what.
    QJsonObject callbackParameters;
    Http::Progress progress;
};

/// The `code` of a failed put. A refusal by the service has its HTTP status instead.
enum ErrorCode { NetworkError = 0, InvalidArgument = 1, Cancelled = 2 };

struct Client {
    /// Such as "https://storage.example.com".
    QString endpoint;
    Credentials credentials;

    /// Completes with the body that the callback answered.
    Http::Task put(const PutRequest& put, std::function<void(const Result<QByteArray>&)> completion) const;
    /// The signed request that `put` sends. Its URL is empty when the endpoint, bucket or key cannot form one.
    Http::Request request(const PutRequest& put) const;
};

} // namespace ObjectStorage
