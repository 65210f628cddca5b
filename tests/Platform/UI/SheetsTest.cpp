/*
 * Opens the browser sheet and the share sheet over a bare screen and follows them until they
 * close. The browser runs on a fake engine that fails on demand, while sharing writes real files
 * into the test's home folder.
 */
#include "Platform/UI/BrowserSheet.h"
#include "Platform/UI/ShareSheet.h"

#include "support/FakeWebEngine.h"
#include "support/Fixture.h"
#include "support/Phone.h"
#include "support/Pictures.h"

using namespace testing;

namespace {

class Sheets : public Fixture {
protected:
    Phone phone;
    Screen* screen = phone.showRoot(std::make_unique<Screen>());
};

TEST_F(Sheets, TheBrowserSheetShowsOnlyWebAddressesAndCanTryAgain)
{
    presentBrowserSheet(*screen, QUrl("file:///etc/passwd"));
    // A file address is refused before anything is presented.
    EXPECT_EQ(phone.top(), screen);

    presentBrowserSheet(*screen, QUrl("https://legal.example/terms"));
    EXPECT_TRUE(phone.shows("legal.example"));
    FakeWebEngine::latest()->fail();
    phone.screenshot("web-sheet");
    // The failed page offers a retry, which must load again in the same engine: two loads in all.
    phone.click("emptyAction");
    EXPECT_THAT(FakeWebEngine::latest()->loads, SizeIs(2));
    phone.click("browserDone");
    EXPECT_EQ(phone.top(), screen);
}

TEST_F(Sheets, SharingSavesPicturesWithoutOverwriting)
{
    QList<bool> outcomes;
    for (const char* answer : {"Save to Downloads", "Save to Downloads", "Cancel"}) {
        presentShareSheet(*screen, quadrantPicture({40, 40}), [&](bool isDone, const std::optional<Error>& error) {
            outcomes << isDone;
            EXPECT_FALSE(error);
        });
        phone.clickText(answer);
        settle();
    }
    EXPECT_THAT(outcomes, ElementsAre(true, true, false));
    // The second save takes a new name. It is listed first because a space sorts before a dot.
    EXPECT_THAT(QDir(homePath("Downloads")).entryList(QDir::Files), ElementsAre("Picture 2.png", "Picture.png"));
    EXPECT_THAT(QImage(homePath("Downloads/Picture 2.png")), LooksLike(quadrantPicture({40, 40})));
}

} // namespace
