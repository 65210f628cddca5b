/*
 * Runs the web view on the real engine against a local service that serves scripted pages. The
 * fixture turns the view's finished and failed signals into one outcome, which open() waits for
 * and returns; evaluate() does the same for script results. The tests cover loading, the owner's
 * decisions and dialogs, refused addresses and the user agent.
 */
#include "Platform/UI/WebView.h"

#include "support/Phone.h"
#include "support/Pictures.h"
#include "support/Service/ServiceFixture.h"

using namespace testing;

namespace {

/// The only tests that start the real engine.
class RealWebEngine : public ServiceFixture {
protected:
    RealWebEngine()
    {
        WebView::setEngineFactory({});
        fillParent(view);
        QObject::connect(view, &WebView::finished, [this] { outcome = Done(); });
        QObject::connect(view, &WebView::failed, [this](const WebError& error) { outcome = error; });
    }

    QUrl serve(const QString& path, const QByteArray& html, int status = 200)
    {
        script(path + '$', Script::reply({status, "text/html", html}));
        return QUrl(service().url(path));
    }

    Result<Done, WebError> open(const QUrl& url)
    {
        // Cleared before loading, or the wait would end at once with the outcome of the previous
        // page.
        outcome.reset();
        view->load({url});
        EXPECT_TRUE(waitFor([this] { return outcome.has_value(); }));
        return outcome.value();
    }

    QVariant evaluate(const QString& script)
    {
        std::optional<QVariant> result;
        // The answer comes through a callback that writes to a local, so the function has to wait
        // for it before returning.
        view->evaluateJavaScript(script, [&](const QVariant& value) { result = value; });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
        return result.value();
    }

    Phone phone;
    WebView* view = new WebView(phone.showRoot(std::make_unique<Screen>()));
    std::optional<Result<Done, WebError>> outcome;
};

TEST_F(RealWebEngine, ShowsAPageOfTheLocalServiceAndAsksItsOwner)
{
    QList<QUrl> navigations, responses;
    view->decisions.allowsNavigation = [&](const WebNavigation& navigation) {
        // The comma operator notes the address and then returns true, which lets the navigation go
        // ahead.
        return navigations << navigation.url, true;
    };
    view->decisions.allowsResponse = [&](const QUrl& url) { return responses << url, true; };
    view->decisions.showDialog = [](const ScriptDialog& dialog) {
        // Answers later from the main loop, not within the callback. The dialog is captured by
        // value because the reference may not last that long.
        postToMain([dialog] { dialog.answer(dialog.message + dialog.defaultText); });
    };

    const QUrl url =
        serve("/page", "<title>Terms</title><body style='background:#00f;height:3000px'><a href='mailto:a@b.c'>x</a>");
    ASSERT_TRUE(open(url));
    EXPECT_EQ(view->title(), "Terms");
    EXPECT_THAT(responses, ElementsAre(url));
    // Loading may finish before the page is painted, so the colour is polled; the scroll position
    // below is polled likewise.
    EXPECT_TRUE(waitFor([&] { return phone.screenshot().pixelColor(200, 400) == Qt::blue; }));
    phone.drag({200, 500}, {200, 400});
    EXPECT_TRUE(waitFor([&] { return evaluate("scrollY").toInt() > 0; }));
    EXPECT_EQ(evaluate("prompt('a', 'b')"), "ab");
    evaluate("document.links[0].click()");
    EXPECT_TRUE(waitFor([&] { return navigations.contains(QUrl("mailto:a@b.c")); }));
    settle();

    // An error page with a body still counts as loaded. It has no title, so the old "Terms" must
    // be gone.
    EXPECT_TRUE(open(serve("/missing", "<p>No such page", 404)));
    EXPECT_EQ(view->title(), "");
    EXPECT_TRUE(view->canGoBack());

    const QPointer<WebView> alive = view;
    // Deletes the view while its dialog is still unanswered, which it must survive without a
    // reply.
    view->decisions.showDialog = [this](const ScriptDialog&) { postToMain([this] { delete view; }); };
    view->evaluateJavaScript("alert('nobody answers')");
    EXPECT_TRUE(waitFor([&] { return !alive; }));
}

TEST_F(RealWebEngine, RefusesLocalFilesAndCertificatesThatDoNotVerify)
{
    EXPECT_FALSE(open(QUrl::fromLocalFile(Settings::filePath())));

    QUrl otherHost = serve("/page", "<p>Secret");
    // The same service under another host name, which its certificate does not vouch for.
    otherHost.setHost("other.localhost");
    EXPECT_FALSE(open(otherHost));

    // A second service with its own data folder, whose certificate the view has no reason to
    // accept.
    const auto stranger = LocalService::Service::start({.dataFolder = homePath("stranger")});
    const auto result = open(QUrl((*stranger)->url()));
    ASSERT_FALSE(result);
    EXPECT_FALSE(result.error().wasCommitted);
    // Neither refused attempt got as far as sending a request to the fixture's service.
    EXPECT_THAT(requests(), IsEmpty());
}

TEST_F(RealWebEngine, TheUserAgentIsWhatItsPagesSay)
{
    // Asked before any page has started the engine, as at launch.
    std::optional<QString> userAgent;
    WebView::userAgent(view, [&](const QString& agent) { userAgent = agent; });
    EXPECT_FALSE(userAgent);
    ASSERT_TRUE(runUntil([&] { return userAgent.has_value(); }, WebView::kUserAgentNotBefore));
    EXPECT_TRUE(userAgent->startsWith("Mozilla/5.0") && userAgent->endsWith(" Mobile")) << userAgent->toStdString();

    ASSERT_TRUE(open(serve("/agent", "<title>Agent</title>")));
    // The string given out before any page was open must match what a page's own script reads.
    EXPECT_EQ(evaluate("navigator.userAgent"), *userAgent);
}

} // namespace
