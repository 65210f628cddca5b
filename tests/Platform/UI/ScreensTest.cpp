/*
 * Checks the life of screens and what is laid over them: navigation, tabs, alerts, toasts, popups,
 * form controls and rounded pictures. Most tests push or present a screen on a simulated phone,
 * send it clicks, keys or drags, and then compare the event log, widget frames or drawn pixels.
 * Probe screens and button handlers write to one log owned by the fixture, so its order shows how
 * the callbacks interleave. Tests that care about part of a sequence empty the log first.
 */
#include "Platform/Core/DeviceProfile.h"
#include "Platform/UI/EmptyView.h"
#include "Platform/UI/Modal.h"
#include "Platform/UI/Popup.h"
#include "Platform/UI/Tabs.h"
#include "Platform/UI/Toast.h"
#include "support/Fixture.h"
#include "support/Phone.h"
#include "support/Pictures.h"

using testing::ElementsAre;

namespace {

/// Writes down what happens to it.
class Probe : public Screen {
public:
    // Keeps a reference to the log, not a copy, so the list has to outlive the probe.
    Probe(QStringList& log, const QString& name) : m_log(log), m_name(name) { setTitle(name); }

    bool allowsPop = true;
    // Runs inside viewDidLoad, right after "load" is noted, which lets a test act while the screen
    // is still being brought in.
    Action onLoad;

    bool shouldPop(bool) override { return allowsPop; }

protected:
    void viewDidLoad() override
    {
        note("load");
        notify(onLoad);
    }
    void viewWillAppear() override { note("will+"); }
    void viewDidAppear() override { note("did+"); }
    void viewWillDisappear() override { note("will-"); }
    void viewDidDisappear() override { note("did-"); }
    void didPop() override { note("popped"); }

private:
    void note(const QString& event) { m_log << m_name + ' ' + event; }

    QStringList& m_log;
    const QString m_name;
};

/// What is drawn darker than mid-grey, in points.
QRectF darkInkOf(QWidget& widget)
{
    // The grabbed picture is measured in device pixels. Growing a rectangle by one dark pixel at a
    // time yields the bounding box of the ink, which stays empty when nothing dark is found.
    const QImage picture = widget.grab().toImage();
    QRect ink;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qGray(picture.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
        }
    }
    // Back from pixels to points: at a ratio of 2, ink 40 pixels wide that starts at pixel 20
    // becomes 20 points wide, starting at 10.
    const double ratio = picture.devicePixelRatio();
    return {ink.topLeft() / ratio, ink.size() / ratio};
}

class ScreensTest : public Fixture {
protected:
    std::unique_ptr<Probe> probe(const QString& name) { return std::make_unique<Probe>(log, name); }

    TabController* showTabs()
    {
        // Gives each tab a navigation stack of its own with a probe at the root. The name doubles
        // as the probe's name and as the glyph, so phone.click("person") and "person load" speak
        // of the same tab.
        auto tabs = std::make_unique<TabController>();
        for (const QString name : {"home", "person"}) {
            const Theme& theme = Theme::current();
            tabs->addTab({name, name, glyphImage(name, 24, theme.tabTitle), glyphImage(name, 24, theme.accent)},
                         std::make_unique<NavigationController>(probe(name)));
        }
        return phone.showRoot(std::move(tabs));
    }

    // Hands over the entries and leaves the log empty, so the next assertion sees just what
    // happened since.
    QStringList takeLog() { return std::exchange(log, {}); }

    // Declared before the phone and therefore destroyed after it, because the probes shown on the
    // phone refer to this list.
    QStringList log;
    Phone phone;
};

} // namespace

TEST_F(ScreensTest, ScreensLoadLateAndHearOfEveryComingAndGoing)
{
    showTabs();
    // There is no "person load" here: a tab's screen waits to be loaded until the tab is first
    // chosen, at the end of this test.
    EXPECT_THAT(takeLog(), ElementsAre("home load", "home will+", "home did+"));
    EXPECT_EQ(phone.top()->safeAreaInsets(), QMargins(0, 88, 0, 83));

    // Popping deletes the screen, so it is watched through a QPointer, which turns null by itself.
    const QPointer pushed = phone.top()->navigationController()->push(probe("a"));
    // An animated push splits the events: the "will" half comes at once, the "did" half when the
    // 300 ms have passed.
    EXPECT_THAT(takeLog(), ElementsAre("home will-", "a load", "a will+"));
    advance(300ms);
    EXPECT_THAT(takeLog(), ElementsAre("home did-", "a did+"));
    // The pushed screen hides the tab bar, so its bottom inset falls from 83 to 34 while the top
    // stays at 88.
    EXPECT_EQ(pushed->safeAreaInsets(), QMargins(0, 88, 0, 34));
    EXPECT_FALSE(phone.find("tabBar"));

    Screen* presented = pushed->present(probe("b"), Animated::no);
    // Without animation both halves arrive within the one call, still with the leaving screen
    // ahead of the arriving one in each half.
    EXPECT_THAT(takeLog(), ElementsAre("a will-", "b load", "b will+", "a did-", "b did+"));
    presented->dismiss(Animated::no);
    EXPECT_THAT(takeLog(), ElementsAre("b will-", "a will+", "b did-", "a did+"));

    phone.click("back");
    advance(300ms);
    // "popped" comes last, after the root has fully appeared again.
    EXPECT_THAT(takeLog(), ElementsAre("a will-", "home will+", "a did-", "home did+", "a popped"));
    EXPECT_FALSE(pushed);

    phone.click("person");
    EXPECT_THAT(takeLog(), ElementsAre("home will-", "person load", "person will+", "home did-", "person did+"));
}

TEST_F(ScreensTest, EveryWayBackObeysTheScreensVeto)
{
    // The back button, the Escape key and a swipe from the left edge, which must all ask shouldPop
    // before they leave.
    const Action ways[] = {[&] { phone.click("back"); }, [&] { phone.key(Qt::Key_Escape); },
                           [&] {
                               phone.drag({3, 400}, {300, 400});
                           }};
    for (const Action& goBack : ways) {
        Probe* screen = phone.push(probe("a"));
        screen->allowsPop = false;
        goBack();
        EXPECT_EQ(phone.top(), screen);

        screen->allowsPop = true;
        // 57 points from the edge is too little to go back, even though the screen would now allow
        // it.
        phone.drag({3, 400}, {60, 400});
        EXPECT_EQ(phone.top(), screen) << "a short swipe is abandoned";
        goBack();
        EXPECT_FALSE(phone.top<Probe>());
    }
    // One pop for each way: neither the vetoed attempts nor the short swipes have noted any.
    EXPECT_EQ(log.count("a popped"), 3);
}

TEST_F(ScreensTest, AScreenMayLeaveWhileItLoads)
{
    showTabs();
    NavigationController* stack = phone.top()->navigationController();
    auto screen = probe("a");
    // Pops from within viewDidLoad, while push() is still at work on this very screen, so the
    // stack has to cope with being changed under its own transition.
    screen->onLoad = [stack] { stack->popToRoot(); };

    const QPointer pushed = stack->push(std::move(screen));
    advance(1s);

    EXPECT_FALSE(pushed);
    // The root must be restored in both respects, since a transition cut short could leave it
    // hidden or out of its place.
    EXPECT_TRUE(stack->rootScreen()->isVisible() && stack->rootScreen()->isOnScreen());
}

TEST_F(ScreensTest, AnAlertAnswersOnceAndItsHandlerMayPresentAgain)
{
    Screen* screen = phone.push(probe("Editor"));
    // Returns as soon as the alert is up; answers come through the actions. The screen beneath
    // hears of no disappearing either, or the log at the end would hold more than "cancel".
    const auto ask = [&](Alert::Style style, Action confirm) {
        auto alert = std::make_unique<Alert>("Discard changes?", "What you have edited so far will be lost.", style);
        alert->addAction({"Cancel", [&] { log << "cancel"; }, AlertAction::Style::cancel});
        alert->addAction({"Discard", std::move(confirm), AlertAction::Style::destructive});
        screen->present(std::move(alert));
    };
    takeLog();

    // The handler of the first alert presents a second one, so the first has to be out of the way
    // by the time its action runs.
    ask(Alert::Style::alert, [&] { ask(Alert::Style::actionSheet, {}); });
    // A click beside the card does not dismiss this style: the alert is still there to take
    // "Discard" afterwards.
    phone.clickAt({20, 200});
    phone.screenshot("kit-alert");
    phone.clickText("Discard");
    ASSERT_TRUE(phone.top<Alert>());
    phone.screenshot("kit-sheet");
    // Escape answers an alert with its cancel action, here on the sheet, and the single entry
    // below shows that it ran once.
    phone.key(Qt::Key_Escape);

    EXPECT_EQ(phone.top(), screen);
    EXPECT_THAT(log, ElementsAre("cancel"));
}

TEST_F(ScreensTest, TwoAnswersAreStackedWhenATitleNeedsTheRoom)
{
    Screen* screen = phone.push(probe("Editor"));
    // Measures from the centre of the cancel button to that of the other one: y is 0 when they
    // stand side by side, x is 0 when they are stacked.
    const auto offsetOf = [&](const QString& title) {
        auto alert = std::make_unique<Alert>("Discard changes?");
        alert->addAction({"Cancel", {}, AlertAction::Style::cancel});
        alert->addAction({title});
        screen->present(std::move(alert));
        phone.screenshot("kit-alert-answers");
        const QPoint offset = phone.centerOf(phone.find("alertAction1")) - phone.centerOf(phone.find("alertAction0"));
        // Closes the alert, so that the next call finds the buttons of its own alert and not
        // these.
        phone.key(Qt::Key_Escape);
        return offset;
    };

    EXPECT_EQ(offsetOf("Discard").y(), 0);
    const QPoint stacked = offsetOf("Discard and start again");
    EXPECT_EQ(stacked.x(), 0);
    // Negative, as y grows downwards: when stacked, the second action stands above Cancel,
    // although it was added after it.
    EXPECT_LT(stacked.y(), 0);
}

TEST_F(ScreensTest, OnlyALoadingToastKeepsTouchesAway)
{
    Screen* screen = phone.push(probe("a"));
    int taps = 0;
    screen->emptyView().showContent(
        {glyphImage("wifi_off", 64, Qt::lightGray), "Nothing here", "Try again later.", "Reload", [&] { ++taps; }});
    // Taken before any toast is up, so the same point can be clicked under both kinds.
    const QPoint button = phone.centerOf(phone.find("emptyAction"));
    phone.screenshot("kit-empty");

    // No host is given, and the toast swallows the click; it must be hidden before the next click
    // can count.
    Toast::showLoading("Working");
    phone.clickAt(button);
    EXPECT_EQ(taps, 0);
    Toast::hideAll();

    Toast::showSuccess("Saved to your album", screen, 1500ms);
    phone.screenshot("kit-toast");
    phone.clickAt(button);
    EXPECT_EQ(taps, 1);
    // The clock stops one millisecond short of the 1500 asked for, then takes that last step to
    // pin the end exactly.
    advance(1499ms);
    EXPECT_TRUE(phone.shows("Saved to your album"));
    advance(1ms);
    EXPECT_TRUE(Toast::all().isEmpty());
}

TEST_F(ScreensTest, TheNewestMessageReplacesAnyOtherAndHidesNoControl)
{
    Screen* screen = phone.push(probe("a"));
    auto* field = new TextField(screen, "name");
    // The field reaches from 20 above the middle to 20 below it and the button from 30 to 78
    // below, so a message put in the centre would cover a control.
    field->setGeometry(20, screen->height() / 2 - 20, screen->width() - 40, 40);
    auto* button = Button::filled(screen, "submit", "Send", [] {});
    button->setGeometry(20, screen->height() / 2 + 30, screen->width() - 40, 48);
    field->show();
    button->show();

    Toast::showText("Please fill in all the fields", screen);
    Toast::showLoading("Sending");
    // Replaces the earlier message although that one was shown on the screen and this one names no
    // host. The loading toast is no message and stays, which leaves two.
    Toast::showText("Copied");
    phone.screenshot("kit-toast-clear");
    EXPECT_FALSE(phone.shows("Please fill in all the fields"));
    ASSERT_EQ(Toast::all().size(), 2);
    const QRect shown = phone.frameOf(Toast::all().last()->card());
    EXPECT_FALSE(shown.intersects(phone.frameOf(Toast::all().first()->card())));
    for (const QWidget* control : QList<const QWidget*>{field, button})
        EXPECT_FALSE(shown.intersects(phone.frameOf(control)));
    // Missing the controls is not enough: the message has to move up, clear of the field, and not
    // down past the button.
    EXPECT_LT(shown.bottom(), phone.frameOf(field).top());
}

TEST_F(ScreensTest, NoToastGoesUnderABar)
{
    TabController* tabs = showTabs();
    Screen* screen = tabs->tabs().first()->rootScreen();
    // The status, navigation and tab bars, all in window coordinates like the card frames they are
    // compared with.
    const QRect bars[] = {QRect(0, 0, phone.window().width(), DeviceProfile::statusBarHeight()),
                          phone.frameOf(&screen->navigationBar()), phone.frameOf(&tabs->tabBar())};
    // Buttons all down the page but for a gap just below the top, where a message would go to keep clear of them.
    for (int y = 140; y + 40 < screen->height(); y += 40) {
        auto* button = Button::filled(screen, "tap", "Tap", [] {});
        // Buttons 36 high at steps of 40 leave slits of 4 points between them, too narrow for any
        // card.
        button->setGeometry(0, y, screen->width(), 36);
        button->show();
    }
    // A host that starts at the top of the page and so lies partly under the bars: centring a card
    // on it without regard to them could put the card beneath one.
    auto* strip = new View(screen);
    strip->setGeometry(0, 0, screen->width(), 140);
    strip->show();
    const struct {
        const char* name;
        std::function<Toast*()> show;
    } toasts[] = {
        {"message", [&] { return Toast::showError("无法打开这张照片。", screen); }},
        {"message over the window", [&] { return Toast::showText("Copied"); }},
        {"message on a strip under the bar", [&] { return Toast::showInfo("Copied", strip); }},
        {"wait on a strip under the bar", [&] { return Toast::showLoading("Working", strip); }},
    };
    for (const auto& [name, show] : toasts) {
        // Removes the toast of the previous case, so it cannot influence where the next one goes.
        Toast::hideAll();
        const QRect card = phone.frameOf(show()->card());
        phone.screenshot(QString("kit-toast-bars-%1").arg(name).replace(' ', '-'));
        for (const QRect& bar : bars)
            EXPECT_FALSE(card.intersects(bar)) << name << " at " << card.y() << " under a bar at " << bar.y();
    }
}

TEST_F(ScreensTest, ARoundedPictureLeavesNoLineOfItsFarSideAlongAnEdge)
{
    Screen* screen = phone.push(probe("a"));
    // Opaque along its top only, as a cut-out of a head that the photo cut off.
    QImage picture(300, 100, QImage::Format_ARGB32);
    // Filled before use because a new QImage holds undefined pixels. The red band at the top is
    // the far side that must not bleed into the bottom edge.
    picture.fill(Qt::transparent);
    QPainter(&picture).fillRect(0, 0, 300, 20, Qt::red);
    auto* view = new ImageView(screen, picture, ContentMode::aspectFit);
    // White behind the transparent part is what the bottom edge should show; any red from the top
    // row would tint it.
    view->setBackdrop({Qt::white, 10});
    view->setGeometry(20, 100, 161, 161);
    view->show();
    phone.screenshot("kit-rounded-picture");

    const QImage window = phone.screenshot();
    const double ratio = window.devicePixelRatio();
    // Fitted into 161 by 161, the 300 by 100 picture becomes 161 wide and about 53.7 high. Its
    // lower edge falls between whole points, where smoothing might mix in pixels from elsewhere.
    const QRectF shown = contentRect(picture.size(), QRectF(view->rect()), ContentMode::aspectFit)
                             .translated(view->mapTo(&phone.window(), QPoint()));
    // Stays 20 points away from either end, clear of the rounded corners, and samples half a point
    // above the lower edge.
    for (double x = shown.left() + 20; x < shown.right() - 20; x += 10) {
        const QPoint bottom = (QPointF(x, shown.bottom() - 0.5) * ratio).toPoint();
        EXPECT_THAT(window.pixelColor(bottom), IsColor(Qt::white, 8)) << x;
    }
}

TEST_F(ScreensTest, APlaceholderIsCentredInEitherLanguageAndStartsWhereTheTextWill)
{
    const auto inkCenter = [](QWidget& widget) {
        const QRectF ink = darkInkOf(widget);
        EXPECT_FALSE(ink.isEmpty());
        return ink.center();
    };
    for (const QString text : {"Password", "请输入手机号"}) {
        TextField field(nullptr, "field", text);
        field.setFont(systemFont(17));
        // Black for the placeholder as well as the text, since darkInkOf() ignores whatever is
        // lighter than mid-grey.
        field.setColors(Qt::black, Qt::black);
        field.resize(200, 36);
        const QPointF placeholder = inkCenter(field);
        // The same words, now as text: if both are laid out alike, their ink has the same
        // horizontal centre.
        field.setText(text);
        EXPECT_NEAR(placeholder.x(), inkCenter(field).x(), 0.5) << text.toStdString();
        // Compared with the field itself, not with the text: in a field 36 high the ink has to
        // centre on 18.
        EXPECT_NEAR(placeholder.y(), field.height() / 2.0, 0.5) << text.toStdString();
    }
}

TEST_F(ScreensTest, AnEmptyFieldsCaretStandsWhereItsPlaceholderBeginsHoweverItIsAligned)
{
    Screen* screen = phone.push(probe("a"));
    for (const Qt::Alignment alignment : {Qt::AlignLeft, Qt::AlignCenter, Qt::AlignRight}) {
        for (const QString placeholder : {"Width (px)", "宽（像素）"}) {
            SCOPED_TRACE(QString("%1 %2").arg(int(alignment)).arg(placeholder).toStdString());
            // Fields made here differ in nothing but the placeholder, so a difference in ink or
            // size hint can come from nowhere else.
            const auto makeField = [&](const QString& shown) {
                auto* field = new TextField(screen, "field", shown);
                field->setBackdrop({Qt::white, 8});
                field->setColors(Qt::black, Qt::black);
                field->setAlignment(alignment);
                field->setGeometry(20, 100, 140, 44);
                field->show();
                return field;
            };
            TextField* field = makeField(placeholder);
            field->setFocus();
            const QRectF ink = darkInkOf(*field);
            const QRect caret = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            EXPECT_NEAR(caret.center().x(), ink.left(), 2);
            // The placeholder must not influence the size hint, or a layout would shift with the
            // language.
            EXPECT_EQ(field->sizeHint(), makeField({})->sizeHint());

            // Once there is text, it stands where a field without a placeholder would put it.
            field->setText("1234");
            // Takes the caret away, which would otherwise count as ink in the comparison with the
            // unfocused plain field.
            field->clearFocus();
            TextField* plain = makeField({});
            plain->setText("1234");
            EXPECT_EQ(darkInkOf(*field), darkInkOf(*plain));
        }
    }
}

TEST_F(ScreensTest, APopupKeepsItsMarginsFromItsHostsEdges)
{
    showTabs();
    Screen* screen = phone.top();
    auto* source = new QWidget(screen);
    const QMargins margins(21, 10, 21, 10);
    // Each source sits in a corner, on the very side where its popup wants to go. With no room
    // left there, the margins alone decide where the card ends up.
    for (const auto& [side, sourceFrame] : {std::pair(PopupStyle::Side::above, QRect(0, 0, 40, 20)),
                                            {PopupStyle::Side::below, QRect(335, screen->height() - 20, 40, 20)}}) {
        source->setGeometry(sourceFrame);
        auto* tip = new TipBubble(screen, "Out of room", {.side = side, .margins = margins});
        tip->showFrom(source);
        const QRect card(tip->card()->mapTo(screen, QPoint()), tip->card()->size());
        // Either side edge may be the one that binds. QRect::right() is the last column inside,
        // hence the extra 1: on a width of 375, a right() of 353 leaves 21.
        EXPECT_EQ(card.left() == 21 || screen->width() - card.right() - 1 == 21, true);
        EXPECT_EQ(side == PopupStyle::Side::above ? card.top() : screen->height() - card.bottom() - 1, 10);
    }
}

TEST_F(ScreensTest, APopupFollowsItsSourceWhileItShows)
{
    showTabs();
    Screen* screen = phone.top();
    auto* source = new QWidget(screen);
    source->setGeometry(100, 300, 40, 20);
    source->show();
    auto* tip = new TipBubble(screen, "Here");
    tip->showFrom(source);
    const QPoint before = tip->card()->mapTo(screen, QPoint());
    // No second showFrom() here: the visible popup has to notice the move itself and shift by the
    // same 30 points.
    source->move(130, 300);
    EXPECT_EQ(tip->card()->mapTo(screen, QPoint()), before + QPoint(30, 0));
    tip->dismiss();
    // Moved while the popup is dismissed, so the next showFrom() must measure the source afresh
    // and not reuse its last place.
    source->move(100, 300);
    tip->showFrom(source);
    EXPECT_EQ(tip->card()->mapTo(screen, QPoint()), before);
}

TEST_F(ScreensTest, AFormWorksByMouseAndKeyboard)
{
    showTabs();
    Screen* screen = phone.top();
    QVBoxLayout* column = makeColumn(screen, 16, {20, 20, 20, 20});
    auto* field = new TextField(screen, "name", "Your name");
    field->setBackdrop({QColor(0xF4F4F4), 8});
    field->setFixedHeight(44);
    field->addClearButton();
    Button* send = Button::filled(screen, "send", "Send", [&] { log << field->text(); });
    auto* slider = new Slider(screen, "size", "Size");
    column->addWidget(field);
    column->addWidget(send);
    column->addWidget(slider);
    column->addStretch();
    // Drops the lifecycle entries of showTabs(), leaving the log to the button and the menu.
    takeLog();

    phone.type("name", "Ada 李");
    // Tab takes the focus from the field to the Send button, which Return then presses, so the
    // text is logged without a mouse.
    phone.key(Qt::Key_Tab);
    phone.key(Qt::Key_Return);
    // A click lands in the middle of the slider, which stands for 50.
    phone.click("size");
    EXPECT_EQ(slider->value(), 50);

    auto* menu = new PopupMenu(screen);
    menu->addItem("people", "People", glyphImage("person", 18, Qt::gray), [&] { log << "people"; })->setSelected(true);
    menu->addItem("items", "Items", glyphImage("chair", 18, Qt::gray), {});
    menu->showFrom(slider);
    (new TipBubble(screen, "Your photos are here"))->showFrom(phone.find("person"));
    phone.screenshot("kit-controls");
    phone.click("people");
    menu->showFrom(slider);
    // One click does two things: it closes the open menu and still reaches the clear button
    // beneath, so the field is empty as well.
    phone.click("nameClear");

    EXPECT_THAT(log, ElementsAre("Ada 李", "people"));
    EXPECT_TRUE(menu->isHidden());
    EXPECT_EQ(field->text(), "");
}
