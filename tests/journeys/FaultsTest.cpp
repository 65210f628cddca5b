// Every road on which the app waits for the service, with a fault at each of its requests.

#include "Platform/Core/Strings.h"
#include "Platform/UI/Modal.h"
#include "Platform/UI/Toast.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Sections/UserCenter/Controller/QFEditUserProfileViewController.h"
#include "mattecraft/Sections/UserCenter/Controller/QFMyPhotoFileViewController.h"
#include "support/Journey/JourneyFixture.h"

namespace {

using testing::IsEmpty;
using testing::SizeIs;
using App = JourneyFixture;
using Steps = std::function<void(App&)>;
using Sight = std::function<bool(App&)>;

/// Longer than any of the app's time limits, with their retries.
constexpr Duration kLongestWait = 60s;

// The name becomes part of the test's name. The pattern is a regular expression on method and
// path, as "^PUT" and "oss$" show.
struct Request {
    std::string name;
    QString pattern;
};

// One journey described as data. The tests run the approach, stall the first request, run the
// start, and then look for the failure and resume. After roadsByRequest() a road holds a single
// request, the one that gets the fault.
struct Road {
    std::string name;
    /// From the tabs to where the requests come next.
    Steps approach;
    /// Sets them off.
    Steps start;
    std::vector<Request> requests;
    /// How the user learns that they failed.
    Sight failure;
    /// From that failure, once the service is back, to the road's end. It counts on the work done before.
    Steps resume;
    /// Whether the wait covers the way back until it is over.
    bool holdsTheUser = false;
};

// Looks the text up when the sight is checked, not when the road is built, which happens before an
// app is running. The key is kept as a pointer, so it has to be a string literal.
Sight says(const char* key)
{
    return [=](App& app) { return app.phone.shows(QFLang(key)); };
}

Sight offers(const QString& control)
{
    return [=](App& app) { return app.phone.find(control) != nullptr; };
}

/// In the words of the network layer.
bool saysWhy(App&)
{
    // A loading toast or an empty one is no explanation, so neither counts.
    return std::ranges::any_of(Toast::all(), [](Toast* toast) { return !toast->isLoading() && toast->text() != ""; });
}

// Copies the names, because the steps run long after the list passed in is gone.
Steps taps(const QStringList& names)
{
    return [names](App& app) { app.tapThrough(names); };
}

/// Also while a wait is shown.
Steps touch(const QString& name)
{
    return [name](App& app) { app.tap(name); };
}

// Joins two steps into one. Function and member function pointers can stand on the right, because
// they convert to Steps.
Steps operator+(Steps first, Steps second)
{
    return [=](App& app) {
        // If the first part fails fatally, the second is not tried on the wrong screen. The return
        // leaves just this lambda, so whoever runs the steps has to check for fatal failures as
        // well.
        ASSERT_NO_FATAL_FAILURE(first(app));
        second(app);
    };
}

Steps type(const QString& name, const QString& text)
{
    return [=](App& app) { app.phone.type(name, text); };
}

Steps sees(const QString& control)
{
    return [=](App& app) { app.waitForControl(control); };
}

Steps reads(const char* key)
{
    return [=](App& app) { EXPECT_THAT(app.phone.texts(), testing::Contains(QFLang(key))); };
}

// Checks the number of saved pictures and that the latest shows the subject's colour somewhere, so
// an empty picture does not pass.
Steps hasSaved(int count)
{
    return [=](App& app) {
        ASSERT_THAT(app.photos.saved(), SizeIs(count));
        // With 32 bits per pixel a line has no padding, so width times height pixels can be read
        // as one span.
        const QImage saved = app.photos.lastSaved().convertToFormat(QImage::Format_ARGB32);
        const std::span pixels(reinterpret_cast<const QRgb*>(saved.constBits()), saved.width() * saved.height());
        const auto isSubject = [matcher = IsColor(kSubjectColor, 4)](QRgb pixel) {
            return matcher.Matches(QColor::fromRgba(pixel));
        };
        EXPECT_TRUE(std::ranges::any_of(pixels, isSubject));
    };
}

/// For the screens that no row of the user centre leads to.
template <typename T>
void push(App& app)
{
    app.phone.push(std::make_unique<T>());
    // Gives the new screen half a second before the next step looks for its controls.
    app.runFor(500ms);
}

// The five requests of a picture task. For "segmentation" the task is "^POST .*segmentation$" and
// the poll "^GET .*segmentation/", so the method and the ending keep creating a task apart from
// asking about it.
std::vector<Request> taskRequests(const QString& path)
{
    return {{"Permit", "oss$"},
            {"Upload", "^PUT"},
            {"Task", "^POST .*" + path + '$'},
            {"Poll", "^GET .*" + path + '/'},
            {"Download", "^GET /files/"}};
}

Steps brushStroke()
{
    return [](App& app) { app.paint({0.4, 0.5}, {0.6, 0.5}); };
}

Steps pickTwo()
{
    return [](App& app) { app.pickSeveral(2); };
}

// Eight roads, which become 13 cases: five for the cut-out, two for the list of templates and one
// for each of the others.
std::vector<Road> editorRoads()
{
    const Steps pick = taps({"photoGrid_0"});
    // Ends in an editor with a finished cut-out. Roads that begin with it put the fault after work
    // that the user could lose.
    const Steps cutOut = taps({"cell_0"}) + pick + sees("manualBtn");
    // Used as the end of a road, this shows that the work can still be saved after the failure.
    const Steps save = taps({"saveBtn"}) + hasSaved(1);
    const Steps reload = taps({"networkErrorReload"}) + sees("templates_0");
    const Sight cutOutFailed = says("key_cutoutFailed_title");
    const Request task{"Task", "^POST .*segmentation$"};
    const Request list{"List", "/templates$"};
    const Request package{"Package", R"(\.zip$)"};
    return {
        {"CutOut", taps({"cell_0"}), pick, taskRequests("segmentation"), cutOutFailed, taps({"errorRetry"}) + save,
         true},
        {"AnotherType", cutOut + taps({"cutoutType"}), taps({"cutoutType_3"}), {task}, says("cutout_failed_tip"), save},
        {"AnotherLayer",
         cutOut + taps({"addNewEraserBtn"}),
         pick,
         {task},
         cutOutFailed,
         taps({"errorBack"}) + save,
         true},
        {"Templates",
         taps({}),
         taps({"template"}),
         {{"Categories", "/categories$"}, list},
         offers("networkErrorReload"),
         reload},
        {"Template",
         taps({"template"}),
         taps({"templates_0"}),
         {package},
         saysWhy,
         taps({"templates_0"}) + sees("templateSaveBtn")},
        {"TemplateFigure",
         taps({"template", "templates_0"}) + &App::replaceFigure,
         pick,
         {task},
         cutOutFailed,
         taps({"errorRetry"}) + save,
         true},
        {"Backgrounds",
         cutOut,
         taps({"backgroundBtn"}) + touch("backgroundTabs_2"),
         {list},
         says("key_background_retry"),
         taps({"backgroundCancel"}) + save},
        // A package that fails closes the editor.
        {"Background",
         cutOut + taps({"backgroundBtn", "backgroundTabs_2"}),
         taps({"material_0"}),
         {package},
         saysWhy,
         cutOut + save}};
}

// Four roads with the five requests of a task each, which makes 20 cases. The batch picks two
// pictures, so it taps retry twice and expects two saved files.
std::vector<Road> toolRoads()
{
    const Steps pick = taps({"photoGrid_0"});
    return {{"IdPhoto", taps({"home_idPhoto", "standards_0"}), pick, taskRequests("segmentation"),
             says("key_create_fail"), taps({"photoGrid_0", "save"}) + hasSaved(1)},
            {"Batch", taps({"cell_0"}), pickTwo(), taskRequests("segmentation"), says("key_batch_failed"),
             taps({"retry", "retry", "saveAll"}) + hasSaved(2)},
            {"MarkRemoval", taps({"home_image_watermark", "photoGrid_0"}) + brushStroke(), taps({"removeMarks"}),
             taskRequests("watermarks/image"), says("key_retouch_failed"), taps({"removeMarks", "save"}) + hasSaved(1)},
            {"Clarity", taps({"home_photo_clear"}), pick, taskRequests("scale"), says("key_retouch_failed"),
             taps({"emptyAction", "save"}) + hasSaved(1)}};
}

std::vector<Road> accountRoads()
{
    // The fixture starts signed in, so the way to the login form leads through logging out.
    const Steps openLogin = taps({"My", "10", "logOut", "userLoginBtn", "loginOther"});
    const Steps fillIn = type("account", "bo@example.com") + type("password", App::kPassword);
    const Steps submit = taps({"submit"}) + sees("10");
    // As the other screens do, the login screens tell a connection that failed in the network's words.
    const Sight loginFailed = [](App& app) { return app.phone.shows(platformText("http_unreachable")); };
    // The deletion is confirmed and the password typed again when the road resumes, so the whole
    // sequence is kept as one step.
    const Steps confirmDeletion =
        taps({"confirmDelete", "alertAction1"}) + type("deletePassword", App::kPassword) + taps({"alertAction1"});
    const Steps openProfile = taps({"My"}) + push<QFEditUserProfileViewController>;
    const Steps changeAvatar = taps({"changeIconBtn", "photoGrid_0", "pickerDone"});
    // Six roads and seven cases, since the avatar needs an upload and then a change of the
    // profile.
    return {{"Login", openLogin, &App::submitCredentials, {{"Request", "login$"}}, loginFailed, submit},
            {"Registration",
             openLogin + taps({"createAccount"}) + fillIn,
             taps({"agreement", "submit"}),
             {{"Request", "login$"}},
             loginFailed,
             submit},
            {"ResetCode",
             openLogin + taps({"forgotPassword"}) + type("account", App::kEmail),
             taps({"sendCode"}),
             {{"Request", "captcha$"}},
             loginFailed,
             taps({"sendCode"})},
            {"Deletion",
             taps({"My", "10", "deleteAccount", "agreeDelete"}),
             confirmDeletion,
             {{"Request", "^DELETE"}},
             says("key_failedDelete"),
             confirmDeletion + sees("userLoginBtn")},
            {"Nickname",
             openProfile + taps({"profile_0"}) + type("nicknameText", "Anne"),
             taps({"saveNickname"}),
             {{"Request", "^PUT"}},
             says("key_edit_error"),
             taps({"saveNickname"}) + reads("key_edit_success")},
            {"Avatar",
             openProfile,
             changeAvatar,
             {{"Upload", "avatar$"}, {"Change", "^PUT"}},
             says("key_edit_error"),
             changeAvatar + reads("key_edit_success")}};
}

std::vector<Road> userCentreRoads()
{
    // Cuts out a photo and leaves the editor, confirming the question on the way, so that the file
    // list has an entry. Without it there would be no "files_0" to open, delete or save.
    const Steps makeFile = taps({"cell_0", "photoGrid_0", "back", "alertAction1", "My"});
    const Steps openFiles = push<QFMyPhotoFileViewController>;
    // Five roads with one request each. After a failed deletion the file still has to be in the
    // list, and after a failed list the screen is opened afresh.
    return {{"Files",
             makeFile,
             openFiles,
             {{"List", "my/resources"}},
             [](App& app) { return app.phone.shows(QFLang("key_minefile_empty")); },
             taps({"back"}) + openFiles + sees("files_0")},
            {"FileDeletion",
             makeFile + openFiles,
             taps({"deleteBtn", "files_0", "deleteBtn", "alertAction1"}),
             {{"Request", "^DELETE"}},
             saysWhy,
             sees("files_0"),
             true},
            {"FileSaving",
             makeFile + openFiles,
             taps({"files_0"}) + touch("saveFile"),
             {{"Download", "^GET /files/"}},
             saysWhy,
             taps({"saveFile"}) + hasSaved(1)},
            // The form only comes back, as it was filled in.
            {"Feedback",
             &App::writeFeedback,
             taps({"sendFeedback"}),
             {{"Request", "feedbacks"}},
             says("key_seting_sendFeedBack"),
             taps({"sendFeedback"}) + reads("key_feedback_success")},
            {"Cooperation",
             taps({"My", "2"}) + type("contactText", App::kEmail) + type("messageText", "Hello"),
             taps({"submitTicket"}),
             {{"Request", "api/support"}},
             says("key_commit_fail"),
             taps({"submitTicket"}) + reads("key_commit_success")}};
}

/// Each road once for each of its requests.
std::vector<Road> roadsByRequest()
{
    // "Templates" has two requests and gives "Templates_Categories" and "Templates_List".
    // Altogether the four lists give 45 cases.
    std::vector<Road> cases;
    for (const std::vector<Road>& roads : {editorRoads(), toolRoads(), accountRoads(), userCentreRoads()}) {
        for (const Road& road : roads) {
            for (const Request& request : road.requests) {
                cases.push_back(road);
                cases.back().name += '_' + request.name;
                // Keeps just the request that gets the fault, so the road's other requests are
                // answered as usual.
                cases.back().requests = {request};
            }
        }
    }
    return cases;
}

// Gives each test its name, so the joined names have to be unique.
void PrintTo(const Road& road, std::ostream* stream)
{
    *stream << road.name;
}

class Fault : public JourneyFixture {
protected:
    // The photos have to be there before the launch, and two are the least that pickTwo() needs.
    void SetUp() override
    {
        photos.add("older.jpg", subjectPhoto({120, 120}));
        photos.add("newer.jpg", subjectPhoto({120, 160}));
        launchSignedIn();
    }

    // A modal screen may lie over the tabs while "home" can still be found, so both are checked.
    bool isAtTheTabs() { return phone.find("home") && !phone.top<ModalScreen>(); }

    /// Goes back until the tabs show, and gives up the work when asked.
    void leave()
    {
        // The limit of six steps ends the loop when a wait holds the user. Not arriving is no
        // failure here, so the caller has to check isAtTheTabs() itself.
        for (int step = 0; step < 6 && !isAtTheTabs(); ++step) {
            if (phone.find("alertAction1"))
                phone.click("alertAction1");
            else
                phone.key(Qt::Key_Escape);
        }
        if (isAtTheTabs())
            phone.click("home");
    }
};

class RoadFault : public Fault, public testing::WithParamInterface<Road> {
protected:
    // Brings the road to the point where its request hangs at the service. The assertions leave
    // just this method, so call it within ASSERT_NO_FATAL_FAILURE.
    void reachRequest()
    {
        const Road& road = GetParam();
        ASSERT_NO_FATAL_FAILURE(road.approach(*this));
        // Lets the approach finish its own requests before the stall is set. AnotherType, for
        // example, already posts a segmentation in its approach, and that must not be the one held
        // back.
        settle();
        script(road.requests.front().pattern, Script::stall());
        ASSERT_NO_FATAL_FAILURE(road.start(*this));
        ASSERT_TRUE(runUntil([&] { return !scripting().held().empty(); }, 10s)) << "The request never came";
        settle();
        // Takes the stall away, so that later requests of the same kind are answered. The one
        // already held waits for release() or for the service to stop.
        scripting().clear();
    }
};

} // namespace

// Leaves while the request hangs, then lets the answer come late. The late answer must not open a
// screen, show a toast or bring back a wait.
TEST_P(RoadFault, TheUserLeaves)
{
    ASSERT_NO_FATAL_FAILURE(reachRequest());

    leave();
    runFor(1s);
    // On these roads the first leave() must not get through. It works once the answer has come and
    // the wait is over.
    if (GetParam().holdsTheUser) {
        EXPECT_FALSE(isAtTheTabs());
        scripting().release();
        runFor(10s);
        leave();
        runFor(1s);
    }
    EXPECT_TRUE(isAtTheTabs()) << phone.texts().join(" | ").toStdString();
    EXPECT_FALSE(showsWait());

    scripting().release();
    // Runs past the time limits and retries, so that anything still at work for the abandoned road
    // would show.
    runFor(kLongestWait);
    EXPECT_TRUE(isAtTheTabs()) << phone.texts().join(" | ").toStdString();
    EXPECT_FALSE(showsWait());
    EXPECT_THAT(Toast::all(), IsEmpty());
    // Does a new cut-out to the end, which shows that the app still works after the abandoned
    // request.
    tapThrough({"home", "cell_0", "photoGrid_0"});
    waitForControl("manualBtn");
}

TEST_P(RoadFault, TheServiceDies)
{
    const Road& road = GetParam();
    ASSERT_NO_FATAL_FAILURE(reachRequest());

    // The sign of failure must not be there beforehand, or finding it later would prove nothing.
    EXPECT_FALSE(road.failure(*this));

    stopService();
    // The sign may be a toast that goes away again, so it is looked for while the time runs and
    // not just at the end.
    EXPECT_TRUE(runUntil([&] { return road.failure(*this); }, kLongestWait)) << phone.texts().join(" | ").toStdString();
    runFor(kLongestWait);
    EXPECT_FALSE(showsWait());

    startService();
    // Goes on from the state the failure left, without a new launch, so the resumed steps rely on
    // the earlier work still being there.
    road.resume(*this);
}

// The roads are built when the tests are registered, before a fixture exists, so the functions
// above just describe steps and receive the app later.
INSTANTIATE_TEST_SUITE_P(Roads, RoadFault, testing::ValuesIn(roadsByRequest()), testing::PrintToStringParamName());

// Starts a save in each tool and goes back to the root at once. The file has to be written
// although the screen that asked for it is gone.
TEST_F(Fault, ASaveIsFinishedThoughTheUserLeavesAtOnce)
{
    const struct {
        Steps approach;
        QString button;
        int files;
    } saves[] = {{taps({"cell_0", "photoGrid_0"}), "saveBtn", 1},
                 {taps({"template", "templates_0"}), "templateSaveBtn", 1},
                 {taps({"home_idPhoto", "standards_0", "photoGrid_0"}), "save", 1},
                 {taps({"cell_0"}) + pickTwo(), "saveAll", 2},
                 {taps({"home_image_watermark", "photoGrid_0"}) + brushStroke() + taps({"removeMarks"}), "save", 1},
                 {taps({"home_photo_clear", "photoGrid_0"}), "save", 1}};
    for (const auto& [approach, button, files] : saves) {
        SCOPED_TRACE(button.toStdString());
        ASSERT_NO_FATAL_FAILURE((approach + sees(button))(*this));
        phone.click(button);
        // No event is delivered in between, so the save cannot have ended.
        phone.window().topScreen()->navigationController()->popToRoot(Animated::no);
        // Destroys the screens that wait for deleteLater() now, while the save is still under way,
        // instead of leaving it to the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        runFor(5s);

        // The exact number also catches a file saved twice.
        EXPECT_THAT(photos.saved(), SizeIs(files));
        EXPECT_FALSE(showsWait());
        for (const PhotoAsset& saved : photos.saved())
            QFile::remove(saved.filePath);
        tap("home");
        runFor(2s);
    }
}
