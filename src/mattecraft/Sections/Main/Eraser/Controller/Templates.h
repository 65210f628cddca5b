#pragma once

#include "Platform/Core/Http.h"
#include "Platform/UI/Toast.h"
#include "mattecraft/Sections/Main/Eraser/Controller/EditorState.h"
#include "mattecraft/Sections/Main/Eraser/Controller/EditorViews.h"
#include "mattecraft/Sections/Main/Template/Packages/QFFileTools.h"

/// Fetches a template's package and lays the template out: its background, the cut-outs in its slots, and its
/// foregrounds. Files are unpacked and decoded in the background.
class Templates {
public:
    Templates(EditorViews& views, const EditorState& state) : m_views(views), m_state(state) {}
    ~Templates() { m_download.cancel(); }

    /// The description of a template that lies unpacked in the cache.
    static std::optional<QFCubicPhotoModel> unpacked(const QFMaterialModel& material);

    /// False when the template is not unpacked.
    bool applyIfUnpacked(const QFMaterialModel& material);
    /// Applies it from its cached archive, or else downloads that first. A failed download closes the editor.
    void loadTemplatePackage(const QFMaterialModel& material);
    /// Drops the template that is on its way.
    void cancel();

    /// Called just before a template's background replaces the one that shows.
    void setBeforeLayout(Action action) { m_beforeLayout = std::move(action); }

    /// Shows a plain picture as the background, gliding from where the composition showed. The cut-outs keep their
    /// places on it.
    void applyBackgroundPicture(const QImage& picture, const QRectF& shown);
    /// Fits the layer's picture into its slot of the template that shows, as the slot's own picture was: centred, or
    /// against the edges that it met. A layer without a slot stays put.
    void fitIntoSlot(QFPhotoEditContentView& layer) const;

private:
    void unpack(const TemplatePaths& paths, Action otherwise);
    void download(const QFMaterialModel& material, const TemplatePaths& paths);
    void reportDownloadFailure(const QFMaterialModel& material, const Http::Failure& failure);
    /// Also closes an editor that has nothing else to show.
    void reportDamage();
    void closeEditorSoon();
    void hideProgress();
    void hideProgressSoon();

    void applyCubicTemplate(const QFCubicPhotoModel& model);
    /// `shown` is where the composition showed before.
    void layoutTemplateLayers(const QList<QFLayer>& layers, const QRectF& shown);
    bool addSlotLayers(const QList<QFLayer>& slotList);
    void moveIntoSlots(const QList<QFLayer>& slotList);
    void fitIntoSlot(QFPhotoEditContentView& layer, const QFLayer& slot) const;

    EditorViews& m_views;
    const EditorState& m_state;
    /// Lives as long as the template on its way is wanted.
    std::unique_ptr<QObject> m_request = std::make_unique<QObject>();
    Http::Task m_download;
    QPointer<Toast> m_progress;
    Action m_beforeLayout;
};
