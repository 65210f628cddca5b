/*
 * Runs work off the main thread and checks where its result lands and which results are delivered.
 * Requests are made first, and settle() is called before anything is judged.
 */
#include "Platform/Core/Background.h"

#include "support/Fixture.h"

using BackgroundTest = Fixture;
using testing::ElementsAre;

TEST_F(BackgroundTest, TheResultArrivesOnTheMainThreadUnlessTheContextIsGone)
{
    std::vector<bool> onMain;
    const auto record = [&](bool workWasOnMain) { onMain.insert(onMain.end(), {workWasOnMain, isMainThread()}); };
    auto shortLived = std::make_unique<QObject>();
    runInBackground(qApp, isMainThread, record);
    runInBackground(shortLived.get(), isMainThread, record);
    shortLived.reset();

    settle();

    EXPECT_THAT(onMain, ElementsAre(false, true));
}

TEST_F(BackgroundTest, OfSeveralWaitingRequestsTheLatestWins)
{
    std::vector<int> results;
    LatestJob job;
    // 1 starts at once; 2 to 4 are displaced while they wait, which leaves 5.
    for (int value = 1; value <= 5; ++value)
        job.run([value] { return value; }, [&](int result) { results.push_back(result); });

    settle();

    EXPECT_THAT(results, ElementsAre(1, 5));
}
