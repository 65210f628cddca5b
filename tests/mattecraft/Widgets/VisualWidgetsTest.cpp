/*
 * Checks star ratings, the busy indicator, fades and the backdrop blur, mostly by reading single
 * pixels from screenshots of a simulated phone. The rounding of ratings and the blur of an image
 * are also tested as plain functions, without a screen. Expected colours follow from where each
 * view was placed, so moving a view means working out the sampled points again.
 */
#include "mattecraft/Widgets/BackdropBlurView.h"
#include "mattecraft/Widgets/BusyIndicatorView.h"
#include "mattecraft/Widgets/StarRatingView.h"
#include "mattecraft/Widgets/ViewAnimations.h"
#include "support/Fixture.h"
#include "support/Phone.h"
#include "support/Pictures.h"

namespace {

using testing::ElementsAre;

class VisualWidgets : public Fixture {
protected:
    // Returns the widget in its own type, so it can be created and placed in one expression.
    // show() is needed because a child added to a parent that is already visible stays hidden.
    template <typename Widget>
    Widget* place(Widget* widget, const QRect& frame)
    {
        widget->setGeometry(frame);
        widget->show();
        return widget;
    }

    QColor shownAt(int x, int y) { return phone.screenshot().pixelColor(x, y); }

    Phone phone;
    Screen* screen = phone.showRoot(std::make_unique<Screen>());
};

TEST(StarRating, TouchesAreRoundedByTheFillMode)
{
    using enum StarRounding;
    // Stars are 22 points wide and start every 38, as the widths of 98 for three and 174 for five
    // tell. Offset 49 is thus 11 points into the second star, or 1.5. Touches lean upwards: 3
    // points into that star already count as its half. Offsets beyond either end are held at 1 and
    // 5.
    const std::tuple<StarRounding, double, double> cases[] = {
        {full, -5, 1}, {full, 30, 1},   {full, 39, 1}, {full, 40, 2},      {full, 900, 5},
        {half, 39, 1}, {half, 41, 1.5}, {half, 51, 2}, {precise, 49, 1.5},
    };
    for (const auto& [mode, offset, rating] : cases)
        EXPECT_EQ(touchRating(offset, {.fillMode = mode}), rating) << offset;
    EXPECT_EQ(touchRating(0, {.lowestTouchRating = 0}), 0);
    // A rating that is shown goes to the nearest half instead, with the tie at 2.25 going up.
    EXPECT_EQ(displayedRating(2.24, {.fillMode = half}), 2);
    EXPECT_EQ(displayedRating(2.25, {.fillMode = half}), 2.5);
}

TEST_F(VisualWidgets, StarsFollowADragAndReportEachRatingOnce)
{
    // The empty size is no mistake: the view takes its size from its stars.
    auto* stars = place(new StarRatingView(screen), {100, 200, 0, 0});
    EXPECT_EQ(stars->size(), QSize(174, 22));
    std::vector<double> touched;
    std::vector<double> finished;
    stars->onRatingTouched = [&](double rating) { touched.push_back(rating); };
    stars->onRatingFinished = [&](double rating) { finished.push_back(rating); };

    // Ends 90 points into the view, on the third star. Of the 20 steps only those that change the
    // rating are reported.
    phone.drag({102, 210}, {190, 210}, 20);
    EXPECT_THAT(shownAt(187, 211), IsColor(stars->settings().filled.color, 1));
    EXPECT_THAT(shownAt(225, 211), IsColor(stars->settings().empty.color, 1));

    // The touch area is 44 points high.
    phone.clickAt({262, 234});
    // Stars at 200 to 222 with a touch area of 44 points reach down to 233, so this tap counts and
    // the one at 234 does not.
    phone.clickAt({225, 232});
    // The last tap is then reported as touched with 1, but the rating stays at 4, and that is what
    // is reported as finished.
    stars->setSettings({.followsTouch = false});
    phone.clickAt({102, 210});
    EXPECT_THAT(touched, ElementsAre(1, 2, 3, 4, 1));
    EXPECT_THAT(finished, ElementsAre(3, 4, 4));
}

TEST_F(VisualWidgets, StarsFillFromTheRightInRightToLeftLayouts)
{
    auto* stars = place(new StarRatingView(screen), {100, 200, 0, 0});
    stars->setLayoutDirection(Qt::RightToLeft);
    stars->setSettings(
        {.filled = {.image = solidPicture({4, 4}, Qt::red)}, .fillMode = StarRounding::half, .totalStars = 3});
    // 45 points from the right edge is 7 points into the second star, which rounds up to its half.
    phone.clickAt({100 + 98 - 45, 210});
    EXPECT_EQ(stars->rating(), 1.5);
    // The second star from the right spans 138 to 160, so its filled half begins at 149: 151 is
    // red and 146 is not.
    EXPECT_EQ(shownAt(151, 211), Qt::red);
    EXPECT_THAT(shownAt(146, 211), IsColor(stars->settings().empty.color, 1));
}

TEST_F(VisualWidgets, StarsSpeakTheirRatingAndStepToTheNextStar)
{
    // The first language that has a word wins, so "xx" is passed over. With none known, the word
    // is English.
    EXPECT_EQ(ratingWord({"xx", "pt-BR", "en"}), "Classificação");
    EXPECT_EQ(ratingWord({"zh_CN"}), "评分");
    EXPECT_EQ(ratingWord({"xx"}), "Rating");

    StarRatingView stars;
    stars.setText("(132)");
    EXPECT_EQ(stars.accessibleName(), "Rating (132)");
    Settings::set("device/languages", "xx, pt-BR, en");
    // The languages are looked up again when the text is set, so the new setting shows in this
    // name.
    stars.setText("(133)");
    EXPECT_EQ(stars.accessibleName(), "Classificação (133)");
    // Steps start from the exact rating, not from the spoken one: 4.3 in halves is spoken as 4.5,
    // yet goes up to 4.5 and down to 4. At 5 and at 1 a step beyond the end changes nothing.
    const std::tuple<StarRounding, double, QString, double, double> cases[] = {
        {StarRounding::full, 4.3, "4", 5, 4},         {StarRounding::full, 5, "5", 5, 4},
        {StarRounding::full, 1, "1", 2, 1},           {StarRounding::half, 4.3, "4.5", 4.5, 4},
        {StarRounding::precise, 3.14, "3.1", 3.5, 3},
    };
    for (const auto& [mode, rating, value, next, previous] : cases) {
        stars.setSettings({.fillMode = mode});
        stars.setRating(rating);
        EXPECT_EQ(stars.accessibleDescription(), value);
        stars.accessibilityIncrement();
        EXPECT_EQ(stars.rating(), next);
        stars.setRating(rating);
        stars.accessibilityDecrement();
        EXPECT_EQ(stars.rating(), previous);
    }
}

TEST_F(VisualWidgets, TheBusyIndicatorShowsOnlyWhileItAnimatesAndItsGapTravels)
{
    auto* indicator = new BusyIndicatorView(screen, {100, 100, 40, 40}, Qt::black, 5);
    EXPECT_FALSE(phone.find("busyIndicator"));
    indicator->startAnimating();
    EXPECT_EQ(shownAt(130, 120), Qt::black);
    // The padding of 5 ends the ring at x = 135, so this point stays white.
    EXPECT_EQ(shownAt(137, 120), Qt::white);

    advance(870ms);
    indicator->color = Qt::red;
    // Starting again while it runs must neither restart it nor take the new colour: the gap goes
    // on, and its grey has no red in it.
    indicator->startAnimating();
    EXPECT_THAT(shownAt(130, 120), IsColor(QColor(179, 179, 179), 2));
    // The gap needs 240 ms from the right side to the bottom, a quarter turn clockwise.
    advance(240ms);
    EXPECT_THAT(shownAt(120, 130), IsColor(QColor(179, 179, 179), 2));

    indicator->stopAnimating();
    EXPECT_FALSE(phone.find("busyIndicator"));
}

TEST_F(VisualWidgets, ABlockersFadeOutCompletesOnlyWhenItIsNotInterrupted)
{
    const BusyBlockerDefaults& defaults = BusyBlockerDefaults::shared();
    QWidget blocker;
    int completions = 0;
    defaults.fadeOut(blocker, [&] { ++completions; });
    advance(100ms);
    defaults.fadeIn(blocker);
    // A fade-in starts from 0, wherever the interrupted fade-out had got to.
    EXPECT_EQ(poseOf(blocker).opacity, 0);
    advance(250ms);
    EXPECT_EQ(poseOf(blocker).opacity, 1);
    EXPECT_EQ(completions, 0);

    defaults.fadeOut(blocker, [&] { ++completions; });
    advance(250ms);
    EXPECT_EQ(poseOf(blocker).opacity, 0);
    EXPECT_EQ(completions, 1);
}

TEST(BoxBlur, SpreadsByAnOddBoxRepeatsBordersAndTints)
{
    QImage dot = solidPicture({21, 1}, Qt::black);
    dot.setPixelColor(10, 0, Qt::white);
    dot.setDevicePixelRatio(2);
    const QImage blurred = liveBlurred(dot, 4, 0.5, {.iterations = 1});
    // The white dot is shared among five pixels, 8 to 12, and 255 / 5 = 51. Pixel 7 is out of
    // reach.
    EXPECT_EQ(blurred.pixel(8, 0), qRgb(51, 51, 51));
    EXPECT_EQ(blurred.pixel(7, 0), qRgb(0, 0, 0));
    EXPECT_EQ(blurred.devicePixelRatio(), 2);

    const BlurOptions tint{.blendColor = QColor(0, 0, 50)};
    // Without a radius the picture comes back as it was, without even the tint.
    EXPECT_EQ(liveBlurred(dot, 0, 1, tint), dot);
    // A plain picture stays plain under a blur of any width if its borders are repeated, so only
    // the tint may change it, even for a huge radius or one that is no number.
    for (const double radius : {3.0, 1e12, qQNaN()})
        EXPECT_THAT(liveBlurred(solidPicture({9, 9}, Qt::red), radius, 1, tint),
                    LooksLike(solidPicture({9, 9}, QColor(255, 0, 50))));
}

TEST_F(VisualWidgets, TheBlurShowsWhatIsBehindItButNotWhatIsInFront)
{
    View* behind = place(new View(screen, {Qt::black}), {0, 100, 100, 200});
    QWidget* holder = place(new QWidget(screen), {20, 150, 200, 100});
    place(new View(screen, {Qt::red}), {160, 100, 20, 200});
    auto* blur = new BackdropBlurView(holder);
    blur->capturesWholeWindow = true;
    blur->setBlurRadius(10);
    place(blur, {10, 10, 180, 80});
    // The black view ends at x = 100, so the blur mixes about as much black as white here.
    EXPECT_THAT(shownAt(100, 200), IsColor(QColor(136, 136, 136), 4));
    // The red view begins one point further on and lies in front of the holder. Had it been
    // captured, this point would be tinged with red.
    EXPECT_EQ(shownAt(159, 200), Qt::white);

    behind->setBackground(Qt::blue);
    runFor(1s);
    // A change behind the blur does not reach it by itself, only through a redraw.
    EXPECT_EQ(shownAt(50, 200), Qt::black);
    blur->redrawBlur();
    EXPECT_EQ(shownAt(50, 200), Qt::blue);

    blur->drawsAsynchronously = true;
    blur->setTrackingMode(TrackingMode::tracking);
    behind->setBackground(Qt::green);
    runFor(100ms);
    EXPECT_EQ(shownAt(50, 200), Qt::blue);
    // Leaving the tracking mode brings the blur up to date without a call of redrawBlur().
    blur->setTrackingMode(TrackingMode::common);
    runFor(100ms);
    EXPECT_EQ(shownAt(50, 200), Qt::green);
}

TEST_F(VisualWidgets, ANewRatioBlursTheWholeKeptImageWithoutTheViewsCrop)
{
    place(new View(screen, {Qt::black}), {0, 0, 375, 406});
    auto* blur = new BackdropBlurView(screen);
    blur->capturesWholeWindow = true;
    place(blur, {0, 606, 375, 200});
    EXPECT_EQ(shownAt(100, 680), Qt::white);

    blur->setBlurRatio(0.5);
    // The whole window is now squeezed into 200 points: 74 points down stands for about 300 of
    // 812, in the black upper half. 174 points down stands for about 706, in the white.
    EXPECT_EQ(shownAt(100, 680), Qt::black);
    EXPECT_EQ(shownAt(30, 780), Qt::white);
}

} // namespace
