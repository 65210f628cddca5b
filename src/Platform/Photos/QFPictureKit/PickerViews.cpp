/*
 * Draws the numbered marks of a picker's grid cells and builds the bar below the grid. A cell
 * keeps no selection of its own: it is handed the manager on each update and takes its number from
 * the order of the selected assets. Removing one asset therefore shifts the numbers of those after
 * it, and their cells need updateState as well. The bar shares only the empty mark with the cells,
 * as the picture of its original button.
 */
#include "Platform/Photos/QFPictureKit/PickerViews.h"

#include "Platform/Core/Strings.h"

#include <QPainter>

namespace {

constexpr int kSelectButtonSide = 36;
constexpr double kMarkSide = 24;

/// A disc with the number in it, or an empty ring for 0.
QImage selectionMark(qsizetype number, double scale)
{
    QImage mark = blankImage({kMarkSide, kMarkSide});
    QPainter painter(&mark);
    // The origin moves to the middle before the scaling, so the disc shrinks about its own centre:
    // at 0.6 it is 14.4 wide and still centred.
    painter.translate(kMarkSide / 2, kMarkSide / 2);
    painter.scale(scale, scale);
    const QRectF disc(-kMarkSide / 2, -kMarkSide / 2, kMarkSide, kMarkSide);
    const QColor fill = number > 0 ? Theme::current().accent : withAlpha(Qt::black, 0.25);
    Backdrop{fill, kMarkSide / 2, Qt::white, 1.5}.paint(painter, disc);
    if (number > 0) {
        painter.setPen(Qt::white);
        painter.setFont(systemFont(13, QFont::DemiBold));
        painter.drawText(disc, Qt::AlignCenter, QString::number(number));
    }
    return mark;
}

} // namespace

AssetCell::AssetCell() : m_selectButton(new Button(this, "assetSelect", {}, {}, [this] { notify(onSelectButton); }))
{
    m_selectButton->setAccessibleName(platformText("picker_select"));
}

void AssetCell::setContent(const Asset& asset, const PickerManager& manager)
{
    if (asset.isCamera) {
        showSymbol("platform_photo_camera");
        setAccessibleName(platformText("picker_camera"));
    } else {
        showAsset(asset.phAsset);
    }
    updateState(asset, manager);
}

void AssetCell::updateState(const Asset& asset, const PickerManager& manager, bool animated)
{
    // An asset that is not selected has index -1 and so gets 0, the empty ring; the first selected
    // one gets 1.
    const qsizetype number = manager.selectedAssets().indexOf(asset) + 1;
    const auto draw = [this, number](double progress) {
        m_selectButton->setImage(selectionMark(number, std::lerp(0.6, 1.0, progress)));
    };
    m_selectButton->setSelected(number > 0);
    // A growth still under way holds an older number and would paint it over the new one.
    m_growth.stop();
    animated ? m_growth.start(150ms, draw) : draw(1);
}

void AssetCell::resizeEvent(QResizeEvent*)
{
    m_selectButton->setGeometry(width() - kSelectButtonSide, 0, kSelectButtonSide, kSelectButtonSide);
}

PickerToolBar::PickerToolBar(QWidget* parent, const PickerSettings& options)
    : View(parent, {Qt::white}), m_previewButton(new Button(this, "pickerPreview", platformText("picker_preview"))),
      m_originalButton(new Button(this, "pickerOriginal", platformText("picker_original"), {selectionMark(0, 0.8)},
                                  [this] { m_originalButton->setSelected(!m_originalButton->isSelected()); })),
      m_doneButton(Button::filled(this, "pickerDone", platformText("done")))
{
    // The photos that scroll beneath must not get its presses.
    setAttribute(Qt::WA_NoMousePropagation);
    m_originalButton->setSelectedLook({imageNamed("platform_photo_ticked")});
    m_originalButton->setHidden(!options.allowUseOriginalImage);
    m_doneButton->setFixedHeight(36);
    m_doneButton->setMinimumWidth(88);
    for (Button* button : {m_previewButton, m_originalButton, m_doneButton})
        button->bar = Button::Bar::tool;

    QVBoxLayout* column = makeColumn(this);
    QHBoxLayout* row = makeRow(nullptr, 16, {16, 10, 16, 9});
    column->addWidget(makeHairline(this, Qt::Horizontal, Theme::current().barHairline));
    column->addLayout(row);
    // The spare height goes below the row, so the buttons stay at the top when the bar is made
    // taller than its contents.
    column->addStretch();
    row->addWidget(m_previewButton);
    row->addWidget(m_originalButton);
    row->addStretch();
    row->addWidget(m_doneButton);
}

// The original button is left out, so full size can be chosen while the other two are disabled.
void PickerToolBar::setEnable(bool isEnabled)
{
    m_previewButton->setEnabled(isEnabled);
    m_doneButton->setEnabled(isEnabled);
}
