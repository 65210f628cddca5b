/*
 * Gets a template from the cache or the network and lays it out on the composition view. An
 * unpacked template, a cached archive and a fresh download all end in applyCubicTemplate(), which
 * decodes the pictures in the background and then changes the views. Those steps are tied to
 * m_request, so replacing that object drops the results still on their way. Cut-outs find their
 * slots through layerForSlot(), both when a template is laid out and when a single layer is fitted
 * again later.
 */
#include "mattecraft/Sections/Main/Eraser/Controller/Templates.h"

#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/Zip.h"
#include "QFCommonBridge/Log/LogServices.h"
#include "QFCommonConst/Localization.h"
#include "QFRenderLib/QFCutImageAlpha.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"

#include <QFile>

using QFCommonBridge::localLog;
using Layer = QFPhotoEditContentView;

namespace {

constexpr Duration kTimeToReadFailure = 2s;
constexpr Duration kProgressAfterTemplate = 500ms;

// Works on its own copy, so it can run in the background. A layer with no path, or with a file
// that cannot be decoded, keeps a null picture, and the callers test for that.
QList<QFLayer> withPictures(QList<QFLayer> layers)
{
    for (QFLayer& layer : layers) {
        if (layer.path)
            layer.image = ImageCodec::decodeFile(*layer.path);
    }
    return layers;
}

// The order is kept, so a layer's place among those of type "cutout" serves as its slot number.
QList<QFLayer> ofType(QList<QFLayer> layers, const QString& type)
{
    layers.removeIf([&](const QFLayer& layer) { return layer.type != type; });
    return layers;
}

/// In the background's pixels.
QRectF rectOf(const QFLayer& layer)
{
    // The first number is x and the last is y, and value() gives 0 where there is none. [30, 50]
    // lands at (30, 50), [30] at (30, 30), and an empty list at (0, 0).
    const QList<qint64> position = layer.position.value_or(QList<qint64>());
    return {double(position.value(0)), double(position.value(position.size() - 1)), double(layer.width.value_or(0)),
            double(layer.height.value_or(0))};
}

/// The part of a picture that is not see-through, in its pixels.
QRectF opaqueRect(const QImage& picture)
{
    // The null box has to be caught before the box is widened, as the extra pixel would turn it
    // into a rect of 1 by 1.
    const QRect box = QFCutImageAlpha::visibleBox(QFCutImageAlpha::grayImageOfAlpha(picture));
    return box.isNull() ? QRectF() : QRectF(box.adjusted(0, 0, 1, 1));
}

// A layer's cutoutIndex decides as soon as some layer is tagged 0; otherwise the place in the list
// does. With layers tagged 1 and 0, slot 1 gets the first layer. With no tags it gets the second,
// and a slot beyond the end of the list gets null.
Layer* layerForSlot(const QList<Layer*>& layers, qsizetype slot)
{
    const auto madeFor = [&](qsizetype index) {
        const auto found = std::ranges::find(layers, std::optional(index), &Layer::cutoutIndex);
        return found == layers.end() ? nullptr : *found;
    };
    return madeFor(0) ? madeFor(slot) : layers.value(slot);
}

} // namespace

std::optional<QFCubicPhotoModel> Templates::unpacked(const QFMaterialModel& material)
{
    const std::optional<TemplatePaths> paths = localPaths(material);
    return paths ? QFFileTools::loadCubicPhotoModel(paths->folder) : std::nullopt;
}

// True means that a description was found and the layout has been started. The pictures are still
// being decoded at that point, and a damaged one is reported later.
bool Templates::applyIfUnpacked(const QFMaterialModel& material)
{
    const std::optional<QFCubicPhotoModel> model = unpacked(material);
    if (model)
        applyCubicTemplate(*model);
    return model.has_value();
}

void Templates::loadTemplatePackage(const QFMaterialModel& material)
{
    const std::optional<TemplatePaths> paths = localPaths(material);
    if (!paths || !QUrl(*material.template_url).isValid()) {
        localLog::info(material.template_url.value_or("下载失败"));
        Toast::showError("download url error");
    } else if (QFile::exists(paths->archive)) {
        // A cached archive that cannot be used is downloaded again to the same path. The unpacking
        // after a download falls back on reportDamage() instead, so a bad package is not fetched
        // over and over.
        unpack(*paths, [=, this] { download(material, *paths); });
    } else {
        localLog::info(material.title.value_or("解压文件未找到,进行下载"));
        download(material, *paths);
    }
}

void Templates::cancel()
{
    // Destroying the old object comes first, so whatever the cancelled download still reports
    // finds its receiver gone. The new one serves the next template. The loading methods do not
    // call this, which leaves dropping an earlier template to the caller.
    m_request = std::make_unique<QObject>();
    m_download.cancel();
    hideProgress();
}

void Templates::unpack(const TemplatePaths& paths, Action otherwise)
{
    runInBackground(
        m_request.get(),
        [paths] {
            // A failed unpacking and an unreadable description both end as an empty optional, so
            // `otherwise` handles them alike.
            return Zip::unpack(paths.archive, paths.folder) ? QFFileTools::loadCubicPhotoModel(paths.folder)
                                                            : std::nullopt;
        },
        [this, otherwise](const std::optional<QFCubicPhotoModel>& model) {
            model ? applyCubicTemplate(*model) : otherwise();
        });
}

void Templates::download(const QFMaterialModel& material, const TemplatePaths& paths)
{
    CompositionView* view = m_views.containerView;
    // Before the first layout the composition view has an empty frame and so no room for a toast.
    // The screen carries it then.
    m_progress = Toast::showLoading({}, view->frame().isEmpty() ? static_cast<QWidget*>(&m_views.screen) : view);

    Http::Request request{.url = *material.template_url};
    request.downloadProgress = guarded(m_request.get(), [this](qint64 done, qint64 total) {
        // The toast may be gone already, which clears the QPointer, and a total that is not
        // positive gives no percentage and would risk a division by zero. 1536 of 2048 bytes show
        // as 153600 / 2048 = 75%.
        if (m_progress && total > 0)
            m_progress->setText(QString("%1%").arg(done * 100 / total));
    });
    m_download = Http::Client::shared().download(request, paths.archive,
                                                 guarded(m_request.get(), [=, this](const Http::Response& response) {
                                                     if (response.failure)
                                                         reportDownloadFailure(material, *response.failure);
                                                     else
                                                         unpack(paths, [this] { reportDamage(); });
                                                 }));
}

void Templates::reportDownloadFailure(const QFMaterialModel& material, const Http::Failure& failure)
{
    hideProgress();
    Toast::showError(failure.message);
    localLog::info(failure.message);
    QFEraserBehaviorLog::logLoadFailure(QFEraserBehaviorLog::Event::click_background_templatesName_failed,
                                        material.title.value_or(""), failure);
    closeEditorSoon();
}

void Templates::reportDamage()
{
    hideProgress();
    Toast::showError(QFLang("key_template_damaged"));
    if (m_views.containerView->frame().isEmpty())
        closeEditorSoon();
}

void Templates::closeEditorSoon()
{
    // The timer belongs to the screen and captures nothing else, so it does not need this object
    // to be alive. cancel() does not stop it.
    after(kTimeToReadFailure, &m_views.screen, [&screen = m_views.screen] { screen.popBackMethod(); });
}

void Templates::hideProgress()
{
    // The pointer is cleared as the toast is taken, so a second call does nothing and a late
    // progress report finds no toast to write to.
    if (Toast* toast = std::exchange(m_progress, nullptr))
        toast->dismiss();
}

void Templates::hideProgressSoon()
{
    // A downloaded template shows a moment under the toast that brought it.
    if (Toast* toast = std::exchange(m_progress, nullptr))
        toast->dismissAfter(kProgressAfterTemplate);
}

void Templates::applyCubicTemplate(const QFCubicPhotoModel& model)
{
    // A plain background is wrapped as a single layer without a type, so both kinds go through the
    // same decoding.
    const QList<QFLayer> layers =
        model.hasTemplate ? model.layers.value_or(QList<QFLayer>()) : QList{QFLayer{.path = model.backimagePath}};
    runInBackground(m_request.get(), std::bind_front(withPictures, layers),
                    [this, hasTemplate = model.hasTemplate](const QList<QFLayer>& loaded) {
                        // Read before anything below changes the layout, since the new background
                        // glides from this frame.
                        const QRectF shown = m_views.containerView->shownFrame();
                        if (m_beforeLayout)
                            m_beforeLayout();
                        m_views.containerView->removeForegroundLayers();
                        const QFLayer bottom = loaded.value(0);
                        // An empty list yields a default layer with a null picture and so counts
                        // as damage. The type is checked only for a real template, because the
                        // wrapped plain background has none.
                        if (bottom.image.isNull() || (hasTemplate && bottom.type != "background"))
                            return reportDamage();
                        hideProgressSoon();
                        if (hasTemplate)
                            layoutTemplateLayers(loaded, shown);
                        else
                            applyBackgroundPicture(bottom.image, shown);
                    });
}

void Templates::applyBackgroundPicture(const QImage& picture, const QRectF& shown)
{
    m_views.showBackground(Background::ofPicture(picture), {shown, 300ms});
}

void Templates::layoutTemplateLayers(const QList<QFLayer>& layers, const QRectF& shown)
{
    CompositionView& view = *m_views.containerView;
    // The background has to be in place first: slots and foregrounds are positioned by its size
    // and by the view's frame.
    m_views.showBackground(Background::ofPicture(layers.first().image), {shown, 250ms});

    const QList<QFLayer> slotList = ofType(layers, "cutout");
    // Slot pictures are added only to an empty composition. Cut-outs that are already there stay,
    // and moveIntoSlots() takes them to the new slots. A template without slots passes, as there
    // is nothing to fail.
    if (view.photoContainer().isEmpty() && !addSlotLayers(slotList))
        return reportDamage();
    moveIntoSlots(slotList);

    for (const QFLayer& foreground : ofType(layers, "foreground")) {
        // A foreground that lacks a position or a picture is left out and the rest still shows,
        // whereas a slot without its picture makes the whole template count as damaged.
        if (foreground.position && !foreground.image.isNull()) {
            view.addForeground(foreground.image, EditorGeometry::foregroundFrame(
                                                     rectOf(foreground), view.background().size, view.frame().size()));
        }
    }
}

bool Templates::addSlotLayers(const QList<QFLayer>& slotList)
{
    CompositionView& view = *m_views.containerView;
    for (qsizetype index = 0; index < slotList.size(); ++index) {
        const QFLayer& slot = slotList[index];
        if (slot.image.isNull())
            return false;
        // Only the first of several slots becomes copied content. Three slots give copied, base,
        // base; a single slot gives base.
        const auto type = index == 0 && slotList.size() > 1 ? QFPhotoEditContentViewType::copiedContent
                                                            : QFPhotoEditContentViewType::baseContent;
        const QRectF frame =
            EditorGeometry::slotFrame(slot.image.size(), rectOf(slot), view.background().size, view.frame().size());
        Layer* layer = view.addCutout(std::make_unique<Layer>(type, slot.image, frame), index);
        // The tag ties the layer to its slot, so layerForSlot() finds it even when its place in
        // the list has changed.
        layer->cutoutIndex = index;
        m_views.layerControls->showReplaceTip(layer);
        m_views.configureNavigationItems(QFEditorNavigationMode::templateSave);
    }
    return true;
}

void Templates::moveIntoSlots(const QList<QFLayer>& slotList)
{
    const CompositionView& view = *m_views.containerView;
    // The loop goes by slots: a slot without a layer is passed over, and layers beyond the last
    // slot stay where they are.
    for (qsizetype index = 0; index < slotList.size(); ++index) {
        if (Layer* layer = layerForSlot(view.photoContainer(), index))
            fitIntoSlot(*layer, slotList[index]);
    }
}

void Templates::fitIntoSlot(Layer& layer, const QFLayer& slot) const
{
    if (!slot.position)
        return;
    // The slot places it anew, as upright as its own picture was, and against the edges that picture met.
    const CompositionView& view = *m_views.containerView;
    const QRectF place = rectOf(slot);
    const Qt::Edges edges =
        EditorGeometry::touchedEdges(slot.image.size(), EditorGeometry::cutOffEdges(slot.image), place);
    layer.resetScaleAndRotation();
    // Unlike addSlotLayers(), this also passes the opaque part and the edges, so clear margins
    // around the layer's figure can be told from the figure.
    layer.setFrame(EditorGeometry::slotFrame(layer.image().size(), place, view.background().size, view.frame().size(),
                                             opaqueRect(layer.image()), edges));
}

void Templates::fitIntoSlot(Layer& layer) const
{
    const auto& material = m_state.pageEditOption.materialModel;
    // The description is read from the cache folder again. If it is no longer there, or the
    // material is a plain background, the layer keeps its frame.
    const std::optional<QFCubicPhotoModel> model = material ? unpacked(*material) : std::nullopt;
    if (!model || !model->hasTemplate)
        return;
    const QList<QFLayer> slotList = ofType(model->layers.value_or(QList<QFLayer>()), "cutout");
    // The layer's slot is found by asking layerForSlot() about each slot in turn, so the pairing
    // is the same as in moveIntoSlots().
    for (qsizetype slot = 0; slot < slotList.size(); ++slot) {
        // Only the picture of the layer's own slot is wanted, for the edges that its figure met.
        if (layerForSlot(m_views.containerView->photoContainer(), slot) == &layer)
            return fitIntoSlot(layer, withPictures({slotList[slot]}).first());
    }
}
