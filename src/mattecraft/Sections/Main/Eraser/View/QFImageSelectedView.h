#pragma once

#include "Platform/UI/Lists.h"
#include "QFCommonConst/Colors.h"
#include "mattecraft/Sections/Main/Template/Model/TemplateCatalog.h"
#include "mattecraft/Utils/Media/QFMediaModel.h"

#include <variant>

class QFImageSelectedCollectionViewCell;

/// A row of backgrounds. Its cells are named "color_<rrggbb>", "color_clear", "addPhoto", "photo_<index>" and
/// "material_<index>".
class QFImageSelectedView : public ListView {
public:
    explicit QFImageSelectedView(QWidget* parent);

    void showColors();
    /// The user's own photos, after a tile that adds one.
    void showPhotos();
    void showMaterials(const QList<QFMaterialModel>& materials);

    /// Marks a colour's cell without reporting it.
    void markColor(const QColor& color);
    /// Takes the mark off the chosen cell.
    void clearSelection();
    /// Clears the three fields that tell of the latest pick.
    void forgetPick();

    std::function<void(const QFMediaModel&)> selectedImagePhotoModelReturn;
    std::function<void(const QFMaterialModel&)> selecteMaterialReturn;
    std::function<void(const QColor&)> selectedColorReturn;

    // The latest pick since the chooser opened. A pick sets one of these three and clears the other two.
    std::optional<QFMaterialModel> selectedMaterial;
    std::optional<bool> selectedCustomAlbumImage;
    bool selectedCustomColor = false;

    QColor selectedColor = QFClear_Color;

private:
    struct AddPhoto {};
    using Item = std::variant<AddPhoto, QColor, std::shared_ptr<QFMediaModel>, QFMaterialModel>;

    static QString identityOf(const Item& item);
    void showItems(QList<Item> items);
    void fillCell(QFImageSelectedCollectionViewCell& cell, int index) const;
    void mark(const QString& identity);
    void pick(Item item);
    void addPhotos();

    QList<Item> m_items;
    /// The identity of the marked item, whichever row it is in.
    QString m_marked;
};
