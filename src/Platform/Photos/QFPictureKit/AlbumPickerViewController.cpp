/*
 * Shows the albums as a card of rows below the picker's bar, each with a cover, a name, a photo
 * count and a tick on the current one. The rows read the stored albums when they are filled, so
 * setAlbums stores the new data before it lays out and reloads. A tap reports the album and then
 * dismisses the screen.
 */
#include "Platform/Photos/QFPictureKit/AlbumPickerViewController.h"

#include "Platform/Photos/PhotoThumbnailView.h"
#include "Platform/UI/Lists.h"

namespace {

constexpr int kMargin = 8;
constexpr double kCornerRadius = 12;
constexpr int kRowHeight = 72;
constexpr int kCoverSide = 56;
/// Half a row shows that there are more.
constexpr double kMostRows = 6.5;

class AlbumRow : public View {
public:
    AlbumRow()
    {
        m_cover->setFixedSize(kCoverSide, kCoverSide);
        m_cover->setBackdrop({m_cover->backdrop().fill, 6});
        QHBoxLayout* row = makeRow(this, 12, {14, 0, 16, 0});
        row->addWidget(m_cover);
        row->addWidget(m_name);
        row->addWidget(m_count);
        row->addStretch();
        row->addWidget(m_tick);
    }

    void showAlbum(const Album& album, Sort sort, bool isCurrent)
    {
        // The camera tile is an entry of the album but no photo, so it must be neither the cover
        // nor part of the count.
        QList<Asset> photos = album.assets;
        photos.removeIf([](const Asset& asset) { return asset.isCamera; });
        if (photos.isEmpty())
            m_cover->showSymbol("platform_photo_camera");
        else
            m_cover->showAsset((sort == Sort::newestFirst ? photos.constLast() : photos.constFirst()).phAsset);
        setAccessibleName(album.name);
        m_name->setText(album.name);
        m_count->setText(QString::number(photos.size()));
        m_tick->setVisible(isCurrent);
    }

private:
    PhotoThumbnailView* const m_cover = new PhotoThumbnailView(this);
    Label* const m_name = new Label(this, {}, systemFont(16, QFont::Medium));
    Label* const m_count = new Label(this, {}, systemFont(14), Theme::current().tabTitle);
    ImageView* const m_tick = new ImageView(this, imageNamed("platform_photo_ticked"));
};

} // namespace

AlbumPickerViewController::AlbumPickerViewController(const PickerManager& manager, int top)
    : m_list(named(new ListView(this), "albumList"))
{
    dimColor = withAlpha(Qt::black, 0.3);
    contentFrame = [this, top](const QRect& bounds) {
        // Three albums give 3 * 72 + 16 = 232 points. Ten are held to 6.5 rows, which gives 484,
        // and the rest is reached by scrolling.
        const int height = int(std::min(kMostRows, double(m_albums.size())) * kRowHeight) + 2 * kMargin;
        return QRect(kMargin, top, bounds.width() - 2 * kMargin, height);
    };
    auto* card = new View(this, {Qt::white, kCornerRadius});
    makeColumn(card, 0, {0, kMargin, 0, kMargin})->addWidget(m_list);
    setContent(card);

    m_list->addSection(
        {.count = [this] { return m_albums.size(); },
         .layout = {.length = kRowHeight},
         .cells = cellsOf<AlbumRow>([this, sort = manager.options().orderByDate](AlbumRow& row, int index) {
             // Without a current album the comparison is false for each row, so no tick shows.
             row.showAlbum(m_albums[index], sort, m_albums[index] == m_current);
         }),
         .onSelect =
             [this](int index) {
                 emit didSelectAlbum(m_albums[index]);
                 dismiss();
             }});
}

void AlbumPickerViewController::setAlbums(const QList<Album>& albums, const std::optional<Album>& current)
{
    m_albums = albums;
    m_current = current;
    // The card's height depends on the number of albums, so new albums need a layout as well as a
    // reload.
    viewDidLayout();
    m_list->reload();
}
