/*
 * Builds the home screen's header, feature cards, entrance row and a further picture cell, sized
 * from the screen. Row heights come from functions that the constructors call too, so a view has
 * the same height that a caller can ask for. Many vertical lengths are scaled from a design 812
 * points high. Most views place their children by fixed geometry, each text starting from the
 * bottom of what stands above it, while the last cell uses layouts.
 */
#include "mattecraft/Sections/Main/Home/HomeViews.h"

#include "Platform/Core/DeviceProfile.h"
#include "QFCommonConst/Localization.h"
#include "QFCommonConst/ScreenMetrics.h"
#include "mattecraft/Utils/Settings/AppConstants.h"
#include "mattecraft/Utils/Settings/QFAppSetting.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>

namespace {

constexpr int kDesignHeight = 812;
constexpr int kHeaderMargin = 36;
/// What a row keeps free above and below its card's content.
constexpr int kCardInset = 18;
constexpr double kEntranceRadius = 12;
constexpr int kCardMargin = 16;
constexpr int kCardGap = 14;

/// A length of the design, for this screen's height.
int scaledToScreen(int length)
{
    // Multiplies before dividing to keep precision, and drops the fraction: 108 on a screen 667
    // high gives 88.
    return length * kQFScreenHeight() / kDesignHeight;
}

int headerTop()
{
    // With a notch, the status bar's height comes off before scaling: a bar of 44 turns 88 into
    // 44.
    return scaledToScreen(88 - (DeviceProfile::hasNotch() ? DeviceProfile::statusBarHeight() : 0));
}

int headerTextWidth()
{
    return kQFScreenWidth() - 2 * kHeaderMargin;
}

bool isMainCard(const FeatureCard& card)
{
    // Cards are told apart by their translated title, so a card's title has to come from the same
    // key and language.
    return card.title == QFLang("one_click_cutout");
}

/// Wraps the text at that width, and returns the y below it.
int placeWrapped(Label* label, const QPoint& origin, int width)
{
    // Wrapping has to be on before heightForWidth() is asked, or the height would not allow for
    // the extra lines.
    label->setWordWrap(true);
    label->setGeometry({origin, QSize(width, label->heightForWidth(width))});
    return origin.y() + label->height();
}

} // namespace

int QFHomeHeaderView::preferredHeight()
{
    const int title = textHeight(QFLang("key_lunch_appname"), systemFont(25, QFont::Medium), headerTextWidth());
    const int detail = textHeight(QFLang("everything"), systemFont(16), headerTextWidth());
    const int gap = title > 25 ? 11 : 16;
    // Screens up to 670 high take the smaller space below the texts: 45 scales to 36 at a height
    // of 667, while 108 stays 108 at 812.
    return headerTop() + title + gap + detail + scaledToScreen(kQFScreenHeight() <= 670 ? 45 : 108);
}

QFHomeHeaderView::QFHomeHeaderView(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(preferredHeight());
    auto* title = new Label(this, QFLang("key_lunch_appname"), systemFont(22, QFont::Medium), kQFThemeGreen);
    auto* detailTitle = new Label(this, QFLang("everything"), systemFont(16, QFont::Light), QColor(0x999999));
    const bool isOneLine = textWidth(title->text(), title->font()) <= headerTextWidth();
    // A title that needs more than one line starts 22 points higher and has a gap of 11 below it
    // in place of 16, which makes up for part of its extra height.
    const int titleBottom = placeWrapped(title, {kHeaderMargin, headerTop() - (isOneLine ? 0 : 22)}, headerTextWidth());
    placeWrapped(detailTitle, {kHeaderMargin, titleBottom + (isOneLine ? 16 : 11)}, headerTextWidth());
}

double QFHomeTypeTableViewCell::height(const FeatureCard& card)
{
    // Counts a single line for each text, and nothing for an empty one.
    const auto lineHeight = [](const QString& text, const QFont& font) {
        return text.isEmpty() ? 0 : QFontMetrics(font).height();
    };
    const int texts =
        lineHeight(card.title, systemFont(18, QFont::DemiBold)) + lineHeight(card.detailTitle, systemFont(14));
    // On a screen 812 high, texts of 39 in total give 39 + 70 + 8 = 117. That is above the least
    // height of 110 for an ordinary card, but the main card is raised to 145.
    return std::max(texts + 70.0 * kQFScreenHeight() / kDesignHeight + 8, isMainCard(card) ? 145.0 : 110.0);
}

QFHomeTypeTableViewCell::QFHomeTypeTableViewCell(QWidget* parent, const QString& objectName, const FeatureCard& card,
                                                 Action onTap)
    : Button(parent, objectName, {}, {}, std::move(onTap))
{
    // The button itself has no title, as the text is drawn by labels on top, so the name is given
    // separately.
    setAccessibleName(card.title);
    setFixedSize(kQFScreenWidth(), qRound(height(card)));
    // The picture fills the content's width, and so reaches beyond it above and below.
    const QRect content = rect().adjusted(10, kCardInset, -10, -kCardInset);
    // Button:: is needed because this class's own height(card) hides the inherited height().
    setImage(imageNamed(card.background, QSize(content.width(), Button::height())));

    auto* corner = new ImageView(this, imageNamed(card.rightCornerImage), ContentMode::aspectFill);
    // The picture ends 13 points inside the content's right edge and hangs 5 points below its
    // bottom.
    corner->setGeometry(content.x() + content.width() - 13 - 70, content.y() + content.height() + 5 - 70, 70, 70);

    auto* label = new Label(this, card.title, systemFont(20, QFont::DemiBold), Qt::white);
    auto* shadow = new QGraphicsDropShadowEffect(label);
    shadow->setBlurRadius(2);
    shadow->setOffset(0, 1);
    // One card, known by its title, has a blue shadow; the others have a green one.
    shadow->setColor(card.title == QFLang("one_click_white_bg") ? QColor::fromRgbF(0.22f, 0.52f, 0.88f)
                                                                : QColor::fromRgbF(0.25f, 0.66f, 0.53f));
    label->setGraphicsEffect(shadow);
    const int left = content.left() + 24;
    // The texts wrap a little short of the room between the card's edge and its picture.
    const int textsWidth = kQFScreenWidth() - 122;
    const int titleBottom = placeWrapped(label, {left, content.top() + 2}, textsWidth);
    placeWrapped(new Label(this, card.detailTitle, systemFont(14), Qt::white), {left, titleBottom + 6}, textsWidth);
}

double QFHomeEntranceTableViewCell::cardWidth()
{
    // Three cards share what two gaps and two side margins leave: on a screen 375 wide, (375 - 28
    // - 32) / 3 = 105.
    return (kQFScreenWidth() - 2 * kCardGap - 2 * kCardMargin) / 3.0;
}

double QFHomeEntranceTableViewCell::rowHeight()
{
    // Cards keep a proportion of 105 to 100. The extra 28 holds the inset of 18 above the card and
    // 10 below for its shadow, so a card 105 wide gives a row of 128.
    return cardWidth() * 100 / 105 + 28;
}

QFHomeEntranceTableViewCell::QFHomeEntranceTableViewCell(QWidget* parent, std::function<void(Tag)> entranceBlock)
    : QWidget(parent)
{
    const struct {
        Tag tag;
        QString icon;
        QString title;
    } entrances[] = {{idPhoto, "home_idPhoto", QFLang("key_idphoto")},
                     {retouch, "home_image_watermark", QFLang("key_retouch1")},
                     {photoClear, "home_photo_clear", QFLang("clear_portrait")}};
    constexpr int kTitleLines = 3;
    // The cards stand a whole number of points apart, and are as wide as a third of the room.
    const int step = int(cardWidth()) + kCardGap;
    const int width = qRound(cardWidth());
    const int height = qRound(cardWidth() * 100 / 105);
    // German and Russian get a smaller gap between icon and title, which leaves more height for
    // the text.
    const int titleGap = scaledToScreen(QFAppSetting::isGerman() || QFAppSetting::isRussian() ? 5 : 11);
    setFixedHeight(qRound(rowHeight()));

    for (const auto& entrance : entrances) {
        // Each button keeps its own copy of the callback, since the parameter is gone once the
        // constructor returns.
        auto* card = new Button(this, entrance.icon, {}, {.backdrop = {Qt::white, kEntranceRadius}},
                                [entranceBlock, tag = entrance.tag] { notify(entranceBlock, tag); });
        card->setAccessibleName(entrance.title);
        // The place follows from the tag's distance to idPhoto, so the tags have to be consecutive
        // for the cards to stand side by side.
        card->setGeometry(kCardMargin + (entrance.tag - idPhoto) * step, kCardInset, width, height);
        auto* icon = new ImageView(card, imageNamed(entrance.icon));
        icon->setGeometry((width - 28) / 2, 21, 28, 28);
        // Titles longer than 8 characters get the smaller font, and are then cut to three lines at
        // the width they are placed in.
        const QFont font = systemFont(entrance.title.size() > 8 ? 12 : 14);
        auto* title = new Label(card, elidedToLines(entrance.title, font, width - 8, kTitleLines), font,
                                QColor(0x333333), Qt::AlignCenter);
        title->setObjectName(entrance.icon + "_title");
        placeWrapped(title, {4, icon->y() + icon->height() + titleGap}, width - 8);
    }
}

void QFHomeEntranceTableViewCell::paintEvent(QPaintEvent*)
{
    const QColor shadow = QColor::fromRgbF(0.85f, 0.87f, 0.87f, 0.3f);
    QPainter painter(this);
    // The row paints the shadows because a child widget can't draw outside its own rectangle. A
    // parent paints before its children, so the cards cover the inner part.
    for (const Button* card : findChildren<Button*>())
        drawDroppedShadow(painter, card->geometry(), {0, 4}, kEntranceRadius, shadow, 11);
}

QFHomeCell::QFHomeCell(QWidget* parent)
    : QWidget(parent), backView(new View(this)), eraserImageView(new ImageView(backView)),
      titleLabel(new Label(backView)), arrowImageView(new ImageView(backView))
{
    // The tab bar has a fixed height and is taken off both the screen and the design before they
    // are compared. A screen 812 high gives exactly 1.
    const double scale = double(kQFScreenHeight() - kQFTabBarHeight()) / (kDesignHeight - kQFTabBarHeight());
    backView->setBackdrop({Qt::white, 10 * scale});
    eraserImageView->setFixedSize((QSizeF(154, 154) * scale).toSize());
    // Only the upper and lower margins follow the scale; the side margins stay at 16.
    makeColumn(this, 0, {16, qRound(40 * scale), 16, qRound(10 * scale)})->addWidget(backView);
    QHBoxLayout* row = makeRow(backView, 12, {0, 0, 16, 0});
    row->addWidget(eraserImageView);
    // The title takes the width left over, which pushes the arrow to the right edge. Neither the
    // images nor the title get any content in this constructor.
    row->addWidget(titleLabel, 1);
    row->addWidget(arrowImageView);
}
