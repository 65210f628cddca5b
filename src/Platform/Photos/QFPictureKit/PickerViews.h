#pragma once

#include "Platform/Photos/PhotoThumbnailView.h"
#include "Platform/Photos/QFPictureKit/PickerManager.h"
#include "Platform/UI/Controls.h"

/// A photo in a picker's grid, with a button that shows its place in the selection. For the camera it shows a camera.
class AssetCell : public PhotoThumbnailView {
public:
    AssetCell();

    void setContent(const Asset& asset, const PickerManager& manager);
    void updateState(const Asset& asset, const PickerManager& manager, bool animated = false);

    /// Named "assetSelect".
    Button* selectButton() const { return m_selectButton; }
    Action onSelectButton;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Button* m_selectButton;
    Animation m_growth;
};

/// The bar below a picker's grid. Its buttons are named "pickerPreview", "pickerOriginal" and "pickerDone".
class PickerToolBar : public View {
public:
    static constexpr int kHeight = 56;

    PickerToolBar(QWidget* parent, const PickerSettings& options);

    Button* previewButton() const { return m_previewButton; }
    /// A tap switches its selected state.
    Button* originalButton() const { return m_originalButton; }
    Button* doneButton() const { return m_doneButton; }

    void setEnable(bool isEnabled);

private:
    Button* m_previewButton;
    Button* m_originalButton;
    Button* m_doneButton;
};
