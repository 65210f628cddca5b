/*
 * Asks one design for its thumbnail and package from six threads at once, then again from this
 * thread and through a copy, and checks by a counter that neither was drawn twice.
 */
#include "LocalService/Templates/Designs.h"

#include <gtest/gtest.h>

#include <QImage>

#include <future>
#include <ranges>
#include <vector>

using namespace LocalService;

TEST(DesignsTest, EachDesignIsDrawnOnceHoweverManyAskAndHoweverOften)
{
    const Design& design = designs().first();
    // Read before the first request, so that drawings made earlier in the process do not count.
    const int before = drawingsMade();
    std::vector<std::future<std::pair<QByteArray, QByteArray>>> askers;
    for (int index = 0; index < 6; ++index) {
        askers.push_back(std::async(std::launch::async,
                                    [&design] { return std::pair(design.thumbnail(), design.package().valueOr({})); }));
    }
    const auto [thumbnail, package] = askers.front().get();
    for (auto& asker : askers | std::views::drop(1))
        EXPECT_EQ(asker.get(), std::pair(thumbnail, package));
    EXPECT_EQ(design.thumbnail(), thumbnail);
    // One for the thumbnail and one for the package, not two for each asker.
    EXPECT_EQ(drawingsMade() - before, 2);

    EXPECT_EQ(QImage::fromData(thumbnail).size(), design.thumbnailSize());
    EXPECT_TRUE(package.startsWith("PK")) << "A zip file";
    // A copy of the design, as a listing makes, finds what was drawn for it.
    EXPECT_EQ(Design(design).package().valueOr({}), package);
    EXPECT_EQ(drawingsMade() - before, 2);
}
