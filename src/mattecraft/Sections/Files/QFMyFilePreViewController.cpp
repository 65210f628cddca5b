/*
 * Previews one stored image and lets the user save its full-size version to the album. Showing and
 * saving use two addresses of the same resource: `image_url` fills the view, `image_original_url`
 * is downloaded for the album. A save runs from download to album write to one report, which frees
 * the button again and shows either the error or the alert.
 */
#include "mattecraft/Sections/Files/QFMyFilePreViewController.h"

#include "Platform/Core/Console.h"
#include "Platform/UI/ImageLoader.h"
#include "Platform/UI/Toast.h"
#include "Platform/UI/WebView.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Utils/CustomUI/Alert/QFAlertView.h"
#include "mattecraft/Utils/Media/QFPhotoTools.h"

void QFMyFilePreViewController::viewDidLoad()
{
    m_preImageView = named(new ImageView(this), "filePreview");
    m_preImageView->setBackground(QColor(0xF6F6F6));
    // With an ignored size policy the picture's own size has no say in the layout, so a large
    // image can't push the screen wider.
    m_preImageView->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    makeColumn(this)->addWidget(m_preImageView);
    m_saveBtn = makeSaveButton();
    navigationBar().setRightItems({m_saveBtn});
    loadPreviewImage();
}

QFImageResourceModel QFMyFilePreViewController::resource() const
{
    // A missing model or a missing resource both end as a model with no fields set, so callers
    // only have to deal with an absent address.
    return photoFileModel.value_or(QFPhotoFileModel()).resource.value_or(QFImageResourceModel());
}

Button* QFMyFilePreViewController::makeSaveButton()
{
    const QString title = QFLang("key_eraser_save");
    const ButtonLook look{{}, systemFont(14, QFont::Medium), Qt::white, {Theme::current().accent, 4}};
    auto* button = new Button(this, "saveFile", title, look, [this] { saveFullSizeImage(); });
    button->setFixedSize(textWidth(title, look.font) + 20, 28);
    button->setContentInsets({0, 0, -3, 0});
    return button;
}

void QFMyFilePreViewController::loadPreviewImage()
{
    if (const QUrl url(resource().image_url.value_or("")); isWebAddress(url))
        loadImage(m_preImageView, url, {.showsSpinner = true});
}

void QFMyFilePreViewController::saveFullSizeImage()
{
    const QUrl url(resource().image_original_url.value_or(""));
    if (!isWebAddress(url))
        return;
    // The button stays off until the report runs, so a second tap can't start a parallel save.
    // Both outcomes must therefore reach `report`: a failed download calls it directly, a finished
    // one passes it on to `saveImage`.
    m_saveBtn->setEnabled(false);
    auto report = guarded(this, [this](const Result<PhotoAsset>& saved) {
        m_saveBtn->setEnabled(true);
        if (!saved)
            Toast::showError(saved.error().message, this);
        else if (isOnScreen())
            showSavedAlert();
    });
    // The picture is saved even when the user has left by then.
    ImageLoader::shared().load({url}, [report](const Result<QImage>& image) mutable {
        if (image)
            return QFPhotoTools::saveImage(*image, report);
        printLine("Error: " + image.error().message);
        report(Result<PhotoAsset>(image.error()));
    });
}

void QFMyFilePreViewController::showSavedAlert()
{
    QFKTAlertView::showAttributedAlert(this, QFLang("key_alert_saved"), imageNamed("alreadsaveicon"),
                                       QFLang("key_alert_gohome"), QFLang("key_close"),
                                       guarded(this, [this] { navigationController()->popToRoot(Animated::no); }));
}
