/*
 * Runs portrait segmentation against a copy of the installed network in a temporary data home,
 * once intact and once with a byte changed. installNetwork reads the file named by the
 * environment, writes the copy and points the environment at it; the tests then collect Qt's
 * messages while segmenting, expecting silence or a single refusal.
 */
#include "LocalService/Imaging/Imaging.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/ImageCodec.h"
#include "PortraitByColour.h"
#include "support/Pictures.h"

#include <QTemporaryDir>

using namespace Imaging;
using namespace testing;

namespace {

// A message handler is a plain function pointer, so the lambdas can capture nothing and need a
// list outside the tests. Nothing empties it between them.
QStringList warnings;

/// Puts the installed network, or a copy with one byte changed in the middle, into a data home of its own.
void installNetwork(const QTemporaryDir& dataHome, bool isChanged)
{
    // The test's own sandbox names the installed file.
    const QString path = qEnvironmentVariable("MATTECRAFT_PERSON_NETWORK");
    const Result<QByteArray> installed = readFile(path);
    ASSERT_TRUE(installed) << qPrintable(path) << " is missing: scripts/install-packages.sh fetches it";
    QByteArray copy = *installed;
    // Flipping the lowest bit keeps the size the same and makes sure that the byte differs.
    if (isChanged)
        copy[copy.size() / 2] = char(copy[copy.size() / 2] ^ 1);
    ASSERT_TRUE(writeFile(dataHome.filePath("mattecraft/Models/selfie_segmentation.tflite"), copy));
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    qunsetenv("MATTECRAFT_PERSON_NETWORK");
}

} // namespace

TEST(InstalledNetworkTest, IsFoundInTheDataHomeAndUsedWhereItIsTheOneFetched)
{
    const QTemporaryDir dataHome;
    installNetwork(dataHome, false);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) { warnings << message; });

    EXPECT_EQ(segment(ImageCodec::decodeFile(SAMPLES_FOLDER "/portrait.jpg"), Subject::automatic).subject,
              Subject::person);
    qInstallMessageHandler(nullptr);
    EXPECT_THAT(warnings, IsEmpty());
}

TEST(InstalledNetworkTest, WhenChangedIsRefusedOnceAndPeopleAreCutOutByColour)
{
    const QTemporaryDir dataHome;
    installNetwork(dataHome, true);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) { warnings << message; });

    expectPortraitCutOutByColour();
    qInstallMessageHandler(nullptr);
    ASSERT_THAT(warnings, SizeIs(1));
    EXPECT_THAT(warnings[0].toStdString(), AllOf(HasSubstr(dataHome.path().toStdString()), HasSubstr("SHA-256")));
}
