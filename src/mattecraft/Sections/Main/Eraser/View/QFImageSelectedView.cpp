/*
 * Shows colours, photos or materials in one horizontal list, whose items are variants of a single
 * type. A tap goes to pick(), which clears the former pick, marks the cell, records the choice and
 * calls the matching callback. The mark is a text identity and not an index, so it outlasts a
 * change of row and the reuse of cells. Photos live in the list shared through QFEraserManager,
 * and the row is rebuilt from it after photos are added.
 */
#include "mattecraft/Sections/Main/Eraser/View/QFImageSelectedView.h"

#include "Platform/Core/Folders.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Sections/Main/Eraser/Client/QFEraserManager.h"
#include "mattecraft/Sections/Main/Eraser/View/QFImageSelectedCollectionViewCell.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"
#include "mattecraft/Utils/Extensions/UIKitExtension.h"
#include "mattecraft/Utils/Picker/OpenPicker.h"

namespace {

using Cell = QFImageSelectedCollectionViewCell;
using Photo = std::shared_ptr<QFMediaModel>;

constexpr int kMostPhotosAtOnce = 9;

QStringList backgroundColors()
{
    // A file that is missing or doesn't parse gives an empty list, which leaves just the clear
    // tile in the row.
    const auto text = readFile(":/data/BackGroundColors.json");
    return text ? Json::fromText<QStringList>(*text).value_or(QStringList()) : QStringList();
}

} // namespace

QFImageSelectedView::QFImageSelectedView(QWidget* parent) : ListView(parent, Qt::Horizontal)
{
    setObjectName("backgrounds");
    setShowsIndicator(false);
    addSection({.count = [this] { return m_items.size(); },
                .layout = {.spacing = 10, .margins = {16, 16, 16, 15}},
                .cells = cellsOf<Cell>([this](Cell& cell, int index) { fillCell(cell, index); }),
                .onSelect =
                    [this](int index) {
                        scrollToItem(index, ScrollPosition::center, true);
                        pick(m_items[index]);
                    }});
}

void QFImageSelectedView::showColors()
{
    QList<Item> items{QFClear_Color};
    for (const QString& hex : backgroundColors())
        items << hexColor(hex);
    showItems(items);
}

void QFImageSelectedView::showPhotos()
{
    // The adding tile takes index 0, which is why fillCell() numbers photos from index - 1.
    QList<Item> items{AddPhoto()};
    std::ranges::copy(QFEraserManager::shared().customImageBackgoundList, std::back_inserter(items));
    showItems(items);
}

void QFImageSelectedView::showMaterials(const QList<QFMaterialModel>& materials)
{
    showItems({materials.begin(), materials.end()});
}

void QFImageSelectedView::showItems(QList<Item> items)
{
    // Goes before reload(), because the section's count and cells read m_items.
    m_items = std::move(items);
    reload();
    setOffset(0);
}

void QFImageSelectedView::markColor(const QColor& color)
{
    selectedColor = color;
    mark(identityOf(color));
}

void QFImageSelectedView::clearSelection()
{
    // The empty identity matches no item, since each kind has a prefix or a fixed name.
    mark({});
}

void QFImageSelectedView::forgetPick()
{
    // selectedColor keeps its value. selectedCustomAlbumImage becomes false and not empty, so it
    // is empty only until the first pick or the first call of this method.
    selectedMaterial.reset();
    selectedCustomAlbumImage = false;
    selectedCustomColor = false;
}

void QFImageSelectedView::mark(const QString& identity)
{
    m_marked = identity;
    // Only visible cells are touched here; the rest compare themselves with m_marked when
    // fillCell() fills them.
    for (const int index : visibleItems())
        static_cast<Cell*>(cellAt(index))->setSelected(identityOf(m_items[index]) == m_marked);
}

QString QFImageSelectedView::identityOf(const Item& item)
{
    // A colour named "#ff0000" becomes "color_ff0000". The name leaves out alpha, so the clear
    // colour is told apart first.
    if (const auto* color = std::get_if<QColor>(&item))
        return "color_" + (*color == QFClear_Color ? "clear" : color->name().mid(1));
    if (const auto* photo = std::get_if<Photo>(&item))
        return "photo_" + (*photo)->localIdentifier().value_or("");
    if (const auto* material = std::get_if<QFMaterialModel>(&item))
        return "material_" + material->template_url.value_or("");
    return "addPhoto";
}

void QFImageSelectedView::fillCell(Cell& cell, int index) const
{
    const Item& item = m_items[index];
    if (const auto* color = std::get_if<QColor>(&item)) {
        cell.setImageColor(*color);
        named(&cell, identityOf(item), *color == QFClear_Color ? QFLang("key_transparent") : color->name());
    } else if (const auto* photo = std::get_if<Photo>(&item)) {
        cell.setPhotoModel(photo->get());
        named(&cell, QString("photo_%1").arg(index - 1), (*photo)->localIdentifier().value_or(""));
    } else if (const auto* material = std::get_if<QFMaterialModel>(&item)) {
        cell.setMaterial(*material);
        named(&cell, QString("material_%1").arg(index), material->title.value_or(""));
    } else {
        cell.setPhotoModel(nullptr);
        named(&cell, identityOf(item), QFLang("key_background_pickPhoto"));
    }
    // A reused cell may still carry the selection of its former item, so the state is set on every
    // fill.
    cell.setSelected(identityOf(item) == m_marked);
}

// Takes the item by value, because a callback may show another row and replace m_items while the
// item is still in use.
void QFImageSelectedView::pick(Item item)
{
    // The adding tile is no choice in itself: the former pick and its mark stay until photos have
    // been chosen.
    if (std::holds_alternative<AddPhoto>(item))
        return addPhotos();

    forgetPick();
    mark(identityOf(item));
    if (const auto* color = std::get_if<QColor>(&item)) {
        // In each branch the fields are set before the callback runs, so the callback already sees
        // the new pick.
        selectedCustomColor = true;
        selectedColor = *color;
        notify(selectedColorReturn, *color);
    } else if (const auto* photo = std::get_if<Photo>(&item)) {
        selectedCustomAlbumImage = true;
        notify(selectedImagePhotoModelReturn, **photo);
    } else if (const auto* material = std::get_if<QFMaterialModel>(&item)) {
        selectedMaterial = *material;
        QFEraserBehaviorLog::logThumbnailName(material->title);
        notify(selecteMaterialReturn, *material);
    }
}

void QFImageSelectedView::addPhotos()
{
    const auto didPick = [this](const QList<Asset>& assets) {
        if (assets.isEmpty())
            return;
        QList<Photo>& photos = QFEraserManager::shared().customImageBackgoundList;
        for (const Asset& asset : assets) {
            // A photo that is already listed moves to the front and isn't listed twice. Choosing A
            // and then B with C, A in the list gives A, C and then B, A, C.
            photos.removeIf([&](const Photo& photo) { return photo->asset == asset.phAsset; });
            photos.prepend(std::make_shared<QFMediaModel>());
            photos.first()->asset = asset.phAsset;
        }
        // The row is rebuilt first, so that the mark set by pick() finds the new photo's cell. The
        // picked photo is the last one chosen, as each went to the front.
        showPhotos();
        pick(photos.first());
    };
    if (Screen* screen = topMost())
        openAttachmentPicker(*screen, kMostPhotosAtOnce, guarded(this, didPick));
}
