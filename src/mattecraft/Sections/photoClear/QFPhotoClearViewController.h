#pragma once

#include "mattecraft/Sections/Main/Common/QuickTools/RetouchScreen.h"

class BeforeAfterView;

/// Has the service make a photo clearer, and shows the result against the original.
class QFPhotoClearViewController : public RetouchScreen {
public:
    /// Set it before the screen is pushed.
    std::optional<PhotoAsset> asset;

protected:
    void viewDidLoad() override;

private:
    void enhance(const QImage& photo);
    void showResult(const Retouched& result);
    void save();

    BeforeAfterView* m_comparison = nullptr;
    Label* m_hint = nullptr;
    Button* m_saveButton = nullptr;
    QImage m_result;
};
