#pragma once

#include "Platform/Core/Http.h"

enum class QFCommonDomainType { user, Ads, support, member };

/// The service that a request goes to.
class QFBaseDomainType {
public:
    /// One of the services that all our products share.
    static QFBaseDomainType common(QFCommonDomainType type) { return QFBaseDomainType(type); }
    /// This product's own service: tasks, templates and stored resources.
    static QFBaseDomainType glimmer() { return QFBaseDomainType(std::nullopt); }

    /// Ends in "/". It follows the test flag and the region as they are now.
    QString baseUrl() const;
    static QString getBaseUrl(const QFBaseDomainType& domain) { return domain.baseUrl(); }

    bool operator==(const QFBaseDomainType&) const = default;

private:
    explicit QFBaseDomainType(std::optional<QFCommonDomainType> common) : m_common(common) {}

    std::optional<QFCommonDomainType> m_common;
};

struct QFRequestModel {
    /// The path below the base URL, without a leading "/". Ids from outside go through `Http::pathSegment`.
    QString apiName;
    Http::Method method = Http::Method::Get;
    /// The query of a GET, the JSON body of all others.
    QJsonObject parameters;
};

/// One request to a web service. A service's endpoints are a namespace of functions that return these.
struct QFApiProtocol {
    QFBaseDomainType domainType;
    QFRequestModel requestModel;
    /// These win over the request's own.
    QJsonObject commonParameters;
    /// When present, the request carries these and bypasses the app's interceptor.
    std::optional<Http::Headers> headers;
};
