/*
 * Drives the splash advert holder and the countdown ring through their signals and closures, then
 * checks what was reported, journalled and painted. The ring tests share one red-on-black ring
 * from showRing(), start it and move the time on with advance(). What they expect therefore
 * depends on the exact sum of the advanced steps.
 */
#include "Platform/Sdk/SdkJournal.h"
#include "QFAppTracker/QFCountdownRingView.h"
#include "QFAppTracker/QFSplashAdTools.h"
#include "support/Fixture.h"
#include "support/Phone.h"

using testing::ElementsAre;

class AdvertsTest : public Fixture {
protected:
    QFCountdownRingView& showRing()
    {
        phone.showRoot(std::make_unique<Screen>());
        // The window is the parent and deletes the ring, so the returned reference holds as long
        // as the fixture's phone.
        auto* ring = new QFCountdownRingView({100, 100, 80, 80}, &phone.window());
        ring->text = "Skip";
        ring->lineWidth = 8;
        ring->elapsedLineColor = Qt::red;
        ring->show();
        return *ring;
    }

    Phone phone;
};

TEST_F(AdvertsTest, ASplashAdIsReleasedWhenItClosesButKeptWhenItFails)
{
    QFSplashAdTools tools;
    QStringList reports;
    // Both closures look at plashAd at the moment they run, which shows whether the holder let go
    // before or after reporting.
    tools.closeClosure = [&] { reports << (tools.plashAd ? "closed, kept" : "closed, released"); };
    tools.errorClosure = [&] { reports << (tools.plashAd ? "failed, kept" : "failed, released"); };

    for (const char* slot : {"", "splash"}) {
        tools.plashAd = std::make_unique<SplashAd>(slot, tools);
        tools.plashAd->load();
        settle();
    }
    // This advert shares the delegate but is not the one in plashAd, so it adds neither a report
    // nor a second "show" entry.
    SplashAd stranger("other", tools);
    stranger.load();
    settle();

    EXPECT_THAT(reports, ElementsAre("failed, kept", "closed, released"));
    EXPECT_EQ(SdkJournal::entries("adverts", "show").size(), 1);
    EXPECT_EQ(slotTypeOf(2), QFSlotType::splash);
    EXPECT_FALSE(slotTypeOf(0) || slotTypeOf(8));
}

TEST_F(AdvertsTest, TheRingCountsTicksAndCanBePausedAndTapped)
{
    QFCountdownRingView& ring = showRing();
    std::vector<int> values;
    int ends = 0;
    int taps = 0;
    QObject::connect(&ring, &QFCountdownRingView::timerDidUpdateCounterValue,
                     [&](int value) { values.push_back(value); });
    QObject::connect(&ring, &QFCountdownRingView::timerDidEnd, [&] { ++ends; });
    QObject::connect(&ring, &QFCountdownRingView::timerDidTap, [&] { ++taps; });

    ring.start(5, 1);
    advance(1s);
    ring.pause();
    advance(1min);
    EXPECT_THAT(values, ElementsAre(5, 4));
    phone.clickText("Skip");
    EXPECT_EQ(taps, 1);

    ring.resume();
    // The pause came at 4, so four seconds remain: 3990 ms must not end the count, and 10 ms more
    // must.
    advance(3990ms);
    EXPECT_EQ(ends, 0);
    advance(10ms);
    // Resuming a finished count must neither tick nor end again.
    ring.resume();
    advance(1s);
    EXPECT_EQ(ends, 1);
    EXPECT_THAT(values, ElementsAre(5, 4, 3, 2, 1, 0));

    EXPECT_THROW(QFCountdownRingView({0, 0, 40, 41}), std::invalid_argument);
    const QFCountdownRingView small({0, 0, 40, 40});
    EXPECT_EQ(small.mask().boundingRect(), QRect(0, 0, 40, 40));
    EXPECT_TRUE(small.mask().contains(QPoint(20, 0)) && !small.mask().contains(QPoint(1, 1)));
}

TEST_F(AdvertsTest, TheElapsedPartGrowsFromTheTopInEitherDirection)
{
    QFCountdownRingView& ring = showRing();
    const auto topLeftAndTopRight = [&] {
        const QImage picture = ring.grab().toImage().scaled(ring.size());
        // Both pixel centres lie 25.5 from the middle on each axis, about 36 along the diagonal,
        // inside the 8 wide band at the edge.
        return picture.pixelColor(14, 14).name() + picture.pixelColor(65, 14).name();
    };

    ring.start(4, 1);
    // One second of four is a quarter turn, which fills the top right clockwise and the top left
    // otherwise.
    advance(1s);
    EXPECT_EQ(topLeftAndTopRight(), "#000000#ff0000");
    ring.runsClockwise = false;
    EXPECT_EQ(topLeftAndTopRight(), "#ff0000#000000");
    phone.screenshot("countdown-ring");

    ring.start(4, 0);
    advance(10ms);
    EXPECT_EQ(topLeftAndTopRight(), "#000000#000000");
}
