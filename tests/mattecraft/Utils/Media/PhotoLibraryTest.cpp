/*
 * Runs the photo library, its album manager and the image requests against a folder that
 * TestPhotos fills. Requests answer through callbacks, so the helpers start one, let the event
 * loop run and then return what has arrived. Access, the system version and reachability are
 * switched between steps to see which photos appear and which requests fail.
 */
#include "Platform/Core/Folders.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/Reachability.h"
#include "mattecraft/Utils/Media/QFPhotoTools.h"
#include "support/Fixture.h"
#include "support/Phone.h"
#include "support/Photos/TestPhotos.h"
#include "support/Pictures.h"

namespace {

using Reason = PhotoRequestFailure::Reason;
using testing::ElementsAre;

class PhotoLibraryTest : public Fixture {
protected:
    /// "name: file file" for each album; nothing when the request does not complete.
    std::optional<QStringList> albums()
    {
        // Cleared first so that a request that does not complete gives nullopt. The callback's
        // emplace() makes even an empty list distinct from that.
        m_albums.reset();
        requestAlbums();
        settle();
        return m_albums;
    }

    void requestAlbums()
    {
        QFPhotoLibraryManager::shared().requestAuthorization([this](const QFAlbumList& list, bool isLimited) {
            m_isLimited = isLimited;
            m_albums.emplace();
            for (const auto& album : list) {
                *m_albums << *album->albumName + ':';
                for (const PhotoAsset& asset : album->assetFetchResult)
                    m_albums->last() += ' ' + asset.fileName();
            }
        });
    }

    /// What a data request tells, in order, without its repeated progress.
    QStringList dataRequestSteps(const PhotoAsset& asset, bool cancels = false)
    {
        // The callbacks hold a reference to this local list, so the request has to end within the
        // second below. unique() drops neighbouring repeats only: started, progress, progress,
        // data becomes started, progress, data.
        QStringList steps;
        const PhotoRequestId id = QFPhotoTools::requestImageData(
            asset, [&](const QByteArray&, auto) { steps << "data"; },
            [&](const PhotoRequestFailure& failure) { steps << failed(failure.reason); },
            [&](double) { steps << "progress"; }, [&](PhotoRequestId) { steps << "started"; });
        if (cancels)
            PhotoImageManager::shared().cancel(id);
        runFor(1s);
        steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
        return steps;
    }

    static QString failed(Reason reason) { return "failed " + QString::number(int(reason)); }

    const QImage m_red = solidPicture({40, 30}, Qt::red);
    TestPhotos m_photos;
    Phone m_phone;
    std::optional<QStringList> m_albums;
    bool m_isLimited = false;
};

TEST_F(PhotoLibraryTest, ListsTheWholeLibraryThenItsFoldersThatHoldSomething)
{
    // Suffixes count in either case, so a.PNG is listed; notes.txt and the hidden folder are not.
    // The folder named Empty gets no album, and cats before Trips shows a sort that ignores case.
    for (const char* name : {"Trips/z.png", "b.jpg", "cats/a.PNG", "Trips/film.mp4", "notes.txt", ".hidden/c.png"})
        m_photos.add(name, m_red);
    QDir(m_photos.folder()).mkdir("Empty");
    // A link back to the library itself: following it would list the photos again and again.
    QFile::link(m_photos.folder(), m_photos.folder() + "/Trips/circle");

    const QStringList expected{"Recents: z.png b.jpg a.PNG film.mp4", "cats: a.PNG", "Trips: z.png film.mp4"};
    EXPECT_EQ(albums(), expected);
    // Asked twice, the manager must rebuild its list instead of adding to it.
    EXPECT_EQ(albums(), expected);
    EXPECT_EQ(QFPhotoLibraryManager::shared().albums[2]->index, 2);
    EXPECT_EQ(QFPhotoLibraryManager::shared().albums[2]->count, 2);

    // A folder that does not exist still completes, with no albums, whereas denied access does not
    // complete at all.
    Settings::set("photos/folder", homePath("missing"));
    EXPECT_EQ(albums(), QStringList());
}

TEST_F(PhotoLibraryTest, AccessDecidesWhatIsSeen)
{
    m_photos.add("a.png", m_red);
    m_photos.limitAccessTo({m_photos.add("b.png", m_red)});
    EXPECT_EQ(albums(), QStringList{"Recents: b.png"});
    EXPECT_TRUE(m_isLimited);

    // On 13.0 the limited choice is not applied: the whole library appears and m_isLimited is
    // false.
    Settings::set("device/system_version", "13.0");
    EXPECT_EQ(albums(), QStringList{"Recents: a.png b.png"});
    EXPECT_FALSE(m_isLimited);

    m_photos.setAccess(PhotoAccess::denied);
    EXPECT_EQ(albums(), std::nullopt);
}

TEST_F(PhotoLibraryTest, AsksOnceAndLetsTheUserSelectPhotos)
{
    m_photos.add("a.png", m_red);
    m_photos.add("b.png", quadrantPicture({40, 30}));
    m_photos.setAccess(PhotoAccess::notDetermined);
    m_phone.showRoot(std::make_unique<Screen>());
    requestAlbums();
    // The second request must join the open prompt, not add another.
    requestAlbums();
    EXPECT_EQ(m_phone.findAll("alert").size(), 1);
    m_phone.screenshot("photos-prompt");

    m_phone.clickText("Select Photos…");
    runFor(1s);
    // The grid is newest first, so its first cell is b.png. The waiting requests then complete by
    // themselves, and the later call to albums() gets its answer without a new prompt.
    m_phone.click("limitedGrid_0");
    m_phone.screenshot("photos-limited");
    m_phone.click("limitedDone");
    runFor(1s);
    EXPECT_EQ(m_albums, QStringList{"Recents: b.png"});
    EXPECT_TRUE(m_isLimited);
    EXPECT_EQ(albums(), QStringList{"Recents: b.png"});
}

TEST_F(PhotoLibraryTest, MediaComeNewestFirstAndByKind)
{
    const auto live = [](int subtypes) { return PhotoAsset{.localIdentifier = "live.jpg", .mediaSubtypes = subtypes}; };
    // Reversed, this gives d.png, c.mov, b.GIF, a.gif, then the subtypes 9 and 8. The photos skip
    // the film; the list of all skips the cloud photo because of the filter and so starts with the
    // film. Subtype 8 makes a live photo here, 9 does not.
    const QFAlbumModel album{.assetFetchResult = {live(8), live(9), m_photos.add("a.gif", m_red),
                                                  m_photos.add("b.GIF", m_red), m_photos.add("c.mov", m_red),
                                                  m_photos.addCloudOnly("d.png", m_red)}};
    QFPhotoLibraryManager::shared().filterICloudAsset = true;
    const auto media = QFPhotoLibraryManager::loadMedia(album);

    QList<QFMediaModelType> types;
    for (const auto& model : media.photos) {
        EXPECT_EQ(model->currentItemIndex, types.size());
        types << *model->photoType;
    }
    using enum QFMediaModelType;
    EXPECT_THAT(types, ElementsAre(photo, photoGif, photo, photo, livePhoto));
    EXPECT_TRUE(media.photos[0]->isICloud);
    ASSERT_EQ(media.all.size(), 5);
    EXPECT_THAT(media.videos, ElementsAre(media.all[0]));
}

TEST_F(PhotoLibraryTest, ThumbnailsAreUprightAndTellOfNoFailure)
{
    // Orientation 6 turns the stored 400 x 200 picture upright to 200 x 400. Its shorter side is
    // fitted to 50, which gives 50 x 100, and the stored bottom left quadrant, blue, comes to the
    // top left.
    const QByteArray sideways = jpegWithOrientation(quadrantPicture({400, 200}), 6);
    QList<QImage> images;
    const auto request = [&](const PhotoAsset& asset) {
        return QFPhotoTools::requestImage(asset, {50, 50}, [&](const QImage& image) { images << image; });
    };
    const PhotoAsset truncated = m_photos.addFile("half.jpg", sideways.chopped(200));
    request(m_photos.addFile("turned.jpg", sideways));
    request(truncated);
    request(m_photos.addCloudOnly("cloud.png", m_red));
    PhotoImageManager::shared().cancel(request(m_photos.add("cancelled.png", m_red)));
    settle();

    // Of four requests one answers: the truncated, cloud-only and cancelled ones stay silent, and
    // the reason has to be asked for separately.
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].size(), QSize(50, 100));
    EXPECT_THAT(images[0].pixelColor(5, 5), IsColor(Qt::blue, 8));
    EXPECT_EQ(PhotoImageManager::shared().whyUnreadable(truncated).value_or(PhotoRequestFailure{}).reason,
              Reason::unreadable);
}

TEST_F(PhotoLibraryTest, DataRequestsGoToTheCloudOnlyWhenTheyMust)
{
    const PhotoAsset local = m_photos.add("local.png", m_red);
    const PhotoAsset cloud = m_photos.addCloudOnly("cloud.png", m_red);
    EXPECT_THAT(dataRequestSteps(local), ElementsAre("data"));
    EXPECT_THAT(dataRequestSteps(cloud), ElementsAre("started", "progress", "data"));
    EXPECT_THAT(dataRequestSteps(local, true), ElementsAre(failed(Reason::cancelled)));
    EXPECT_THAT(dataRequestSteps(m_photos.addFile("text.png", "no picture")), ElementsAre(failed(Reason::unreadable)));
    Reachability::shared().simulate(Reachability::Status::notReachable);
    // The earlier download did not make the photo local, so without a network the request fails,
    // though only after it has told started.
    EXPECT_THAT(dataRequestSteps(cloud), ElementsAre("started", failed(Reason::downloadFailed)));
}

TEST_F(PhotoLibraryTest, SavingNeverOverwritesAndIsNoticed)
{
    m_photos.limitAccessTo({});
    // Lets any notice of the access change pass before counting starts.
    runFor(1s);
    int notices = 0;
    const QObject observer;
    QObject::connect(&PhotoLibrary::shared(), &PhotoLibrary::changed, &observer, [&] { ++notices; });
    const QByteArray jpeg = ImageCodec::encodeJpeg(m_red, 0.5);
    // The same bytes three times, quickly: each needs a file of its own, yet the changes are
    // gathered into one notice.
    for (int count = 0; count < 3; ++count)
        PhotoLibrary::shared().saveImageData(jpeg, {});
    runFor(1s);

    ASSERT_EQ(m_photos.saved().size(), 3);
    EXPECT_TRUE(m_photos.saved()[0].fileName().endsWith(".jpg"));
    EXPECT_EQ(*readFile(m_photos.saved()[0].filePath), jpeg);
    EXPECT_EQ(notices, 1);
    ASSERT_TRUE(albums());
    // No photo was selected for limited access, so these three are visible because they were saved
    // from here.
    EXPECT_EQ(QFPhotoLibraryManager::shared().albums.first()->count, 3);

    testing::internal::CaptureStdout();
    m_photos.add("from another program.png", m_red);
    // This file does not come through saveImageData(), so the library has to notice the change in
    // its folder.
    EXPECT_TRUE(runUntil([&] { return notices == 2; }));
    EXPECT_TRUE(QFPhotoLibraryManager::shared().valueChange);
    EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr("数据变化"));
}

TEST_F(PhotoLibraryTest, FailedSavesSaySo)
{
    const QUrl picture = QUrl::fromLocalFile(m_photos.add("a.png", m_red).filePath);
    QList<bool> outcomes;
    const auto save = [&](const QUrl& file) {
        QFPhotoTools::saveFile(file, false, [&](bool success) { outcomes << success; });
        settle();
    };
    save(picture);
    save(QUrl::fromLocalFile(m_photos.addFile("text.png", "no picture").filePath));
    m_photos.setAccess(PhotoAccess::denied);
    save(picture);
    EXPECT_EQ(m_photos.saved().size(), 1);
    m_photos.setAccess(PhotoAccess::authorized);
    // A path below a plain file cannot be a folder, so the save must fail even with full access.
    Settings::set("photos/folder", picture.toLocalFile() + "/below a file");
    save(picture);
    EXPECT_THAT(outcomes, ElementsAre(true, false, false, false));
}

} // namespace
