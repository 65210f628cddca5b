/*
 * Draws the parts that the compact pages and their sheet share, and holds the few actions they
 * have in common. Everything is placed by fixed coordinates and not by a layout, so a parent must
 * have its final size before a helper is called, and a later resize moves nothing. Callers keep
 * the returned check box to read whether the user has agreed, and tipCornerAt finds the tip's
 * place from that same box.
 */
#include "QFShareLib/Classic/Compact/CompactStyle.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/Strings.h"
#include "QFCommonTools/QFCommonTools.h"
#include "QFShareLib/Classic/QFPasswordLessLoginVC.h"
#include "QFShareLib/Configuration.h"
#include "QFShareLib/Kit/LinkTextView.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Kit/LoginMetrics.h"
#include "QFShareLib/Kit/ToastNotice.h"

namespace CompactStyle {

namespace {

constexpr int kPictureHeight = 631;
constexpr QSize kTitleSize(215, 22);
constexpr int kSmallButtonSide = 30;

StyledTextBuilder statementText()
{
    const QFShareLibConfigMaker& config = QFShareLibConfigMaker::shared();
    const auto link = [](const QString& name, const QString& url) {
        return textBuilder(name).foregroundColor(kLinkColor).link(url);
    };
    // Each piece gets its own colour before they are joined. The font size comes last, over the
    // whole selection, so that the text and both links share it.
    StyledTextBuilder text = textBuilder("我已阅读并同意").foregroundColor(kTextColor) +
                             link("《服务条款》", config.termsURL) + link("《隐私政策》", config.privacyURL);
    return text.selectAll().fontSize(12 * loginLayoutScale());
}

} // namespace

ButtonLook mainButtonLook()
{
    // The picture is stretched here to the very size of the button: on a screen 390 wide that is
    // 390 - 2 * 28 = 334 by 48. A button of another size would not match it.
    const QSize size(DeviceProfile::screenSize().width() - 2 * kSideInset, kButtonHeight);
    return {.font = systemFont(17 * loginLayoutScale(), QFont::Medium),
            .textColor = Qt::white,
            .backdrop = {scaledTo(loginBundleImage("compactButton"), size, ScaleMode::stretch, 1), kButtonRadius}};
}

Button* addHeader(QWidget& page, Action close)
{
    // The picture is added first because later children lie above earlier ones. Added last, it
    // would cover the title and the close button.
    auto* picture = new ImageView(&page, loginBundleImage("compactBackground"), ContentMode::aspectFill);
    picture->setGeometry(0, 0, page.width(), kPictureHeight);
    auto* title = new ImageView(&page, loginBundleImage("compactTitle"));
    title->setGeometry({{(page.width() - kTitleSize.width()) / 2, DeviceProfile::statusBarHeight() + 4}, kTitleSize});
    // The button is centred on the middle of the title, so it follows the title when the status
    // bar's height differs.
    return addCloseButton(page, "compactClose", 14, 8, title->y() + title->height() / 2, std::move(close));
}

void addLoginArea(QWidget& page, int top)
{
    auto* area = new ImageView(&page, loginBundleImage("compactLoginArea"), ContentMode::fill);
    area->setGeometry(0, top, page.width(), page.height() - top);
}

void addOtherWaysButton(QWidget& page, const QWidget& above, Action onTap)
{
    const ButtonLook look{.font = systemFont(13 * loginLayoutScale()), .textColor = kTextColor};
    auto* button = new Button(&page, "otherLogin", "其他方式登录", look, std::move(onTap));
    // The width comes from the button's own text and font, which scales with the layout, and the
    // button is then centred on the page.
    const int width = button->sizeHint().width();
    button->setGeometry((page.width() - width) / 2, above.y() + above.height() + 20, width, 18);
}

Button* addCloseButton(QWidget& parent, const QString& objectName, int imageSize, int inset, int centerY, Action close)
{
    Button* button = Button::icon(&parent, objectName, "syClose", platformText("close"), std::move(close));
    button->setImage(imageNamed("syClose", QSize(imageSize, imageSize)));
    // The inset counts to the button's frame and not to the smaller picture within it. With a
    // parent 390 wide and an inset of 8 the frame starts at 390 - 8 - 30 = 352.
    button->setGeometry(parent.width() - inset - kSmallButtonSide, centerY - kSmallButtonSide / 2, kSmallButtonSide,
                        kSmallButtonSide);
    return button;
}

Button* addAgreement(QWidget& parent, const QString& checkBoxName)
{
    // Built up from the bottom edge: in a parent 800 high with a safe area of 34 the box starts at
    // 800 - 34 - 15 - 30 = 721.
    const QRect boxFrame(13, parent.height() - keyWindowSafeAreaBottom() - 15 - kSmallButtonSide, kSmallButtonSide,
                         kSmallButtonSide);

    auto* statement = new MyTextView(&parent, "statement");
    statement->setStyledText(statementText());
    statement->setTextInsets({5, 8, 5, 0});
    constexpr int kStatementHeight = 25;
    // Over the box's padding, so that the text starts just after its mark.
    const int left = boxFrame.x() + boxFrame.width() - 7;
    // The text is centred 3 above the middle of the box. For a box at 721 that is 721 + 15 - 3 =
    // 733, and the text view starts at 733 - 12 = 721.
    const int centerY = boxFrame.y() + boxFrame.height() / 2 - 3;
    statement->setGeometry(left, centerY - kStatementHeight / 2, parent.width() - kSideInset - left, kStatementHeight);

    Button* box = Button::icon(&parent, checkBoxName, "unCheckBox", statement->text());
    box->setSelectedLook({.image = loginBundleImage("compactCheckBox")});
    // The button's selected state is the only record of the agreement, and callers read it from
    // there.
    box->onTap([box] { box->setSelected(!box->isSelected()); });
    box->setGeometry(boxFrame);
    return box;
}

void showPrivacyTip(const QPoint& corner, const QString& text)
{
    ToastNotice::showTip(text, corner, withAlpha(Qt::black, 0.5), "compactTipArrow");
}

QPoint tipCornerAt(const QWidget& checkBox)
{
    // Mapping to the window counts in the offset of the parents, so this also works for the box on
    // the sheet's panel, which does not start at the top of the window.
    return {14, checkBox.mapTo(checkBox.window(), QPoint()).y() + 4};
}

void openCodeLogin()
{
    // With no screen in view, or one outside a navigation stack, there is nothing to push onto and
    // the call does nothing.
    const Screen* current = currentViewController();
    if (NavigationController* stack = current ? current->navigationController() : nullptr)
        stack->push(std::make_unique<QFPasswordLessLoginVC>(ClassicLogin{.needTouristLogin = true}));
}

void reportPageTap(const QString& way)
{
    QFCommonTools::putBehavior("Click_Loginpage", {{"way", way}});
}

} // namespace CompactStyle
