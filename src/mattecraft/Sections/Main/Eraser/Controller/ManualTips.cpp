/*
 * Chooses which hint to give after a result or a newly chosen template, and marks it in
 * UserDefaults so that it is not given again. offerAfterResult deals with the gesture guide and
 * leads on to showManualTipsIfNeeded, which checks the shop-sized picture first, then the template
 * the editor opened with, then the one just chosen.
 */
#include "mattecraft/Sections/Main/Eraser/Controller/ManualTips.h"

#include "Platform/Core/UserDefaults.h"
#include "QFCommonConst/QFCommonConst.h"
#include "mattecraft/Sections/Main/Eraser/Controller/Templates.h"
#include "mattecraft/Utils/CustomUI/GestureGuide.h"

namespace {

constexpr char kSizeTipFlag[] = "kManualPopupTipsSize";
constexpr char kTemplateTipFlag[] = "kManualPopupTipsTemplate";
constexpr char kNormalTipFlag[] = "kManualPopupTipsNormal";
constexpr double kShopPictureWidth = 800;

bool hasSeen(const QString& flag)
{
    return UserDefaults::shared().flag(flag);
}

// A missing language block or title counts as empty text, which does not match. "Couple 3" matches
// in any case of letters, "A couple" does not, as only the start is compared.
bool isCoupleTemplate(const QFCubicPhotoModel& model)
{
    const QFTitle title = model.languages.value_or(QFLanguage()).title.value_or(QFTitle());
    return title.en.value_or("").startsWith("couple", Qt::CaseInsensitive) || title.zh.value_or("").startsWith("情侣");
}

PopupStyle bubbleStyle()
{
    PopupStyle style = TipBubble::defaultStyle();
    style.backdrop.cornerRadius = 3;
    // 18 points above the button, with a pointer of its own that hangs 13 below the bubble, near its left end.
    style.arrow = {0, 0};
    style.pointer = imageNamed("tips_arrow", {17, 22});
    style.pointerOffset = {36, -9};
    style.distance = 18;
    style.maximumWidth = int(0.71 * kQFScreenWidth());
    style.margins = {21, 10, 21, 10};
    return style;
}

} // namespace

ManualTips::ManualTips(EditorViews& views, const EditorState& state)
    : m_views(views), m_state(state),
      // The text keeps the bubble's own padding, and no inset beyond it.
      m_manualTipsPopupView(new TipBubble(&views.screen, QFLang("key_keepHead"), bubbleStyle()))
{
    m_manualTipsPopupView->label()->setFont(systemFont(15, QFont::Medium));
}

void ManualTips::offerAfterResult()
{
    // With this flag set, the tips need not wait for the guide. Its callback looks again 750 ms
    // later, but a tip that has been given is held back by its own flag.
    if (hasSeen("resultMakeBig"))
        showManualTipsIfNeeded();
    showGestureGuide(GestureGuideKind::result, guarded(this, [this] { showManualTipsLater(); }));
}

void ManualTips::showManualTipsLater()
{
    after(750ms, this, [this] { showManualTipsIfNeeded(); });
}

void ManualTips::showManualTipsIfNeeded(const std::optional<QFMaterialModel>& material)
{
    const QFEreaserPageEditOption& option = m_state.pageEditOption;
    // An absent width is never equal to 800, so it gives no tip.
    if (option.defaultContainerWidth == kShopPictureWidth && !hasSeen(kSizeTipFlag)) {
        // Set before the delay, so a second call within the 150 ms does not schedule the tip
        // twice.
        UserDefaults::shared().set(kSizeTipFlag, true);
        after(150ms, this, [this] {
            if (!m_views.isPanelOpen())
                m_views.manual_changeBackgroundView->showPopupView();
        });
    }

    if (m_state.isTemplateOpening() && option.materialModel && !hasSeen(kTemplateTipFlag)) {
        if (const auto model = Templates::unpacked(*option.materialModel)) {
            if (isCoupleTemplate(*model))
                showCoupleTip(kTemplateTipFlag);
            // An opening template that unpacks ends the search, couple or not. One that does not
            // unpack lets the chosen material have its turn.
            return;
        }
    }

    // The flag is tested first, so a template is not unpacked for a tip that has been given.
    const auto chosen = material && !hasSeen(kNormalTipFlag) ? Templates::unpacked(*material) : std::nullopt;
    if (chosen && isCoupleTemplate(*chosen))
        showCoupleTip(kNormalTipFlag);
}

void ManualTips::showCoupleTip(const QString& flag)
{
    UserDefaults::shared().set(flag, true);
    m_manualTipsPopupView->showFrom(m_views.manual_changeBackgroundView->manualBtn());
    after(3s, this, [this] { m_manualTipsPopupView->dismiss(); });
}
