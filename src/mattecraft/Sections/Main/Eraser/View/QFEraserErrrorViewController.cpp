/*
 * Fills the screen with a failure notice and a bar with a back button. Both ways out, back and
 * retry, go through leave(), which tells the owner which one it was and then closes the screen.
 */
#include "mattecraft/Sections/Main/Eraser/View/QFEraserErrrorViewController.h"

#include "QFCommonConst/Localization.h"
#include "mattecraft/Sections/Main/Eraser/Client/QFEraserManager.h"
#include "mattecraft/Utils/Media/QFMediaModel.h"

void QFEraserErrrorViewController::viewDidLoad()
{
    NavigationBar& bar = navigationBar();
    bar.setLeftItem(bar.makeImageItem("errorBack", "newArrowBack", QFLang("key_panel_back"), [this] { leave(true); }));

    showEmptyView({.image = imageNamed("cutout_failed"),
                   .text = QFLang("key_cutoutFailed_title"),
                   .detail = detail,
                   .buttonTitle = QFLang("key_retry_button"),
                   .action = [this] { leave(false); }});
    emptyView().textLabel()->setFont(systemFont(18, QFont::DemiBold));
    emptyView().textLabel()->setTextColor(Theme::current().text);
    named(emptyView().actionButton(), "errorRetry")->setFixedSize(180, 44);
}

void QFEraserErrrorViewController::leave(bool isBack)
{
    notify(closeHandle, isBack);
    // Comes after the handler, which can thus still read the asset. The model is looked up only
    // now, so a handler may also have cleared it.
    if (const auto& photo = QFEraserManager::shared().photoModel; isBack && photo)
        photo->asset.reset();
    dismiss(Animated::no);
}
