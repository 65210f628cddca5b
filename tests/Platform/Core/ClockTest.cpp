/*
 * Drives timers, delayed calls and animations by moving a simulated clock with advance(), so that
 * firing times can be compared exactly. The last test does without the fixture and waits in real
 * time.
 */
#include "Platform/Core/Clock.h"

#include "support/Fixture.h"

#include <QTest>

using ClockTest = Fixture;
using testing::ElementsAre;

TEST_F(ClockTest, TimersFireInOrderAndSeeTheirOwnTime)
{
    const Duration start = Clock::uptime();
    std::vector<Duration> fired;
    const auto record = [&] { fired.push_back(Clock::uptime() - start); };
    Timer repeating;
    repeating.startRepeating(1s, record);
    after(1500ms, qApp, record);

    // Stops 1 ms short of the repeating timer's third tick.
    advance(2999ms);

    EXPECT_THAT(fired, ElementsAre(1s, 1500ms, 2s));
}

TEST_F(ClockTest, NothingFiresForAnOwnerThatIsGone)
{
    int calls = 0;
    auto timer = std::make_unique<Timer>();
    auto context = std::make_unique<QObject>();
    after(2s, context.get(), [&] { calls += 10; });
    animate(context.get(), 2s, {}, [&] { calls += 100; });
    timer->startRepeating(1s, [&] {
        // The callback destroys its own timer while it runs, and the context of both 2 s calls.
        // The sums of 10 and 100 would show which of them fired all the same.
        timer.reset();
        context.reset();
        ++calls;
    });

    advance(5s);

    EXPECT_EQ(calls, 1);
}

TEST_F(ClockTest, AnAnimationEndsExactlyOnTimeAtOne)
{
    double progress = -1;
    bool isDone = false;
    animate(
        qApp, 250ms, [&](double value) { progress = value; }, [&] { isDone = true; });

    advance(249ms);
    EXPECT_FALSE(isDone);
    advance(1ms);
    EXPECT_TRUE(isDone);
    EXPECT_EQ(progress, 1.0);
}

TEST(RunningClockTest, TimersFireByThemselves)
{
    int ticks = 0;
    Timer timer;
    timer.startRepeating(5ms, [&] { ++ticks; });

    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 30'000));
}
