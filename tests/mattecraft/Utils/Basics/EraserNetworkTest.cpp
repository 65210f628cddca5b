/*
 * Drives the shared network helper and its static reply checks and watches what they pass on.
 * Monitoring is tested by pushing states into the shared Reachability and comparing three outputs:
 * the stored status, the posted notifications and the printed lines. The other tests hand
 * ready-made replies to the static functions and record what reaches the callback, so they need no
 * service.
 */
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/Reachability.h"
#include "mattecraft/Utils/Network/QFEraserNetwork.h"
#include "support/Fixture.h"

using EraserNetworkTest = Fixture;
using testing::ElementsAre;

TEST_F(EraserNetworkTest, OnlyComingOnlineIsAnnounced)
{
    QStringList kinds;
    const QObject observer;
    NotificationCenter::shared().observe("notifiaction.network.didChange", &observer,
                                         [&](const QVariant& object) { kinds << object.toMap()["key"].toString(); });
    EXPECT_EQ(QFEraserNetwork::shared().netSatus, -1);

    testing::internal::CaptureStdout();
    QFEraserNetwork::shared().startMonitoring();
    pump();
    Reachability::shared().simulate(Reachability::Status::notReachable);
    EXPECT_EQ(QFEraserNetwork::shared().netSatus, 0);
    Reachability::shared().simulate(Reachability::Status::cellular);
    // Three states are printed but two announced: losing the network sets netSatus to 0 and prints
    // its line, yet adds nothing to kinds.
    EXPECT_THAT(kinds, ElementsAre("wifi", "wwan"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "wifi网络\n没有网络\n蜂窝网络\n");
}

TEST_F(EraserNetworkTest, EveryUploadResultCompletes)
{
    QStringList outcomes;
    // An upload that succeeds without a resourceId must reach the callback as an error, so that a
    // caller given a model can count on the id.
    const QFOSSResult<QFOSSModel> results[] = {QFOSSModel{.fileName = "a.jpg", .resourceId = "r1"},
                                               QFOSSModel{.fileName = "a.jpg"}, QFOSSError{"refused"}};
    for (const auto& result : results) {
        QFEraserNetwork::handleUploadResult(
            result, [&](const auto& upload) { outcomes << (upload ? upload->resourceId : upload.error().message); });
    }
    EXPECT_THAT(outcomes, ElementsAre("r1", "resourceId不存在", "refused"));
}

TEST_F(EraserNetworkTest, TheReplyChecksAcceptTheClientsSuccess)
{
    const QJsonObject data{{"items", 2}};
    const QJsonObject bare{{"status", 200}};
    testing::MockFunction<void(bool, const std::optional<QJsonObject>&)> completion;
    // The mock matches calls by argument, not by order. These lines therefore settle how many of
    // the four replies succeed and with which object, but not which of the two checks turned bare
    // down.
    EXPECT_CALL(completion, Call(true, std::optional(data)));
    EXPECT_CALL(completion, Call(true, std::optional(bare)));
    EXPECT_CALL(completion, Call(false, std::optional<QJsonObject>())).Times(2);

    QFEraserNetwork::checkDataResponse(QJsonObject{{"status", 200}, {"data", data}}, completion.AsStdFunction());
    QFEraserNetwork::checkDataResponse(bare, completion.AsStdFunction());
    QFEraserNetwork::checkStatusResponse(bare, completion.AsStdFunction());
    QFEraserNetwork::checkStatusResponse(QFError{"offline"}, completion.AsStdFunction());
}
