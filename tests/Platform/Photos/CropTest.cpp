/*
 * Checks cropping at two levels. The first test drags a bare CropFrame and compares pixel
 * rectangles; the others put the editor on a phone fixture, drag or pinch at points taken from the
 * frame on screen, and read the crop back in photo pixels. As the photo shows at half size, a
 * finger's move counts double there.
 */
#include "Platform/Photos/QFPictureKit/CropEditorScreen.h"
#include "support/Fixture.h"
#include "support/Phone.h"
#include "support/Pictures.h"

namespace {

TEST(CropFrame, DragsStayInsideAndKeepTheProportions)
{
    const Qt::Edges topLeft = Qt::TopEdge | Qt::LeftEdge;
    const Qt::Edges bottomRight = Qt::BottomEdge | Qt::RightEdge;
    // With aspect 1 the frame starts as 800 × 800 at x 100. Dragging its corner by (-300, -100)
    // shrinks it by the mean, 200, to 600. A side's drag keeps the opposite side and the middle of
    // the other axis: the left edge moved by 200 gives (300, 100, 600, 600).
    const struct {
        std::optional<double> aspect;
        Qt::Edges edges;
        QPointF way;
        QRect expected;
    } cases[] = {
        {{}, topLeft, {100, 50}, {100, 50, 900, 750}},     {{}, Qt::RightEdge, {-300, 70}, {0, 0, 700, 800}},
        {{}, topLeft, {-50, -50}, {0, 0, 1000, 800}},      {{}, bottomRight, {-5000, -5000}, {0, 0, 40, 40}},
        {1, {}, {500, 500}, {200, 0, 800, 800}},           {1, bottomRight, {-300, -100}, {100, 0, 600, 600}},
        {1, Qt::LeftEdge, {200, 0}, {300, 100, 600, 600}}, {1, Qt::RightEdge, {90, 0}, {100, 0, 800, 800}},
        {2, Qt::TopEdge, {0, 5000}, {460, 610, 80, 40}},   {10000, bottomRight, {-5000, 0}, {0, 400, 1000, 1}},
    };
    // The 40 is the least side: aspect 2 stops at 80 × 40. A 10000:1 frame is 0.1 high, yet its
    // pixel rectangle keeps one row.
    for (const auto& [aspect, edges, way, expected] : cases)
        EXPECT_EQ(CropFrame({1000, 800}, aspect).dragged(edges, way, 40).pixelRect(), expected);
}

class CropEditorTest : public Fixture {
protected:
    CropEditorTest()
    {
        Screen* const screen = m_phone.push(std::make_unique<Screen>());
        screen->setNavigationBarHidden(true);
        // Shown at half its size.
        m_editor = new CropEditorScreen(screen, subjectPhoto({654, 500}));
        m_editor->setContentsMargins(0, 44, 0, 220);
        fillParent(m_editor);
        pump();
    }

    /// The point of the frame at those shares of its width and height, in the window.
    QPoint framePoint(double x, double y)
    {
        const auto* content = m_phone.find<CropContentView>("cropContent");
        const QRectF frame = content->cropFrame();
        return content->mapTo(&m_phone.window(), frame.topLeft() + QPointF(x * frame.width(), y * frame.height()))
            .toPoint();
    }

    void drag(const QPoint& from, const QPoint& way) { m_phone.drag(from, from + way); }

    Phone m_phone;
    CropEditorScreen* m_editor;
};

TEST_F(CropEditorTest, AFreeFrameFollowsTheFingerAndShowsItsSize)
{
    EXPECT_TRUE(m_phone.shows("654*500"));
    // Starting 10 outside the corner still grabs it, and the frame becomes (200, 100, 454, 400).
    drag(framePoint(0, 0) - QPoint(10, 0), {100, 50});
    // From the middle the whole frame moves: x falls by 60 to 140, while y stops at 0.
    drag(framePoint(0.5, 0.5), {-30, -200});
    // A touch 40 below the frame is too far to grab the edge, so the height stays 400.
    drag(framePoint(0.5, 1) + QPoint(0, 40), {0, -30});
    EXPECT_EQ(m_editor->cropRect(), QRect(140, 0, 454, 400));
    EXPECT_TRUE(m_phone.shows("454*400"));
    m_phone.screenshot("crop");

    bool isAsked = false;
    QObject::connect(m_editor, &CropEditorScreen::customSizeRequested, [&] { isAsked = true; });
    m_phone.click("cropSize");
    EXPECT_TRUE(isAsked);
}

TEST_F(CropEditorTest, APinchResizesTheFrameWithinItsLimits)
{
    m_editor->setCrop({CropOption::Kind::ratio, {1, 1}});
    const QPoint center = framePoint(0.5, 0.5);
    const auto pinch = [&](int notches) {
        m_phone.wheel(center, notches);
        advance(1s);
        return m_editor->cropRect();
    };
    // The 500 square shrinks about its centre (327, 250), to 500 / 1.1, about 455.
    EXPECT_EQ(pinch(1), QRect(100, 23, 455, 455));
    // The least side on screen is 48, which is 96 photo pixels.
    EXPECT_EQ(pinch(40), QRect(279, 202, 96, 96));
    EXPECT_EQ(pinch(-40), QRect(77, 0, 500, 500));
}

TEST_F(CropEditorTest, OnlyAPixelSizeFixesTheOutput)
{
    m_editor->setCrop({CropOption::Kind::pixels, {600, 600}});
    // The frame loses 100 photo pixels a side, but the label keeps the 600 × 600 output.
    drag(framePoint(1, 1), {-50, -50});
    EXPECT_EQ(m_editor->cropRect(), QRect(77, 0, 400, 400));
    EXPECT_TRUE(m_phone.shows("600*600"));

    m_editor->setCrop({CropOption::Kind::ratio, {5000, 10000}});
    EXPECT_EQ(m_editor->cropRect(), QRect(202, 0, 250, 500));
    EXPECT_TRUE(m_phone.shows("250*500"));

    // A size with a zero side falls back to the default option, whose output is the whole photo.
    m_editor->setCrop({CropOption::Kind::pixels, {600, 0}});
    EXPECT_EQ(m_editor->cropOption(), CropOption());
    EXPECT_EQ(m_editor->outputSize(), QSize(654, 500));
}

} // namespace
