#pragma once

#include "Platform/Photos/PhotoImageManager.h"
#include "Platform/UI/View.h"

struct QFCubicPhotoModel;
struct QFMaterialModel;
struct QFMediaModel;

/// The square thumbnail of a background. New content drops whatever was still loading for the old.
class QFImageSelectedCollectionViewCell : public QWidget {
public:
    explicit QFImageSelectedCollectionViewCell(QWidget* parent = nullptr);

    /// Hexadecimal colours, from top to bottom.
    void setGradientImageColor(const QStringList& colors);
    void setImageColor(const std::optional<QColor>& color);
    /// None gives the tile that adds a photo. Give the cell its size first.
    void setPhotoModel(const QFMediaModel* model);
    void setMaterial(const QFMaterialModel& material);
    void setCubic(const QFCubicPhotoModel& cubic);

    bool isSelected() const { return m_isSelected; }
    void setSelected(bool isSelected);

    ImageView* selectedImageView() const { return m_selectedImageView; }
    Label* clearColorTextLabel() const { return m_clearColorTextLabel; }

private:
    void showPicture(const QImage& image, ContentMode mode);
    void showBorder(double emphasis);
    QSize pixelSize() const;

    ImageView* m_selectedImageView;
    Label* m_clearColorTextLabel;
    ScopedPhotoRequest m_request;
    Animation m_selection;
    bool m_isSelected = false;
};
