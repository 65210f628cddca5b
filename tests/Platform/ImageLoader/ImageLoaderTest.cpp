/*
 * Runs loadImage against a fixture service that answers each path with a scripted reply. A test
 * scripts a path, starts loads into image views, lets pending work run with settle or runFor, then
 * checks the views' pictures, the completions or the requests counted.
 */
#include "Platform/UI/ImageLoader.h"

#include "Platform/Core/ImageCodec.h"
#include "Platform/UI/View.h"
#include "support/Pictures.h"
#include "support/Service/ServiceFixture.h"

using namespace testing;

namespace {

class ImageLoading : public ServiceFixture {
protected:
    QUrl serve(const QString& path, const QColor& color, Duration delay = 0ms)
    {
        Script answer =
            Script::reply(Reply::content(ImageCodec::encodePng(solidPicture({40, 20}, color)), "image/png"));
        answer.delay = delay;
        script(path, answer);
        return address(path);
    }

    QUrl address(const QString& path) { return QUrl(service().url(path)); }

    ImageView view;
};

TEST_F(ImageLoading, DownloadsOnceAndThenServesFromMemoryAndDisk)
{
    const QUrl url = serve("/red", Qt::red);
    ImageView other;
    loadImage(&view, url);
    loadImage(&other, url);
    settle();
    EXPECT_THAT(other.image(), LooksLike(solidPicture({40, 20}, Qt::red)));

    // The view is emptied and nothing settles before the check, so the picture has to arrive from
    // memory within the call.
    view.setImage({});
    loadImage(&view, url);
    EXPECT_FALSE(view.image().isNull());

    ImageLoader::shared().clearMemory();
    // The cache key, not the address, finds the picture on disk; a download would raise the
    // request count above one. Covering 10 × 10, the 40 × 20 picture keeps its proportions and
    // becomes 20 × 10.
    loadImage(&view, address("/elsewhere"), {.cacheKey = url.toString(), .size = {10, 10}});
    settle();
    EXPECT_EQ(view.image().size(), QSize(20, 10));
    EXPECT_THAT(requests(), SizeIs(1));
}

TEST_F(ImageLoading, ALateResultNeverLandsInAReusedView)
{
    const QUrl slow = serve("/red", Qt::red, 5s);
    ImageView repainted;
    auto doomed = std::make_unique<ImageView>();
    // Each view drops its load differently: by a newer load, a picture set directly, or
    // destruction.
    for (ImageView* target : {&view, &repainted, doomed.get()})
        loadImage(target, slow, {.showsSpinner = true, .completion = [](const auto&) { FAIL(); }});
    loadImage(&view, serve("/blue", Qt::blue));
    repainted.setImage(solidPicture({1, 1}, Qt::green));
    doomed.reset();
    runFor(6s);
    EXPECT_THAT(view.image().pixelColor(0, 0), IsColor(Qt::blue));
    EXPECT_THAT(repainted.image().pixelColor(0, 0), IsColor(Qt::green));
    EXPECT_EQ(view.findChild<Spinner*>(), nullptr);
}

TEST_F(ImageLoading, AFailureKeepsThePlaceholderAndIsNotRemembered)
{
    const QUrl url = serve("/red", Qt::red);
    const QImage placeholder = solidPicture({1, 1}, Qt::gray);
    const auto load = [&] {
        return resultOf<Result<QImage>>(
            [&](auto done) { loadImage(&view, url, {.placeholder = placeholder, .completion = done}); });
    };
    for (const Script& failure : {Script::fail(), Script::nonsense()}) {
        script("/red", failure, 1);
        EXPECT_FALSE(load());
        EXPECT_EQ(view.image(), placeholder);
    }
    // Nothing is scripted anew here, so a remembered failure would make this load fail.
    EXPECT_TRUE(load());
}

} // namespace
