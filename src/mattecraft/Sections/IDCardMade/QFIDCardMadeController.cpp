/*
 * Carries a photo from the picked asset to a saved JPEG. `startCutout`, `sendToCutout`,
 * `cropToSubject` and `showSubject` follow one another through callbacks, and a failure on the way
 * goes to `failCutout`, which shows it and leaves the screen. Until `showSubject` has run there is
 * no filter, output size or colour, so the sliders and the save change nothing. After that, the
 * preview holds the user's choices, `saveToAlbum` composes the photo from a copy of them, and
 * `shouldPop` compares them with those last saved.
 */
#include "mattecraft/Sections/IDCardMade/QFIDCardMadeController.h"

#include "Platform/Core/Background.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/UI/Toast.h"
#include "QFCommonBridge/Log/LogServices.h"
#include "QFCommonConst/QFCommonConst.h"
#include "mattecraft/Sections/IDCardMade/Beauty/QFBeautySliderView.h"
#include "mattecraft/Sections/IDCardMade/IDPhotoComposition.h"
#include "mattecraft/Sections/IDCardMade/IDPhotoStage.h"
#include "mattecraft/Sections/Main/Common/LastLogin/LastLoginInfoController.h"
#include "mattecraft/Sections/Main/Eraser/Client/QFEraserManager.h"
#include "mattecraft/Utils/Account/UserCenter.h"
#include "mattecraft/Utils/CustomUI/Alert/QFAlertView.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"
#include "mattecraft/Utils/Media/QFPhotoTools.h"

#include <QCoreApplication>

using QFEraserBehaviorLog::Event;

namespace {

constexpr int kToolViewHeight = 100;
/// Taller than the panel that holds it, which shows its top only.
constexpr int kSliderViewHeight = 140;
constexpr Duration kLongestWait = 90s;
constexpr Duration kFailureStay = 3s;

// Logs the outcome even when `screen` is null, which happens if the user left before the write
// ended; the toasts need the screen.
void showSaveResult(Screen* screen, const Result<PhotoAsset>& saved)
{
    const QString url = saved ? QUrl::fromLocalFile(saved->filePath).toString() : QString();
    QFCommonBridge::QFLocalLog::info("证件照图片保存在本地 + " + url);
    if (!saved)
        QFCommonBridge::QFLocalLog::info("证件照图片保存错误信息 + " + saved.error().message);
    if (!screen)
        return;
    Toast::hideAll(screen);
    if (saved)
        Toast::showSuccess(QFLang("key_alert_saved"), screen);
}

} // namespace

QFIDCardMadeController::QFIDCardMadeController(QFIDPhotoModel photoModel) : m_photoModel(std::move(photoModel)) {}

// Tells the two uses of the screen apart: it decides on the size indicators, the first background
// and the events that are logged.
bool QFIDCardMadeController::isIDPhoto() const
{
    return m_photoModel.hasSize();
}

void QFIDCardMadeController::viewDidLoad()
{
    setTitle(QFLang("key_edit"));
    setBackground(Qt::white);
    addSaveButton();
    m_stage = named(new IDPhotoStage(this), "idPhotoStage");
    setupBottomBar();
    // Called by hand because `startCutout` can fail at once, and the failure card is centred in
    // the stage's current rectangle. It has to follow `setupBottomBar`, which creates the two
    // bottom views that it places.
    viewDidLayout();
    startCutout();
}

void QFIDCardMadeController::viewDidLayout()
{
    const int top = safeAreaInsets().top();
    // Stacks from the bottom up and leaves the rest to the stage. With a height of 812, a tab bar
    // of 83 and a top inset of 88, the bar starts at 729, the tool view at 629, and the stage gets
    // the 541 between 88 and 629.
    const int barTop = height() - kQFTabBarHeight();
    m_bottomToolBar->setGeometry(0, barTop, width(), kQFTabBarHeight());
    m_bottomToolView->setGeometry(0, barTop - kToolViewHeight, width(), kToolViewHeight);
    m_stage->setGeometry(0, top, width(), m_bottomToolView->y() - top);
}

void QFIDCardMadeController::addSaveButton()
{
    const QString title = QFLang("key_eraser_save");
    const ButtonLook look{.font = systemFont(14), .textColor = QColor(0x222222), .backdrop = {Qt::white, 4}};
    auto* save = new Button(this, "save", title, look, [this] { saveAction(); });
    save->setFixedSize(textWidth(title, systemFont(14, QFont::Medium)) + 20, 28);
    save->setContentInsets({0, 0, -3, 0});
    navigationBar().setRightItems({save});
}

void QFIDCardMadeController::setupBottomBar()
{
    // The sliders and the colour strip lie over each other in this one view; `selectTab` decides
    // which of them shows.
    m_bottomToolView = new QWidget(this);
    m_sliderView = new QFBeautySliderView(m_bottomToolView);
    m_sliderView->setGeometry(0, 0, width(), kSliderViewHeight);
    m_sliderView->sliderChanged = std::bind_front(&QFIDCardMadeController::applySliderValues, this);
    m_colorStrip = new QFCardBottomCollectionView(m_bottomToolView);
    m_colorStrip->setGeometry(0, 28, width(), 46);
    m_colorStrip->delegate = this;

    m_bottomToolBar = new QWidget(this);
    makeHairline(m_bottomToolBar, Qt::Horizontal, QColor(0xF7F7F7))->resize(width(), 1);
    makeRow(m_bottomToolBar, 0, {0, 1, 0, kQFSafeAreaBottomHeight()});
    m_backgroundBtnItem = addTab("colorTab", QFLang("key_IDcolor"), [this] { selectTab(m_backgroundBtnItem); });
    m_beautyBtnItem = addTab("beautyTab", QFLang("key_beautyface"), [this] { showBeautyPanel(); });
    // Has to come after both `addTab` calls, as it touches both buttons. The tap handlers read the
    // members only when tapped, so they may name a button that is still being made.
    selectTab(m_backgroundBtnItem);
}

Button* QFIDCardMadeController::addTab(const QString& name, const QString& title, Action onTap)
{
    auto* tab = new Button(m_bottomToolBar, name, title, {.font = systemFont(14), .textColor = QColor(0x333333)},
                           std::move(onTap));
    tab->setSelectedLook({.font = systemFont(14), .textColor = Theme::current().accent});
    // With their size hints ignored, the tabs share the bar's width equally, however long a
    // translated title is.
    tab->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_bottomToolBar->layout()->addWidget(tab);
    return tab;
}

// `tab` must be one of the two buttons; any other value would hide both panels.
void QFIDCardMadeController::selectTab(Button* tab)
{
    m_backgroundBtnItem->setSelected(tab == m_backgroundBtnItem);
    m_colorStrip->setVisible(tab == m_backgroundBtnItem);
    m_beautyBtnItem->setSelected(tab == m_beautyBtnItem);
    m_sliderView->setVisible(tab == m_beautyBtnItem);
}

void QFIDCardMadeController::startCutout()
{
    const std::shared_ptr<QFMediaModel> photo = QFEraserManager::shared().photoModel;
    if (!photo || !photo->asset)
        return failCutout();

    // Only the loading toast ends after 90 s. Nothing here cancels the request, so a later answer
    // still goes on to `showSubject` or `failCutout`.
    Toast::showLoading(QFLang("key_creating") + "...", m_stage)->dismissAfter(kLongestWait);
    const auto send = guarded(this, std::bind_front(&QFIDCardMadeController::sendToCutout, this));
    // The bytes are resized before `send` gets them. A failed request passes its own message on,
    // so the user reads the reason instead of the general failure card.
    QFPhotoTools::requestImageData(
        *photo->asset,
        guarded(this, [send](const QByteArray& data, auto) { QFEraserManager::resizeForUpload(data, send); }),
        guarded(this, [this](const PhotoRequestFailure& failure) { failCutout(failure.message()); }));
}

void QFIDCardMadeController::sendToCutout(const std::optional<QByteArray>& png)
{
    // Only a photo that does not decode gives no picture to send.
    if (!png)
        return failCutout(PhotoRequestFailure::unreadableMessage());
    QFEraserManager::cutout(*png, {}, guarded(this, [this](const QFEraserManager::CutoutResult& result) {
        result.success ? cropToSubject(result.cutoutImage, result.maskImage) : failCutout();
    }));
}

// The size of the uncropped cut-out travels along as `photoSize`, because `outputSize` needs the
// whole photo's size and the cropped subject no longer tells it.
void QFIDCardMadeController::cropToSubject(const QImage& cutout, const QImage& mask)
{
    // In the format that is drawn, or the first frame would have to convert it.
    runInBackground(
        this, [=] { return croppedToSubject(cutout, mask).convertToFormat(QImage::Format_ARGB32_Premultiplied); },
        [this, photoSize = cutout.size()](const QImage& subject) {
            // Converting a null image gives a null image, so a crop without a result is still
            // recognised here.
            subject.isNull() ? failCutout() : showSubject(subject, photoSize);
        });
}

// The order matters. The output size must be known before `layoutPreview` shapes the photo area,
// and the area must exist before the first colour is selected, or `passSelectedItem` would refuse
// it.
void QFIDCardMadeController::showSubject(const QImage& subject, QSize photoSize)
{
    const QFEditorPhotoBeautyOption option{.oldBeautyOptionState = {.whitening = 0, .doubleFilter = 1}};
    m_filterProcessManager.emplace(option, subject, m_stage->cutoutImageView());
    m_outputSize = outputSize(m_photoModel, photoSize);
    m_stage->layoutPreview(m_outputSize, subject);
    if (isIDPhoto()) {
        m_stage->addSizeIndicators(*m_photoModel.realWidth + "px", *m_photoModel.realHeight + "px");
    }
    // Runs through the delegate into `passSelectedItem`, which stores the colours. From then on
    // `saveToAlbum` has something to save, even if the user never taps a colour.
    m_colorStrip->selectItem(isIDPhoto() ? QFCardBottomCollectionView::kBlue : QFCardBottomCollectionView::kWhite);
    Toast::hideAll(this);
    QFEraserBehaviorLog::log(isIDPhoto() ? Event::removeSuccess_IDphoto : Event::removeSuccess_changecolor);
}

void QFIDCardMadeController::failCutout(const QString& reason)
{
    Toast::hideAll(this);
    if (reason.isEmpty())
        showFailureToast(QFLang("key_create_fail"), m_stage);
    else
        Toast::showError(reason, this);
    // Leaves the message on screen for 3 s before the screen goes.
    after(kFailureStay, this, [this] {
        // The question whether to leave must not outlive the screen, and a login pushed meanwhile must stay.
        if (auto* question = qobject_cast<Alert*>(presentedScreen()))
            question->dismiss();
        // `pop` takes away whichever screen is on top, so it is used only when that is this one.
        if (NavigationController* stack = navigationController())
            stack->topScreen() == this ? stack->pop() : stack->remove(this);
    });
}

void QFIDCardMadeController::passSelectedItem(const QStringList& colors)
{
    // The area is empty until `layoutPreview` has run. A colour tapped before that is not
    // remembered, and `m_currentSelectedColor` stays empty.
    if (m_stage->areaSize().isEmpty()) {
        Toast::showText("换一张图试试呢～", this);
        return;
    }
    m_currentSelectedColor = colors;
    m_stage->setColors(colors);
}

void QFIDCardMadeController::showBeautyPanel()
{
    selectTab(m_beautyBtnItem);
    // Without a filter, or while the filter has no new state, the sliders show the values of a
    // default `QFBeautyOptionState`.
    const auto state = m_filterProcessManager ? m_filterProcessManager->newState : std::nullopt;
    m_sliderView->applyBeautyOption(state.value_or(QFBeautyOptionState()));
    QFEraserBehaviorLog::log(Event::click_IDphoto_cosmetic);
}

void QFIDCardMadeController::applySliderValues(double whitening, double smoothing)
{
    if (!m_filterProcessManager)
        return;
    // The new state is stored before `process` runs. Saving, logging and the question on leaving
    // all read it from here, not from the sliders.
    m_filterProcessManager->newState = QFBeautyOptionState{.whitening = whitening, .doubleFilter = smoothing};
    m_filterProcessManager->process();
}

// Both events are logged at the tap, before any login, so they count taps and not saved photos.
void QFIDCardMadeController::saveAction()
{
    logBeautyUse();
    QFEraserBehaviorLog::log(isIDPhoto() ? Event::click_photoEdit_save : Event::click_changecolor_save);
    if (UserCenter::shared().isLogin)
        saveToAlbum();
    else
        requestLogin(this, [this] { saveToAlbum(); });
}

void QFIDCardMadeController::logBeautyUse() const
{
    if (!m_filterProcessManager || !m_filterProcessManager->newState)
        return;
    // A value below 1 counts as unused. With whitening 0.4 and smoothing 1, the event carries "0"
    // and "1"; with both below 1, nothing is logged.
    const bool whitens = m_filterProcessManager->newState->whitening >= 1;
    const bool smooths = m_filterProcessManager->newState->doubleFilter >= 1;
    if (whitens || smooths)
        QFEraserBehaviorLog::log(Event::use_IDphoto_cosmetic,
                                 {{"_whitening_", whitens ? "1" : "0"}, {"_smooth_", smooths ? "1" : "0"}});
}

void QFIDCardMadeController::saveToAlbum()
{
    // Covers more than the colours. They are accepted only once the photo area has a size, and
    // `showSubject` creates the filter before it lays out that area. So past this line the filter
    // can be dereferenced and the divisions by the area have a divisor above zero.
    if (m_currentSelectedColor.isEmpty())
        return;
    // Everything is captured by value here, since the encoding runs in the background while the
    // user may go on editing.
    const auto encode = [beauty = *m_filterProcessManager, shown = m_stage->cutoutImageView()->image(),
                         colors = m_currentSelectedColor, output = m_outputSize, area = m_stage->areaSize(),
                         frame = m_stage->subjectFrame()] {
        // The preview may lag behind the slider.
        const QImage subject = beauty.newState ? beauty.render() : shown;
        // The frame is in points of the photo area, and the two factors bring it to output pixels.
        // For an area of 150 by 210 and an output of 295 by 413, both are about 1.967, so a
        // subject at x = 30 lands at 59.
        const QImage photo = composeCutout(subject, backgroundImage(colors, output), frame,
                                           output.width() / area.width(), output.height() / area.height());
        return ImageCodec::encodeJpeg(photo, 1.0);
    };
    // The photo is written even when the user leaves meanwhile.
    runInBackground(qApp, encode, [screen = QPointer(this), shown = arrangement()](const QByteArray& jpeg) {
        // `shown` was taken when the save began. A colour or slider changed during the write
        // therefore still counts as unsaved.
        PhotoLibrary::shared().saveImageData(jpeg, [screen, shown](const Result<PhotoAsset>& saved) {
            if (screen && saved)
                screen->m_savedArrangement = shown;
            showSaveResult(screen, saved);
        });
    });
}

QFIDCardMadeController::Arrangement QFIDCardMadeController::arrangement() const
{
    return {m_currentSelectedColor, m_filterProcessManager ? m_filterProcessManager->newState : std::nullopt,
            m_stage->subjectFrame()};
}

bool QFIDCardMadeController::shouldPop(bool byGesture)
{
    // Returns false in every case: `leaveScreen` does the popping itself, either at once or after
    // the user has confirmed.
    if (byGesture)
        return false;
    // Before the first save the optional is empty and equals no arrangement, so the question
    // comes. After saving on blue, a change to red brings it too, but going back to blue does not.
    if (m_savedArrangement == arrangement())
        leaveScreen();
    else
        QFKTAlertView::showLeaveAlert(this, guarded(this, [this] { leaveScreen(); }));
    return false;
}

void QFIDCardMadeController::leaveScreen()
{
    // Clears the photo that `startCutout` reads. The next maker needs a new one set first, or it
    // takes the failure path at once.
    QFEraserManager::shared().photoModel.reset();
    if (NavigationController* stack = navigationController())
        stack->pop();
}
