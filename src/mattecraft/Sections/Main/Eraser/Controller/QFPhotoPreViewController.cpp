/*
 * Runs the editor's screen: it creates the flows and tools that do the work, ties the buttons to
 * them and starts with either a photo or a template package. viewDidLoad must build the Workshop
 * before anything else, because the wiring and start() reach the state and views through it. Back
 * navigation passes through shouldPop, which mostly hands over to actionForClose and its question;
 * only a confirmed answer there runs popBackMethod. clearEditor releases what the editor holds,
 * along with data in the shared manager.
 */
#include "mattecraft/Sections/Main/Eraser/Controller/QFPhotoPreViewController.h"

#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/Settings.h"
#include "Platform/UI/PhoneWindow.h"
#include "QFCommonBridge/Log/LogServices.h"
#include "QFCommonConst/Localization.h"
#include "QFCommonTools/DeviceFacts.h"
#include "mattecraft/Sections/Main/Eraser/Controller/CutoutFlow.h"
#include "mattecraft/Sections/Main/Eraser/Controller/ManualTips.h"
#include "mattecraft/Sections/Main/Eraser/Controller/QFPreTitleView.h"
#include "mattecraft/Sections/Main/Eraser/Controller/Saving.h"
#include "mattecraft/Sections/Main/Eraser/Controller/Templates.h"
#include "mattecraft/Sections/Main/Eraser/Controller/Tools/Adjustments.h"
#include "mattecraft/Sections/Main/Eraser/Controller/Tools/BackgroundChooser.h"
#include "mattecraft/Sections/Main/Eraser/Controller/Tools/Cropping.h"
#include "mattecraft/Sections/Main/Eraser/Controller/Tools/ManualErase.h"
#include "mattecraft/Sections/Main/Template/Packages/QFFileTools.h"
#include "mattecraft/Utils/Account/UserCenter.h"
#include "mattecraft/Utils/CustomUI/Alert/QFAlertView.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"
#include "mattecraft/Utils/Web/QFMoreViewController.h"

/// Those who do the editor's work. The bottom bar's buttons go straight to them.
struct QFPhotoPreViewController::Workshop final : QFChangeBottomViewDelegate {
    // state is declared before views, so it is complete when isColorOpening() is asked here.
    Workshop(QFBaseViewController& screen, const QFEreaserPageEditOption& option)
        : state(option), views(screen, state.isColorOpening())
    {
        views.manual_changeBackgroundView->delegate = this;
    }

    void actionForManual() override { manualErase.openManualEdit(); }
    void actionForBackground() override { backgrounds.showBackgroundPanel(); }
    void actionForBeauty() override { adjustments.showAdjustPanel(); }
    void actionForWhitening() override { adjustments.openWhitening(); }
    void actionForCutSize() override { cropping.openResizeEditor(); }
    void actionForMore() override { openFeedbackForm(); }

    void openFeedbackForm() const
    {
        const QUrl form =
            Settings::url(QFCommonTools::isCN() ? "pages/feedback_form_mainland" : "pages/feedback_form_overseas");
        QFMoreViewController::presentFrom(views.screen, form.toString());
    }

    // The order of these members matters. Later ones take references to earlier ones, and
    // destruction runs backwards, so state and views outlive those that use them. A new helper
    // belongs below whatever it is given.
    EditorState state;
    EditorViews views;
    ManualTips tips{views, state};
    Templates templates{views, state};
    CutoutFlow cutouts{views, state, templates, tips};
    Saving saving{views, state};
    ManualErase manualErase{views};
    BackgroundChooser backgrounds{views, state, templates, tips};
    Adjustments adjustments{views};
    Cropping cropping{views, state};
};

QFPhotoPreViewController::QFPhotoPreViewController(QFEreaserPageEditOption pageEditOption)
    : m_pageEditOption(std::move(pageEditOption))
{
}

// Defined here, where Workshop is a complete type, since deleting it through its owning pointer
// requires that.
QFPhotoPreViewController::~QFPhotoPreViewController()
{
    qDebug("QFPhotoPreViewController 被delloc 没有造成循环引");
}

void QFPhotoPreViewController::viewDidLoad()
{
    // m_workshop is empty until this line, which clearEditor allows for.
    m_workshop = std::make_unique<Workshop>(*this, m_pageEditOption);
    connectControls();
    if (!m_workshop->state.isTemplateOpening())
        addCutoutTypeMenu();
    NotificationCenter::shared().observe(kUserDidTakeScreenshotNotification, this, [] {
        QFEraserBehaviorLog::log(QFEraserBehaviorLog::Event::screenshot_successPage);
    });
    // Comes last, so that the button handlers and the onAnswer hook are in place before any
    // loading begins.
    start();
}

void QFPhotoPreViewController::connectControls()
{
    const EditorViews& views = m_workshop->views;
    views.saveBtn->onTap([this] { m_workshop->saving.actionForSaveImage(); });
    views.templateSaveBtn->onTap([this] { m_workshop->saving.saveTemplate(); });
    views.closeBtn->onTap([this] { actionForClose(); });
    views.addNewEraserBtn->onTap([this] { m_workshop->cutouts.addNewEraser(); });
    views.layerControls->onReplace = [this] { m_workshop->cutouts.pickReplacement(); };
}

void QFPhotoPreViewController::addCutoutTypeMenu()
{
    auto* menu = new QFPreTitleView(*this);
    menu->currentType = [&views = m_workshop->views] {
        const QFPhotoEditContentView* layer = views.containerView->firstLayer();
        // No type is given while nothing has been cut out or a panel is open.
        return layer && !views.isPanelOpen() ? std::optional(layer->source.cutout_type) : std::nullopt;
    };
    menu->onChoose = [this](int type) { m_workshop->cutouts.requestRecut(type); };
    // The menu becomes the title only when the cut-out flow reports an answer, not when it is
    // created.
    m_workshop->cutouts.onAnswer = [menu, &views = m_workshop->views] { views.showTitleView(menu); };
}

void QFPhotoPreViewController::start()
{
    const QFEreaserPageEditOption& option = m_pageEditOption;
    EditorViews& views = m_workshop->views;
    // Both sides must be given. The conversion to int drops fractions, so 800 by 600.5 reads
    // "800*600px".
    if (option.defaultContainerWidth && option.defaultContainerHeight) {
        views.setSizeLabelText(
            QString("%1*%2px").arg(int(*option.defaultContainerWidth)).arg(int(*option.defaultContainerHeight)));
    }
    // Without a template the editor begins with the photo. With one, the package is loaded
    // instead, and neither the photo's preview nor the add button shows meanwhile.
    if (!option.materialModel)
        return m_workshop->cutouts.loadSourcePhoto(false);
    views.preImageView->hide();
    views.setAddButtonShown(false);
    m_workshop->templates.loadTemplatePackage(*option.materialModel);
}

// Returns true only in templateSave mode with no panel open, where the screen may go without a
// question. An open panel blocks leaving altogether. Otherwise the back button brings up the
// question and still returns false, because the confirmed answer does the popping itself; a
// gesture is refused without a question.
bool QFPhotoPreViewController::shouldPop(bool byGesture)
{
    if (m_workshop->views.isPanelOpen())
        return false;
    if (m_workshop->views.navigationMode() == QFEditorNavigationMode::templateSave)
        return true;
    if (!byGesture)
        actionForClose();
    return false;
}

void QFPhotoPreViewController::actionForClose()
{
    // Runs only from the alert's confirmation, so cancelling logs nothing and leaves the editor as
    // it is.
    const auto giveUp = [this] {
        QFCommonBridge::behavior::put("notSave", {{"_isLogin_", UserCenter::shared().isLogin ? "1" : "0"}});
        popBackMethod();
    };
    // It names where `popBackMethod` leads, which is Templates for an editor opened there, and warns only of what has
    // changed since the last save.
    const std::optional<Composition>& saved = m_workshop->state.savedComposition;
    // Before the first save there is no saved composition, so the alert warns of a loss. After
    // one, any difference from the saved snapshot brings that warning back.
    const bool losesNothing = saved && *saved == m_workshop->views.containerView->snapshotComposition();
    QFKTAlertView::showAlert(
        this, QFLang(losesNothing ? "key_alert_leavesaved" : "key_alert_givupedit"),
        QFLang(losesNothing ? "key_alert_savedgotohome" : "key_alert_givupeditgotohome").arg(rootName()),
        QFLang("key_text_cancel"), QFLang("key_alert_suer"), guarded(this, giveUp));
}

void QFPhotoPreViewController::popBackMethod()
{
    // The manager is shared and outlives this screen, so the paths would otherwise still be there
    // for the next editor. They are cleared even when there is no navigation stack to pop.
    QFEraserManager::shared().mutableEraserImageFilePaths.clear();
    if (NavigationController* stack = navigationController())
        stack->popToRoot(Animated::no);
}

void QFPhotoPreViewController::clearEditor()
{
    Toast::hideAll();
    // Empty if the view was never loaded; the shared data below is cleared in that case too.
    if (m_workshop) {
        // Cancelled before the container is emptied, so that a package still on its way does not
        // fill it again.
        m_workshop->templates.cancel();
        m_workshop->views.containerView->clear();
    }
    QFEraserManager::shared().photoModel.reset();
    QFFileTools::clearCachedFiles();
}
