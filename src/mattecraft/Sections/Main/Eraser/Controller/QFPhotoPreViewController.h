#pragma once

#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"
#include "mattecraft/Utils/Routes/PhotoDestinations.h"

/// The cut-out editor. It opens the template of its options, or else cuts out `QFEraserManager::photoModel`.
class QFPhotoPreViewController : public QFBaseViewController, public CutoutEditor {
    Q_OBJECT

public:
    explicit QFPhotoPreViewController(QFEreaserPageEditOption pageEditOption);
    ~QFPhotoPreViewController() override;

    /// Leaves for the root screen without asking.
    void popBackMethod() override;
    /// Only a template that the user has put no photo into can be left without a question.
    bool shouldPop(bool byGesture) override;

protected:
    void viewDidLoad() override;
    void didPop() override { clearEditor(); }

private:
    struct Workshop;

    void connectControls();
    void addCutoutTypeMenu();
    void start();
    void actionForClose();
    void clearEditor();

    const QFEreaserPageEditOption m_pageEditOption;
    std::unique_ptr<Workshop> m_workshop;
};
