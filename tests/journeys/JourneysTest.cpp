// What a user sets out to do, from the tabs to the saved file. Nothing is scripted: the service does the real work.

#include "LocalService/VerificationCodes.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/OpenUrl.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Core/Zip.h"
#include "Platform/UI/Tabs.h"
#include "QFCommonConst/Localization.h"
#include "QFShareLib/Login/QFLoginManagerCenter.h"
#include "mattecraft/Utils/Account/DBManager.h"
#include "mattecraft/Utils/Account/UserCenter.h"
#include "support/Journey/JourneyFixture.h"

namespace {

using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

// Wider than high, so a 1:1 crop has to cut the width: the brush journey expects 400 x 400 from
// it.
constexpr QSize kPhotoSize(600, 400);

// Takes fractions of the width and height, so one spot can be named in pictures of different
// sizes: 0.05 is column 20 at a width of 400 and column 30 at 600. Both fractions must stay below
// 1, because 1.0 gives the column or row just past the last one.
QColor colorAt(const QImage& picture, double x, double y)
{
    return picture.pixelColor(int(x * picture.width()), int(y * picture.height()));
}

/// How well what is opaque in a cut-out of `subjectPhoto` agrees with its subject.
double subjectOverlap(const QImage& cutout)
{
    // Keeps the opacity alone and then relabels the same bytes as grey values, so an opaque pixel
    // reads as 255 and a clear one as 0. Converting the cut-out to grey directly would measure the
    // brightness of its colours instead.
    QImage alpha = cutout.convertToFormat(QImage::Format_Alpha8);
    alpha.reinterpretAsFormat(QImage::Format_Grayscale8);
    // The expected mask is made at the size of the cut-out, so this suits a result that still
    // shows the whole photo, not one that was cropped.
    return maskOverlap(alpha, subjectMask(cutout.size()));
}

class Journey : public JourneyFixture {
protected:
    // Puts one photo in the album before the app starts. Journeys that need several photos,
    // another access state or a separate sign-in do these steps themselves.
    void launchWith(const QImage& photo)
    {
        photos.add("photo.jpg", photo);
        launchSignedIn();
    }

    // A function that returns a value cannot use ASSERT, so a wrong count marks the test as failed
    // and the last picture is returned all the same. That is why several callers assert the size
    // before they sample pixels.
    QImage onlySaved()
    {
        EXPECT_THAT(photos.saved(), SizeIs(1));
        return photos.lastSaved();
    }

    // Asks the service's own database, so a deletion counts when the account is gone there and not
    // just from the app's screens.
    bool hasAccounts() { return !service().database().rows("SELECT id FROM users").isEmpty(); }
};

} // namespace

// The save button is tapped once, before there is an account. Nothing may be saved while the
// registration is open, and after the credentials are in the save has to finish without a second
// tap.
TEST_F(Journey, FromTheFirstLaunchToASavedCutOutWithARegistrationOnTheWay)
{
    photos.add("photo.jpg", subjectPhoto(kPhotoSize));
    // Access has not been decided yet, so the way to the grid includes an alert, which
    // alertAction0 answers. Journeys that leave the access alone go from cell_0 straight to the
    // photo.
    photos.setAccess(PhotoAccess::notDetermined);
    launch();
    tapThrough({"agree", "cell_0", "alertAction0", "photoGrid_0", "guideUnderstand", "saveBtn", "createAccount"});
    EXPECT_THAT(photos.saved(), IsEmpty());
    submitCredentials();

    EXPECT_TRUE(phone.shows(QFLang("key_alert_saved")));
    const QImage saved = onlySaved();
    ASSERT_EQ(saved.size(), kPhotoSize);
    EXPECT_GT(subjectOverlap(saved), 0.97);
    EXPECT_THAT(colorAt(saved, 0.5, 0.5), IsColor(kSubjectColor, 4));

    phone.clickText(QFLang("key_alert_gohome"));
    tapThrough({"My"});
    EXPECT_TRUE(phone.shows("ada"));
}

// Chains the brush, a new background and a crop before one save, so an edit that is lost on the
// way to the next tool shows up in the file. Each sampled point belongs to one edit: the corner to
// the background, and the two strokes to erasing and bringing back.
TEST_F(Journey, BrushBackgroundAndCropAllReachTheFile)
{
    // QColor takes the number as RGB and makes it opaque. It has to match the control color_e50b1a
    // that is tapped below.
    const QColor red(0xe50b1a);
    launchWith(subjectPhoto(kPhotoSize));
    tapThrough({"cell_0", "photoGrid_0", "manualBtn"});
    // Erases, because the tool has not been switched yet. The stroke crosses the subject, so the
    // new background must show through there later.
    paint({0.4, 0.35}, {0.6, 0.35});
    tap("ereaser_add");
    // Runs after the switch to ereaser_add and lies outside the subject, where the cut-out had
    // removed the photo.
    paint({0.4, 0.9}, {0.6, 0.9});
    tapThrough({"manualConfirm", "backgroundBtn", "color_e50b1a", "backgroundConfirm"});
    tapThrough({"cutSizeBtn", "cutSize_1:1", "cutSizeConfirm", "saveBtn"});

    const QImage saved = onlySaved();
    // The largest square in 600 x 400 has sides of 400. The height is unchanged, so fractions of y
    // mean the same rows as in the photo.
    ASSERT_EQ(saved.size(), QSize(400, 400));
    EXPECT_THAT(colorAt(saved, 0.05, 0.05), IsColor(red, 4));
    EXPECT_THAT(colorAt(saved, 0.5, 0.6), IsColor(kSubjectColor, 4));
    EXPECT_THAT(colorAt(saved, 0.5, 0.35), IsColor(red, 4)) << "erased";
    // The expected colour comes from the photo, since the stroke restores what was there and must
    // not turn red. The points correspond: column 200 of 400 is column 300 of 600 when 100 columns
    // are cut from either side, and row 360 is the same in both.
    EXPECT_THAT(colorAt(saved, 0.5, 0.9), IsColor(colorAt(subjectPhoto(kPhotoSize), 0.5, 0.9), 6)) << "brought back";
}

// Saves the untouched template first and uses it as the reference for the second save. The figure
// must change while the scenery stays.
TEST_F(Journey, APhotoTakesThePlaceOfATemplatesFigure)
{
    launchWith(subjectPhoto({1200, 1600}));
    tapThrough({"template", "templates_0", "templateSaveBtn"});
    const QImage sample = onlySaved();
    // Without this check the test could pass on a template that already has the subject's colour
    // at this point.
    EXPECT_THAT(colorAt(sample, 0.5, 0.7), Not(IsColor(kSubjectColor, 20)));

    replaceFigure();
    // The grid begins with the picture that was just saved.
    tapThrough({"photoGrid_1", "saveBtn"});

    ASSERT_THAT(photos.saved(), SizeIs(2));
    const QImage saved = photos.lastSaved();
    EXPECT_THAT(colorAt(saved, 0.5, 0.7), IsColor(kSubjectColor, 4));
    // The top fifth lies well above the point where the figure is sampled, so it has to look the
    // same before and after the exchange.
    const QRect sky(0, 0, sample.width(), sample.height() / 5);
    EXPECT_THAT(saved.copy(sky), LooksLike(sample.copy(sky), 4));
}

TEST_F(Journey, TheCoupleTemplatePointsToTheManualTool)
{
    launchWith(subjectPhoto({1200, 1600}));
    tapThrough({"template", "templates_2"});
    replaceFigure();
    tapThrough({"photoGrid_0"});
    // The hint may come some time after the last tap, so the test waits up to five seconds for it.
    EXPECT_TRUE(runUntil([&] { return phone.shows(QFLang("key_keepHead")); }, 5s));
    phone.screenshot("editor-couple-served");
}

// Follows the way back from an editor that was opened from the templates. After a save the
// question on leaving must name the destination and must not speak of discarded edits.
TEST_F(Journey, AnEditorOpenedFromTemplatesSaysThatItGoesBackThere)
{
    launchWith(subjectPhoto({1200, 1600}));
    tapThrough({"template", "templates_0"});
    replaceFigure();
    tapThrough({"photoGrid_0", "saveBtn"});
    EXPECT_TRUE(phone.shows("Back to Templates"));
    phone.clickText("Close");

    // Nothing has changed since the save, so nothing is lost.
    tap("back");
    EXPECT_TRUE(phone.shows("Your picture is saved. You will go back to Templates."));
    EXPECT_FALSE(phone.shows("Discard your edits?"));
    phone.screenshot("editor-give-up-templates");
    tap("alertAction1");
    // The cast gives null if the root is not the tab controller, and the assertion then stops the
    // test before the pointer is used.
    const auto* tabs = dynamic_cast<TabController*>(phone.window().rootScreen());
    ASSERT_TRUE(tabs);
    // Index 1 is the second tab. Comparing with its root screen also shows that no editor or
    // picker is left on top of it.
    EXPECT_EQ(phone.top(), tabs->tabs().at(1)->rootScreen());
}

// The photo is 300 x 400 and the result must be 295 x 413. The proportions differ, 0.75 against
// about 0.71, so saving the photo as it is or merely scaling it evenly would not pass.
TEST_F(Journey, AnIdPhotoHasTheSizeOfItsStandard)
{
    launchWith(subjectPhoto({300, 400}));
    tapThrough({"home_idPhoto", "standards_0", "photoGrid_0", "idColor_2", "save"});

    const QImage saved = onlySaved();
    ASSERT_EQ(saved.size(), QSize(295, 413));
    // The corner lies outside the subject, so it shows the backdrop chosen with idColor_2.
    EXPECT_THAT(colorAt(saved, 0.02, 0.02), IsColor(QColor(0xE44646), 4));
    EXPECT_THAT(colorAt(saved, 0.5, 0.6), IsColor(kSubjectColor, 4));
}

TEST_F(Journey, ABatchSavesACutOutOfEachPhoto)
{
    // Each photo has its own width, so a result can be traced to its photo in whatever order the
    // batch saves them. The set itself has no fixed order either.
    QSet<int> widths{300, 320, 340};
    for (const int width : widths)
        photos.add(QString("%1.jpg").arg(width), subjectPhoto({width, 240}));
    launchSignedIn();
    tap("cell_0");
    pickSeveral(3);
    tapThrough({"saveAll"});

    ASSERT_THAT(photos.saved(), SizeIs(3));
    for (const PhotoAsset& asset : photos.saved()) {
        const QImage saved = ImageCodec::decodeFile(asset.filePath);
        // Removing a width succeeds once. A second result of the same width, or one of an
        // unexpected width, fails here. With three results, that means one for each photo.
        EXPECT_TRUE(widths.remove(saved.width()));
        EXPECT_GT(subjectOverlap(saved), 0.95);
    }
}

TEST_F(Journey, APaintedMarkIsRemoved)
{
    const QImage clean = subjectPhoto(kPhotoSize);
    QImage marked = clean;
    // The temporary painter is destroyed at the end of this statement, so the drawing is finished
    // before the picture is handed on. The mark covers columns 240 to 359 and rows 194 to 205.
    QPainter(&marked).fillRect(240, 194, 120, 12, Qt::black);
    launchWith(marked);
    tapThrough({"home_image_watermark", "photoGrid_0"});
    // On a width of 600 the stroke runs from column 222 to 390 along row 200, so it passes both
    // ends of the mark.
    paint({0.37, 0.5}, {0.65, 0.5});
    tapThrough({"removeMarks", "save"});

    // Reaches 40 columns and 34 rows beyond the mark on every side, so damage to the surroundings
    // is noticed as well as a remnant of the mark.
    const QRect around(200, 160, 200, 80);
    EXPECT_EQ(onlySaved().size(), kPhotoSize);
    EXPECT_THAT(photos.lastSaved().copy(around), LooksLike(clean.copy(around), 12));
}

TEST_F(Journey, ASoftPhotoComesBackSharper)
{
    // Measures sharpness as the largest step between neighbouring pixels in the middle row. The
    // row is compared with itself shifted by one column, 599 pairs in all. Pictures are first
    // brought to one size, because the same edge spreads over more pixels in a larger picture and
    // would look softer.
    const auto steepestEdge = [](const QImage& picture) {
        const QImage row = picture.scaled(kPhotoSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .copy(0, kPhotoSize.height() / 2, kPhotoSize.width(), 1);
        return largestDifference(row.copy(0, 0, row.width() - 1, 1), row.copy(1, 0, row.width() - 1, 1));
    };
    // Shrinking to 150 x 100 and enlarging again loses the fine detail, which leaves soft edges at
    // the full size.
    const QImage soft =
        subjectPhoto(kPhotoSize / 4).scaled(kPhotoSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    photos.add("soft.png", soft);
    launchAgreed();
    signIn();
    tapThrough({"home_photo_clear", "choosePhoto", "photoGrid_0", "save"});

    const QImage saved = onlySaved();
    // The gain is relative to the input: if its steepest step were 50, the result would need more
    // than 55. The colour check below keeps a mere rise in contrast from passing unnoticed.
    EXPECT_GT(steepestEdge(saved), steepestEdge(soft) * 1.1);
    EXPECT_THAT(colorAt(saved, 0.5, 0.5), IsColor(kSubjectColor, 6));
}

TEST_F(Journey, AnEnhancedCutOutStaysSeeThrough)
{
    QImage cutout = subjectPhoto(kPhotoSize).convertToFormat(QImage::Format_ARGB32);
    QPainter painter(&cutout);
    // Source mode overwrites pixels together with their opacity. In the default mode, painting
    // with a transparent colour would change nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(0, 0, kPhotoSize.width() / 4, kPhotoSize.height(), Qt::transparent);
    // Closes the painter before the picture is stored, so that nothing is still drawing on it.
    painter.end();
    photos.add("cutout.png", cutout);
    launchAgreed();
    signIn();
    tapThrough({"home_photo_clear", "choosePhoto", "photoGrid_0", "save"});

    const QImage saved = onlySaved();
    // The format matters because JPEG has no alpha channel, so a cut-out stored that way would
    // lose its transparency.
    EXPECT_TRUE(photos.saved().last().fileName().endsWith(".png"));
    // Column 60 of 600 lies inside the cleared quarter, which ends at column 150.
    EXPECT_EQ(colorAt(saved, 0.1, 0.5).alpha(), 0);
    EXPECT_THAT(colorAt(saved, 0.5, 0.5), IsColor(kSubjectColor, 6));
}

// Registers before writing the feedback, so a password has already passed through the app when the
// log is packed.
TEST_F(Journey, FeedbackArrivesWithItsPhotoAndALogThatKeepsThePassword)
{
    photos.add("photo.png", quadrantPicture({80, 60}));
    launchAgreed();
    tapThrough({"My", "userLoginBtn", "createAccount"});
    submitCredentials();
    writeFeedback();
    tapThrough({"attachments_0", "photoGrid_0", "pickerDone", "sendFeedback"});

    EXPECT_TRUE(phone.shows(QFLang("key_feedback_success")));
    const LocalService::Request sent = lastRequest("feedbacks");
    EXPECT_TRUE(sent.value("description").startsWith("The edge is ragged"));
    // Unpacked among the logs, so that what was sent is searched for secrets too.
    const QString unpacked = QFCommonTools::logDirectoryPath() + "/sent";
    ASSERT_TRUE(writeFile(homePath("sent.zip"), sent.part("files").value().content));
    ASSERT_TRUE(Zip::unpack(homePath("sent.zip"), unpacked));
    // Compares the picture inside the archive with the one that was chosen, so a file that is
    // present but damaged does not pass.
    EXPECT_THAT(ImageCodec::decodeFile(unpacked + "/addFile/customerUploadImages/0.png"),
                LooksLike(quadrantPicture({80, 60})));
}

// Deletes the account after a fresh login and then looks for traces in three places: the login
// screen, the app's database and the service's data. The saved picture must survive.
TEST_F(Journey, SigningOutAndInAgainAndDeletingTheAccountLeavesNothingOfIt)
{
    launchWith(subjectPhoto(kPhotoSize));
    tapThrough({"cell_0", "photoGrid_0", "saveBtn", "alertAction0", "My", "10", "logOut"});
    EXPECT_FALSE(DBManager::shared().selectLoggedInUser());
    tapThrough({"userLoginBtn", "loginOther"});
    submitCredentials();
    EXPECT_TRUE(phone.shows("Ada"));
    // Gives the check for an empty folder at the end its meaning: there must be files before the
    // deletion for their absence to prove anything.
    EXPECT_THAT(QDir(service().dataPath("files")).entryList(QDir::Files), Not(IsEmpty()));

    tapThrough({"10", "deleteAccount", "agreeDelete", "confirmDelete", "alertAction1"});
    phone.type("deletePassword", kPassword);
    tap("alertAction1");
    waitForControl("userLoginBtn");
    tap("userLoginBtn");
    EXPECT_FALSE(phone.find("loginLastUser")) << "the deleted account is offered again";
    // With no earlier account to offer, the login opens on the form itself.
    EXPECT_TRUE(phone.find("account"));

    EXPECT_FALSE(hasAccounts());
    EXPECT_FALSE(DBManager::shared().selectLoggedInUser());
    EXPECT_THAT(QDir(service().dataPath("files")).entryList(QDir::Files), IsEmpty());
    EXPECT_THAT(photos.saved(), SizeIs(1)) << "the album is the user's own";
}

TEST_F(Journey, AnAccountWithAPasswordCanBeDeletedAfterALoginByCode)
{
    const QString number = "13800138000";
    // Set before the launch, since the login by phone number belongs to this locale's form in
    // these tests.
    Settings::set("device/locale", "zh-Hans-CN");
    LocalService::Users users(service());
    // The account has both a number and a password on the service, yet the app signs in by code.
    users.setPassword(users.create({.nickname = "Ada", .telephone = number}), kPassword);
    launchAgreed();
    tapThrough({"My", "userLoginBtn"});
    phone.type("account", number);
    tap("sendCode");
    // Read from the service's database in place of a text message. It has to follow the tap on
    // sendCode, which creates the pending code.
    phone.type("code", LocalService::VerificationCodes(service().database()).pending(number));
    // Goes from the login to the deletion in one run. No password is typed after the last alert,
    // unlike in the journey where the user signed in with one.
    tapThrough({"agreement", "submit", "10", "deleteAccount", "agreeDelete", "confirmDelete", "alertAction1"});

    waitForControl("userLoginBtn");
    EXPECT_FALSE(hasAccounts());
}

TEST_F(Journey, LoggingInAgainByPhoneKeepsTheNumbersCallingCode)
{
    const QString number = "13800138000";
    Settings::set("device/locale", "zh-Hans-CN");
    LocalService::Users(service()).create({.nickname = "Ada", .telephone = number, .countryCode = "86"});
    launchAgreed();
    // As a login by code to that account leaves it, once the user has signed out and has since picked another
    // country for a number of someone else's.
    UserCenter::shared().userInfo = QFUser{.nickname = "Ada", .country_code = "86", .telephone = number};
    // Must come before the reset: the cache keeps the account for the next login, while the reset
    // takes it out of the current session.
    UserCenter::shared().cacheUserInfo();
    UserCenter::shared().userInfo.reset();
    UserDefaults::shared().set("kUserLoginType", "phoneCode");
    // A code other than the account's own, so that a form which took the latest choice would show
    // +852 and fail the check for +86.
    QFLoginManagerCenter::shared().selectCallingCode("852");

    tapThrough({"My", "userLoginBtn", "loginLastUser"});
    phone.screenshot("last-login-again-zh");
    EXPECT_TRUE(phone.shows("+86"));
    EXPECT_EQ(phone.find<QLineEdit>("account")->text(), number);
    tap("sendCode");
    // The code is looked up by the plain number, so a login that sent a different number would
    // find none pending here.
    phone.type("code", LocalService::VerificationCodes(service().database()).pending(number));
    phone.screenshot("login-code-sent-zh");
    // The notice that the code is on its way keeps clear of the form.
    tapThrough({"agreement", "submit"});
    waitForControl("10");
    EXPECT_TRUE(phone.shows("Ada"));
}

namespace {

// One way through the app to a photo grid. The name ends up in the test's name and in its
// screenshots, so it must be unique in its table and made of letters, digits or underscores.
struct PhotoRoad {
    std::string name;
    /// From the tabs to a grid whose newest photo is the damaged one.
    std::function<void(JourneyFixture&)> approach;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as
// PhotoRoad. PrintToStringParamName builds the test names from its output.
void PrintTo(const PhotoRoad& road, std::ostream* stream)
{
    *stream << road.name;
}

// The list is captured by value, because the returned function runs long after this call has
// ended.
std::function<void(JourneyFixture&)> taps(const QStringList& names)
{
    return [names](JourneyFixture& app) { app.tapThrough(names); };
}

// The damaged photo is at photoGrid_0 on every road. Backdrop needs a working photo before it
// reaches its second grid, so it takes the good one at photoGrid_1 first.
const PhotoRoad kPhotoRoads[] = {
    {"CutOut", taps({"cell_0"})},
    {"Several", taps({"cell_0", "multipleChoice"})},
    {"IdPhoto", taps({"home_idPhoto", "standards_0"})},
    {"MarkRemoval", taps({"home_image_watermark"})},
    {"Clarity", taps({"home_photo_clear"})},
    {"Backdrop", taps({"cell_0", "photoGrid_1", "backgroundBtn", "backgroundTabs_1", "addPhoto"})},
    {"TemplateFigure",
     [](JourneyFixture& app) {
         app.tapThrough({"template", "templates_0"});
         app.replaceFigure();
     }},
    {"Feedback",
     [](JourneyFixture& app) {
         app.writeFeedback();
         app.tapThrough({"attachments_0"});
     }},
};

class DamagedPhoto : public JourneyFixture, public testing::WithParamInterface<PhotoRoad> {};

} // namespace

TEST_P(DamagedPhoto, CannotBeOpenedOnAnyRoad)
{
    photos.add("good.jpg", subjectPhoto(kPhotoSize));
    // Added after the good photo, which puts it first in the grid. The size it is made with comes
    // to 121 million pixels.
    photos.addFile("damaged.jpg", jpegDeclaring({11000, 11000}));
    launchSignedIn();
    // A fatal failure inside the approach ends that function alone. This wrapper ends the test
    // too, so that it does not tap on from the wrong screen.
    ASSERT_NO_FATAL_FAILURE(GetParam().approach(*this));
    // Counted after the approach, since a road may already have uploaded the good photo by then.
    const qsizetype uploads = requests("^PUT").size();
    tap("photoGrid_0");

    EXPECT_TRUE(phone.shows("This photo can’t be opened.")) << phone.texts().join(" | ").toStdString();
    phone.screenshot(QString::fromStdString("damaged-" + GetParam().name));
    // Leaves time for a late upload or a lingering wait to appear before the checks that there is
    // none.
    runFor(5s);
    EXPECT_EQ(requests("^PUT").size(), uploads);
    EXPECT_FALSE(showsWait());
    EXPECT_THAT(photos.saved(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Roads, DamagedPhoto, testing::ValuesIn(kPhotoRoads), testing::PrintToStringParamName());

namespace {

/// From the tabs to the first question for photo access, on a road whose grid stays open.
const PhotoRoad kGridRoads[] = {
    {"Picker", taps({"cell_0"})},
    {"TemplateFigure",
     [](JourneyFixture& app) {
         app.tapThrough({"template", "templates_0"});
         app.replaceFigure();
     }},
};

// A suite of its own, because an instantiation runs every TEST_P of its suite with every value of
// the table.
class AccessRefusedWhileOpen : public JourneyFixture, public testing::WithParamInterface<PhotoRoad> {};

} // namespace

// Changes the access twice while the grid is on screen, from some photos to none and back to some.
// The grid must follow each time without being opened again.
TEST_P(AccessRefusedWhileOpen, EmptiesTheGridAndLeadsBackToTheSettings)
{
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        photos.add(name, subjectPhoto(kPhotoSize));
    photos.setAccess(PhotoAccess::notDetermined);
    // The app's own settings page, where a user who was asked before changes the answer.
    OpenUrl::setOpener([](const QUrl& url, const Action& didFail) {
        return url == OpenUrl::settingsUrl() && OpenUrl::desktopOpener()(url, didFail);
    });
    launchSignedIn();
    ASSERT_NO_FATAL_FAILURE(GetParam().approach(*this));
    // Some photos only, and then none, in the settings that the note on limited access opens.
    tapThrough({"alertAction1", "limitedGrid_0", "limitedDone"});
    if (phone.find("leftTitleTip"))
        tap("tipClose");
    // The grid has to show a photo at this point, or its absence after the refusal would prove
    // nothing.
    ASSERT_TRUE(phone.find("photoGrid_0"));
    tapThrough({"accessHeader", "alertAction2"});
    runFor(1s);
    phone.screenshot(QString::fromStdString("access-refused-" + GetParam().name));

    EXPECT_FALSE(phone.find("photoGrid_0")) << "the grid shows what access no longer reaches";
    EXPECT_FALSE(phone.find("accessHeader")) << "the note says that some photos can be seen";
    EXPECT_FALSE(phone.find("morePhotos"));
    EXPECT_FALSE(phone.find("gridRight"));
    EXPECT_FALSE(phone.find("titleView")) << "there are no albums to choose among";
    EXPECT_TRUE(phone.shows(QFLang("key_no_album_access")));

    tapThrough({"emptyAction", "alertAction1", "limitedGrid_1", "limitedDone"});
    runFor(1s);
    EXPECT_TRUE(phone.find("accessHeader"));
    // This is the second cell, so at least two photos must be visible. The one ticked in this
    // round would not be enough by itself.
    EXPECT_TRUE(phone.find("photoGrid_1"));
    EXPECT_FALSE(phone.shows(QFLang("key_no_album_access")));
}

INSTANTIATE_TEST_SUITE_P(Roads, AccessRefusedWhileOpen, testing::ValuesIn(kGridRoads),
                         testing::PrintToStringParamName());
