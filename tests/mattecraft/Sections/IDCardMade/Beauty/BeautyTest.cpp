/*
 * Checks the beauty filters on tiny computed pictures and the slider panel on a simulated phone.
 * The filter tests call the filters directly, on single pixels or on a drawn face with a blemish
 * and a hard edge. The fixture's tests go through the processor, which turns slider values up to
 * 100 into filter strengths, and through the panel, whose callback fills a list of reported pairs.
 * Many expected pictures are themselves made with the filters, so they show how the parts are
 * combined rather than fixed pixels.
 */
#include "mattecraft/Sections/IDCardMade/Beauty/Filters/BeautyFilters.h"
#include "mattecraft/Sections/IDCardMade/Beauty/QFBeautySliderView.h"
#include "mattecraft/Sections/IDCardMade/Beauty/QFProcessImageByFilters.h"
#include "support/Fixture.h"
#include "support/Phone.h"
#include "support/Pictures.h"

namespace {

using testing::ElementsAre;
using testing::Pair;

const QColor kSkin(220, 170, 140);

QImage swatch(const QColor& color, QSize size = {1, 1})
{
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(color);
    return picture;
}

/// Skin with a faint blemish at (10, 10), beside a dark half from x = 20 on.
QImage face()
{
    QImage picture = swatch(kSkin, {40, 20});
    QPainter(&picture).fillRect(20, 0, 20, 20, QColor(30, 30, 30));
    picture.setPixelColor(10, 10, QColor(200, 155, 125));
    return picture;
}

TEST(SkinBlendFilter, SmoothsOnlySkinAwayFromEdges)
{
    // An edge value of 50 is still smoothed and 51 is not. Red 95, green 40 and blue 20 are the
    // lowest values that pass, and one less in any of them fails. Red and green must also lie
    // apart: 153 and 139 differ by 14 and fail, 153 and 168 differ by 15 and pass, although green
    // is the larger.
    const struct {
        QColor color;
        int edge;
        bool isSmoothed;
    } cases[] = {
        {kSkin, 50, true},          {kSkin, 51, false},          {{95, 40, 20}, 0, true},
        {{94, 40, 20}, 0, false},   {{95, 39, 20}, 0, false},    {{95, 40, 19}, 0, false},
        {{150, 90, 150}, 0, false}, {{153, 139, 102}, 0, false}, {{153, 168, 102}, 0, true},
    };
    for (const auto& [color, edge, isSmoothed] : cases) {
        QImage edges(1, 1, QImage::Format_Grayscale8);
        edges.fill(uint(edge));
        // The first picture is white and the last has the tested colour, so a white result means
        // that the smoothed pixel was taken.
        const QImage result = SkinBlendFilter{1}(swatch(Qt::white), edges, swatch(color));
        EXPECT_EQ(result.pixelColor(0, 0) == Qt::white, isSmoothed) << color.name().toStdString() << ' ' << edge;
    }
}

TEST(SkinSmoothingFilter, LiftsTheMiddleTonesEvenAtIntensityZeroAndKeepsAlpha)
{
    // The tone curve holds both ends and lifts the middle, from 128 to 134.
    for (const auto& [before, after] : {std::pair(0, 0), {128, 134}, {255, 255}}) {
        const QImage result = SkinSmoothingFilter{0}(swatch(QColor(before, before, before, 77)));
        EXPECT_EQ(result.pixelColor(0, 0), QColor(after, after, after, 77));
    }
    EXPECT_TRUE(SkinSmoothingFilter{}(QImage()).isNull());
}

TEST(SkinSmoothingFilter, RemovesABlemishWithoutBleedingAndNoticesAChangedPicture)
{
    QImage picture = face();
    // Intensity zero applies the tone curve alone, which makes it the reference for what the
    // smoothing adds.
    const QImage plain = SkinSmoothingFilter{0}(picture);
    const QImage smooth = SkinSmoothingFilter{1}(picture);
    EXPECT_THAT(smooth.pixelColor(10, 10), IsColor(plain.pixelColor(2, 2), 3));
    // The strip from x = 17 to 22 spans the hard edge at 20, where the smoothing must change
    // nothing.
    EXPECT_THAT(smooth.copy(17, 0, 6, 20), LooksLike(plain.copy(17, 0, 6, 20)));

    // One changed pixel must count as a new picture. A result remembered from the call above would
    // still be dark here.
    picture.setPixelColor(39, 19, Qt::white);
    EXPECT_EQ(SkinSmoothingFilter{1}(picture).pixelColor(39, 19), Qt::white);
}

TEST(SkinSmoothingFilter, AppliesBrightnessAndSaturationTogether)
{
    const SkinSmoothingFilter filter{.brightness = 1.2, .saturation = 0.5};
    // Halving the saturation of pure red, with red weighing about 0.21 of the luminance, gives
    // 0.606 and 0.106. Times 1.2 that is about 186 and 33 of 255. Cutting red off at 255 between
    // the two steps would end near 155 instead.
    EXPECT_THAT(filter(swatch(Qt::red)).pixelColor(0, 0), IsColor(QColor(186, 33, 33), 1));
}

class BeautyTest : public Fixture {
protected:
    static QFProcessImageByFilters processor(ImageView* view, double whitening, double smoothing)
    {
        QFProcessImageByFilters processor({}, face(), view);
        processor.newState = {.whitening = whitening, .doubleFilter = smoothing};
        return processor;
    }

    QFBeautySliderView* showPanel()
    {
        auto* panel = new QFBeautySliderView(phone.showRoot(std::make_unique<Screen>()));
        panel->setGeometry(0, 600, 375, 140);
        panel->show();
        panel->sliderChanged = [this](double whitening, double smoothing) {
            reports.emplace_back(whitening, smoothing);
        };
        return panel;
    }

    QString indicator() { return phone.find<Label>("beautyIndicator")->text(); }

    Phone phone;
    // The pairs that the panel reported, in order, with whitening first.
    std::vector<std::pair<double, double>> reports;
};

TEST_F(BeautyTest, FullSlidersMeanHalfAStopAndFourFifthsOfTheSmoothing)
{
    // Half a stop multiplies linear light by about 1.41: 128 is 0.216 in linear light, becomes
    // 0.305 and reads 150 again. Blue is already full and stays, as does the alpha.
    EXPECT_THAT(exposureAdjusted(swatch({128, 128, 255, 9}), 0.5).pixelColor(0, 0), IsColor(QColor(150, 150, 255, 9)));
    EXPECT_THAT(processor(nullptr, 100, 100).render(),
                LooksLike(exposureAdjusted(SkinSmoothingFilter{0.8}(face()), 0.5)));

    // With no state set, the smoothing filter still runs at zero and leaves its tone curve in the
    // result.
    QFProcessImageByFilters untouched({}, face());
    untouched.addFilter([](const QImage& picture) { return picture.mirrored(true, false); });
    EXPECT_THAT(untouched.render(), LooksLike(SkinSmoothingFilter{0}(face()).mirrored(true, false)));
}

TEST_F(BeautyTest, TheViewEndsWithTheLatestRequestAlsoOfProcessorsThatAreGone)
{
    ImageView view;
    int shown = 0;
    // These processors are temporaries, gone at the end of each statement, yet their requests for
    // the same view must still be settled in order.
    for (const double strength : {100, 80, 60})
        processor(&view, strength, strength).process([&] { ++shown; });
    QFProcessImageByFilters last = processor(&view, 10, 20);
    last.process();
    settle();
    EXPECT_EQ(shown, 1);
    EXPECT_THAT(view.image(), LooksLike(last.render()));
    EXPECT_THAT(last.outputImage(), LooksLike(view.image()));

    // Neither a cancelled request nor one with a null picture may replace what the view shows.
    processor(&view, 100, 100).process();
    QFProcessImageByFilters::cancelProcessing(view);
    QFProcessImageByFilters({}, QImage(), &view).process();
    settle();
    EXPECT_THAT(view.image(), LooksLike(last.render()));
}

TEST_F(BeautyTest, TheSliderEditsTheChosenValueAndReportsBoth)
{
    showPanel();
    EXPECT_EQ(indicator(), "50");
    phone.screenshot("beauty-panel");
    const QPoint thumb = phone.centerOf(phone.find("beautySlider"));
    phone.drag(thumb, thumb + QPoint(200, 0), 1);

    phone.click("dermabrasionBtn");
    EXPECT_EQ(indicator(), "0");
    phone.click("beautySlider");
    phone.click("whitenBtn");
    EXPECT_EQ(indicator(), "100");
    // Whitening starts at 50 and smoothing at 0. The drag and the click on the slider give one
    // report each, while choosing a button gives none.
    EXPECT_THAT(reports, ElementsAre(Pair(100, 0), Pair(100, 50)));
}

TEST_F(BeautyTest, AnAppliedStateIsStoredAndReportedButSetValuesOnlyShows)
{
    QFBeautySliderView* panel = showPanel();
    // The option leaves smoothing at its own default, which is reported as 50.
    panel->applyBeautyOption({.whitening = 29.7});
    EXPECT_THAT(reports, ElementsAre(Pair(29.7, 50)));
    advance(250ms);
    // The label cuts the fraction off, where rounding 29.7 would give 30.
    EXPECT_EQ(indicator(), "29");

    phone.click("dermabrasionBtn");
    panel->setValues(30, 60);
    EXPECT_EQ(indicator(), "60");
    EXPECT_EQ(panel->defaultDoubleFilterValue, 50);
    // The count is still that of applyBeautyOption(), so setValues() has reported nothing.
    EXPECT_EQ(reports.size(), 1U);
}

} // namespace
