/*
 * Takes a picked photo to a cut-out in the composition through a chain of asynchronous steps: the
 * photo is decoded and shown, its data is uploaded, the answer is cropped to its subject, and the
 * result is placed. m_purpose is set when loading starts and tells a new layer from a replacement
 * in the later steps; a re-cut joins at the service request and passes its own purpose along. One
 * toast, m_waiting, shows progress across the steps, so a step that ends the chain has to take it
 * away. Failures end in a toast, in a page that can start the cut-out again, or in leaving the
 * editor.
 */
#include "mattecraft/Sections/Main/Eraser/Controller/CutoutFlow.h"

#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/NotificationCenter.h"
#include "QFCommonBridge/Log/LogServices.h"
#include "QFCommonConst/Localization.h"
#include "QFCommonTools/QFNetwork.h"
#include "QFRenderLib/QFCutImageAlpha.h"
#include "QFRenderLib/QFPhotoRenderTools.h"
#include "mattecraft/Sections/Main/Eraser/Controller/ManualTips.h"
#include "mattecraft/Sections/Main/Eraser/View/QFEraserErrrorViewController.h"
#include "mattecraft/Utils/Api/MatteCraftApi.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"
#include "mattecraft/Utils/Media/QFPhotoTools.h"
#include "mattecraft/Utils/Picker/OpenPicker.h"
#include "mattecraft/Utils/Picker/QFPhotoViewController.h"
#include "mattecraft/Utils/Routes/PhotoDestinations.h"

using QFEraserBehaviorLog::Event;

namespace {

constexpr QSize kLargestPhoto(2000, 2000);
constexpr Duration kFailureNoticeTime = 1500ms;
constexpr Duration kResultUnderToast = 500ms;
constexpr int kFirstProgress = 5;
constexpr int kLastProgress = 99;

// None both without a picked model and for a model without an asset. loadSourcePhoto then does
// nothing, while startCutout shows its failure page.
std::optional<PhotoAsset> pickedAsset()
{
    const auto& model = QFEraserManager::shared().photoModel;
    return model ? model->asset : std::nullopt;
}

struct CroppedResult {
    Cutout cutout;
    QByteArray png;
};

/// None when the mask shows nothing.
std::optional<CroppedResult> croppedToSubject(const QFEraserManager::CutoutResult& result)
{
    const QRect subject = QFCutImageAlpha::getProperImage(result.maskImage);
    if (subject.isEmpty())
        return std::nullopt;
    // The rectangle was found in the mask but cuts the cut-out, so both images must have the same
    // size in pixels. A subject of 300 x 400 at (100, 50) becomes a picture of 300 x 400, and
    // cropRect keeps the (100, 50) that would otherwise be lost.
    const QImage picture = result.cutoutImage.copy(subject);
    // The type is read unchecked because handleCutoutResult turns away results without one before
    // this runs.
    return CroppedResult{{.image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                          .cropRect = subject,
                          .photoSize = result.cutoutImage.size(),
                          .source = {.grayImage = result.maskImage.convertToFormat(QImage::Format_Grayscale8),
                                     .subjectRect = subject,
                                     .file_id = result.fileId(),
                                     .cutout_type = int(*result.cutoutType())}},
                         ImageCodec::encodePng(picture)};
}

} // namespace

CutoutFlow::CutoutFlow(EditorViews& views, EditorState& state, Templates& templates, ManualTips& tips)
    : m_views(views), m_state(state), m_tips(tips), m_placement(views, state, templates)
{
    // The grid that addNewEraser opens gets no callback, unlike the one in pickReplacement;
    // loading for a new layer starts from this notification.
    NotificationCenter::shared().observe(kAddNewEraserNotification, this, [this] { startNewEraser(); });
}

void CutoutFlow::addNewEraser()
{
    if (!m_views.layerControls->checkRoomForLayer())
        return;
    m_state.isNewEraser = true;
    // Access is settled by then, so only the albums are left to read.
    checkPhotoAuthorization(m_views.screen, guarded(this, [this](bool isLimited) {
                                QFPhotoLibraryManager::shared().loadAlbums(
                                    guarded(this, [this, isLimited](const QFAlbumList& albums) {
                                        // A second tap may have come while the albums were read.
                                        if (!m_views.screen.isOnScreen())
                                            return;
                                        auto grid = std::make_unique<QFPhotoViewController>();
                                        // With an empty list value(0) gives a default album, where
                                        // indexing would run out of bounds.
                                        grid->qfAlbumModel = albums.value(0);
                                        grid->isNewEraser = true;
                                        grid->isLimited = isLimited;
                                        m_views.screen.navigationController()->push(std::move(grid));
                                    }));
                            }));
}

void CutoutFlow::pickReplacement()
{
    if (m_views.isPanelOpen())
        return;
    // The grid would wait for ever where access is refused, so that is settled first.
    checkPhotoAuthorization(m_views.screen, guarded(this, [this](bool isLimited) {
                                // The answer may come after the user has gone to another page, or
                                // after an earlier tap has opened a grid.
                                if (!m_views.screen.isOnScreen())
                                    return;
                                auto grid = std::make_unique<QFPhotoViewController>(
                                    guarded(this, [this](QFEraserManager&) { loadSourcePhoto(true); }));
                                grid->isLimited = isLimited;
                                m_views.screen.navigationController()->push(std::move(grid));
                            }));
}

void CutoutFlow::startNewEraser()
{
    // The preview stands in for the composition until returnToEditing swaps them back. A
    // replacement skips this step, so its composition stays in sight while the service works.
    m_views.setCompositionVisible(false);
    m_views.preImageView->show();
    loadSourcePhoto(false);
}

void CutoutFlow::loadSourcePhoto(bool replacing)
{
    const std::optional<PhotoAsset> asset = pickedAsset();
    if (!asset)
        return;
    // Kept in a member because the photo, the upload and the answer arrive in later calls, and
    // because a retry from the failure page goes straight to startCutout, which must still know
    // the purpose.
    m_purpose = replacing ? CutoutPurpose::replacement : CutoutPurpose::newLayer;
    m_views.manual_changeBackgroundView->hide();

    const QString unreadable = PhotoRequestFailure::unreadableMessage();
    // Decoding runs in the background. Data that cannot be decoded comes back as a null image,
    // which is caught here so that the user reads the specific message and not the general one of
    // showPhoto.
    const auto decode = [this, unreadable](const QByteArray& data, auto) {
        runInBackground(
            this, [data] { return QFPhotoRenderTools::zipInputImage(ImageCodec::decode(data), kLargestPhoto); },
            [this, unreadable](const QImage& photo) { photo.isNull() ? giveUpOnPhoto(unreadable) : showPhoto(photo); });
    };
    // Lasting failures give up with their own message. Reasons other than the two about the cloud
    // pass an empty photo to showPhoto, which gives up at once. The cloud ones show their message
    // for 1500 ms first, and giveUpOnPhoto waits another 1500 ms, so the editor closes after about
    // 3 seconds.
    const auto fail = [this](const PhotoRequestFailure& failure) {
        QFCommonBridge::localLog::info("本地图片icloud加载失败" + failure.message() + " ");
        if (failure.isLasting())
            return giveUpOnPhoto(failure.message());
        if (failure.reason != PhotoRequestFailure::Reason::downloadFailed &&
            failure.reason != PhotoRequestFailure::Reason::inCloud)
            return showPhoto({});
        // What went wrong first, long enough to be read, and then that the editor gives up.
        hideWaiting();
        Toast::showError(failure.message(), &m_views.screen, kFailureNoticeTime);
        after(kFailureNoticeTime, this, [this] { showPhoto({}); });
    };
    // The fraction is cut off, not rounded: 0.376 shows as 37%.
    const auto showDownload = [this](double fraction) {
        showWaiting(QString("%1%").arg(int(fraction * 100)), &m_views.screen);
    };
    QFPhotoTools::requestImageData(*asset, guarded(this, decode), guarded(this, fail), guarded(this, showDownload));
}

void CutoutFlow::showPhoto(const QImage& photo)
{
    hideWaiting();
    if (photo.isNull())
        return giveUpOnPhoto("icloud image downloading error");
    if (m_purpose == CutoutPurpose::newLayer)
        m_views.preImageView->setImage(photo);
    m_state.originalImage = photo;
    startCutout();
}

void CutoutFlow::giveUpOnPhoto(const QString& reason)
{
    hideWaiting();
    Toast::showError(reason, &m_views.screen);
    after(kFailureNoticeTime, this, [this] { m_views.screen.popBackMethod(); });
}

void CutoutFlow::startCutout()
{
    // returnToEditing brings the save items back.
    if (!m_state.isNewEraser)
        m_views.configureNavigationItems(QFEditorNavigationMode::hidden);
    updateCutoutProgress(kFirstProgress);

    const auto send = guarded(this, [this](const std::optional<QByteArray>& data) { sendPhotoDataForCutout(data); });
    const std::optional<PhotoAsset> asset = pickedAsset();
    // Later, since the failure page that asked for a retry is still closing.
    if (!asset)
        return postToMain(this, [this] { showCutoutFailure(m_purpose); });
    // The upload is made from the asset's data, requested afresh, and not from the reduced picture
    // in m_state. This also lets a retry run without loading the photo for display again.
    QFPhotoTools::requestImageData(
        *asset, [send](const QByteArray& data, auto) { QFEraserManager::resizeForUpload(data, send); },
        guarded(this, [this](const PhotoRequestFailure&) { showCutoutFailure(m_purpose); }));
    QFEraserBehaviorLog::log(Event::startRemove);
}

void CutoutFlow::sendPhotoDataForCutout(const std::optional<QByteArray>& data)
{
    if (!data)
        return showCutoutFailure(m_purpose);
    QFEraserManager::cutout(*data, guarded(this, [this](int percent) { updateCutoutProgress(percent); }),
                            guarded(this, [this](const CutoutResult& result) {
                                // Failures are handled in here too, so onAnswer follows either
                                // outcome. On success it runs before the layer is placed, since
                                // cropping still goes on in the background. Failures before the
                                // upload never get this far.
                                handleCutoutResult(result, m_purpose);
                                notify(onAnswer);
                            }));
}

void CutoutFlow::updateCutoutProgress(int percent)
{
    showWaiting(progressText(percent), nullptr);
}

void CutoutFlow::requestRecut(int type)
{
    const QFPhotoEditContentView* layer = m_views.containerView->firstLayer();
    // The service needs both its id for the photo and the photo itself. A layer that lacks either
    // is left alone before any toast appears.
    if (!layer || !layer->source.file_id || layer->source.originalImage.isNull())
        return;
    m_recutType = type;
    showWaiting(QFLang("re_cutout"), &m_views.screen);
    // Photo and id are copied into the job, so the layer may change or go away while the PNG is
    // being encoded.
    runInBackground(
        this, [photo = layer->source.originalImage] { return ImageCodec::encodePng(photo); },
        [this, type, fileId = *layer->source.file_id](const QByteArray& png) { requestReCutout(type, fileId, png); });
}

void CutoutFlow::requestReCutout(int type, const QString& fileId, const QByteArray& photoData)
{
    // The service may answer after the editor has closed, so the flow is checked before use. The
    // log entry needs no flow and is written either way.
    const auto complete = [flow = QPointer(this)](const CutoutResult& result) {
        if (flow)
            flow->handleCutoutResult(result, CutoutPurpose::recut);
        if (result.success)
            QFEraserBehaviorLog::log(Event::successed_recutout);
    };
    // The start time is taken as the request goes out, so it includes the wait for this first
    // reply. The inner function holds copies of all it needs and does not touch the flow.
    QFNetwork::shared().request(
        MatteCraftApi::CutoutTask(fileId, type), [=, startTime = Clock::uptime()](const QFResult<QJsonObject>& reply) {
            QFEraserManager::didCreateCutoutTask(reply, {}, complete, photoData, fileId, startTime);
        });
}

void CutoutFlow::handleCutoutResult(const CutoutResult& result, CutoutPurpose purpose)
{
    if (result.isEmpty)
        QFEraserBehaviorLog::log(Event::click_remove_failed);
    // Success alone is not enough: the steps below read the type and both images without checking
    // again.
    if (!result.success || !result.cutoutType() || result.cutoutImage.isNull() || result.maskImage.isNull())
        return showCutoutFailure(purpose, result.failureReason);

    // The client has taken all toasts away, but the user has to wait a moment longer.
    hideWaiting();
    // hideWaiting has just dropped the old toast, so this makes a new one instead of setting the
    // text of one that is already gone.
    showWaiting(purpose == CutoutPurpose::recut ? QFLang("re_cutout") : progressText(kLastProgress), nullptr);
    runInBackground(this, std::bind_front(croppedToSubject, result),
                    [this, purpose](std::optional<CroppedResult> cropped) {
                        if (!cropped) {
                            QFEraserBehaviorLog::log(Event::click_remove_failed);
                            // The service gave no reason here, so the user reads the general text.
                            return showCutoutFailure(purpose);
                        }
                        // A path that is not empty also marks a layer as a cut-out when
                        // showCutoutErrorPage looks for something to go back to.
                        cropped->cutout.source.imagePath = QFEraserManager::saveTempPNG(cropped->png);
                        showCutout(cropped->cutout, purpose);
                    });
}

void CutoutFlow::showCutout(const Cutout& cutout, CutoutPurpose purpose)
{
    // A new cut-out shows for a moment under the progress that waited for it; a re-cut's toast goes with its answer.
    if (purpose == CutoutPurpose::recut)
        hideWaiting();
    else if (Toast* toast = std::exchange(m_waiting, nullptr))
        toast->dismissAfter(kResultUnderToast);
    // The layer is placed before returnToEditing, so the composition already holds the new picture
    // when it appears.
    m_placement.placeCutoutLayer(cutout, purpose);
    returnToEditing();
    m_tips.offerAfterResult();
    if (!m_state.isTemplateOpening())
        QFEraserBehaviorLog::log(m_state.isWhiteOpening() ? Event::successed_one_click_white_bg
                                                          : Event::successed_one_click_cutout);
}

void CutoutFlow::showCutoutFailure(CutoutPurpose purpose, const QString& serviceReason)
{
    hideWaiting();
    // Trying again cannot help with a photo that is too large, or that holds nothing of the type asked for, so those
    // are said apart.
    using enum QFEraserManager::CutOutType;
    // m_recutType keeps its value after a re-cut, so other purposes use 0 and do not take over an
    // earlier type.
    const int asked = purpose == CutoutPurpose::recut ? m_recutType : 0;
    const char* const nothingFound = asked == int(Stamp)    ? "key_cutoutFailed_noStamp"
                                     : asked == int(PerSon) ? "key_cutoutFailed_noPerson"
                                                            : "key_cutoutFailed_noSubject";
    // A re-cut as Stamp answered with "no_subject" gives the text about a missing stamp. Reasons
    // other than these two leave this empty, and value_or below falls back to the general text.
    const std::optional<QString> lasting = serviceReason == "too_large"    ? QFLang("key_cutoutFailed_tooLarge")
                                           : serviceReason == "no_subject" ? QFLang(nothingFound)
                                                                           : std::optional<QString>();
    // A failed re-cut leaves the present layer as it was, so a toast is enough. The other purposes
    // need the user to choose between trying again and going back.
    if (purpose == CutoutPurpose::recut)
        Toast::showInfo(lasting.value_or(QFLang("cutout_failed_tip")), &m_views.screen, kFailureNoticeTime);
    else
        showCutoutErrorPage(lasting.value_or(QFLang("key_cutoutFailed_detail")));
}

void CutoutFlow::showCutoutErrorPage(const QString& detail)
{
    auto page = std::make_unique<QFEraserErrrorViewController>();
    page->detail = detail;
    page->closeHandle = guarded(this, [this](bool isBack) {
        // Going back returns to the composition if at least one layer holds a cut-out; with none
        // there is nothing to edit and the editor closes.
        const auto isCutOut = [](const auto* layer) { return !layer->source.imagePath.isEmpty(); };
        if (!isBack)
            startCutout();
        else if (std::ranges::any_of(m_views.containerView->photoContainer(), isCutOut))
            returnToEditing();
        else
            m_views.screen.popBackMethod();
    });
    m_views.screen.present(std::make_unique<NavigationController>(std::move(page)), Animated::no);
}

void CutoutFlow::returnToEditing()
{
    m_views.preImageView->hide();
    // startNewEraser shows this view before the next photo is decoded, so a picture left here
    // would appear again.
    m_views.preImageView->setImage({});
    m_views.setCompositionVisible(true);
    m_views.manual_changeBackgroundView->show();
    m_views.setAddButtonShown(true);
    m_views.configureNavigationItems(QFEditorNavigationMode::save);
}

QString CutoutFlow::progressText(int percent) const
{
    // Only the exact starting value gets five blanks: 5 ends in "5%" and five of them, 42 in "42%"
    // and three.
    const QString text = m_state.isColorOpening()      ? QFLang("white_pic_being")
                         : m_state.isTemplateOpening() ? QFLang("key_generating")
                                                       : QFLang("key_eraser_ing");
    // The blanks keep the toast's width while the number grows.
    return QString("%1 %2%").arg(text).arg(percent) + QString(percent == kFirstProgress ? 5 : 3, ' ');
}

void CutoutFlow::showWaiting(const QString& text, QWidget* host)
{
    // The host counts only when a toast is made. To move a toast to another host, call hideWaiting
    // first.
    if (m_waiting)
        m_waiting->setText(text);
    else
        m_waiting = Toast::showLoading(text, host);
}

void CutoutFlow::hideWaiting()
{
    // The pointer is cleared along with the dismissal, so the next showWaiting makes a new toast.
    // Without a toast this does nothing, so it may be called on any path.
    if (Toast* toast = std::exchange(m_waiting, nullptr))
        toast->dismiss();
}
