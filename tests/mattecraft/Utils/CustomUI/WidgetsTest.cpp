/*
 * Puts the custom widgets on a simulated phone and works them as a user would: by clicks, keys and
 * the passing of time. Each test starts from a phone with one QFBaseViewController pushed, and
 * handlers made by note() append to one list, so that the order and number of calls can be
 * compared as a whole. Layout is checked through frames and the pixels of screenshots. Delays are
 * stepped with advance(), which allows a check just before and just at a time limit.
 */
#include "Platform/Core/UserDefaults.h"
#include "Platform/UI/Lists.h"
#include "Platform/UI/Tabs.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Utils/CustomUI/Alert/QFAlertView.h"
#include "mattecraft/Utils/CustomUI/Alert/QFGifLoadingView.h"
#include "mattecraft/Utils/CustomUI/GestureGuide.h"
#include "mattecraft/Utils/CustomUI/QFAlphaBackgroundView.h"
#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"
#include "mattecraft/Utils/CustomUI/QFLeftTitleTipsView.h"
#include "mattecraft/Utils/CustomUI/QFThemeTemplate.h"
#include "mattecraft/Utils/Extensions/ButtonExtension.h"
#include "mattecraft/Utils/Extensions/ImageExtension.h"
#include "mattecraft/Utils/Extensions/UIKitExtension.h"
#include "support/Fixture.h"
#include "support/Phone.h"
#include "support/Pictures.h"

using namespace testing;

namespace {

// The member order matters: screen is created by pushing onto phone. The actions from note() write
// to events through this, so they must not run after the fixture is gone.
class Widgets : public Fixture {
protected:
    ::Action note(const QString& event)
    {
        return [this, event] { events << event; };
    }

    Phone phone;
    QFBaseViewController* screen = phone.push(std::make_unique<QFBaseViewController>());
    QStringList events;
};

TEST_F(Widgets, AlertButtonsRunTheirOwnHandlers)
{
    for (const char* button : {"Stay", "Leave"}) {
        // The handlers come in the opposite order to the titles here, leave before stay, while
        // showAttributedAlert takes them in title order.
        QFKTAlertView::showAlert(screen, "Leave?", "Your changes will be lost.", "Stay", "Leave", note("leave"),
                                 note("stay"));
        phone.screenshot("alert");
        phone.clickText(button);
    }
    QFKTAlertView::showAttributedAlert(screen, "Saved", imageNamed("alertDeleteSuccess"), "Home", "Next", note("home"),
                                       note("next"));
    phone.screenshot("alert-sheet");
    phone.clickText("Home");
    EXPECT_THAT(events, ElementsAre("stay", "leave", "home"));
    EXPECT_EQ(phone.top(), screen);

    // A bare root screen, no picture and no handlers: the call must cope with all of that and
    // leave the screen on top.
    Screen* alone = phone.showRoot(std::make_unique<Screen>());
    QFKTAlertView::showAttributedAlert(alone, "Saved", {}, "Home", "Next");
    EXPECT_EQ(phone.top(), alone);
}

TEST_F(Widgets, TheVerticalAlertGoesAtAnyAnswer)
{
    const auto show = [this] {
        // No handler is set for the first button, so Delete shows that an answer without one still
        // closes the alert.
        auto* alert = new QFKTVerticalAlertView(screen);
        alert->titleLabel()->setText("Delete?");
        alert->messageLabel()->setText("The photo will be gone for good.");
        alert->firstButton()->setText("Delete");
        alert->secondButton()->setText("Keep");
        alert->secondHandler = note("keep");
        phone.screenshot("alert-vertical");
    };
    for (const ::Action& answer : std::vector<::Action>{[&] { phone.clickText("Delete"); },
                                                        [&] {
                                                            // Beside the alert: this closes it too and runs no
                                                            // handler.
                                                            phone.clickAt({10, 700});
                                                        },
                                                        [&] { phone.clickText("Keep"); }}) {
        show();
        answer();
        EXPECT_FALSE(phone.shows("Delete?"));
    }
    EXPECT_THAT(events, ElementsAre("keep"));
}

TEST_F(Widgets, ALongTipBreaksAtAnyCharacterShortOfTheCloseButton)
{
    auto* source = new Button(screen, "source", "Source");
    source->setGeometry(100, 300, 80, 30);
    auto* tip = new QFLeftTitleTipsView(screen, {170, 68});
    // A word longer than a line, which would be pushed whole onto the second line, and cut there.
    tip->titleLabel()->setText("See ScreenshotsDownloadsFavourites");
    tip->showFrom(source);
    phone.screenshot("tip-long");

    Label* label = tip->titleLabel();
    // QRect::right() is the last column inside, so one more is taken off to count the free pixels:
    // with the label ending at 150 and the button starting at 160, 160 - 150 - 1 = 9.
    EXPECT_EQ(phone.frameOf(tip->closeBtn()).left() - phone.frameOf(label).right() - 1, 9);
    const QList<QRect> lines = phone.inkLines(label, Qt::white);
    ASSERT_EQ(lines.size(), 3);
    // The first two lines run on to the end of the room, and none further.
    const int widest = QFontMetrics(label->font()).horizontalAdvance('W');
    // A line broken at any character stops short by less than the next character's width, and W
    // serves as the upper bound for that.
    for (const QRect& line : lines.first(2)) {
        EXPECT_GE(line.right(), label->width() - widest);
        EXPECT_LE(line.right(), label->width());
    }
    // All of the text shows: its lines are laid out in a bubble that grew to hold them.
    EXPECT_EQ(label->height(), label->heightForWidth(label->width()));
    EXPECT_GT(tip->height(), 68);
}

TEST_F(Widgets, TopMostFindsWhatIsPresentedButItsNavigationDoesNot)
{
    auto* tabs = phone.showRoot(std::make_unique<TabController>());
    tabs->addTab({"tab", "Tab"}, std::make_unique<NavigationController>(std::make_unique<Screen>()));
    NavigationController* stack = tabs->tabs().first();
    EXPECT_EQ(topMost(), stack->topScreen());
    Screen* sheet = stack->topScreen()->present(std::make_unique<Screen>(), Animated::no);
    // A presented sheet lies outside the tab's stack: topMost follows the presentation,
    // topMostNavigation stays with the stack, and a search begun at the sheet finds no navigation.
    EXPECT_EQ(topMost(), sheet);
    EXPECT_EQ(topMostNavigation(), stack);
    EXPECT_EQ(topMostNavigation(sheet), nullptr);
}

TEST_F(Widgets, AScreenSaysWhenItGoes)
{
    static QStringList lines;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) { lines << line; });
    phone.push(std::make_unique<QFBaseViewController>());
    phone.click("back");
    // The screen must be gone before the handler is reset, or its line would be lost to the list.
    advance(1s);
    qInstallMessageHandler(nullptr);
    EXPECT_EQ(lines.count("dealloc"), 1);
}

TEST_F(Widgets, TheTitleViewSwitchesAndTheBackItemPops)
{
    screen->setTitle("Recents");
    screen->usePopBackItem();
    QObject::connect(&screen->titleView(), &NavigationTitleView::didTouchTitleView,
                     [&](bool isActive) { events << (isActive ? "open" : "closed"); });
    phone.clickText("Recents");
    phone.click("titleView");
    EXPECT_THAT(events, ElementsAre("open", "closed"));
    phone.click("back");
    EXPECT_EQ(phone.top<QFBaseViewController>(), nullptr);
}

TEST_F(Widgets, AnExpandedButtonAnswersBesideItselfWhereverItGoes)
{
    Button* button =
        closureButton(nullptr, "small", {100, 200, 20, 20}, "x", {}, {}, [&](Button*) { events << "tap"; });
    // The margin is set before the button has a parent and must survive the later move. At x 100
    // with 15 around it, a tap at 90 is 10 away and counts, one at 80 is 20 away and does not;
    // hidden, it takes none.
    expandSize(button, 15);
    button->setParent(screen);
    button->move(100, 300);
    button->show();
    phone.clickAt({90, 310});
    phone.clickAt({80, 310});
    button->hide();
    phone.clickAt({90, 310});
    EXPECT_THAT(events, ElementsAre("tap"));
}

TEST_F(Widgets, TheQuerySpinnerRestoresTheFirstTitle)
{
    Button* button = Button::filled(screen, "submit", "Submit");
    startQueryAnimate(button);
    // A second start must not remember the title already blanked by the first, or stopping would
    // restore an empty one.
    startQueryAnimate(button);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->text(), "");
    stopQueryAnimate(button);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->text(), "Submit");
}

TEST_F(Widgets, TheNetworkPlaceholderReplacesItselfAndIsGoneBeforeTheRetry)
{
    screen->titleView().setText("Recents");
    showNetworkErrorView(screen, note("stale"));
    // The handler looks for the placeholder's text while it runs, which proves that the view is
    // removed first. The stale handler of the replaced view must not run at all.
    showNetworkErrorView(screen, [&] { events << (phone.shows(QFLang("key_networkTip")) ? "too early" : "retry"); });
    EXPECT_THAT(phone.findAll("networkErrorReload"), SizeIs(1));
    phone.screenshot("network-error");
    phone.click("networkErrorReload");
    EXPECT_THAT(events, ElementsAre("retry"));
}

TEST_F(Widgets, AGuideShowsUntilItIsDismissedOnceAndCompletesAfterwards)
{
    showGestureGuide(GestureGuideKind::manual, note("first"));
    EXPECT_TRUE(phone.shows(QFLang("key_twoFingerZoom3")));
    phone.screenshot("guide");
    EXPECT_FALSE(UserDefaults::shared().flag("manualMakeBig"));
    // A tap beside the guide and then its button could each count as a dismissal, yet the
    // completion runs once, 250 ms later.
    phone.clickAt({10, 700});
    phone.click("guideUnderstand");
    advance(249ms);
    EXPECT_THAT(events, IsEmpty());
    advance(1ms);
    // Already dismissed once, the guide is not shown again and its completion runs at once.
    showGestureGuide(GestureGuideKind::manual, note("second"));
    EXPECT_THAT(events, ElementsAre("first", "second"));
    EXPECT_EQ(phone.find("gestureGuide"), nullptr);

    showGestureGuide(GestureGuideKind::manualMove);
    phone.screenshot("guide-move");
    phone.key(Qt::Key_Escape);
    EXPECT_TRUE(UserDefaults::shared().flag("manualMove"));
    EXPECT_EQ(phone.top(), screen);
}

TEST_F(Widgets, TheThemeReachesBarButtonsSectionsBadgesAndSearchFields)
{
    QFThemeTemplate::shared().apply();
    // Returns how light a black button looks while held down: the more it fades, the more of the
    // screen shows through. The shot has to be taken between press and release. As 255 * 0.5 is
    // 127.5, the comparisons need some tolerance for rounding.
    const auto pressedShade = [&](Button::Bar bar) {
        auto* button = new Button(screen, "probe", {}, {.backdrop = {Qt::black}});
        button->bar = bar;
        button->setGeometry(100, 300, 60, 40);
        button->show();
        phone.press({130, 320});
        const int shade = phone.screenshot().pixelColor(110, 310).red();
        phone.release({130, 320});
        delete button;
        return shade;
    };
    EXPECT_NEAR(pressedShade(Button::Bar::none), 255 * 0.5, 2);
    EXPECT_NEAR(pressedShade(Button::Bar::navigation), 255 * 0.8, 2);
    EXPECT_NEAR(pressedShade(Button::Bar::tool), 255 * 0.6, 2);

    const struct {
        TableStyle style;
        bool isFooter;
        QColor color;
        QMargins insets;
        bool isBold;
    } titles[] = {{TableStyle::plain, false, QColor(0xA3A3A3), {15, 4, 15, 4}, true},
                  {TableStyle::plain, true, QColor(0xB3B3B3), {15, 4, 15, 4}, true},
                  {TableStyle::grouped, false, QColor(0xA3A3A3), {15, 16, 15, 8}, false},
                  {TableStyle::grouped, true, QColor(0xB3B3B3), {15, 8, 15, 2}, false}};
    for (const auto& [style, isFooter, color, insets, isBold] : titles) {
        const std::unique_ptr<Label> title(makeSectionTitle("Recent", style, isFooter));
        EXPECT_EQ(title->textColor(), color);
        EXPECT_EQ(title->contentsMargins(), insets);
        EXPECT_EQ(title->font().pixelSize(), 12);
        EXPECT_EQ(title->font().bold(), isBold);
    }

    auto* target = new View(screen, {Qt::gray});
    target->setGeometry(200, 400, 40, 40);
    target->show();
    // The label is placed in the screen's coordinates: from the target's top right corner, (240,
    // 400), its centre is 10 to the right and 9 up.
    const Label* number = showBadge(target, "3");
    EXPECT_EQ(number->geometry().center(), QPoint(250, 391));
    EXPECT_EQ(number->font().pixelSize(), 11);
    auto* quiet = new View(screen, {Qt::gray});
    quiet->setGeometry(100, 400, 40, 40);
    quiet->show();
    const Label* dot = showBadge(quiet, "");
    EXPECT_EQ(dot->size(), QSize(7, 7));

    auto* field = TextField::searchField(screen, "searchField", "Search");
    field->setGeometry(20, 600, 200, 36);
    field->show();
    const QImage shown = phone.screenshot("theme-controls");
    EXPECT_THAT(shown.pixelColor(dot->geometry().center()), IsColor(QColor(0xFA3A3A), 8));
    // A radius of 2 leaves the corner's next pixel inside the field.
    EXPECT_THAT(shown.pixelColor(21, 601), IsColor(QColor(0xEEEEEF), 8));
}

// The locale is changed after the phone and screen exist, which is early enough because the guide
// looks its text up when shown.
class HongKongWidgets : public Widgets {
protected:
    HongKongWidgets() { Settings::set("device/locale", "yue-Hant-HK"); }
};

TEST_F(HongKongWidgets, TraditionalChineseGetsTheChineseGuideText)
{
    // If both keys had the same text, the checks below would pass whichever was chosen.
    ASSERT_NE(QFLang("key_twoFingerZoom1"), QFLang("key_twoFingerZoom3"));
    showGestureGuide(GestureGuideKind::result);
    EXPECT_TRUE(phone.shows(QFLang("key_twoFingerZoom1")));
    showGestureGuide(GestureGuideKind::clip);
    EXPECT_TRUE(phone.shows(QFLang("key_twoFingerZoom3")));
}

TEST_F(Widgets, TheLoadingViewPlaysOnInTheMiddleOfTheWindow)
{
    QFGifLoadingView::show();
    QFGifLoadingView::show();
    ASSERT_THAT(phone.findAll("gifLoading"), SizeIs(1));
    EXPECT_EQ(QFGifLoadingView::shared().geometry(), QRect(137, 356, 100, 100));
    // Well after the start the picture must still move, so two shots 200 ms apart may not be
    // equal.
    advance(5s);
    const QImage before = phone.screenshot("gif-loading");
    advance(200ms);
    EXPECT_NE(phone.screenshot(), before);
    QFGifLoadingView::remove();
    EXPECT_EQ(phone.find("gifLoading"), nullptr);
}

TEST_F(Widgets, TheChequerboardCountsFromItsOriginAndChosenCornersAreRounded)
{
    View frame;
    frame.resize(30, 30);
    auto* board = new QFAlphaBackgroundView(&frame);
    board->resize(30, 30);
    // The points agree with squares of 14 that are white where column plus row is even: (28, 0) is
    // in square 2, 0, (14, 14) in 1, 1, and (14, 13) in 1, 0, which is grey.
    for (const QPointF white : {QPointF(0, 0), {28, 0}, {14, 14}, {29, 29}})
        EXPECT_THAT(colorOfPoint(board, white), IsColor(Qt::white));
    EXPECT_THAT(colorOfPoint(board, {14, 13}), IsColor(QColor(0xD1D1D1)));

    roundCorners(board, {Qt::TopRightCorner}, {10, 10});
    // Read through the frame, where the cut corner shows as transparency. (20, 10) is the centre
    // of the corner's curve, 30 - 10 across and 10 down, and stays covered.
    EXPECT_EQ(colorOfPoint(&frame, {29, 0}).alpha(), 0);
    for (const QPointF kept : {QPointF(0, 0), {29, 29}, {0, 29}, {20, 10}, {10, 10}})
        EXPECT_EQ(colorOfPoint(&frame, kept).alpha(), 255);
}

} // namespace
