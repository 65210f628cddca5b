#include "mattecraft/Sections/photoClear/QFPhotoClearViewController.h"

#include "Platform/Core/Background.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/UI/Toast.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Sections/Main/Common/QuickTools/AlbumSaving.h"
#include "mattecraft/Sections/Main/Eraser/Client/QFEraserManager.h"
#include "mattecraft/Sections/photoClear/BeforeAfterView.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"

using QFEraserBehaviorLog::Event;

void QFPhotoClearViewController::viewDidLoad()
{
    setTitle(QFLang("key_clear_title"));
    m_saveButton = addSaveItem(*this, QFLang("key_eraser_save"), [this] { save(); });
    m_comparison = new BeforeAfterView(this);
    m_comparison->setContentsMargins(16, 16, 16, 0);
    m_comparison->didDrag = [] { QFEraserBehaviorLog::log(Event::touch_clear_display_drag2); };
    m_hint = new Label(this, {}, systemFont(13), Theme::current().secondaryText, Qt::AlignCenter);
    m_hint->setFixedHeight(56);

    QVBoxLayout* column = makeColumn(this);
    column->addWidget(m_comparison, 1);
    column->addWidget(m_hint);

    loadPhoto(asset, [this](const QImage& photo) {
        m_comparison->setBefore(photo);
        enhance(photo);
    });
}

void QFPhotoClearViewController::enhance(const QImage& photo)
{
    hideEmptyView();
    // The wait covers only the picture, so that the user can still leave.
    Toast::showLoading(QFLang("key_clear_working"), m_comparison);
    const auto finish = downloading([this, photo](const std::optional<Retouched>& result) {
        Toast::hideAll(m_comparison);
        if (result)
            showResult(*result);
        else
            showFailure(QFLang("key_retouch_failed"), [this, photo] { enhance(photo); });
    });
    runInBackground(this, std::bind_front(ImageCodec::encodePng, photo), [finish](const QByteArray& png) {
        QFEraserManager::enhancePortrait(png, {}, finish, Clock::uptime());
    });
}

void QFPhotoClearViewController::showResult(const Retouched& result)
{
    QFEraserBehaviorLog::log(Event::clear_portrait_successed);
    m_result = result.image;
    setResultUnsaved(true);
    m_comparison->setAfter(result.image);
    m_hint->setText(QFLang("key_clear_dragHint"));
    m_saveButton->setEnabled(true);
}

void QFPhotoClearViewController::save()
{
    QFEraserBehaviorLog::log(Event::click_clear_successed_hdsave);
    saveResult(m_result);
}
