/*
 * Provides the colour strip of the ID-photo maker, the gradient and dimension-line images around
 * the photo, and a failure card that fades in and out. A tap on a cell and a call of `selectItem`
 * take the same path: the marks change first, then the colour pair goes to the delegate. The two
 * image functions depend on nothing but their arguments.
 */
#include "mattecraft/Sections/IDCardMade/MakerPanels.h"

#include "Platform/UI/Gestures.h"
#include "Platform/UI/Toast.h"
#include "QFCommonConst/QFCommonConst.h"
#include "mattecraft/Sections/Main/Eraser/View/QFImageSelectedCollectionViewCell.h"
#include "mattecraft/Utils/Extensions/ImageExtension.h"

#include <QPainter>

namespace {

struct Swatch {
    const char* nameKey;
    const char* top;
    const char* bottom;

    QStringList colors() const { return {top, bottom}; }
};

// Each entry gives the top colour, then the bottom one; two equal values make a plain background.
// The order is part of the interface: `kBlue` and `kWhite` in the header are indexes into it, and
// so are the cells' names.
constexpr Swatch kDataColors[] = {
    {"key_IDcolor_blue", "#6CB8F2", "#6CB8F2"},         {"key_IDcolor_white", "#FFFFFF", "#FFFFFF"},
    {"key_IDcolor_red", "#E44646", "#E44646"},          {"key_IDcolor_blueFade", "#6CB8F2", "#C7E5FB"},
    {"key_IDcolor_deepBlueFade", "#4987DB", "#CDE4FB"}, {"key_IDcolor_greyFade", "#696D80", "#ACAFC2"},
};
constexpr int kSwatchCount = std::size(kDataColors);
constexpr int kSwatchSize = 44;
constexpr int kStripInset = 27;

constexpr Duration kToastFade = 200ms;

} // namespace

QFCardBottomCollectionView::QFCardBottomCollectionView(QWidget* parent) : QWidget(parent)
{
    // The cells fill the width between the insets; each position is rounded on its own, so no gap drifts.
    const double spacing = double(kQFScreenWidth() - 2 * kStripInset - kSwatchCount * kSwatchSize) / (kSwatchCount - 1);
    for (int index = 0; index < kSwatchCount; ++index) {
        auto* cell = named(new QFImageSelectedCollectionViewCell(this), QString("idColor_%1").arg(index),
                           QFLang(kDataColors[index].nameKey));
        // On a screen 375 wide, the spacing is (375 - 54 - 264) / 5 = 11.4. The cells start at 27,
        // 82, 138 and so on; the last starts at 304 and ends at 348, which leaves the right inset
        // of 27.
        cell->setGeometry(qRound(kStripInset + index * (kSwatchSize + spacing)), 1, kSwatchSize, kSwatchSize);
        cell->setGradientImageColor(kDataColors[index].colors());
        addTapGesture(cell, [this, index] { selectItem(index); });
        m_cells << cell;
    }
}

// `index` must lie between 0 and 5, as it picks both the cell and the colours unchecked. The marks
// change whether or not the delegate takes the colours.
void QFCardBottomCollectionView::selectItem(int index)
{
    for (QFImageSelectedCollectionViewCell* cell : m_cells)
        cell->setSelected(cell == m_cells[index]);
    if (delegate)
        delegate->passSelectedItem(kDataColors[index].colors());
}

QImage backgroundImage(const QStringList& colors, QSizeF size)
{
    // Uses the first and the last entry, so the list must not be empty; a single colour would
    // serve as both.
    return gradientImage({hexColor(colors.first()), hexColor(colors.last())}, QRectF({}, size));
}

QImage makeSizeIndicatorImage(const QString& text, double length, double height)
{
    constexpr double tick = 8;
    constexpr double padding = 9;
    const QFont font = systemFont(11);
    const double gap = textWidth(text, font) + 2 * padding;
    // With a length of 200 and a text 30 wide, the gap is 48 and starts at 76. The line then runs
    // from 1 to 76 and from 123 to 199, and the text begins at 85.
    const double gapStart = (length - gap) / 2;
    const double end = length - 1;

    QImage image = blankImage({length, height});
    // A painter cannot begin on a null image, so an image that could not be made goes back as it
    // is.
    if (image.isNull())
        return image;
    QPainter painter(&image);
    painter.setPen(QPen(QColor(0x7F7F7F), 1));
    painter.drawLines(QList<QLineF>{{1, 0, 1, tick},
                                    {1, tick / 2, gapStart, tick / 2},
                                    {gapStart + gap - 1, tick / 2, end, tick / 2},
                                    {end, 0, end, tick}});
    painter.setFont(font);
    painter.drawText(QRectF(gapStart + padding, -2, gap, height), text);
    return image;
}

void showFailureToast(const QString& message, QWidget* view)
{
    auto* card = named(new View(view, {QColor(30, 30, 30, 220), 10}), "failureToast", message);
    card->resize(168, 144);
    // Needs the size set just before, since the card's own centre is subtracted from the view's.
    card->move(view->rect().center() - card->rect().center());
    (new ImageView(card, imageNamed("sadFace")))->setGeometry(66, 28, 38, 38);
    auto* label = new Label(card, message, systemFont(14), Qt::white, Qt::AlignCenter);
    label->setWordWrap(true);
    label->setGeometry(34, 84, 110, 42);
    card->show();

    animate(card, kToastFade, [card](double progress) { setOpacity(card, progress); });
    // The wait starts together with the fade-in, so those 200 ms are part of it. The fade-out
    // comes on top, and its end discards the card.
    after(Toast::kDefaultDuration, card, [card] {
        animate(
            card, kToastFade, [card](double progress) { setOpacity(card, 1 - progress); }, [card] { discard(card); });
    });
}
