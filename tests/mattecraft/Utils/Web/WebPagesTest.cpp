/*
 * Checks three ways of showing a web page: a plain page, a draggable card and a browser screen
 * with a tool bar. Tests act as the user through phone and as the page through engine(), then
 * compare what is on screen with the addresses recorded in loads. That list grows throughout a
 * test, so expected lists include earlier loads, such as the one the Browser fixture makes before
 * each of its tests.
 */
#include "Platform/UI/ProgressBar.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Utils/Web/BrowserScreen.h"
#include "mattecraft/Utils/Web/QFMoreViewController.h"
#include "mattecraft/Utils/Web/QFWebViewController.h"
#include "support/FakeWebEngine.h"
#include "support/Fixture.h"
#include "support/Phone.h"
#include "support/Sandbox.h"

#include <QClipboard>

using namespace testing;

namespace {

const QUrl kFirst("https://help.example/first");
const QUrl kSecond("https://chat.example/second");

class WebPages : public Fixture {
protected:
    // Looks up the newest engine on every call and dereferences it, so a page must have created
    // one first.
    static FakeWebEngine& engine() { return *FakeWebEngine::latest(); }

    Phone phone;
    // Must stay declared after phone, because its initializer already uses phone. Tests compare
    // top() with it to tell that a web page has closed.
    Screen* home = phone.push(std::make_unique<Screen>());
};

TEST_F(WebPages, ThePlainPageOffersARetryAndThenTakesThePagesTitle)
{
    QFMoreViewController::presentFrom(*home, kFirst.toString(), "Terms");
    EXPECT_TRUE(phone.shows("Terms"));
    EXPECT_EQ(phone.frameOf(phone.find("webView")), QRect(0, 44 + 44, 375, 812 - 88));
    EXPECT_NE(phone.find("webSpinner"), nullptr);
    // No finish() arrives, so after this wait the page offers the retry button. Pressing it loads
    // the same address again, hence kFirst twice.
    advance(60s);
    phone.screenshot("web-failed");
    EXPECT_FALSE(phone.find("progressBar")) << "a line under the bar";
    phone.clickText(QFLang("key_retry_button"));
    EXPECT_EQ(phone.find("webSpinner"), nullptr);
    EXPECT_THAT(engine().loads, ElementsAre(kFirst, kFirst));

    engine().finish("Terms of Service");
    EXPECT_THAT(phone.texts(), AllOf(Contains("Terms of Service"), Not(Contains(QFLang("key_weak_net")))));
    // The pointer is kept from here so that the bar can still be read once it is hidden. It is
    // opaque at 500 ms and gone by 800 ms, with its progress back at 0.
    const auto* bar = phone.find<ProgressBar>("progressBar");
    advance(500ms);
    EXPECT_EQ(bar->alpha(), 1);
    advance(300ms);
    EXPECT_EQ(bar->alpha(), 0);
    EXPECT_EQ(bar->progress(), 0);
    EXPECT_TRUE(bar->isHidden());
    phone.click("webClose");
    EXPECT_EQ(phone.top(), home);
}

TEST_F(WebPages, ThePlainPageLoadsNothingForABadAddress)
{
    QFMoreViewController::presentFrom(*home, "https://not an address");
    // Waits well past the 60 seconds that bring up the retry in the test above. The check uses
    // latest() directly, since engine() would dereference null here.
    advance(2min);
    EXPECT_NE(phone.find("webSpinner"), nullptr);
    EXPECT_EQ(FakeWebEngine::latest(), nullptr);
}

TEST_F(WebPages, TheCardKeepsItsLinksAndClosesOnlyWhenDraggedPastTheMiddle)
{
    int dismissals = 0;
    const auto present = [&] { presentWithUrl(*home, kFirst, false, "Privacy", {}, [&] { ++dismissals; }); };
    present();
    const QWidget* card = phone.find("webCard");
    phone.screenshot("web-card");
    engine().finish("Another title");
    // The link asks for a new window, yet both addresses are in one engine's list, so the card
    // opened it in place. The title given by the caller also outlasts the page's own.
    engine().follow(kSecond, true);
    EXPECT_THAT(engine().loads, ElementsAre(kFirst, kSecond));
    EXPECT_TRUE(phone.shows("Privacy"));

    // The card rests at y 54, so a drag of 352 puts its top at 406, exactly half of 812, and it
    // springs back. One pixel more, 407, closes it.
    phone.drag({200, 70}, {200, 70 + 406 - 54});
    EXPECT_EQ(card->y(), 406);
    advance(700ms);
    EXPECT_EQ(card->geometry(), QRect(0, 54, 375, 758));
    phone.drag({200, 70}, {200, 70 + 407 - 54});
    EXPECT_EQ(phone.top(), home);
    EXPECT_EQ(dismissals, 1);

    // The count rises by only one over these two closings, by the button and by a tap above the
    // card, so not every way out runs the callback.
    present();
    phone.click("webClose");
    present();
    phone.clickAt({200, 48});
    EXPECT_EQ(phone.top(), home);
    EXPECT_EQ(dismissals, 2);
}

class Browser : public WebPages {
protected:
    Browser()
    {
        auto screen = std::make_unique<BrowserScreen>();
        screen->load(kFirst);
        // The phone takes ownership of the screen, and browser is only a plain pointer to it.
        browser = phone.push(std::move(screen));
        engine().finish();
    }

    BrowserScreen* browser;
};

TEST_F(Browser, ShowsTheHostUnlessItsDelegateNamesThePageAndSharesTheAddress)
{
    phone.screenshot("web-browser");
    phone.clickText("help.example ▾");
    phone.screenshot("share-sheet");
    phone.clickText("Copy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kFirst.toString());
    EXPECT_EQ(phone.top(), browser);

    QList<bool> loadingReports;
    // Set after the first page has loaded, so the title is seen to change with the next
    // navigation.
    browser->delegate.title = [](const QString&) { return "Help"; };
    browser->delegate.didLoading = [&](bool flag) { loadingReports << flag; };
    engine().follow(kSecond);
    EXPECT_TRUE(phone.shows("Help"));
    phone.click("pageStop");
    EXPECT_NE(phone.find("pageReload"), nullptr);
    // A load that starts and is then stopped reports false first and true second, so a handler
    // must not expect the reverse.
    EXPECT_THAT(loadingReports, ElementsAre(false, true));
}

TEST_F(Browser, GoesBackThroughItsPagesBeforeItLeaves)
{
    EXPECT_FALSE(phone.find("pageBack")->isEnabled());
    engine().follow(kSecond);
    engine().finish();
    phone.click("back");
    phone.click("pageStop");
    phone.click("pageForward");
    engine().finish();
    phone.drag({2, 400}, {350, 400});
    // In order: the fixture's load, the link, back, forward, and the swipe from the left edge.
    // With no earlier page left, the next back leaves the screen.
    EXPECT_THAT(engine().loads, ElementsAre(kFirst, kSecond, kFirst, kSecond, kFirst));
    EXPECT_EQ(phone.top(), browser);
    phone.click("back");
    EXPECT_EQ(phone.top(), home);
}

TEST_F(Browser, RoutesAddressesByTheirKind)
{
    Settings::set("web/link_routing_marker", "links.example");
    const QUrl routed("https://links.example/abc"), mail("mailto:help@example.com");
    const auto follow = [&](const QUrl& url, bool inNewWindow = false) {
        engine().follow(url, inNewWindow);
        settle();
    };
    // Only the mail address is handed to the system. The other three are dropped, and none of the
    // four shows up in loads below.
    for (const char* address : {"mailto:help@example.com", "file:///etc/passwd", "about:blank", "javascript:go()"})
        follow(QUrl(address));
    EXPECT_THAT(Sandbox::openedUrls(), ElementsAre(mail));

    follow(kFirst, true);
    follow(kSecond, true);
    follow(routed);
    // The first entry is the fixture's load; asking for kFirst again while it is open adds none.
    // The address containing the marker set above is loaded twice for a single follow.
    EXPECT_THAT(engine().loads, ElementsAre(kFirst, kSecond, routed, routed));

    // Returning true takes the navigation away from the screen, so both counts stay as they were.
    browser->delegate.navigationAction = [](const WebNavigation&) { return true; };
    follow(mail);
    follow(kFirst, true);
    EXPECT_THAT(Sandbox::openedUrls(), SizeIs(1));
    EXPECT_THAT(engine().loads, SizeIs(4));
}

TEST_F(Browser, AlertsOnlyWhenAPageThatHadBegunBreaksOffAndOffersARetryWhenNoneBegan)
{
    // Nothing was committed before this failure, so the message appears inside the page and no
    // alert covers it. Retry loads the address that failed, not the last good one.
    engine().follow(kSecond);
    engine().fail();
    EXPECT_EQ(phone.top(), browser);
    EXPECT_TRUE(phone.shows(QFLang("key_weak_net")));
    phone.screenshot("web-browser-unreachable");
    phone.click("emptyAction");
    EXPECT_FALSE(phone.shows(QFLang("key_weak_net")));
    EXPECT_EQ(engine().loads.last(), kSecond);

    // From here the page counts as begun. A cancelled load still stays silent, while a real error
    // raises an alert with fixed wording that leaves out the engine's own text.
    emit engine().committed();
    engine().fail(WebError::kCancelled);
    EXPECT_EQ(phone.top(), browser);
    EXPECT_FALSE(phone.shows(QFLang("key_weak_net")));
    engine().fail(-354, "net::ERR_CONNECTION_RESET");
    EXPECT_THAT(phone.texts(), IsSupersetOf({"Error", "The page could not be opened.", "Confirm"}));
    EXPECT_FALSE(phone.texts().join(' ').contains("ERR_"));
}

TEST_F(Browser, ThePageThatFailedGivesWayToWhicheverLoadsNext)
{
    const struct {
        const char* way;
        std::function<void()> loadAnother;
    } ways[] = {
        {"back", [&] { phone.click("back"); }},
        {"owner", [&] { browser->load(kFirst); }},
    };
    // Each round ends with kFirst loaded, which gives the next one the same starting point.
    for (const auto& [way, loadAnother] : ways) {
        engine().follow(kSecond);
        engine().fail();
        ASSERT_TRUE(phone.shows(QFLang("key_weak_net"))) << way;
        loadAnother();
        EXPECT_EQ(engine().loads.last(), kFirst) << way;
        EXPECT_FALSE(phone.shows(QFLang("key_weak_net"))) << way;
        engine().finish();
        phone.screenshot(QString("web-browser-after-failure-") + way);
        EXPECT_EQ(phone.top(), browser) << way;
    }
}

TEST_F(Browser, AnswersScriptDialogsThroughAlerts)
{
    QList<std::optional<QString>> answers;
    const auto ask = [&](ScriptDialog::Kind kind) {
        engine().showDialog({kind, "Sure?", "abc", [&](std::optional<QString> text) { answers << text; }});
    };
    ask(ScriptDialog::Kind::confirm);
    phone.clickText("Cancel");
    ask(ScriptDialog::Kind::confirm);
    phone.clickText("Confirm");
    ask(ScriptDialog::Kind::prompt);
    phone.clickText("Confirm");
    // Cancel gives no value, confirming a plain question gives an empty string, and confirming a
    // prompt gives its default text. Callers must keep the first two apart.
    EXPECT_THAT(answers, ElementsAre(std::nullopt, QString(), QString("abc")));

    // The delegate receives ownership of the alert and here lets it go, so nothing is presented
    // over the browser.
    browser->delegate.alertController = [](std::unique_ptr<Alert>, const QUrl&) {};
    ask(ScriptDialog::Kind::alert);
    EXPECT_EQ(phone.top(), browser);
}

TEST_F(Browser, ItsToolBarCanDropRefreshAndCollapse)
{
    // The cast is unchecked and relies on the button sitting two levels below the tool bar. The
    // pointer is taken first because the button cannot be found later.
    auto* tools = static_cast<ToolView*>(phone.find("pageReload")->parentWidget()->parentWidget());
    EXPECT_EQ(tools->height(), 44 + 34);
    tools->setHiddenRefresh(true);
    // Asking for the reload button must not bring it back while refresh is hidden.
    tools->showReloadItem();
    EXPECT_EQ(phone.find("pageReload"), nullptr);
    tools->setHiddenToolBar(true);
    EXPECT_EQ(tools->height(), 0);
}

} // namespace
