/*
 * Takes a request for photos through the access check and on to a picker. checkPhotoAuthorization
 * sorts the request by the library's status: granted goes on at once, undetermined asks the system
 * first, refused shows the alert whose settings button leaves a wait behind. The pushed picker and
 * the attachment sheet are both built by makePicker, which gives each picker its own
 * PickerManager, so two pickers do not share a selection. Callbacks that may come late are wrapped
 * with `guarded` on the screen.
 */
#include "mattecraft/Utils/Picker/OpenPicker.h"

#include "Platform/UI/Modal.h"
#include "Platform/UI/Navigation.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Utils/Media/QFPhotoLibraryManager.h"
#include "mattecraft/Utils/Picker/QFAssetPickerViewController.h"
#include "mattecraft/Utils/Settings/QFAppSetting.h"

namespace {

/// Access granted in the settings goes on to what the user asked for, without a second tap. Only the latest request
/// waits, so that asking twice opens one picker.
void goOnOnceGranted(Screen& screen, const PhotoLibrary::AccessCompletion& goOn)
{
    // One connection serves the whole app, since it is static: a new request from another screen
    // also replaces the wait of the one before. On the first call it is empty, and disconnecting
    // it does nothing.
    static QMetaObject::Connection waiting;
    QObject::disconnect(waiting);
    waiting = QObject::connect(&PhotoLibrary::shared(), &PhotoLibrary::changed, &screen, [goOn] {
        const PhotoAccess access = PhotoLibrary::shared().authorizationStatus();
        if (!isGranted(access))
            return;
        // Without this, later changes to the library would open the picker again.
        QObject::disconnect(waiting);
        goOn(access);
    });
}

void showSettingsAlert(Screen& screen, const PhotoLibrary::AccessCompletion& goOn)
{
    auto alert = std::make_unique<Alert>(QFLang("key_no_album_access"));
    alert->addAction({.title = QFLang("key_cancel_setting"), .color = QColor(0x333333)});
    // The wait begins before the settings open, so that a grant made there is noticed. Cancelling
    // the alert starts no wait.
    const auto openSettings = guarded(&screen, [&screen, goOn] {
        goOnOnceGranted(screen, goOn);
        QFAppSetting::openSystemSettings(&screen);
    });
    alert->addAction({.title = QFLang("key_go_to_setting"), .handler = openSettings, .color = QColor(0x295CF5)});
    screen.present(std::move(alert));
}

std::unique_ptr<QFAssetPickerViewController> makePicker(const ShowPhotoToCutType& type, bool isLimited,
                                                        PickerSettings options = {})
{
    // Column count and order overwrite what the caller passed; other options, such as the
    // selection limit, are kept.
    options.columnNumber = 3;
    options.orderByDate = Sort::newestFirst;
    auto picker = std::make_unique<QFAssetPickerViewController>(std::make_shared<PickerManager>(options));
    picker->type = type;
    picker->isLimited = isLimited;
    return picker;
}

} // namespace

void checkPhotoAuthorization(Screen& screen, std::function<void(bool)> completion)
{
    // The status is tested here too, because a refusal given in the system's prompt also arrives
    // here. It ends the request without an alert.
    auto goOn = guarded(&screen, [completion](PhotoAccess access) {
        if (isGranted(access))
            notify(completion, access == PhotoAccess::limited);
    });
    const PhotoAccess access = PhotoLibrary::shared().authorizationStatus();
    if (access == PhotoAccess::notDetermined)
        PhotoLibrary::shared().requestAuthorization(goOn);
    else if (isGranted(access))
        goOn(access);
    else
        showSettingsAlert(screen, goOn);
}

void pushAssetPicker(Screen& screen, const ShowPhotoToCutType& type, bool isLimited)
{
    if (NavigationController* stack = screen.navigationController())
        stack->push(makePicker(type, isLimited));
}

void openAssetPicker(Screen& screen, const ShowPhotoToCutType& type)
{
    checkPhotoAuthorization(screen, [&screen, type](bool isLimited) { pushAssetPicker(screen, type, isLimited); });
}

void openAttachmentPicker(Screen& screen, int limit, std::function<void(const QList<Asset>&)> didFinishPicking,
                          WhenRefused whenRefused)
{
    const auto present = [=, &screen](bool isLimited) {
        // A negative limit, say -2, is passed on as 0.
        auto picker = makePicker(ShowPhotoToCutType::consultAddPicture, isLimited, {.selectLimit = std::max(limit, 0)});
        picker->didFinishPicking = guarded(&screen, didFinishPicking);
        // The stack is only there for its bar, which holds the albums and the way out.
        auto sheet = std::make_unique<NavigationController>(std::move(picker));
        sheet->presentationStyle = PresentationStyle::pageSheet;
        screen.present(std::move(sheet));
    };
    if (whenRefused == WhenRefused::offerSettings)
        return checkPhotoAuthorization(screen, present);
    const PhotoAccess access = PhotoLibrary::shared().authorizationStatus();
    // Here a refusal still presents the sheet. It arrives with `isLimited` false, the same as full
    // access, so the picker has to read the status itself to tell the two apart.
    if (access == PhotoAccess::notDetermined)
        PhotoLibrary::shared().requestAuthorization(
            guarded(&screen, [present](PhotoAccess answer) { present(answer == PhotoAccess::limited); }));
    else
        present(access == PhotoAccess::limited);
}
