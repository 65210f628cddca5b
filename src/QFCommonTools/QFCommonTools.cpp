/*
 * Holds the product ID, test flag and config manager for the whole process, and starts the log,
 * the usage events and the network in one call. Until that call the getters give 0, false and
 * null.
 */
#include "QFCommonTools/QFCommonTools.h"

#include "QFBehaviorLog.h"
#include "QFCommonTools/QFNetwork.h"
#include "QFLocalLog.h"

namespace QFCommonTools {

namespace {

struct State {
    int productID = 0;
    bool isTest = false;
    std::shared_ptr<const QFCommonConfigManager> configManager;
} state;

} // namespace

void setup(int productID, bool isTest, std::shared_ptr<QFNetworkManager> networkManager,
           std::shared_ptr<const QFCommonConfigManager> configManager)
{
    state = {productID, isTest, std::move(configManager)};
    QFLocalLog::initLog();
    QFBehaviorLog::setup(QString::number(productID), {{"_country_", regionCode()}});
    QFNetwork::shared().setup(std::move(networkManager));
}

int productID()
{
    return state.productID;
}

bool isTest()
{
    return state.isTest;
}

const QFCommonConfigManager* configManager()
{
    // The pointer is borrowed; a later setup call may destroy what it points to.
    return state.configManager.get();
}

} // namespace QFCommonTools
