/*
 * Asks for consent in a modal dialog and keeps the answer in the user defaults.
 * showPrivacyAgreement builds the dialog and connects its view's callbacks to the functions above
 * it: agreeing stores the key and closes the dialog, declining closes it, fades the window out and
 * quits. Because declining stores nothing, the question returns at the next start.
 */
#include "mattecraft/App/PrivacyAgreement.h"

#include "Platform/Core/UserDefaults.h"
#include "Platform/UI/Modal.h"
#include "Platform/UI/PhoneWindow.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/App/QFAppWaringView.h"
#include "mattecraft/Utils/Web/QFWebViewController.h"

#include <QCoreApplication>

namespace {

constexpr char kAgreedKey[] = "service";
constexpr Duration kFadeOut = 500ms;
/// The dialog's title, buttons and gaps.
constexpr int kHeightBesideText = 170;

// The width comes first, as the text's height depends on it. A screen 375 wide gets margins of 40
// and a dialog of 295; one 414 wide gets qRound(66.24) = 66 and 282. The dialog is centred
// vertically.
QRect dialogFrame(const QSize& screen, const QFAppWaringView& view)
{
    const int margin = screen.width() == 375 ? 40 : qRound(screen.width() * 0.16);
    const int width = screen.width() - 2 * margin;
    const int height = view.measuredTextHeight(width) + kHeightBesideText;
    return {margin, (screen.height() - height) / 2, width, height};
}

void agreePrivacy(Screen* dialog)
{
    UserDefaults::shared().set(kAgreedKey, "1");
    dialog->dismiss();
}

void declinePrivacy(Screen* dialog)
{
    dialog->dismiss();
    PhoneWindow* window = &PhoneWindow::shared();
    // The app is off limits without consent, even for this moment.
    window->rootScreen()->setEnabled(false);
    // The exit waits for the end of the fade; called directly, it would end the event loop that
    // drives the animation.
    animate(
        window, kFadeOut, [window](double progress) { window->setWindowOpacity(1 - progress); },
        [] { QCoreApplication::exit(0); }, QEasingCurve::InOutQuad);
}

void openAgreementLink(const QUrl& url, const QString& titleKey)
{
    if (Screen* root = PhoneWindow::shared().rootScreen())
        presentWithUrl(*root, url, false, QFLang(titleKey));
}

} // namespace

bool hasAgreedToPrivacy()
{
    // The presence of the key is what counts; its value is not compared.
    return UserDefaults::shared().text(kAgreedKey).has_value();
}

void showPrivacyAgreement()
{
    auto screen = std::make_unique<ModalScreen>();
    // The callbacks need the dialog after the unique_ptr has been moved into present, hence the
    // plain pointer.
    ModalScreen* dialog = screen.get();
    QFAppWaringView* view = dialog->setContent(new QFAppWaringView(dialog));
    // A function rather than a fixed rectangle, so the frame is worked out from whatever bounds it
    // is given.
    dialog->contentFrame = [view](const QRect& bounds) { return dialogFrame(bounds.size(), *view); };
    dialog->isModal = true;

    view->selectAgree = [dialog] { agreePrivacy(dialog); };
    view->selectDisagree = [dialog] { declinePrivacy(dialog); };
    view->selectPrivacyUrl = [](const QUrl& url) { openAgreementLink(url, "key_privacy"); };
    view->selectServiceUrl = [](const QUrl& url) { openAgreementLink(url, "key_terms"); };
    PhoneWindow::shared().rootScreen()->present(std::move(screen));
}
