#include "mattecraft/Sections/Main/Home/QFHomeViewController.h"

#include "QFCommonConst/Localization.h"

void QFHomeViewController::viewDidLoad()
{
    QFBaseViewController::viewDidLoad();
    setTitle(QFLang("key_home_button"));
}
