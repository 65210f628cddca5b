/*
 * Renders the composition and writes it to the photo album, along two routes that meet in
 * saveComposedImage(). An ordinary save logs the intent, asks for a login if there is none,
 * renders a snapshot, and afterwards records what was saved and shows an alert that leads back to
 * the root screen. A template save goes straight to the snapshot and answers with a toast.
 * Encoding runs in the background on the snapshot, while the editor's state is touched only in the
 * completion.
 */
#include "mattecraft/Sections/Main/Eraser/Controller/Saving.h"

#include "Platform/UI/Toast.h"
#include "QFCommonBridge/Log/LogServices.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Sections/Main/Common/LastLogin/LastLoginInfoController.h"
#include "mattecraft/Sections/Main/Eraser/Client/QFEraserManager.h"
#include "mattecraft/Utils/Account/UserCenter.h"
#include "mattecraft/Utils/CustomUI/Alert/QFAlertView.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"
#include "mattecraft/Utils/Extensions/ImageExtension.h"

#include <QCoreApplication>

using QFCommonBridge::localLog;
using QFEraserBehaviorLog::Event;

namespace {

Event backgroundEvent()
{
    switch (QFEraserManager::shared().type) {
    case 1:
        return Event::save_backgroundtype_others;
    case 2:
        return Event::save_backgroundtype_stamp;
    default:
        return Event::save_backgroundtype_portrait;
    }
}

QString addressOf(const PhotoAsset& asset)
{
    return QUrl::fromLocalFile(asset.filePath).toString();
}

} // namespace

void Saving::actionForSaveImage()
{
    // The intent is logged ahead of the login check, so a save that stops at the login screen is
    // counted too.
    logSaveIntent();
    if (!UserCenter::shared().isLogin)
        return requestLogin(&m_views.screen, guarded(this, [this] { renderComposition(); }));
    renderComposition();
    if (!m_state.bUsedBgForEraserImage)
        QFEraserBehaviorLog::log(Event::click_saveTransparentPicture_button);
}

void Saving::saveTemplate()
{
    // The output takes the background's own size. The enlarging that renderComposition() may ask
    // for plays no part here.
    const Composition composition = m_views.containerView->snapshotComposition();
    saveComposedImage(composition, composition.background.size, [](const Result<PhotoAsset>& saved) {
        if (saved) {
            Toast::showSuccess(QFLang("key_alert_saved"));
            localLog::info("模版图片保存在本地 + " + addressOf(*saved));
        } else {
            Toast::showError(QFLang("save_failed"));
            localLog::info("模版图片保存错误信息 + " + saved.error().message);
        }
    });
}

void Saving::logSaveIntent() const
{
    const QFEraserBehaviorLog::Parameters parameters{
        {"_background_", backgroundName()}, {"_size_", QFEraserBehaviorLog::sizeLabel(m_state.selectedCutdentidier)}};
    const bool isWhite = m_state.isWhiteOpening();
    QFEraserBehaviorLog::log(isWhite ? Event::click_successed2_save_hd : Event::click_successed1_save_hd, parameters);
    QFEraserBehaviorLog::log(isWhite ? Event::click_clear_successed_hd_1whitebg
                                     : Event::click_clear_successed_hdsave_1click);

    // Layers are counted by the file they came from, so duplicates of one cut-out count once. Two
    // copies of one file give 1 and log nothing; adding a layer from a second file gives 2 and
    // logs the event.
    QSet<QString> cutouts;
    for (const QFPhotoEditContentView* layer : m_views.containerView->photoContainer())
        cutouts << layer->source.imagePath;
    if (cutouts.size() > 1)
        QFEraserBehaviorLog::log(Event::use_successPage_addCutout);

    if (m_state.isTemplateOpening()) {
        const auto& material = m_state.pageEditOption.materialModel;
        QFEraserBehaviorLog::log(Event::use_background_templatesName2,
                                 {{"use_background_templatesName2", material ? material->title.value_or("") : ""}});
    }
}

// The order of the checks matters: a local picture is named first, whatever the editor was opened
// with. In an editor opened on white, a transparent or black background goes by its colour's name
// and anything else is reported as white. Only after that are a design and a plain colour told
// apart.
QString Saving::backgroundName() const
{
    using enum SelectBackgroundPhotoType;
    const Background& background = m_views.containerView->background();
    const SelectBackgroundPhotoType type = m_state.selectBackgroundPhotoType;
    if (type == local)
        return "本地图片";
    if (m_state.isWhiteOpening())
        return background.isTransparent() || background.color == Qt::black ? eventName(background.color) : "白";
    return type == design ? "云背景" : eventName(background.color);
}

void Saving::renderComposition()
{
    // With no cut-out file on record nothing is rendered or logged, and the editor is left
    // instead.
    if (QFEraserManager::shared().mutableEraserImageFilePaths.isEmpty())
        return m_views.screen.popBackMethod();

    const Composition composition = m_views.containerView->snapshotComposition();
    // JPEG has no transparency, so a clear background needs a PNG. saveComposedImage() repeats
    // this test when it encodes, and the two must agree, or the size would be worked out for the
    // other format.
    OutputRules rules{.isPng = composition.background.isTransparent()};
    if (m_state.needHighQulitySave && !m_state.isColorOpening())
        rules.enlargeTo = m_state.originalImage.size();
    saveComposedImage(composition, outputSize(composition, rules),
                      [this, composition](const Result<PhotoAsset>& saved) { albumSaveCompleted(saved, composition); });

    // These events are logged once the save has been started, not when it succeeds, so a failed
    // save is counted as well.
    QFEraserBehaviorLog::logPassportSize(m_state.selectedCutdentidier);
    QFEraserBehaviorLog::logBackgroundType(backgroundEvent(), m_state.selectBackgroundPhotoType,
                                           m_state.bUsedBgForEraserImage);
}

void Saving::saveComposedImage(const Composition& composition, QSize size, PhotoLibrary::SaveCompletion completion)
{
    m_views.layerControls->hideLayerChrome();
    m_views.addNewEraserTipsView->hide();
    Toast::showLoading(QFLang("key_edit_processing"), &m_views.screen);
    // The loading toast has to go before the completion runs: completions show toasts of their
    // own, which a later hideAll() would take down again.
    PhotoLibrary::SaveCompletion finish = guarded(this, [completion](const Result<PhotoAsset>& saved) {
        Toast::hideAll();
        completion(saved);
    });
    // The picture is written even when the user leaves meanwhile.
    runInBackground(
        qApp, [=] { return encoded(composition, size, composition.background.isTransparent()); },
        [finish](const QByteArray& file) {
            // An empty array means that encoding failed. It goes through the same completion as an
            // album error, so the loading toast is removed and the user is told in either case.
            if (file.isEmpty())
                finish(Error{"The picture could not be drawn"});
            else
                PhotoLibrary::shared().saveImageData(file, finish);
        });
}

void Saving::albumSaveCompleted(const Result<PhotoAsset>& saved, const Composition& composition)
{
    // Only a success replaces the record, so after a failure the earlier saved composition still
    // stands. What is recorded is the snapshot that was written, so edits made while the file was
    // being encoded do not pass for saved.
    if (saved) {
        m_state.savedComposition = composition;
        QFEraserBehaviorLog::log(Event::saveSucess);
    }
    reportAlbumSave(saved);
}

void Saving::reportAlbumSave(const Result<PhotoAsset>& saved)
{
    if (!saved) {
        Toast::showError(QFLang("save_failed"));
        return localLog::info("图片保存错误信息 + " + saved.error().message);
    }
    localLog::info("图片保存在本地 + " + addressOf(*saved));
    showSavedAlert();
}

void Saving::showSavedAlert()
{
    QFKTAlertView::showAttributedAlert(&m_views.screen, QFLang("key_alert_saved"), imageNamed("alreadsaveicon"),
                                       QFLang("key_alert_goback").arg(m_views.screen.rootName()), QFLang("key_close"),
                                       guarded(this, [this] { m_views.screen.popBackMethod(); }));
}
