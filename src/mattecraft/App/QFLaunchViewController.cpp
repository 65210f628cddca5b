/*
 * Shows a short-lived launch screen on top of the window. showLaunchScreen makes it a child of the
 * window, loads its content, fades it and discards it when the fade ends. The content is a picture
 * chosen by screen size, if one fits, with the name and motto above it.
 */
#include "mattecraft/App/QFLaunchViewController.h"

#include "Platform/Core/InfoList.h"
#include "Platform/UI/PhoneWindow.h"
#include "QFCommonConst/QFCommonConst.h"
#include "mattecraft/Utils/Settings/AppConstants.h"

#include <QJsonArray>

namespace {

// Halfway, after 175 ms, the curve has reached 0.5⁴ = 0.0625, so the screen is still about 94%
// opaque.
constexpr Duration kDissolve = 350ms;

int distanceAboveName()
{
    if (QFiPhone5() || QFiPhone6() || QFiPhone6plus())
        return 50;
    return QFiPhoneX() ? 60 : 80;
}

} // namespace

// Sizes are compared in portrait form, so a landscape screen of 667 by 375 is first turned into
// 375 by 667 and looked up as "{375,667}". Without a match there is no picture.
std::optional<QString> QFLaunchViewController::launchImageName(Qt::ScreenOrientation orientation) const
{
    const bool isLandscape = orientation == Qt::LandscapeOrientation || orientation == Qt::InvertedLandscapeOrientation;
    const QSize wanted = isLandscape ? size().transposed() : size();
    const QString sizeText = QString("{%1,%2}").arg(wanted.width()).arg(wanted.height());
    for (const QJsonValue entry : InfoList::value("UILaunchImages").toArray()) {
        // Entries may be written with a space, as in "{375, 667}"; it is removed to match the text
        // built above.
        if (entry["UILaunchImageSize"].toString().remove(' ') == sizeText &&
            entry["UILaunchImageOrientation"] == (isLandscape ? "Landscape" : "Portrait"))
            return entry["UILaunchImageName"].toString();
    }
    return std::nullopt;
}

void QFLaunchViewController::viewDidLoad()
{
    // Added before the labels, so that it lies beneath them.
    if (const std::optional<QString> picture = launchImageName(Qt::PortraitOrientation))
        fillParent(named(new ImageView(this, imageNamed(*picture), ContentMode::aspectFill), "launchPicture"));
    auto* name =
        new Label(this, QFLang("key_lunch_appname"), systemFont(34, QFont::Bold), kQFThemeGreen, Qt::AlignCenter);
    auto* motto = new Label(this, QFLang("key_lunch_login"), systemFont(17), QFRGBHexColor(0x333333), Qt::AlignCenter);
    motto->setMinimumScale(0.5);

    QVBoxLayout* column = makeColumn(this, QFiPhone6() ? 60 : 24, {20, distanceAboveName(), 20, 0});
    column->addWidget(name);
    column->addWidget(motto);
    column->addStretch();
}

void showLaunchScreen()
{
    auto* screen = named(new QFLaunchViewController, "launchScreen");
    screen->setParent(&PhoneWindow::shared());
    screen->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The order matters: viewDidLoad chooses the picture by size(), so the screen has to fill the
    // window before it loads.
    fillParent(screen);
    screen->loadViewIfNeeded();
    // The curve keeps it nearly opaque for the first half, so that it is seen rather than flickers.
    animate(
        screen, kDissolve, [screen](double progress) { setOpacity(screen, 1 - progress); },
        [screen] { discard(screen); }, QEasingCurve::InQuart);
}
