/*
 * Declares the templates tab, which loads the categories, hands them to its two views and opens a
 * chosen template in the editor.
 */
#pragma once

#include "mattecraft/Sections/Main/Template/Model/TemplateRequests.h"
#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"

class QFTemplateTopView;
class QFTemplateView;

/// The second tab: the design templates, by category.
class QFTemplateController : public QFBaseViewController {
    Q_OBJECT
protected:
    void viewDidLoad() override;

private:
    void loadCategories();
    void openTemplate(const QFMaterialModel& model);

    // Both views are null until `viewDidLoad` creates them as children of this widget.
    QFTemplateTopView* m_topView = nullptr;
    QFTemplateView* m_templateView = nullptr;
};
