// The assembled app with mutated replies, photos, templates and stored files, and the service with mutated requests.

#include "MutationFixture.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/Http.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/KeyValueStore.h"
#include "Platform/Core/Zip.h"
#include "Platform/UI/ImageLoader.h"
#include "Platform/UI/Toast.h"
#include "mattecraft/Sections/Main/Template/Packages/QFFileTools.h"
#include "mattecraft/Sections/UserCenter/Controller/QFEditUserProfileViewController.h"
#include "mattecraft/Sections/UserCenter/Controller/QFMyPhotoFileViewController.h"

#include <QDirIterator>
#include <QUrlQuery>

namespace {

using App = MutationFixture;

// Walks scripted routes through the assembled app while a seeded Mutator damages what the app
// receives, and also sends damaged copies of recorded requests to the local service. A road is a
// name and a function that taps through screens. The parameterized suites run their roads against
// damaged replies or photos, and the plain tests damage template packages, stored files and
// requests. Mutated::walk is the common path, and it ends at home with the saved photos deleted.
// The rounds of one test share one app, so state that would hide the next round's damage, such as
// cached downloads, has to be cleared between them.
struct Road {
    const char* name;
    std::function<void(App&)> walk;
};

// GoogleTest finds this by the argument's type, and PrintToStringParamName turns its output into
// part of the test's name. Names therefore have to be unique within a table and made of letters,
// digits and underscores.
void PrintTo(const Road& road, std::ostream* stream)
{
    *stream << road.name;
}

// The list is captured by value, since the returned function outlives the argument and is kept in
// the tables below.
auto taps(const QStringList& names)
{
    return [names](App& app) { app.tryTaps(names); };
}

/// For the screens that no row of the user centre leads to.
template <typename T>
void push(App& app)
{
    app.tryTaps({"My"});
    app.phone.push(std::make_unique<T>());
    app.runFor(500ms);
    app.waitOut();
}

void removeMark(App& app)
{
    app.tryTaps({"home_image_watermark", "photoGrid_0"});
    // Damaged data can keep the painting sheet from opening, and paint treats a sheet that never
    // comes as a failure, so it is called only when the sheet is there.
    if (app.phone.find("paintingSheet"))
        app.paint({0.4, 0.5}, {0.6, 0.5});
    app.tryTaps({"removeMarks", "save"});
}

void logIn(App& app)
{
    app.tryTaps({"My", "10", "logOut", "userLoginBtn", "loginOther"});
    app.tryTyping("account", App::kEmail);
    app.tryTyping("password", App::kPassword);
    app.tryTaps({"agreement", "submit", "10"});
}

// The password typed as the new one is kPassword again, so a reset that goes through does not lock
// out later logins.
void resetPassword(App& app)
{
    app.tryTaps({"My", "10", "logOut", "userLoginBtn", "loginOther", "forgotPassword"});
    app.tryTyping("account", App::kEmail);
    app.tryTaps({"sendCode"});
    app.tryTyping("code", "123456");
    app.tryTyping("password", App::kPassword);
    app.tryTaps({"submit"});
}

void editProfile(App& app)
{
    push<QFEditUserProfileViewController>(app);
    app.tryTaps({"changeIconBtn", "photoGrid_0", "pickerDone", "profile_0"});
    app.tryTyping("nicknameText", "Anne");
    app.tryTaps({"saveNickname"});
}

// The clarity run comes first so that the file list has something to show. The first deleteBtn is
// tapped before the file is chosen and the second after it, and then the alert is answered.
void browseFiles(App& app)
{
    app.tryTaps({"home_photo_clear", "photoGrid_0"});
    app.goHome();
    push<QFMyPhotoFileViewController>(app);
    app.tryTaps({"files_0", "saveFile", "back", "deleteBtn", "files_0", "deleteBtn", "alertAction1"});
}

// Covers two separate forms, the feedback page and the ticket, and returns home between them
// because both start from the first screen.
void writeToUs(App& app)
{
    app.writeFeedback();
    app.tryTaps({"sendFeedback"});
    app.goHome();
    app.tryTaps({"My", "2"});
    app.tryTyping("contactText", App::kEmail);
    app.tryTyping("messageText", "Hello");
    app.tryTaps({"submitTicket"});
}

// These roads all pick from the photo grid, so they run twice: against damaged replies and against
// damaged photos. A road added to kOtherRoads meets damaged replies only.
const std::vector<Road> kPhotoRoads = {
    {"CutOut", taps({"cell_0", "photoGrid_0", "manualBtn", "manualConfirm", "cutSizeBtn", "cutSize_1:1",
                     "cutSizeConfirm", "saveBtn"})},
    {"IdPhoto", taps({"home_idPhoto", "standards_0", "photoGrid_0", "save"})},
    {"Batch", taps({"cell_0", "multipleChoice", "photoGrid_0", "photoGrid_1", "pickerDone", "saveAll"})},
    {"MarkRemoval", removeMark},
    {"Clarity", taps({"home_photo_clear", "photoGrid_0", "save"})},
    {"Profile", editProfile}};

const std::vector<Road> kOtherRoads = {{"Launch", &App::relaunch},
                                       {"Template",
                                        [](App& app) {
                                            // The script is already in place when the road is
                                            // walked, so whatever the app requests at launch goes
                                            // through the tamperer too.
                                            app.relaunch();
                                            app.tryTaps({"template", "templates_0", "templateSaveBtn"});
                                        }},
                                       {"Background", taps({"cell_0", "photoGrid_0", "backgroundBtn",
                                                            "backgroundTabs_2", "material_0", "backgroundConfirm"})},
                                       {"Login", logIn},
                                       {"PasswordReset", resetPassword},
                                       {"Files", browseFiles},
                                       {"Support", writeToUs}};

class Mutated : public MutationFixture {
protected:
    // The screenshot is taken before going home, while the road's last screen is still up.
    // Deleting the saved photos keeps one round's results out of the next.
    void walk(const Road& road)
    {
        road.walk(*this);
        waitOut();
        phone.screenshot();
        goHome();
        for (const PhotoAsset& saved : photos.saved())
            QFile::remove(saved.filePath);
    }

    /// So that the next round downloads them again.
    static void forgetDownloads()
    {
        // Both folders and the memory cache have to go. A picture left in any of them could be
        // shown without a request, and then no damaged reply would reach the app.
        QDir(QFFileTools::packagesFolder()).removeRecursively();
        QDir(Folders::caches()).removeRecursively();
        ImageLoader::shared().clearMemory();
    }
};

class MutatedReplies : public Mutated, public testing::WithParamInterface<Road> {};
// Derives only to get a suite name of its own, so that it can be instantiated with the photo roads
// alone.
class MutatedPhotos : public MutatedReplies {};

/// By the request, since replies that are under way together come in any order.
Script tamperer(quint32 seed, const std::shared_ptr<QStringList>& history)
{
    return {.tamper = [=](const LocalService::Request& request, Reply& reply) {
        // Identifiers and digits are cut out, so that the text is the same from run to run: "GET
        // /jobs/1a2b3c4d/7" becomes "GET /jobs//".
        const QString endpoint =
            request.method + ' ' + QString(request.path).remove(QRegularExpression("[0-9a-f-]{8,}|[0-9]"));
        // Each reply gets a fresh mutator, seeded by the round and the endpoint. Within a round,
        // an endpoint that is asked repeatedly therefore draws the same decisions each time.
        Mutator mutator(seed + qChecksum(endpoint.toUtf8()));
        if (!mutator.oneIn(3))
            return;
        // A body that is no JSON object gives an empty envelope, which has no "data" and so falls
        // through to the last branch unless it is an image.
        QJsonObject envelope = Json::parseObject(reply.body).value_or(QJsonObject());
        if (reply.contentType.startsWith("image")) {
            reply.body = mutator.pictureFile(reply.body);
        } else if (envelope.contains("data") && !mutator.oneIn(4)) {
            // Damages the payload inside a sound envelope, so that the app gets past the envelope
            // and reads the damaged values. One time in four the text as a whole is damaged
            // instead.
            envelope["data"] = mutator.json(envelope.value("data"));
            reply.body = Json::serialize(envelope);
        } else {
            reply.body = mutator.jsonText(reply.body);
        }
        *history << endpoint + ": " + QString::fromStdString(mutator.history());
    }};
}

// Rebuilds a recorded request with odd values in it. The method and the leading part of the path
// stay as they were, so that it still reaches the same kind of endpoint.
Http::Request mutated(const LocalService::Request& sound, const QString& origin, Mutator& mutator)
{
    const QMap<QString, Http::Method> methods = {
        {"POST", Http::Method::Post}, {"PUT", Http::Method::Put}, {"DELETE", Http::Method::Delete}};
    Http::Request request{methods.value(sound.method, Http::Method::Get), QUrl(origin)};
    const auto sometimes = [&](const QString& text) { return mutator.oneIn(8) ? mutator.oddText().left(999) : text; };

    // Only the last segment may change: of "/a/b/c", "/a/b" is kept and "c" is replaced about one
    // time in eight.
    request.url.setPath(sound.path.section('/', 0, -2) + '/' + sometimes(sound.path.section('/', -1)));
    QJsonObject query;
    // Numbers are handed over as numbers, so that they can be mutated as such: "12" becomes 12,
    // while "0" and other texts stay strings.
    for (const auto& [name, value] : sound.query.asKeyValueRange())
        query[name] = value.toInt() ? QJsonValue(value.toInt()) : value;
    request.addQuery(mutator.json(query).toObject());
    for (const auto& [name, value] : sound.headers.asKeyValueRange()) {
        // A form's content type is left out because it names the boundary of the old body. In the
        // values that are kept, line breaks turn into spaces and null characters are dropped,
        // since a header cannot carry them.
        if (name == "authorization" || name == "date" || name.startsWith("x-") ||
            (name == "content-type" && sound.parts.isEmpty()))
            request.setHeader(name.toUtf8(), sometimes(value).simplified().remove(QChar::Null).toUtf8());
    }
    Http::Form form;
    for (const LocalService::FormPart& part : sound.parts)
        form.append({part.name, mutator.oneIn(2) ? mutator.oddText() : QString(part.content)});
    if (form.isEmpty())
        request.body = mutator.jsonText(sound.body);
    else
        request.body = form;
    return request;
}

} // namespace

// The account is restored before the script is set, and the script is cleared before the next
// round, so the preparation always meets sound replies. HasFailure stays true once a check has
// failed, so later rounds print their history as well.
TEST_P(MutatedReplies, LeaveNoWaitUpAndAWayHome)
{
    forEachMutator(2, [&](Mutator& mutator) {
        const auto history = std::make_shared<QStringList>();
        restoreAccount();
        forgetDownloads();
        script(".", tamperer(mutator.below(INT_MAX), history));
        walk(GetParam());
        scripting().clear();
        settle();
        EXPECT_FALSE(HasFailure()) << history->join('\n').toStdString();
    });
}

TEST_P(MutatedPhotos, LeaveNoWaitUpAndAWayHome)
{
    const QByteArray sound = ImageCodec::encodeJpeg(subjectPhoto({60, 80}), 0.9);
    int count = 0;
    forEachMutator(2, [&](Mutator& mutator) {
        // The counter gives each round's photo a new file name, and the two seconds that follow
        // let the app take it in before the road opens the grid.
        photos.addFile(QString("%1.png").arg(++count), mutator.pictureFile(sound));
        runFor(2s);
        walk(GetParam());
    });
}

INSTANTIATE_TEST_SUITE_P(Photo, MutatedReplies, testing::ValuesIn(kPhotoRoads), testing::PrintToStringParamName());
INSTANTIATE_TEST_SUITE_P(Other, MutatedReplies, testing::ValuesIn(kOtherRoads), testing::PrintToStringParamName());
INSTANTIATE_TEST_SUITE_P(Photo, MutatedPhotos, testing::ValuesIn(kPhotoRoads), testing::PrintToStringParamName());

TEST_F(Mutated, TemplatesAreShownOrRefusedWithAMessage)
{
    const QByteArray picture = ImageCodec::encodePng(quadrantPicture({100, 100}));
    const QJsonValue sound = *Json::parse(R"({"layers": [
        {"type": "background", "path": "0.png"},
        {"type": "cutout", "path": "1.png", "position": [10, 20], "width": 40, "height": 60},
        {"type": "foreground", "path": "2.png", "position": [0, 40], "width": 100, "height": 10}]})");
    // Pictures are damaged one time in six, but the description is mutated twice in every round.
    // Downloads are forgotten so that the new package is really fetched.
    forEachMutator(8, [&](Mutator& mutator) {
        for (const char* name : {"package/0.png", "package/1.png", "package/2.png"})
            writeFile(homePath(name), mutator.oneIn(6) ? mutator.pictureFile(picture) : picture);
        writeFile(homePath("package/template.json"), Json::serialize(mutator.json(mutator.json(sound))));
        ASSERT_TRUE(Zip::archiveFolder(homePath("package"), homePath("package.zip")));
        script(R"(\.zip$)", Script::body(*readFile(homePath("package.zip"))), 1);
        forgetDownloads();

        tapThrough({"template", "templates_0"});
        // Either outcome will do: the template is on screen, or a toast says why not. A round that
        // shows neither fails.
        EXPECT_TRUE(phone.find("containerView") || !Toast::all().isEmpty());
        if (canClick("containerView"))
            phone.click("containerView");
        walk({"Save", taps({"templateSaveBtn"})});
    });
}

// Logs in and opens the templates to fill the stores, keeps sound copies of the files in memory,
// and then relaunches over damaged ones.
TEST_F(Mutated, StoredFilesLetTheAppStart)
{
    walk({"Login", logIn});
    walk({"Templates", taps({"template"})});
    QMap<QString, QByteArray> files;
    for (const QString& folder : {Folders::support(), Folders::documents()}) {
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
            files[file.filePath()] = *readFile(file.filePath());
    }
    for (QDirIterator cached(Folders::caches(), QDir::Files, QDirIterator::Subdirectories); cached.hasNext();) {
        const QString path = cached.next();
        files[path] = *readFile(path);
    }
    // Makes sure that the login left its keychain file, since without it the rounds would not
    // touch the stored account.
    ASSERT_TRUE(files.contains(Folders::support() + "/Keychain.json"));

    forEachMutator(3, [&](Mutator& mutator) {
        for (const auto& [path, sound] : files.asKeyValueRange()) {
            // Each round starts from the sound copy, so damage does not pile up. One file in three
            // is left intact.
            writeFile(path, mutator.oneIn(3) ? sound : mutator.jsonText(mutator.jsonText(sound)));
            if (!path.endsWith(".json"))
                continue;
            // A store reads its file once in a process, so another one does that for it.
            const KeyValueStore stored(path);
            // The keys come from the sound text, as the damaged one may not parse. Each is set in
            // the running store to what a fresh store reads from the damaged file, so
            // "Keychain.json" goes to the store "Keychain".
            for (const QString& key : Json::parseObject(sound)->keys())
                supportStore(QFileInfo(path).completeBaseName()).set(key, stored.value(key));
        }
        // Only the memory is cleared here, so that pictures are read again from the damaged cache
        // files.
        ImageLoader::shared().clearMemory();
        relaunch();
        walk({"Tabs", taps({"template", "My", "userLoginBtn", "loginLastUser", "10"})});
    });
}

// The roads are first walked with sound data just to record requests, so their names stay empty.
TEST_F(Mutated, RequestsAreAnsweredWithoutAnInternalError)
{
    for (const Road& road : {Road{"", logIn}, Road{"", resetPassword}, Road{"", browseFiles}, Road{"", editProfile},
                             Road{"", writeToUs}, Road{"", taps({"template"})}}) {
        restoreAccount();
        walk(road);
    }
    QMap<QString, LocalService::Request> byEndpoint;
    // The path is cut at the first identifier, so "/jobs/1a2b3c4d/result" counts as "/jobs", and
    // the last request for each key is the one that gets mutated.
    for (const LocalService::Request& request : requests())
        byEndpoint[request.method + request.path.section(QRegularExpression("/[0-9a-f-]{8}"), 0, 0)] = request;

    forEachMutator(3, [&](Mutator& mutator) {
        for (const LocalService::Request& sound : byEndpoint) {
            const Http::Request request = mutated(sound, service().url(), mutator);
            const auto response =
                resultOf<Http::Response>([&](auto done) { Http::Client::shared().send(request, done); });
            // A refusal in the 400s is a proper answer to a damaged request. A status of 500 or
            // more, or one below 200, fails.
            EXPECT_TRUE(response.status >= 200 && response.status < 500) << response.description().toStdString();
        }
    });
}
