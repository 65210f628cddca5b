#pragma once

// The library's static face. Requests are in QFNetwork.h, uploads in QFOSSManager.h.

#include "QFCommonTools/Converters.h"
#include "QFCommonTools/DeviceFacts.h"
#include "QFCommonTools/Files.h"
#include "QFCommonTools/Log.h"
#include "QFCommonTools/QFAESCrypto.h"
#include "QFCommonTools/UsageEvents.h"

#include <memory>

namespace Http {
class Interceptor;
}

/// Adapts every request to the web services, and decides whether a failed one is sent again.
using QFNetworkManager = Http::Interceptor;

/// The keys of the install report. With the local service they are the settings "app/key" and "app/aes_key".
class QFCommonConfigManager {
public:
    virtual ~QFCommonConfigManager() = default;
    virtual QString appKey() const = 0;
    virtual QString aesKey() const = 0;
};

namespace QFCommonTools {

/// Starts the local log, the usage events and the HTTP client. Called on the main thread before anything else.
/// With the local service the product id is the setting "app/product_id".
void setup(int productID, bool isTest, std::shared_ptr<QFNetworkManager> networkManager,
           std::shared_ptr<const QFCommonConfigManager> configManager);

int productID();
/// Whether the test hosts are used.
bool isTest();
/// May be null.
const QFCommonConfigManager* configManager();

} // namespace QFCommonTools
