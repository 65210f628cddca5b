/*
 * Asks for access to the photo library and then presents a grid of the first album's pictures in a
 * sheet over the topmost screen. A tap closes the sheet and hands the chosen photo to the
 * completion. Without access there is only a toast, and without a screen to present on nothing
 * happens.
 */
#include "mattecraft/Sections/Main/Eraser/View/BackgroundPhotoSheet.h"

#include "Platform/Photos/PhotoLibrary.h"
#include "Platform/Photos/PhotoThumbnailView.h"
#include "Platform/UI/Lists.h"
#include "Platform/UI/Toast.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"
#include "mattecraft/Utils/Extensions/UIKitExtension.h"

namespace {

using Completion = std::function<void(const PhotoAsset&)>;

class BackgroundPhotoSheet : public QFBaseViewController {
public:
    explicit BackgroundPhotoSheet(Completion completion) : m_completion(std::move(completion)) {}

protected:
    void viewDidLoad() override
    {
        NavigationBar& bar = navigationBar();
        bar.setTitle(QFLang("key_background_pickPhoto"));
        bar.setLeftItem(bar.makeItem("backgroundPhotosCancel", QFLang("key_text_cancel"), [this] { dismiss(); }));

        makeColumn(this)->addWidget(m_grid);
        m_grid->addSection({.count = [this] { return m_photos.size(); },
                            .layout = {.columns = 3, .spacing = 2},
                            .cells = cellsOf<PhotoThumbnailView>(
                                [this](PhotoThumbnailView& cell, int index) { cell.showAsset(m_photos[index]); }),
                            .onSelect =
                                [this](int index) {
                                    // The completion is moved out of the member as it is used, so
                                    // it can be handed a photo only once.
                                    dismiss();
                                    notify(std::exchange(m_completion, {}), m_photos[index]);
                                }});
        // `value(0)` gives a default-constructed album when the list is empty, where indexing
        // would be out of range.
        PhotoLibrary::shared().fetchCollections(
            guarded(this, [this](const QList<PhotoCollection>& albums) { showPhotos(albums.value(0).assets); }));
    }

private:
    void showPhotos(const QList<PhotoAsset>& assets)
    {
        // Runs backwards through the album and leaves out what is not an image, so a cell's index
        // counts in `m_photos`, not in the album. The grid reads its count and cells from there,
        // hence the reload afterwards.
        std::copy_if(assets.rbegin(), assets.rend(), std::back_inserter(m_photos),
                     [](const PhotoAsset& asset) { return asset.mediaType == PhotoAsset::MediaType::image; });
        m_grid->reload();
        if (m_photos.isEmpty())
            showEmptyView({.text = QFLang("key_background_noPhotos")});
    }

    ListView* const m_grid = named(new ListView(this), "backgroundPhotos");
    QList<PhotoAsset> m_photos;
    Completion m_completion;
};

} // namespace

void pickBackgroundPhoto(Completion completion)
{
    PhotoLibrary::shared().requestAuthorization([completion = std::move(completion)](PhotoAccess access) {
        if (!isGranted(access)) {
            Toast::showInfo(QFLang("key_background_noAccess"));
        } else if (Screen* presenter = topMost()) {
            // The presenter is looked up once access is settled, as the screen on top may have
            // changed since the request.
            auto sheet = std::make_unique<NavigationController>(std::make_unique<BackgroundPhotoSheet>(completion));
            sheet->presentationStyle = PresentationStyle::pageSheet;
            presenter->present(std::move(sheet));
        }
    });
}
