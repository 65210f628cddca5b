/*
 * Reads the presets from a bundled file and shows them in groups, one group to a tab. The panel
 * keeps the full list and gives the row of cells only the presets of the current tab; the row
 * keeps the identifier of the chosen one, which therefore survives a change of tab. A tap on a
 * cell goes out through the row's own handler, while the panel's handler tells only of its
 * closing.
 */
#include "mattecraft/Sections/Main/Eraser/View/QFCutSizeSelectedView.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/Folders.h"
#include "QFCommonConst/QFCommonConst.h"
#include "QFCommonTools/DeviceFacts.h"
#include "mattecraft/Sections/Main/Eraser/View/TabStrip.h"

#include <QPainter>

namespace {

/// A preset's `type`, which is also the index of its tab.
enum Group { ratios, shopPictures, idPhotos };

QList<QFCutTypeModel> loadPresets()
{
    // A file that cannot be read or parsed gives an empty list, so the panel then opens with its
    // tabs and no cells.
    const auto text = readFile(QFCommonTools::isCN() ? ":/data/QFCutSizes.json" : ":/data/QFCutSizesForeign.json");
    return text ? Json::fromText<QList<QFCutTypeModel>>(*text).value_or(QList<QFCutTypeModel>())
                : QList<QFCutTypeModel>();
}

/// A name is a ratio, which stands as it is, or the key of a text.
QString titleOf(const QFCutTypeModel& preset)
{
    const QString name = preset.name.value_or("");
    return name.startsWith("key_") ? QFLang(name) : name;
}

/// An outline of the preset's shape over its title and, if it has any, its pixels.
class PresetCell : public QWidget {
public:
    // Replaces all that the cell shows, its name included, so one cell can serve different presets
    // in turn.
    void showPreset(const QFCutTypeModel& preset, bool isSelected)
    {
        m_preset = preset;
        m_isSelected = isSelected;
        named(this, "cutSize_" + preset.name.value_or(""), titleOf(preset));
        setCursor(Qt::PointingHandCursor);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Theme& theme = Theme::current();
        const QColor ink = m_isSelected ? theme.accent : theme.text;
        const auto spec = m_preset.sizeSpec();
        // Pixels are shown only for a preset whose size is given as such; a ratio has its numbers
        // in its title already.
        const bool hasPixels = spec && spec->kind != QFCutTypeModel::SizeSpec::ratio;

        QPainter painter(this);
        const Backdrop card = m_isSelected ? Backdrop{withAlpha(theme.accent, 0.08), 8, theme.accent, 1.5}
                                           : Backdrop{QColor(0xF5F6F8), 8};
        card.paint(painter, rect());

        // A cell with a second line of text moves its outline up to make room: its title starts at
        // 24 + 19 = 43 and its pixels at 58. Without pixels the title starts at 30 + 22 = 52.
        const double outlineCenter = hasPixels ? 24 : 30;
        // The preset's own width and height are the size of this drawing, not of the output, which
        // comes from the spec. A missing side counts as 0.
        QRectF outline(0, 0, m_preset.width.value_or(0), m_preset.height.value_or(0));
        outline.moveCenter({width() / 2.0, outlineCenter});
        QPen pen(ink, 1.5, Qt::SolidLine, Qt::RoundCap);
        // A dashed outline marks a preset that has no fixed size or ratio.
        if (!spec)
            pen.setDashPattern({2, 2.5});
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(outline, 3, 3);

        const QRectF line(5, outlineCenter + (hasPixels ? 19 : 22), width() - 10, 16);
        painter.setFont(systemFont(12));
        drawFittedText(painter, line, Qt::AlignCenter, titleOf(m_preset), 0.7);
        if (!hasPixels)
            return;
        painter.setPen(m_isSelected ? theme.accent : theme.tabTitle);
        painter.setFont(systemFont(10));
        drawFittedText(painter, line.translated(0, 15), Qt::AlignCenter,
                       QString("%1×%2").arg(spec->width).arg(spec->height));
    }

private:
    QFCutTypeModel m_preset;
    bool m_isSelected = false;
};

} // namespace

QFCutImageTypesCollectionView::QFCutImageTypesCollectionView(QWidget* parent) : ListView(parent, Qt::Horizontal)
{
    setObjectName("cutSizes");
    setShowsIndicator(false);
    addSection({.count = [this] { return m_presets.size(); },
                .layout = {.length = 76, .spacing = 8, .margins = {16, 9, 16, 8}},
                .cells = cellsOf<PresetCell>([this](PresetCell& cell, int index) {
                    // A preset without `des` equals no identifier, not even the empty one, so it
                    // is never marked.
                    cell.showPreset(m_presets[index], m_presets[index].des == selectedCellIdentidier);
                }),
                .onSelect =
                    [this](int index) {
                        selectedCellIdentidier = m_presets[index].des.value_or("");
                        // Renews the marks of the old and the new cell. The choice must be stored
                        // before this, as the cells compare themselves with it.
                        refill();
                        scrollToItem(index, ScrollPosition::center, true);
                        notify(selecteCutTypeModelReturn, m_presets[index]);
                    }});
}

void QFCutImageTypesCollectionView::setPresets(const QList<QFCutTypeModel>& presets)
{
    m_presets = presets;
    reload();
    // The former offset belonged to another group and could leave the first presets out of sight.
    setOffset(0);
}

QFCutSizeSelectedView::QFCutSizeSelectedView(QWidget* parent, bool isWhiteImage)
    : EditorPanel(parent, "cutSize", QFLang("key_tool_size")), m_isWhiteImage(isWhiteImage), m_presets(loadPresets()),
      m_themeCollectionView(new TabStrip(this, "sizeTabs")),
      m_cutsTypeCollectionView(new QFCutImageTypesCollectionView(this))
{
    layout()->setContentsMargins(0, 0, 0, DeviceProfile::bottomInset());
    body()->addWidget(m_themeCollectionView);
    body()->addWidget(m_cutsTypeCollectionView, 1);
    m_themeCollectionView->setTitles({QFLang("key_sizes_ratio"), QFLang("key_sizes_shop"), QFLang("key_sizes_id")});
    m_themeCollectionView->onSelect = [this](int tab) { showGroup(tab); };
    reset();
}

void QFCutSizeSelectedView::reset()
{
    // The identifier is set before showGroup(), which fills the cells that are marked by it.
    // select() keeps the same order.
    m_cutsTypeCollectionView->selectedCellIdentidier =
        m_isWhiteImage ? "" : QFCutImageTypesCollectionView::kFreeSizeIdentifier;
    showGroup(m_isWhiteImage ? shopPictures : ratios);
}

void QFCutSizeSelectedView::select(const QString& identifier)
{
    m_cutsTypeCollectionView->selectedCellIdentidier = identifier;
    const std::optional<QFCutTypeModel> chosen = preset(identifier);
    // An identifier that no preset has, the empty one among them, leaves the user on the current
    // tab.
    showGroup(chosen ? int(chosen->type.value_or(ratios)) : m_themeCollectionView->current());
}

std::optional<QFCutTypeModel> QFCutSizeSelectedView::preset(const QString& identifier) const
{
    // `des` is optional, so the identifier is wrapped to compare like with like.
    const auto found = std::ranges::find(m_presets, std::optional(identifier), &QFCutTypeModel::des);
    return found == m_presets.end() ? std::nullopt : std::optional(*found);
}

void QFCutSizeSelectedView::showGroup(int group)
{
    QList<QFCutTypeModel> presets = m_presets;
    // Filters a copy, as the other tabs need the full list. A preset without a type equals no
    // group and is left out of each.
    presets.removeIf([group](const QFCutTypeModel& preset) { return preset.type != group; });
    m_themeCollectionView->setCurrent(group);
    m_cutsTypeCollectionView->setPresets(presets);
}
