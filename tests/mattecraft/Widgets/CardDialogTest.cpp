/*
 * Puts a dialog on a simulated phone and checks its layout, buttons, gestures and timing through
 * geometry, poses and screenshot pixels. present() shows the dialog and leaves it before its
 * entrance has moved, while open() also lets that entrance finish. The callbacks append their
 * names to one list, so a test can compare the order in which they ran. Two tests do without the
 * phone and feed pan gestures straight to the transition's state.
 */
#include "mattecraft/Widgets/CardDialog/CardDialog.h"

#include "QFCommonConst/Localization.h"
#include "support/Fixture.h"
#include "support/Phone.h"
#include "support/Pictures.h"

namespace {

using Style = CardDialogTransitionStyle;

class CardDialogTest : public Fixture {
protected:
    /// Presents a dialog with the buttons "Cancel", "Stay" and "Delete", and leaves it at the start of its way in.
    void present(CardDialogOptions options = {}, const QImage& image = {})
    {
        // Replaces a completion the caller may have set, so a dialog made here reports to the
        // shared list.
        options.completion = [this] { events << "completion"; };
        auto made = std::make_unique<CardDialog>("Delete this cut-out?", "It cannot be brought back.", image, options);
        cancel = made->addButton(std::make_unique<CancelButton>("Cancel", [this] { events << "cancel"; }));
        // The tests count on Stay leaving the dialog open after a tap, unlike Delete, so that they
        // can go on with the same dialog.
        stay = made->addButton(std::make_unique<DefaultButton>(
            "Stay", [this] { events << "stay"; }, 44, false));
        made->addButton(std::make_unique<DestructiveButton>("Delete", [this] { events << "delete"; }));
        dialog = root->present(std::move(made));
    }

    void open(CardDialogOptions options = {}, const QImage& image = {})
    {
        // The second that follows outlasts the entrance, which another test measures at 600 ms, so
        // positions read after open() are final.
        present(std::move(options), image);
        runFor(1s);
    }

    QRect body() const { return dialog->dialogView().stackView().geometry(); }
    ViewPose pose() const { return poseOf(dialog->dialogView()); }

    // The share is a part of the dialog's height, and a negative one drags upwards. The finger
    // starts on the body, not on the dimmed area. At a height of 812, a share of 0.31 moves it by
    // 252 points.
    void dragDown(double share)
    {
        const QPoint start = body().topLeft() + QPoint(50, 20);
        phone.drag(start, start + QPoint(0, qRound(share * dialog->height())));
    }

    // Members are built in this order and destroyed in reverse: the list outlives the phone, and
    // the phone exists before root's initializer calls showRoot().
    QStringList events;
    Phone phone;
    Screen* root = phone.showRoot(std::make_unique<Screen>());
    // A QPointer turns null when the dialog is destroyed, which is how the tests see that it has
    // gone. The two button pointers below are not reset that way.
    QPointer<CardDialog> dialog;
    CardDialogButton* cancel = nullptr;
    CardDialogButton* stay = nullptr;
};

TEST_F(CardDialogTest, TheBodyIsCentredOverADimmedScreenAndFollowsItsContent)
{
    open({.buttonAlignment = Qt::Horizontal});
    // As high as a one-line prompt of 21 points needs, and what its line takes beyond that.
    const int prompt = QFontMetrics(systemFont(18, QFont::Medium))
                           .boundingRect(0, 0, 235, 1000, Qt::TextWordWrap, QFLang("key_likeCutout"))
                           .height();
    // Two lines would need about 42 points, so this makes sure that the prompt fits on one and the
    // sum below applies.
    ASSERT_LT(prompt, 30);
    // A prompt of 21 points gives a body of 189, whose top lies at (812 - 189) / 2 = 311. One of
    // 24 gives 192 and 310.
    const int bodyHeight = 189 + std::max(prompt - 21, 0);
    EXPECT_EQ(body(), QRect(50, (812 - bodyHeight) / 2, 275, bodyHeight));
    EXPECT_FALSE(cancel->needsLeftSeparator());
    EXPECT_TRUE(stay->needsLeftSeparator());
    const QImage shown = phone.screenshot("dialog-row");
    // This point lies left of the body, where white is dimmed to half of 255. The next one lies
    // inside the body.
    EXPECT_THAT(shown.pixelColor(10, 100), IsColor(QColor(127, 127, 127), 1));
    EXPECT_THAT(shown.pixelColor(60, 330), IsColor(Qt::white));

    auto& content = static_cast<CardDialogContentView&>(dialog->content());
    content.imageView().setImage(quadrantPicture({550, 200}));
    content.messageLabel().setText(QString("A long message. ").repeated(12));
    dialog->setButtonAlignment(Qt::Vertical);
    dialog->removeButton(cancel);
    runFor(1s);
    // The picture is fitted to the body's width: 200 * 275 / 550 = 100.
    EXPECT_EQ(content.imageView().size(), QSize(275, 100));
    EXPECT_GT(content.messageLabel().height(), 4 * content.titleLabel().height());
    EXPECT_EQ(body().height(), content.heightForWidth(275) + 44 + 45);
    EXPECT_FALSE(phone.shows("Cancel"));
    phone.screenshot("dialog-column");
}

TEST_F(CardDialogTest, TheButtonsMoveToANewAlignmentInEightHundredthsOfASecond)
{
    open({.buttonAlignment = Qt::Horizontal});
    const QRect inRow = stay->geometry();
    dialog->setButtonAlignment(Qt::Vertical);
    // The new alignment must not move the button at once, or there would be nothing left to
    // animate.
    EXPECT_EQ(stay->geometry(), inRow);

    advance(20ms);
    const QRect early = stay->geometry();
    advance(60ms);
    const QRect inColumn = stay->geometry();
    ASSERT_NE(inColumn, inRow);
    // Both ends are excluded, so a button that has not moved yet, or has already arrived, fails
    // the check.
    const auto isBetween = [](int value, int first, int second) {
        return value > std::min(first, second) && value < std::max(first, second);
    };
    EXPECT_TRUE(isBetween(early.left(), inRow.left(), inColumn.left())) << early.left();
    EXPECT_TRUE(isBetween(early.top(), inRow.top(), inColumn.top())) << early.top();
    EXPECT_TRUE(isBetween(early.width(), inRow.width(), inColumn.width())) << early.width();
    runFor(1s);
    EXPECT_EQ(stay->geometry(), inColumn);
    EXPECT_EQ(dialog->buttonAlignment(), Qt::Vertical);
}

TEST_F(CardDialogTest, APicturesCornersAreRoundedSoftlyWithoutAWhiteRim)
{
    open({}, solidPicture({550, 200}, Qt::red));
    const QImage corner = phone.screenshot("dialog-picture").copy({body().topLeft(), QSize(12, 12)});
    int blended = 0;
    for (int y = 0; y < corner.height(); ++y) {
        for (int x = 0; x < corner.width(); ++x) {
            const QColor color = corner.pixelColor(x, y);
            // Red has no green and the dimmed screen has about 127, so no mixture of the two
            // exceeds 128. White showing through at the edge would.
            EXPECT_LE(color.green(), 128) << x << ", " << y;
            // The dimmed screen has a red of about 127 and the picture 255, so a value in between
            // marks a pixel where the curve mixes both.
            blended += color.red() > 150 && color.red() < 230;
        }
    }
    EXPECT_LE(corner.pixelColor(1, 1).red(), 128);
    EXPECT_GE(blended, 6);
}

TEST_F(CardDialogTest, TheStatusBarIsHiddenOnlyOnRequestAndOnlyWhileItShows)
{
    const auto statusBar = [this] { return phone.screenshot().copy(0, 0, 375, 44); };
    // Compares the strip with a solid picture in the colour of its own first pixel, so the check
    // holds whether the strip is dimmed or not.
    const auto isBlank = [](const QImage& strip) {
        return testing::Value(strip, LooksLike(solidPicture(strip.size(), strip.pixelColor(0, 0))));
    };
    for (const bool hides : {true, false}) {
        open({.hideStatusBar = hides});
        EXPECT_EQ(isBlank(statusBar()), hides);
        dialog->dismiss();
        runFor(1s);
        EXPECT_FALSE(isBlank(statusBar()));
    }
}

TEST_F(CardDialogTest, AnActionRunsAtOnceOrAfterTheDismissalAndTheCompletionLast)
{
    open();
    phone.clickText("Stay");
    // With three buttons, -1 and 3 are out of range and must do nothing. Index 0 runs the first
    // button's action and leaves the dialog open.
    for (const int index : {-1, 3, 0})
        dialog->performButtonAction(index);
    phone.clickText("Delete");
    // The dismissal is still under way here, so "delete" must not be in the list yet.
    advance(199ms);
    EXPECT_EQ(events, QStringList({"stay", "cancel"}));
    runFor(1s);
    EXPECT_EQ(events, QStringList({"stay", "cancel", "delete", "completion"}));
    EXPECT_FALSE(dialog);
}

TEST_F(CardDialogTest, ATapOutsideOrADragClosesItOnlyWhenAllowed)
{
    open({.closesOnOutsideTap = false, .closesOnDrag = false});
    phone.clickAt({10, 100});
    dragDown(0.5);
    runFor(1s);
    ASSERT_TRUE(dialog);
    phone.key(Qt::Key_Escape);
    runFor(1s);

    open();
    phone.click("dialogTitle");
    runFor(1s);
    ASSERT_TRUE(dialog);
    phone.clickAt({10, 100});
    runFor(1s);
    // Escape runs the cancel button's action and then the completion. The tap outside the second
    // dialog brings the completion alone.
    EXPECT_EQ(events, QStringList({"cancel", "completion", "completion"}));
}

TEST_F(CardDialogTest, ADragClosesItFromThreeTenthsOfTheScreen)
{
    open();
    for (const double share : {-0.3, 0.29}) {
        dragDown(share);
        // Read before time goes on, so the dialog is still where the finger left it. An upward
        // drag does not move it, hence the lower limit of 0.
        EXPECT_NEAR(pose().offset.y(), std::max(share, 0.0) * dialog->height(), 1);
        runFor(1s);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(pose(), ViewPose{});
    }
    dragDown(0.31);
    runFor(1s);
    EXPECT_FALSE(dialog);
}

TEST(InteractiveTransition, OnlyAMovingFingerDecidesWhetherTheDragCloses)
{
    InteractiveTransition interactor;
    // 50 of 100 is well past three tenths, but the first event of a drag does not count towards
    // the decision.
    interactor.handlePan({.phase = GesturePhase::began, .translation = {0, 50}}, 100);
    EXPECT_FALSE(interactor.shouldFinish);
    EXPECT_EQ(interactor.handlePan({GesturePhase::ended}, 100), InteractiveTransition::Outcome::cancel);
}

TEST(CardDialogTransitionStyle, IsMadeFromItsRawValue)
{
    EXPECT_EQ(cardDialogTransitionStyle(0), Style::bounceUp);
    EXPECT_EQ(cardDialogTransitionStyle(3), Style::fade);
    EXPECT_EQ(cardDialogTransitionStyle(4), std::nullopt);
    EXPECT_EQ(cardDialogTransitionStyle(-1), std::nullopt);
}

TEST(InteractiveTransition, ACancelledLongDragStillMakesTheNextDismissalASlide)
{
    InteractiveTransition interactor;
    interactor.handlePan({.phase = GesturePhase::changed, .translation = {0, 50}}, 100);
    EXPECT_EQ(interactor.handlePan({GesturePhase::cancelled}, 100), InteractiveTransition::Outcome::cancel);
    // Cancelling ends the drag but does not give up the dismissal, so the next finish() still gets
    // the slide's 320 ms.
    interactor.cancel(100);
    EXPECT_TRUE(interactor.ownsDismissal());
    EXPECT_EQ(interactor.finish(100).duration, 320ms);
}

TEST_F(CardDialogTest, EachStyleStartsFromItsOwnPoseAndComesToRest)
{
    const std::pair<Style, ViewPose> cases[] = {{Style::bounceUp, {.offset = {0, 812}}},
                                                {Style::bounceDown, {.offset = {0, -812}}},
                                                {Style::zoom, {.scale = 0.1}},
                                                {Style::fade, {.opacity = 0}}};
    for (const auto& [style, start] : cases) {
        present({.transitionStyle = style});
        EXPECT_EQ(pose(), start) << int(style);
        // Together with the 10 ms below this pins the entrance to 600 ms: still moving just
        // before, at rest exactly then.
        advance(590ms);
        EXPECT_NE(pose(), ViewPose{});
        advance(10ms);
        EXPECT_EQ(pose(), ViewPose{});
        dialog->dismiss();
        runFor(1s);
    }
}

TEST_F(CardDialogTest, ItShakesDimsAPressedButtonAndMakesRoomForTheKeyboard)
{
    open();
    dialog->shake();
    advance(80ms);
    EXPECT_GT(pose().degrees, 1);
    phone.press(phone.centerOf(stay));
    advance(100ms);
    EXPECT_THAT(phone.screenshot("dialog-shaking").pixelColor(body().topLeft() + QPoint(20, 20)), IsColor(Qt::white));
    // 300 ms after shake() the dialog is at rest again, while the button, held for 220 ms, has
    // reached its full dimming.
    advance(120ms);
    EXPECT_EQ(pose(), ViewPose{});
    EXPECT_EQ(poseOf(*stay).opacity, 0.5);
    phone.release(phone.centerOf(stay));

    const QRect resting = body();
    dialog->keyboardDidChange(true, 300);
    runFor(80ms);
    EXPECT_EQ(poseOf(*stay).opacity, 1);
    // The body moves up by half the keyboard's height, which keeps it centred in the space that is
    // left.
    EXPECT_EQ(body(), resting.translated(0, -150));
    dialog->movesForKeyboard = false;
    dialog->keyboardDidChange(true, 100);
    runFor(80ms);
    // With the setting off the new height is ignored: the body neither moves to -50 nor returns to
    // its resting place.
    EXPECT_EQ(body(), resting.translated(0, -150));
}

} // namespace
