/*
 * Drives the file preview on a simulated phone against a scripted service that offers one picture
 * for display and another for saving. The fixture scripts both replies before it builds the
 * preview, pushes it above a plain screen and settles, so each test begins with the shown picture
 * loaded. The tests then press the save button and look at the test album, the toasts and the
 * alert. The two pictures differ in size and colour, which tells the displayed one from the saved
 * one.
 */
#include "Platform/Core/ImageCodec.h"
#include "Platform/UI/Toast.h"
#include "mattecraft/Sections/Files/QFMyFilePreViewController.h"
#include "support/Phone.h"
#include "support/Photos/TestPhotos.h"
#include "support/Pictures.h"
#include "support/Service/ServiceFixture.h"

namespace {

class FilePreviewTest : public ServiceFixture {
protected:
    FilePreviewTest()
    {
        serve("/shown", subjectPhoto({400, 300}), 0ms);
        // The second of delay outlasts settle(), so a test can look at the time in which the save
        // is still pending.
        serve("/original", solidPicture({80, 60}, Qt::red), 1s);
        const QJsonObject resource{{"image_url", service().url("/shown")},
                                   {"image_original_url", service().url("/original")}};
        const QJsonObject page{{"total", 1}, {"data", QJsonArray{QJsonObject{{"resource", resource}}}}};
        auto preview = std::make_unique<QFMyFilePreViewController>();
        preview->photoFileModel = Json::decodeLeniently<QFPhotoPageModel>(page).value().data.value().first();
        m_root = m_phone.push(std::make_unique<Screen>())->navigationController()->rootScreen();
        m_phone.push(std::move(preview));
        settle();
    }

    void serve(const QString& path, const QImage& picture, Duration delay)
    {
        Script answer = Script::reply(Reply::content(ImageCodec::encodePng(picture), "image/png"));
        answer.delay = delay;
        script(path, answer);
    }

    void expectSaveToFail()
    {
        // Toasts left by an earlier call go first, as the wait below ends at any toast.
        Toast::hideAll();
        m_phone.click("saveFile");
        EXPECT_TRUE(runUntil([] { return !Toast::all().isEmpty(); }));
        EXPECT_FALSE(m_phone.find("alert"));
        EXPECT_TRUE(m_photos.saved().isEmpty());
    }

    TestPhotos m_photos;
    Phone m_phone;
    Screen* m_root;
};

TEST_F(FilePreviewTest, TheSaveTitleLeansRightByItsNegativeInset)
{
    m_phone.screenshot("file-preview");
    auto* save = m_phone.find<Button>("saveFile");
    EXPECT_EQ(save->size(), QSize(textWidth(save->text(), systemFont(14, QFont::Medium)) + 20, 28));
    const double inset = inkCentre(save, Qt::white);
    // Clearing the insets of the same button gives the centre to compare with, whatever the font.
    save->setContentInsets({});
    // The inset widens the title's room by 3 on the right, which moves its centre by half of that.
    EXPECT_NEAR(inset - inkCentre(save, Qt::white), 1.5, 0.25);
}

TEST_F(FilePreviewTest, TheAlertComesOnceTheOriginalIsInTheAlbum)
{
    EXPECT_EQ(m_phone.find<ImageView>("filePreview")->image().size(), QSize(400, 300));
    m_phone.click("saveFile");
    settle();
    EXPECT_FALSE(m_phone.find("alert"));

    runFor(2s);
    EXPECT_THAT(m_photos.lastSaved(), LooksLike(solidPicture({80, 60}, Qt::red), 2));
    m_phone.screenshot("file-saved");
    m_phone.click("alertAction0");
    EXPECT_EQ(m_phone.top(), m_root);
}

TEST_F(FilePreviewTest, AFailedDownloadOrWriteShowsAnErrorInstead)
{
    script("/original", Script::fail(), 1);
    expectSaveToFail();
    // The second round fails for another cause, an album that denies access.
    m_photos.setAccess(PhotoAccess::denied);
    expectSaveToFail();
}

TEST_F(FilePreviewTest, ADownloadStillSavesAfterTheUserHasLeft)
{
    m_phone.click("saveFile");
    // The reply takes a second, so the screen is left while the download is still running.
    m_phone.click("back");
    runFor(2s);
    EXPECT_EQ(m_photos.saved().size(), 1);
    EXPECT_FALSE(m_phone.find("alert"));
}

} // namespace
