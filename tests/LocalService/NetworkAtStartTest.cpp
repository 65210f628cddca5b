/*
 * Records the log lines that speak of the person network, then checks that one had been logged by
 * the time the test body runs and that a cut-out adds no second. The recorder goes in before the
 * fixture is built and writes to a list that the test reads later, so the list's length at two
 * moments is what is measured.
 */
#include "LocalService/Resources.h"
#include "Platform/Core/ImageCodec.h"
#include "support/Pictures.h"
#include "support/Service/ServiceFixture.h"

using testing::HasSubstr;
using testing::SizeIs;

namespace {

// At namespace scope because a Qt message handler is a plain function pointer: the lambda given to
// it can capture nothing.
QStringList sayings;

} // namespace

/// The service of a user who has not fetched the person network: its data home holds none.
class NetworkAtStartTest : public ServiceFixture {
public:
    // GoogleTest runs this before it constructs the first fixture. In `SetUp` of this class the
    // handler could come too late for a line logged as the service starts.
    static void SetUpTestSuite()
    {
        qunsetenv("MATTECRAFT_PERSON_NETWORK");
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
            if (message.contains("person network"))
                sayings << message;
        });
    }

    static void TearDownTestSuite() { qInstallMessageHandler(nullptr); }
};

TEST_F(NetworkAtStartTest, AMissingNetworkIsSaidAsTheServiceStartsAndNotAgainAtACutOut)
{
    // An assertion that ends the test, since the next statement reads `sayings[0]`.
    ASSERT_THAT(sayings, SizeIs(1)) << "Said before any request";
    EXPECT_THAT(sayings[0].toStdString(),
                AllOf(HasSubstr(homePath(".local/share/mattecraft/Models/selfie_segmentation.tflite").toStdString()),
                      HasSubstr("no such file"), HasSubstr("scripts/install-packages.sh")));

    const LocalService::Caller caller{.id = 7};
    const QString photo =
        addResource(service(), caller.owner(), "a.png", ImageCodec::encodePng(subjectPhoto({80, 60}))).id;
    Http::Request cutOut{.method = Http::Method::Post, .url = QUrl(service().url("/app/glimmer/tasks/segmentation"))};
    cutOut.setJsonBody({{"source_resource_id", photo}, {"type", 1}});
    cutOut.setHeader("Authorization", "Bearer " + issueToken(caller).toUtf8());
    const QJsonObject started = send(cutOut).json();
    // The poll below reads the task's final state once, with no retry, so it has to come after
    // this.
    settle();
    Http::Request poll{.url = QUrl(service().url("/app/glimmer/tasks/segmentation/" +
                                                 QString::number(started["data"]["task_id"].toInteger())))};
    poll.setHeader("Authorization", "Bearer " + issueToken(caller).toUtf8());

    EXPECT_EQ(send(poll).json()["data"].toObject()["state"].toInt(), 1) << "Cut out by colour";
    // Still the one line from the start: the cut-out finished without logging another.
    EXPECT_THAT(sayings, SizeIs(1));
}
