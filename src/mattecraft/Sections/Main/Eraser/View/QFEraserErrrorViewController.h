#pragma once

#include "QFCommonConst/Localization.h"
#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"

/// Says that a cut-out failed. Present it as the root of a navigation controller; it dismisses itself after either
/// of its buttons, "errorBack" and "errorRetry".
class QFEraserErrrorViewController : public QFBaseViewController {
public:
    /// Going back also forgets the picked photo.
    std::function<void(bool isBack)> closeHandle;
    /// Under the title: what may have gone wrong, and what to do.
    QString detail = QFLang("key_cutoutFailed_detail");

protected:
    void viewDidLoad() override;

private:
    void leave(bool isBack);
};
