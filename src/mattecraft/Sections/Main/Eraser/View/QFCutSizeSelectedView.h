#pragma once

#include "Platform/UI/Lists.h"
#include "mattecraft/Sections/Main/Eraser/View/EditorPanel.h"
#include "mattecraft/Sections/Main/Template/Model/QFCutTypeModel.h"

class TabStrip;

/// A row of size presets. A cell is named "cutSize_<the preset's name>", such as "cutSize_16:9".
class QFCutImageTypesCollectionView : public ListView {
public:
    static constexpr char kFreeSizeIdentifier[] = "key_customize";

    explicit QFCutImageTypesCollectionView(QWidget* parent);

    void setPresets(const QList<QFCutTypeModel>& presets);

    std::function<void(const QFCutTypeModel&)> selecteCutTypeModelReturn;
    /// The chosen preset's `des`, by which usage events know it; empty for none.
    QString selectedCellIdentidier;

private:
    QList<QFCutTypeModel> m_presets;
};

/// The chooser of the output size, named "cutSize". It reaches the screen's lower edge and keeps clear of the inset.
/// Its tabs are "sizeTabs_0" (ratios), "sizeTabs_1" (shop pictures) and "sizeTabs_2" (ID photos).
class QFCutSizeSelectedView : public EditorPanel {
public:
    /// With `isWhiteImage` it starts on the sizes of shop pictures, with none chosen.
    QFCutSizeSelectedView(QWidget* parent, bool isWhiteImage);

    bool isWhiteImage() const { return m_isWhiteImage; }
    QFCutImageTypesCollectionView* cutsTypeCollectionView() const { return m_cutsTypeCollectionView; }
    TabStrip* themeCollectionView() const { return m_themeCollectionView; }

    /// Puts back the list and the choice that it started with.
    void reset();
    /// Marks the preset of that identifier, on its tab; an empty one marks none.
    void select(const QString& identifier);
    /// The preset that usage events know by that identifier.
    std::optional<QFCutTypeModel> preset(const QString& identifier) const;

    std::function<void(bool isDone)> selectedSureHandle;

private:
    void finish(bool isConfirmed) override { notify(selectedSureHandle, isConfirmed); }
    void showGroup(int group);

    const bool m_isWhiteImage;
    const QList<QFCutTypeModel> m_presets;
    TabStrip* m_themeCollectionView;
    QFCutImageTypesCollectionView* m_cutsTypeCollectionView;
};
