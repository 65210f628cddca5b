/*
 * Checks the identifier and duration text that a media model takes from its asset.
 */
#include "mattecraft/Utils/Media/QFMediaModel.h"

#include "support/Fixture.h"

TEST(MediaModelTest, TheAssetsIdentifierWinsAndItsDurationIsWorkedOutOnce)
{
    QFMediaModel model;
    model.setLocalIdentifier("stored");
    EXPECT_EQ(model.localIdentifier(), "stored");
    EXPECT_EQ(model.videoTime(), "");

    // 59.6 s rounds to 60 and reads 1:00. That text is kept, so the later change to 5 s does not
    // show.
    model.asset = PhotoAsset{.localIdentifier = "own", .duration = 59.6};
    EXPECT_EQ(model.localIdentifier(), "own");
    EXPECT_EQ(model.videoTime(), "1:00");
    model.asset->duration = 5;
    EXPECT_EQ(model.videoTime(), "1:00");
}

TEST(MediaModelTest, MinutesArePaddedOnlyWhenThereAreNone)
{
    for (const auto& [seconds, text] : {std::pair(0, "00:00"), {59, "00:59"}, {65, "1:05"}, {3600, "60:00"}})
        EXPECT_EQ(durationText(seconds), text);
}
