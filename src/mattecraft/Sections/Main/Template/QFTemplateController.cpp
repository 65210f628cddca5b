#include "mattecraft/Sections/Main/Template/QFTemplateController.h"

#include "QFCommonConst/Localization.h"

void QFTemplateController::viewDidLoad()
{
    QFBaseViewController::viewDidLoad();
    setTitle(QFLang("key_template"));
}
