/*
 * Lists the photo library's albums in a table and opens the tapped one as a photo grid. The rows
 * read the shared QFPhotoLibraryManager at the time they are filled, and its albumsChanged signal
 * reloads the table, so no copy of the list is kept here. What the photo is picked for passes
 * through unchanged to the grid.
 */
#include "mattecraft/Utils/Picker/QFAlbumTableViewController.h"

#include "QFCommonConst/Localization.h"
#include "mattecraft/Utils/Media/QFPhotoTools.h"

namespace {

constexpr int kRowHeight = 100;
constexpr QSize kThumbnailPixels(100, 100);

/// A pile of three thumbnails, the album's name and its count.
class QFMediaAbumTableViewCell : public View {
public:
    QFMediaAbumTableViewCell()
    {
        // Later siblings lie on top in Qt, so the pile is built from the back and the cover, at
        // depth 0, is created last.
        for (int depth = kPileSize - 1; depth >= 0; --depth) {
            ImageView* const view = new ImageView(this, {}, ContentMode::aspectFill);
            view->setObjectName(QString("albumThumbnail%1").arg(depth));
            view->setBackdrop({Qt::white, 4, Qt::white, 1});
            // Depth 0 sits at (16, 20) with side 70, depth 2 at (24, 10) with side 54. The three
            // share the centre line x = 51, and those behind peep out 5 higher each.
            view->setGeometry(16 + 4 * depth, 20 - 5 * depth, 70 - 8 * depth, 70 - 8 * depth);
            m_pile[depth].view = view;
        }
        // The left margin of 102 clears the pile, whose right edge is at 86.
        QVBoxLayout* column = makeColumn(this, 4, {102, 0, 0, 0});
        column->addStretch();
        column->addWidget(m_albumNameLabel);
        column->addWidget(m_titleCountLabel);
        column->addStretch();
        column->addWidget(makeHairline(this, Qt::Horizontal, Theme::current().barHairline));
    }

    void configure(const std::shared_ptr<QFAlbumModel>& album)
    {
        const QList<PhotoAsset>& assets = album->assetFetchResult;
        // Fills in the cover on the shared model, so it lasts beyond this cell. A cover that is
        // already set is kept, and an empty album stays without one.
        if (!album->asset && !assets.isEmpty())
            album->asset = assets.last();

        const QImage placeholders[] = {imageNamed("imageDefault"), imageNamed("imageDefault2"),
                                       imageNamed("imageDefault3")};
        // With three photos, depth 1 shows the one at index 1 and depth 2 keeps its placeholder,
        // because index 2 is the cover. Four photos fill the whole pile.
        for (int depth = 0; depth < kPileSize; ++depth) {
            auto& [view, request] = m_pile[depth];
            // The pointer is captured under its own name, and the trailing pack swallows further
            // arguments, so that one callback suits both kinds of request.
            const auto show = [view = view](const QImage& image, auto&&...) { view->setImage(image); };
            // The placeholder comes first, so that a cell used again for another album does not
            // show the earlier picture while the request runs, or when there is none.
            view->setImage(placeholders[depth]);
            // The last asset is the cover, and is not repeated behind it.
            request.reset(depth == 0 ? QFPhotoTools::requestAlbumCover(album, kThumbnailPixels, show)
                          : assets.size() > depth + 1
                              ? QFPhotoTools::requestImage(assets[depth], kThumbnailPixels, show)
                              : 0);
        }
        m_titleCountLabel->setText(QString::number(album->count.value_or(0)));
        m_albumNameLabel->setText(album->albumName.value_or(""));
        setAccessibleName(m_albumNameLabel->text());
    }

private:
    static constexpr int kPileSize = 3;

    struct {
        ImageView* view = nullptr;
        ScopedPhotoRequest request;
    } m_pile[kPileSize];
    Label* const m_albumNameLabel = new Label(this, {}, systemFont(16, QFont::Medium), QColor(51, 51, 51));
    Label* const m_titleCountLabel = new Label(this, {}, systemFont(13), QColor(153, 153, 153));
};

} // namespace

void QFAlbumTableViewController::viewDidLoad()
{
    setTitle(QFLang("key_photo_album"));
    QFPhotoLibraryManager& library = QFPhotoLibraryManager::shared();
    auto* table = named(new ListView(this), "albumTable");
    makeColumn(this)->addWidget(table);
    table->addSection({.count = [&library] { return library.albums.size(); },
                       .layout = {.length = kRowHeight},
                       .cells = cellsOf<QFMediaAbumTableViewCell>([&library](QFMediaAbumTableViewCell& cell, int row) {
                           cell.configure(library.albums[row]);
                       }),
                       .onSelect = [this](int row) { openAlbum(row); }});
    // The table is the receiver, so the connection ends with it.
    connect(&library, &QFPhotoLibraryManager::albumsChanged, table, &ListView::reload);
}

void QFAlbumTableViewController::openAlbum(int row)
{
    // A row beyond the end yields null instead of failing, in case the list has shrunk since the
    // table was drawn.
    const std::shared_ptr<QFAlbumModel> album = QFPhotoLibraryManager::shared().albums.value(row);
    if (!album || !navigationController())
        return;
    // The grid gets its settings before the push, since it may read them as soon as it is shown.
    auto grid = std::make_unique<QFPhotoViewController>(manualChooseBlock);
    grid->albumModel = album;
    grid->hidesRightBtn = true;
    grid->type = type;
    grid->isNewEraser = isNewEraser;
    navigationController()->push(std::move(grid));
}
