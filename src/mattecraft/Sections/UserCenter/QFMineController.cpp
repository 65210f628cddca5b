#include "mattecraft/Sections/UserCenter/QFMineController.h"

#include "QFCommonConst/Localization.h"

void QFMineController::viewDidLoad()
{
    QFBaseViewController::viewDidLoad();
    setTitle(QFLang("key_user_center"));
}

void QFMineController::reloadData()
{
    update();
}
