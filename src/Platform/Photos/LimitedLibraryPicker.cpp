/*
 * Shows a grid of the library's images, newest first, in which a tap ticks or unticks one, and
 * hands the ticked identifiers on once the sheet has gone. The screen changes its own copy of the
 * selection: Done copies that into the result, while Cancel leaves the result empty, and both then
 * merely dismiss. The completion is called from the disappearance alone, so Done, Cancel and a tap
 * above the sheet share one path. The photos are listed in the background, so the grid starts out
 * empty.
 */
#include "Platform/Photos/LimitedLibraryPicker.h"

#include "Platform/Core/Background.h"
#include "Platform/Core/Strings.h"
#include "Platform/Photos/PhotoFolder.h"
#include "Platform/Photos/PhotoThumbnailView.h"
#include "Platform/UI/Lists.h"
#include "Platform/UI/Navigation.h"

namespace {

using Completion = std::function<void(const std::optional<QStringList>&)>;

struct TickedPhoto : PhotoThumbnailView {
    TickedPhoto() { makeColumn(this, 0, {6, 6, 6, 6})->addWidget(tick, 0, Qt::AlignRight | Qt::AlignBottom); }

    ImageView* const tick = new ImageView(this, imageNamed("platform_photo_ticked"));
};

class LimitedLibraryPicker : public Screen {
public:
    LimitedLibraryPicker(QStringList selection, Completion completion)
        : m_selection(std::move(selection)), m_completion(std::move(completion))
    {
    }

protected:
    void viewDidLoad() override
    {
        NavigationBar& bar = navigationBar();
        bar.setTitle(platformText("photos_select_title"));
        bar.setLeftItem(bar.makeItem("limitedCancel", platformText("cancel"), [this] { dismiss(); }));
        bar.setRightItems({bar.makeItem("limitedDone", platformText("done"), [this] {
            m_chosen = m_selection;
            dismiss();
        })});

        makeColumn(this)->addWidget(m_grid);
        // The section reads `m_assets` and `m_selection` through its closures when asked, so a
        // change to either shows after `reload` or `refill`.
        m_grid->addSection({.count = [this] { return m_assets.size(); },
                            .layout = {.columns = 3, .spacing = 2},
                            .cells = cellsOf<TickedPhoto>([this](TickedPhoto& cell, int index) {
                                cell.showAsset(m_assets[index]);
                                cell.tick->setVisible(m_selection.contains(m_assets[index].localIdentifier));
                            }),
                            .onSelect = [this](int index) { toggle(m_assets[index].localIdentifier); }});
        runInBackground(this, &PhotoFolder::index, [this](const PhotoFolder::Index& index) {
            // The first collection is the whole library, and `index` gives it even for an empty
            // folder, so `first` has something to return.
            m_assets = index.collections.first().assets;
            m_assets.removeIf([](const PhotoAsset& asset) { return asset.mediaType != PhotoAsset::MediaType::image; });
            std::ranges::reverse(m_assets);
            m_grid->reload();
        });
    }

    // The sheet can also be closed by a tap above it.
    void viewDidDisappear() override { notify(std::exchange(m_completion, {}), m_chosen); }

private:
    void toggle(const QString& identifier)
    {
        // `removeOne` is false when the photo wasn't ticked, and then it is added. Identifiers
        // that the grid doesn't list stay in the selection and are handed back by Done.
        if (!m_selection.removeOne(identifier))
            m_selection << identifier;
        m_grid->refill();
    }

    ListView* const m_grid = named(new ListView(this), "limitedGrid");
    QList<PhotoAsset> m_assets;
    QStringList m_selection;
    // Unset until Done is tapped; an empty list means Done with nothing ticked.
    std::optional<QStringList> m_chosen;
    Completion m_completion;
};

} // namespace

std::unique_ptr<Screen> makeLimitedLibraryPicker(const QStringList& selection, Completion completion)
{
    auto sheet = std::make_unique<NavigationController>(
        std::make_unique<LimitedLibraryPicker>(selection, std::move(completion)));
    sheet->presentationStyle = PresentationStyle::pageSheet;
    return sheet;
}
