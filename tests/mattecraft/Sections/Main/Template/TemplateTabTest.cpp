/*
 * Drives the template tab through a scripted service, from the category tabs and paged lists to
 * the packages behind the templates. open() shows the tab and waits until it has settled, so
 * replies for the first load must be scripted before it. The tests then scroll, drag and tap, and
 * compare the requests the service received with the templates the visible page holds. The last
 * test goes on to download, unpack and read the package of each template shown.
 */
#include "Platform/Core/Http.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/Zip.h"
#include "mattecraft/Sections/Main/Template/Packages/QFFileTools.h"
#include "mattecraft/Sections/Main/Template/QFTemplateController.h"
#include "mattecraft/Sections/Main/Template/QFTemplateTopView.h"
#include "mattecraft/Sections/Main/Template/QFTemplateView.h"
#include "mattecraft/Utils/Routes/PhotoDestinations.h"
#include "support/Account/AccountFixture.h"

using testing::ElementsAre;

class TemplateTabTest : public AccountFixture {
protected:
    void open()
    {
        phone.showRoot(std::make_unique<NavigationController>(std::make_unique<QFTemplateController>()));
        phone.top();
        settle();
    }

    // The reference points into the first page cell found below the pager, so it follows that
    // cell's later loads.
    const Templates& shown()
    {
        return phone.find<QFTemplateView>("templatePages")->findChild<QFTemplateCell*>()->templateModels();
    }

    void scrollToEnd()
    {
        phone.wheel({180, 400}, -200);
        runFor(1s);
    }

    // Gives "category/page" in the order of asking, so "0/2" is the second page of category 0. A
    // repeated request shows up as a repeated entry.
    QStringList pagesAsked()
    {
        QStringList pages;
        for (const auto& request : requests("/templates$"))
            pages << request.value("category_id") + '/' + request.value("page");
        return pages;
    }

    /// A full page whose first template has no thumbnail, and whose others have no size.
    Script fullPage()
    {
        // The empty object counts towards the 20, so 19 templates with a thumbnail are added.
        QJsonArray items{QJsonObject()};
        const QJsonObject thumbnail{{"url", service().url("/templates/stars.jpg")}};
        while (items.size() < 20)
            items << QJsonObject{{"thumbnails", QJsonObject{{"original", thumbnail}}}};
        return Script::reply(Reply::success(QJsonObject{{"items", items}}));
    }
};

TEST_F(TemplateTabTest, TabsAndPagesFollowEachOtherAndATapOpensTheEditor)
{
    std::optional<QFEreaserPageEditOption> opened;
    // Stands in for the editor and keeps the option it was given, so that the tap can be judged
    // without building the real screen.
    PhotoDestinations::shared().editor = [&](const QFEreaserPageEditOption& option) {
        opened = option;
        return std::make_unique<Screen>();
    };
    open();
    EXPECT_THAT(phone.texts(), testing::IsSupersetOf({"All", "Portraits", "Products", "Scenes"}));
    EXPECT_EQ(lastRequest("/templates$").value("per_page"), "20");

    phone.drag({340, 400}, {40, 400});
    runFor(1s);
    EXPECT_EQ(phone.find<QFTemplateTopView>("templateTabs")->selectedIndex(), 1);
    phone.clickText("Scenes");
    runFor(1s);
    // Going from the second tab straight to the fourth asks nothing for category 2, which is
    // passed on the way.
    EXPECT_THAT(pagesAsked(), ElementsAre("0/1", "1/1", "3/1"));

    phone.click("templates_1");
    EXPECT_TRUE(opened.value().showChangePeopleAvatarTips);
    EXPECT_EQ(opened->materialModel.value().title, "Beach");
    EXPECT_EQ(usageEvents("click_background_thumbnailName2").value(0)["click_background_thumbnailName2"], "Beach");
}

TEST_F(TemplateTabTest, NoPageIsSkippedOrLoadedTwiceWhateverFails)
{
    script("/templates$", fullPage());
    open();
    EXPECT_EQ(phone.find("templates_0")->height(), 164);

    // One failed reply: the first scroll asks for page 2 in vain, and the second asks for it
    // again.
    script("/templates$", Script::fail(), 1);
    scrollToEnd();
    scrollToEnd();
    phone.wheel({180, 400}, 200);
    runFor(1s);
    // Now the refresh by pulling down gets an unreadable answer. The pages already loaded must
    // stay and the count must not start over, so the next scroll asks for page 3.
    script("/templates$", Script::nonsense(), 1);
    phone.drag({180, 150}, {180, 600});
    runFor(1s);
    scrollToEnd();

    EXPECT_THAT(pagesAsked(), ElementsAre("0/1", "0/2", "0/2", "0/1", "0/3"));
    // Each page of 20 shows 19, as the template without a thumbnail is left out: 57 after three
    // pages.
    EXPECT_EQ(shown().size(), 3 * 19);
    const QFont footer = phone.find("templatePages")->findChild<Label*>("loadMoreStatus")->font();
    EXPECT_EQ(std::pair(footer.pixelSize(), footer.weight()), std::pair(11, QFont::Medium));
}

TEST_F(TemplateTabTest, AFailedLoadOffersAReloadThatWorks)
{
    // The two faults strike one after the other: opening fails on the categories, and the first
    // reload gets those but fails on the templates. Only the second reload fills the page, hence
    // two rounds below.
    script("/categories$", Script::drop(), 1);
    script("/templates$", Script::fail(), 1);
    open();

    for (int failure = 0; failure < 2; ++failure) {
        phone.click("networkErrorReload");
        settle();
    }

    EXPECT_FALSE(phone.find("networkErrorReload"));
    EXPECT_EQ(shown().size(), 12);
}

TEST_F(TemplateTabTest, ALateReplyForAnEarlierCategoryIsDropped)
{
    // Category 1 answers after 5 s, long after category 2. Waiting 6 s lets the late reply arrive,
    // so a page that took it would no longer start with "Podium".
    script("/1/templates$", Script::slow(5s));
    QFTemplateCell page;
    page.configure({.id = 1});
    page.configure({.id = 2});

    runFor(6s);

    EXPECT_EQ(page.templateModels().value(0).title, "Podium");
}

TEST_F(TemplateTabTest, EveryServedPackageUnpacksIntoPicturesOfTheStatedSize)
{
    open();
    QMap<qsizetype, int> templatesBySlots;
    for (const QFMaterialModel& model : shown()) {
        const TemplatePaths paths = localPaths(model).value();
        // The download has to be finished before unpacking, so resultOf waits for its callback.
        resultOf<Http::Response>(
            [&](auto done) { Http::Client::shared().download({.url = *model.template_url}, paths.archive, done); });
        ASSERT_TRUE(Zip::unpack(paths.archive, paths.folder));
        const QFCubicPhotoModel package = QFFileTools::loadCubicPhotoModel(paths.folder).value();

        const QList<QFLayer> layers = package.layers.value_or(QList<QFLayer>());
        // A package has either a readable background picture or layers, not both and not neither.
        EXPECT_EQ(ImageCodec::sizeOfFile(package.backimagePath.value_or("")).isValid(), layers.isEmpty());
        for (const QFLayer& layer : layers)
            EXPECT_EQ(ImageCodec::sizeOfFile(*layer.path), QSize(*layer.width, *layer.height));
        ++templatesBySlots[std::ranges::count(layers, "cutout", &QFLayer::type)];
    }
    // The map is sorted by the number of cutout layers, so these are the template counts from the
    // fewest slots to the most. They add up to the 12 templates shown.
    EXPECT_THAT(templatesBySlots.values(), ElementsAre(4, 7, 1));
}
