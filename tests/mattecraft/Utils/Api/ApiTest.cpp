/*
 * Checks the requests that the API builders describe, without sending them. Each one is flattened
 * by lineOf into a line of method, path and parameters, so a single comparison covers all three.
 */
#include "mattecraft/Utils/Api/MatteCraftApi.h"
#include "mattecraft/Utils/Api/UserCenterApi.h"

#include "QFCommonTools/QFCommonTools.h"
#include "support/Fixture.h"

namespace {

// QJsonObject keeps its keys sorted, so the line does not depend on the order in which parameters
// were added. Single quotes spare the expected texts their escapes.
QString lineOf(const QFApiProtocol& api)
{
    const QFRequestModel& request = api.requestModel;
    return Http::methodName(request.method) + ' ' + request.apiName + ' ' +
           QJsonDocument(request.parameters).toJson(QJsonDocument::Compact).replace('"', '\'');
}

} // namespace

TEST(ApiTest, NumbersAndTextsGoOutInTheFormsThatTheServiceExpects)
{
    using namespace MatteCraftApi;
    Settings::set("device/language", "en-US");

    EXPECT_EQ(lineOf(CategorieTemplate(1, 20, 15)),
              "GET template/categories/15/templates {'app_version':'" + QFCommonTools::appVersion() +
                  "','category_id':15,'image_type':2,'language':'en','page':1,'per_page':20,'product_id':0}");
    EXPECT_EQ(lineOf(MineResources(3, {})), "GET my/resources {'api_token':'','page':'3','per_page':'10'}");
    EXPECT_EQ(lineOf(RemoveResources({"a", "b"}, "t")), "DELETE resources {'api_token':'t','ids':['a','b']}");
    EXPECT_EQ(lineOf(CutoutTask("r", 0)),
              "POST tasks/segmentation {'lang':'en','product_id':0,'source_resource_id':'r','type':0}");
    // An empty type leaves the parameter out, whereas 0 above is a real value and is sent.
    EXPECT_FALSE(CutoutTask("r", {}).requestModel.parameters.contains("type"));
    EXPECT_EQ(lineOf(UserCenterApi::deleteUser("7", "secret")), "DELETE v1/api/users/7 {'password':'secret'}");
    EXPECT_THAT(UserCenterApi::getUserInfo("7").commonParameters.keys(),
                testing::ElementsAre("device_hash", "language", "product_id"));
}

TEST(ApiTest, AnIdFromAReplyStaysOneSegmentOfThePath)
{
    // The slash, question mark and hash are escaped, so the id cannot add a segment, a query or a
    // fragment. An id of two dots cannot be escaped that way and is left out.
    EXPECT_EQ(lineOf(MatteCraftApi::GetlosslessResult("../a?b#c")), "GET tasks/scale/..%2Fa%3Fb%23c {}");
    EXPECT_EQ(lineOf(UserCenterApi::getUserInfo("..")), "GET v1/api/users/ {}");
}
