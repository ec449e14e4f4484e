/*
 * Checks downloading, caching and showing pictures against a local HTTPS server with scripted
 * replies. A load reports through a completion that into() turns into an Outcome, and the tests
 * pump the main loop until that is done. The downloader is shared and remembers pictures, so the
 * fixture resets it around each test. The last test needs no server and checks the cache's
 * eviction rules directly.
 */
#include "support/EmulatorFixture.h"

#include "platform/services/ImageDownloader.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCodec.h"
#include "platform/ui/ImageView.h"

#include <chrono>
#include <optional>
#include <string>

using services::ImageDownloader;

namespace {

std::string png(int w, int h)
{
    return *ui::ImageCodec::encodePNG(*ui::Image::withColor(ui::Color::rgb255(10, 120, 200), {double(w), double(h)}));
}

class ImageDownloads : public fenwa::test::EmulatorFixture {
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        // Empties what earlier tests fetched, so that the fetch count starts again from nothing.
        ImageDownloader::shared().reset();
        server->script("GET", "/images/small.png", {200, png(20, 10), "image/png"});
        // The delay leaves time to reuse or drop the view while this load is still running.
        server->script("GET", "/images/slow.png", {200, png(30, 30), "image/png", std::chrono::milliseconds(300)});
        server->script("GET", "/images/missing.png", {404, "no", "text/plain"});
        // A successful status with a body that is no picture, so the failure has to come from
        // decoding and not from the status.
        server->script("GET", "/images/text", {200, "hello", "text/plain"});
    }
    void TearDown() override
    {
        ImageDownloader::shared().reset();
        EmulatorFixture::TearDown();
    }
    std::string url(const std::string& path) const { return "https://" + server->address() + path; }

    struct Outcome {
        // Tells a load that has not reported yet from one that reported no picture, as both have a
        // width of 0.
        bool done = false;
        int width = 0;
        std::optional<std::string> error;
    };
    // The completion holds a reference, so the Outcome must outlive the load.
    ImageDownloader::Completion into(Outcome& o)
    {
        return [&o](const std::shared_ptr<ui::Image>& image, const std::optional<std::string>& error) {
            o.done = true;
            o.width = image ? image->pixelWidth() : 0;
            o.error = error;
        };
    }
};

TEST_F(ImageDownloads, APictureIsFetchedOnceThenComesFromMemory)
{
    auto& downloader = ImageDownloader::shared();
    Outcome first, second;
    downloader.downloadImage(url("/images/small.png?v=secret-token"), into(first));
    ASSERT_TRUE(pumpUntil([&] { return first.done; }));
    EXPECT_EQ(first.width, 20);
    EXPECT_FALSE(first.error);
    downloader.downloadImage(url("/images/small.png?v=secret-token"), into(second));
    ASSERT_TRUE(pumpUntil([&] { return second.done; }));
    EXPECT_EQ(second.width, 20);
    // Two completed downloads but one fetch: the second picture came from memory. The server's own
    // list of requests confirms it below.
    EXPECT_EQ(downloader.networkFetchCount(), 1u);
    auto requests = server->requests("/images/small.png");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].queryValue("v"), "secret-token");
}

TEST_F(ImageDownloads, FailuresSayWhatWentWrongWithoutTheAddress)
{
    struct Case {
        std::string url;
    } cases[] = {
        {"/images/missing.png?v=secret-token"},
        {"/images/text?v=secret-token"},
    };
    for (const auto& c : cases) {
        Outcome o;
        ImageDownloader::shared().downloadImage(url(c.url), into(o));
        ASSERT_TRUE(pumpUntil([&] { return o.done; })) << c.url;
        ASSERT_TRUE(o.error) << c.url;
        // The query of the address must not turn up in the error text.
        EXPECT_EQ(o.error->find("secret-token"), std::string::npos);
    }
    Outcome local;
    // An address of this kind starts no load, so null is returned, yet the completion is still
    // called with an error.
    EXPECT_EQ(ImageDownloader::shared().downloadImage("file:///etc/hosts", into(local)), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return local.done; }));
    EXPECT_TRUE(local.error);
}

TEST_F(ImageDownloads, AServerThatFailsValidationGivesNoPicture)
{
    emulator::Options options;
    // A second server whose certificate is self-signed, so the client has no reason to accept it.
    options.certificate = emulator::ServerCertificate::SelfSigned;
    options.sipListener = false;
    emulator::Emulator untrusted(options);
    untrusted.start();
    untrusted.script("GET", "/images/small.png", {200, png(20, 10), "image/png"});
    Outcome o;
    ImageDownloader::shared().downloadImage("https://" + untrusted.address() + "/images/small.png", into(o));
    ASSERT_TRUE(pumpUntil([&] { return o.done; }));
    EXPECT_EQ(o.width, 0);
    EXPECT_TRUE(o.error);
    // The connection is given up during the TLS handshake, before any request is sent, so the
    // server has recorded none.
    EXPECT_TRUE(untrusted.requests("/images/small.png").empty());
    untrusted.stop();
}

TEST_F(ImageDownloads, AReusedImageViewShowsOnlyItsLatestPicture)
{
    auto& downloader = ImageDownloader::shared();
    auto placeholder = ui::Image::withColor(ui::Color::white(0.8), {5, 5});
    auto cell = std::make_shared<ui::ImageView>();
    Outcome slow, small;
    downloader.setImage(cell, url("/images/slow.png"), placeholder, into(slow));
    // The placeholder is there at once, before the loop has run.
    EXPECT_EQ(cell->image(), placeholder);
    downloader.setImage(cell, url("/images/small.png"), placeholder, into(small)); // the cell is reused
    ASSERT_TRUE(pumpUntil([&] { return small.done; }));
    ASSERT_TRUE(cell->image());
    EXPECT_EQ(cell->image()->pixelWidth(), 20);
    // Lets the slow reply come in, with a limit of 10 on the wait. Checking earlier would prove
    // nothing, because the old picture would not yet have had its chance to replace the new one.
    foundation::RunLoop::main().runUntil([] { return foundation::globalPendingCount() == 0; }, 10);
    foundation::RunLoop::main().runPending();
    EXPECT_FALSE(slow.done); // the old load told no one
    EXPECT_EQ(cell->image()->pixelWidth(), 20);

    // A load whose view is gone sets nothing and breaks nothing.
    auto gone = std::make_shared<ui::ImageView>();
    Outcome late;
    downloader.setImage(gone, url("/images/slow.png?v=2"), placeholder, into(late));
    // Drops the last owner while the load is running. Unlike the replaced load above, this one
    // still calls its completion, with the picture 30 pixels wide.
    gone.reset();
    ASSERT_TRUE(pumpUntil([&] { return late.done; }));
    EXPECT_EQ(late.width, 30);
}

} // namespace

namespace {

TEST(ImageCacheTest, TheLeastRecentlyUsedPicturesGoFirstPastTheLimit)
{
    // The cost is counted in bytes at 4 per pixel, so one picture costs 10 * 10 * 4 = 400 and the
    // limit is 1200.
    services::ImageCache cache(3 * 100 * 4); // room for three 10 x 10 pictures
    auto picture = [] { return ui::Image::withColor(ui::Color::black(), {10, 10}); };
    cache.store("https://h/a.png?v=1", picture());
    cache.store("https://h/b.png", picture());
    cache.store("https://h/c.png", picture());
    // This lookup also counts as a use: it makes a the most recent and leaves b as the oldest.
    EXPECT_TRUE(cache.image("https://h/a.png?v=1#top")); // used again; the fragment is not part of the key
    EXPECT_FALSE(cache.image("https://h/a.png?v=2")); // another version is another picture
    // The fourth picture brings the total to 1600, so b is dropped and the total returns to 1200.
    cache.store("https://h/d.png", picture());
    EXPECT_FALSE(cache.image("https://h/b.png"));
    EXPECT_TRUE(cache.image("https://h/a.png?v=1"));
    EXPECT_EQ(cache.count(), 3u);
    EXPECT_EQ(cache.totalCost(), 1200u);
    // Lowering the limit evicts straight away but spares the newest picture, although its cost of
    // 400 is over the limit of 0.
    cache.setCostLimit(0); // the newest stays
    EXPECT_EQ(cache.count(), 1u);
}

} // namespace
