#include "mattecraft/Sections/photoClear/QFPhotoClearGuideViewController.h"

#include "Platform/Core/UserDefaults.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Sections/photoClear/BeforeAfterView.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"
#include "mattecraft/Utils/Picker/OpenPicker.h"

using QFEraserBehaviorLog::Event;

namespace {

QImage softened(const QImage& image)
{
    constexpr int kCoarseWidth = 110;
    return image.scaledToWidth(kCoarseWidth, Qt::SmoothTransformation)
        .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

void QFPhotoClearGuideViewController::viewDidLoad()
{
    UserDefaults::shared().set(kFirstPhotoClearKey, true);
    setTitle(QFLang("key_clear_title"));

    const QImage sample = imageNamed("clear_sample", {375, 500});
    auto* comparison = new BeforeAfterView(this);
    comparison->setContentsMargins(20, 0, 20, 0);
    comparison->setBefore(softened(sample));
    comparison->setAfter(sample);
    comparison->didDrag = [] { QFEraserBehaviorLog::log(Event::touch_clear_display_drag1); };

    const Theme& theme = Theme::current();
    auto* detail =
        new Label(this, QFLang("key_clear_guideDetail"), systemFont(14), theme.secondaryText, Qt::AlignCenter);
    detail->setWordWrap(true);
    Button* choose = Button::filled(this, "choosePhoto", QFLang("key_clear_choose"), [this] {
        QFEraserBehaviorLog::log(Event::click_display_drag_select_image);
        openAssetPicker(*this, ShowPhotoToCutType::clear);
    });
    choose->setFixedHeight(48);

    QVBoxLayout* texts = makeColumn(nullptr, 8, {20, 20, 20, 0});
    texts->addWidget(
        new Label(this, QFLang("key_clear_guideTitle"), systemFont(22, QFont::DemiBold), theme.text, Qt::AlignCenter));
    texts->addWidget(detail);
    texts->addSpacing(24);
    texts->addWidget(choose);

    QVBoxLayout* column = makeColumn(this, 0, {0, 20, 0, 20});
    column->addWidget(comparison, 1);
    column->addLayout(texts);
}
