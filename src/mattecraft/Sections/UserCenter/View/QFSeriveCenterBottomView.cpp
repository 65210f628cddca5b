#include "mattecraft/Sections/UserCenter/View/QFSeriveCenterBottomView.h"

#include "Platform/UI/Navigation.h"
#include "Platform/UI/Toast.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Sections/UserCenter/Controller/QFFeedBackViewController.h"
#include "mattecraft/Sections/UserCenter/Model/Support.h"
#include "mattecraft/Sections/UserCenter/View/Elements.h"
#include "mattecraft/Utils/Extensions/UIKitExtension.h"
#include "mattecraft/Utils/Settings/AppConstants.h"
#include "mattecraft/Utils/Web/BrowserScreen.h"

namespace {

void openFeedback()
{
    if (NavigationController* stack = topMostNavigation())
        stack->push(std::make_unique<QFFeedBackViewController>());
}

void openChat(const Result<QUrl>& found)
{
    if (!found)
        return void(Toast::showError(found.error().message));
    const QUrl& page = *found;
    NavigationController* stack = topMostNavigation();
    if (!stack)
        return;
    auto browser = std::make_unique<BrowserScreen>();
    browser->delegate.title = [](const QString&) { return QFLang("key_onlineConsultation"); };
    browser->load(page);
    stack->push(std::move(browser));
}

} // namespace

QFSeriveCenterBottomView::QFSeriveCenterBottomView(Screen* screen, SeriveCenterLocation location,
                                                   bool needManagerActions)
    : View(screen, {QColor(0xF7F7F7)}), m_buttons(makeRow(nullptr, 12))
{
    const int inset = screen->safeAreaInsets().bottom();
    setGeometry(0, screen->height() - kHeight - inset, screen->width(), kHeight + inset);
    QVBoxLayout* column = makeColumn(this, 0, {22, 10, 22, 12 + inset});
    const QImage advice = imageNamed("suggest_advise");
    const Backdrop green{kQFThemeGreen, 10};

    if (location == SeriveCenterLocation::china) {
        column->addWidget(new Label(this, QFLang("key_serviceTime"), systemFont(12), kDarkText, Qt::AlignCenter));
        m_firstBtn = addButton("firstBtn", QFLang("key_feedback"), advice, kDarkText, {Qt::white, 10, 0xCDCDCD, 1});
        Button* secondBtn =
            addButton("secondBtn", QFLang("key_onlineConsultation"), imageNamed("online_chat"), Qt::white, green);
        if (needManagerActions)
            secondBtn->onTap([this] { Support::findChatPage(guarded(this, openChat)); });
    } else {
        m_firstBtn = addButton("firstBtn", QFLang("key_feedback"), tinted(advice, Qt::white), Qt::white, green);
    }
    if (needManagerActions)
        m_firstBtn->onTap(openFeedback);
    column->addStretch();
    column->addLayout(m_buttons);
}

Button* QFSeriveCenterBottomView::addButton(const QString& objectName, const QString& title, const QImage& image,
                                            const QColor& textColor, const Backdrop& backdrop)
{
    auto* button = new Button(this, objectName, title, {image, systemFont(16), textColor, backdrop});
    button->setImagePosition(Button::ImagePosition::left, 6);
    button->setFixedHeight(48);
    m_buttons->addWidget(button, 1);
    return button;
}
