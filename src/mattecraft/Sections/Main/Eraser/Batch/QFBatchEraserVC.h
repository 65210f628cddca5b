#pragma once

#include "Platform/Photos/QFPictureKit/PickerManager.h"
#include "mattecraft/Sections/Main/Eraser/Batch/BatchJob.h"
#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"
#include "mattecraft/Utils/Routes/ShowPhotoToCutType.h"

class ListView;

/// Cuts several photos out at once, and saves them together with the button "saveAll". Its cells are named
/// "batch_<index>"; one that failed has the button "retry".
class QFBatchEraserVC : public QFBaseViewController {
public:
    QFBatchEraserVC(std::shared_ptr<PickerManager> manager, const QList<Asset>& assets);

    const std::shared_ptr<PickerManager> manager;
    const QList<Asset> assets;
    /// Set it before the screen is pushed. With `mutilWhiteBackground` the cut-outs lie on white.
    ShowPhotoToCutType type = ShowPhotoToCutType::removeBackground;

    /// While a result is unsaved, leaving asks first.
    bool shouldPop(bool byGesture) override;

protected:
    void viewDidLoad() override;

private:
    bool isOnWhite() const { return type == ShowPhotoToCutType::mutilWhiteBackground; }
    QList<int> unsavedResults() const;
    QString statusText() const;
    void refresh();
    void saveAll();

    BatchJob m_job;
    ListView* m_grid = nullptr;
    Label* m_status = nullptr;
    Button* m_saveButton = nullptr;
    bool m_isComplete = false;
};
