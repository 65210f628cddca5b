/*
 * Stands between the app and the photo folder: it settles which access the user gives, hands out
 * the part of the library which that access shows, and saves pictures once access is given. The
 * access comes from a setting or, while that says "ask", from the stored choice that `decide`
 * writes. Callers waiting for access or for a listing are queued, so one alert or one walk of the
 * folder answers several. Folder events, new selections, saves and changed decisions meet in
 * `noteChange`, which gathers them into one signal.
 */
#include "Platform/Photos/PhotoLibrary.h"

#include "Platform/Core/Background.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/InfoList.h"
#include "Platform/Core/Json.h"
#include "Platform/Core/KeyValueStore.h"
#include "Platform/Core/OpenUrl.h"
#include "Platform/Core/Settings.h"
#include "Platform/Core/Strings.h"
#include "Platform/Photos/LimitedLibraryPicker.h"
#include "Platform/Photos/PhotoFolder.h"
#include "Platform/UI/Modal.h"
#include "Platform/UI/PhoneWindow.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QImageReader>

namespace {

constexpr Duration kChangeNoticeDelay = 200ms;
constexpr char kAccessKey[] = "access";
constexpr char kSelectionKey[] = "limitedSelection";

/// In the order of `PhotoAccess`.
const QStringList kAccessNames{"ask", "restricted", "denied", "authorized", "limited"};

KeyValueStore& userChoices()
{
    return supportStore("Photos");
}

// An unknown name has the index -1, which is raised to 0, so an empty or unreadable choice counts
// as "ask".
PhotoAccess accessNamed(const QString& name)
{
    return PhotoAccess(std::max<qsizetype>(kAccessNames.indexOf(name), 0));
}

PhotoAccess configuredAccess()
{
    return accessNamed(Settings::choice("photos/access", kAccessNames));
}

bool offersLimitedAccess()
{
    return DeviceProfile::isSystemAtLeast(14);
}

// The suffix comes from the content, with "jpeg" shortened to "jpg", so the name of the source
// plays no part. `data` is taken by value because `QBuffer` needs an array that it may change.
Result<PhotoAsset> addPicture(QByteArray data)
{
    if (!ImageCodec::sizeOf(data).isValid())
        return Error{platformText("photos_unreadable")};
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return PhotoFolder::add(data, QImageReader::imageFormat(&buffer).replace("jpeg", "jpg"));
}

} // namespace

PhotoLibrary& PhotoLibrary::shared()
{
    // The application object is the parent and deletes the library, so the first call has to come
    // after that object is made.
    static auto* const library = new PhotoLibrary(qApp);
    return *library;
}

QString PhotoLibrary::nameOf(PhotoAccess access)
{
    return kAccessNames[int(access)];
}

PhotoLibrary::PhotoLibrary(QObject* parent) : QObject(parent), m_watcher(new QFileSystemWatcher(this))
{
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &PhotoLibrary::noteChange);
    // Without this, a user who once refused would have no way back.
    if (configuredAccess() == PhotoAccess::notDetermined)
        OpenUrl::setSettingsPage(guarded(this, [this] { presentAccessChoice(false); }));
}

// A configured access wins over the stored choice. Below system 14 "limited" reads as full access,
// even when it was stored or configured.
PhotoAccess PhotoLibrary::authorizationStatus() const
{
    PhotoAccess access = configuredAccess();
    if (access == PhotoAccess::notDetermined)
        access = accessNamed(userChoices().text(kAccessKey).value_or(""));
    return access == PhotoAccess::limited && !offersLimitedAccess() ? PhotoAccess::authorized : access;
}

void PhotoLibrary::requestAuthorization(AccessCompletion completion)
{
    // A decision already made is reported on a later turn, so the completion doesn't run inside
    // the caller's own call.
    if (const PhotoAccess access = authorizationStatus(); access != PhotoAccess::notDetermined)
        return postToMain([completion, access] { notify(completion, access); });
    m_awaitingAccess << std::move(completion);
    // Only the first one waiting brings up the alert; those that come while it is open join the
    // list and share its answer.
    if (m_awaitingAccess.size() == 1)
        presentAccessChoice(true);
}

// Serves both an app's request and the settings page. The prompt makes refusal its cancel action,
// so it ends in a decision, while the sheet has a cancel of its own that leaves the access as it
// was.
void PhotoLibrary::presentAccessChoice(bool isPrompt)
{
    Screen* const presenter = PhoneWindow::shared().topScreen();
    if (!presenter) {
        // With no screen to present on, those waiting learn that nothing is decided. The list has
        // to be emptied, or the next request would not be the first and would show no alert.
        for (const AccessCompletion& completion : std::exchange(m_awaitingAccess, {}))
            postToMain([completion] { notify(completion, PhotoAccess::notDetermined); });
        return;
    }

    const QString appName = InfoList::text("CFBundleDisplayName").value_or("");
    auto alert =
        std::make_unique<Alert>(platformText("photos_access_title").arg(appName), platformText("photos_access_message"),
                                isPrompt ? Alert::Style::alert : Alert::Style::actionSheet);
    alert->addAction({platformText("photos_access_all"), [this] { decide(PhotoAccess::authorized); }});
    if (offersLimitedAccess())
        alert->addAction({platformText("photos_access_selected"), [this] {
                              // The access becomes limited once the picker has closed. Cancelling
                              // there keeps the earlier selection, perhaps an empty one, and still
                              // leads to limited access.
                              presentLimitedLibraryPicker(*PhoneWindow::shared().topScreen(),
                                                          [this] { decide(PhotoAccess::limited); });
                          }});
    alert->addAction({platformText("photos_access_none"), [this] { decide(PhotoAccess::denied); },
                      isPrompt ? AlertAction::Style::cancel : AlertAction::Style::destructive});
    if (!isPrompt)
        alert->addAction({platformText("cancel"), {}, AlertAction::Style::cancel});
    presenter->present(std::move(alert));
}

void PhotoLibrary::decide(PhotoAccess access)
{
    // The old status has to be read before the new choice is stored. A first decision is only
    // answered to those waiting; a later one also gives notice, which is delayed and so finds the
    // new choice in place.
    if (authorizationStatus() != PhotoAccess::notDetermined)
        noteChange();
    userChoices().set(kAccessKey, nameOf(access));
    // The list is emptied before the calls, so a completion that asks for access again doesn't
    // change the list being walked.
    for (const AccessCompletion& completion : std::exchange(m_awaitingAccess, {}))
        notify(completion, access);
}

QStringList PhotoLibrary::limitedSelection() const
{
    // Nothing stored, or something that doesn't decode, counts as no photo selected.
    return Json::decode<QStringList>(userChoices().value(kSelectionKey)).value_or(QStringList());
}

void PhotoLibrary::setLimitedSelection(const QStringList& identifiers)
{
    userChoices().set(kSelectionKey, Json::encode(identifiers));
    noteChange();
}

void PhotoLibrary::presentLimitedLibraryPicker(Screen& presenter, Action completion)
{
    presenter.present(
        makeLimitedLibraryPicker(limitedSelection(), [this, completion](const std::optional<QStringList>& chosen) {
            // A cancelled picker leaves the stored selection alone. `completion` is called in both
            // cases, after any new selection is stored.
            if (chosen)
                setLimitedSelection(*chosen);
            notify(completion);
        }));
}

void PhotoLibrary::fetchCollections(FetchCompletion completion)
{
    m_awaitingIndex << std::move(completion);
    // On the next turn, so that the fetches which a screen makes as it loads share one walk of the folder.
    postToMain(this, [this] { startIndexing(); });
}

void PhotoLibrary::startIndexing()
{
    // Three fetches in one turn post three calls: the first takes all three completions, and the
    // others find the list empty. Fetches made during a walk wait for the next one, as the walk
    // may already have passed a file added since.
    if (m_isIndexing || m_awaitingIndex.isEmpty())
        return;
    m_isIndexing = true;
    runInBackground(this, &PhotoFolder::index,
                    [this, completions = std::exchange(m_awaitingIndex, {})](const PhotoFolder::Index& index) {
                        m_isIndexing = false;
                        // Changes in a folder are noticed only from here on, once a listing has
                        // found it.
                        watch(index.folderPaths);
                        // The access is read after the walk, so a decision made meanwhile already
                        // counts.
                        const QList<PhotoCollection> collections = accessiblePart(index.collections);
                        for (const FetchCompletion& completion : completions)
                            notify(completion, collections);
                        startIndexing();
                    });
}

// Without access the allowed set is empty, so the folders stay in the list with their titles but
// hold no photos.
QList<PhotoCollection> PhotoLibrary::accessiblePart(QList<PhotoCollection> collections) const
{
    const PhotoAccess access = authorizationStatus();
    if (access == PhotoAccess::authorized)
        return collections;
    const QStringList selection = access == PhotoAccess::limited ? limitedSelection() : QStringList();
    const QSet<QString> allowed(selection.begin(), selection.end());
    for (PhotoCollection& collection : collections)
        collection.assets.removeIf([&](const PhotoAsset& asset) { return !allowed.contains(asset.localIdentifier); });
    return collections;
}

void PhotoLibrary::watch(const QStringList& folders)
{
    const QStringList watched = m_watcher->directories();
    for (const QString& folder : folders) {
        // An empty path comes from a library folder that doesn't exist, and there is nothing to
        // watch there.
        if (!folder.isEmpty() && !watched.contains(folder))
            m_watcher->addPath(folder);
    }
}

// Changes at 0, 50 and 150 ms give one signal, at about 200 ms. A running timer isn't started
// again, so a steady stream of changes can't put the signal off for ever.
void PhotoLibrary::noteChange()
{
    if (!m_changeNotice.isActive())
        m_changeNotice.start(kChangeNoticeDelay, [this] { emit changed(); });
}

void PhotoLibrary::saveImageData(const QByteArray& data, SaveCompletion completion)
{
    save([data] { return addPicture(data); }, std::move(completion));
}

void PhotoLibrary::saveImage(const QImage& image, SaveCompletion completion)
{
    save(
        [image] {
            // PNG keeps the transparency, which JPEG can't hold.
            return addPicture(image.hasAlphaChannel() ? ImageCodec::encodePng(image)
                                                      : ImageCodec::encodeJpeg(image, 1));
        },
        std::move(completion));
}

void PhotoLibrary::saveFile(const QString& path, PhotoAsset::MediaType type, SaveCompletion completion)
{
    // A video's bytes are taken unchecked under the suffix of its path, while anything else has to
    // prove a picture by its content.
    const auto copy = [path, type]() -> Result<PhotoAsset> {
        const Result<QByteArray> content = readFile(path);
        if (!content)
            return content.error();
        return type == PhotoAsset::MediaType::video ? PhotoFolder::add(*content, QFileInfo(path).suffix())
                                                    : addPicture(*content);
    };
    save(copy, std::move(completion));
}

// The three ways to save differ only in `work`, which runs in the background once access is
// granted. Without access it never runs, and the completion gets an error.
void PhotoLibrary::save(std::function<Result<PhotoAsset>()> work, SaveCompletion completion)
{
    // Storing the longer selection gives notice by itself, so only the other branch calls
    // `noteChange`.
    const auto finish = [this, completion](const Result<PhotoAsset>& saved) {
        // What the app saves, it may also see.
        if (saved && authorizationStatus() == PhotoAccess::limited)
            setLimitedSelection(limitedSelection() << saved->localIdentifier);
        else if (saved)
            noteChange();
        notify(completion, saved);
    };
    requestAuthorization([this, work, finish](PhotoAccess access) {
        isGranted(access) ? runInBackground(this, work, finish) : finish(Error{platformText("photos_no_access")});
    });
}
