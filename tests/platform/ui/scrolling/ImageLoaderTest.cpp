/*
 * Runs an image loader against a local test server and checks which source each image comes from
 * (network, memory or disk), how failures are handled, how button states take their images, and
 * how requests are shared. The fixture serves a red PNG, a 404, and an HTML body under a .png
 * path. Its load helper wraps the callback API and waits for the outcome. Red pixels mean the
 * image loaded, and green pixels mean the placeholder is still showing.
 */
#include "tests/platform/ui/scrolling/TableFixtures.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Files.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageLoader.h"
#include "platform/ui/controls/ImageView.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace platform;
using namespace tabletest;

namespace {

// The placeholder is solid green so it cannot be confused with the red served image.
Image placeholderImage()
{
    QPixmap p(4, 4);
    p.fill(Qt::green);
    return Image(p);
}

struct LoaderFixture : testing::Test {
    ImageServer server;
    // Loaders built on the same folder share one disk cache, so a new loader can find files an
    // earlier one wrote.
    QString dir = testsupport::scratchDir() + "/images";
    void SetUp() override
    {
        server.serve("/a.png", 200, pngOfColour(Qt::red));
        server.serve("/missing.png", 404, "not here", "text/plain");
        server.serve("/text.png", 200, "<html>no picture</html>", "text/html");
    }
    // Loads into a fresh view and waits for the outcome.
    ImageLoader::Source load(ImageLoader& loader, ImageView& view, const QString& path, bool* ok = nullptr)
    {
        bool done = false;
        ImageLoader::Source source = ImageLoader::Source::None;
        // The callback writes through references to the locals, so the helper must not return
        // before the callback has run or the wait has given up.
        loader.setImageWithURL(&view, QUrl(server.url(path)), placeholderImage(),
                               [&](const Image&, ImageLoader::Source s, bool success) {
                                   done = true;
                                   source = s;
                                   if (ok)
                                       *ok = success;
                               });
        // If the wait times out, the failure is recorded and the helper returns None.
        EXPECT_TRUE(testsupport::waitUntil([&] { return done; }));
        return source;
    }
};

}

TEST_F(LoaderFixture, SecondLoadComesFromMemoryAndANewLoaderReadsTheDiskCache)
{
    ImageView first, second, third;
    {
        ImageLoader loader(dir);
        EXPECT_EQ(load(loader, first, "/a.png"), ImageLoader::Source::Network);
        EXPECT_EQ(colourOf(&first), QColor(Qt::red));

        // From memory at once: no waiting, no request.
        bool done = false;
        loader.setImageWithURL(&second, QUrl(server.url("/a.png")), placeholderImage(),
                               [&](const Image&, ImageLoader::Source s, bool) {
                                   done = true;
                                   EXPECT_EQ(s, ImageLoader::Source::Memory);
                               });
        // The wait is skipped on purpose: done must already be true, so a memory hit has to call
        // back before setImageWithURL returns.
        EXPECT_TRUE(done);
        EXPECT_EQ(colourOf(&second), QColor(Qt::red));
        EXPECT_EQ(server.requests("/a.png"), 1);
    }
    // Each cache file is named by the MD5 hex digest of the URL string.
    const QString file = dir + "/" + md5Hex(server.url("/a.png"));
    EXPECT_TRUE(QFile::exists(file));

    ImageLoader restarted(dir);
    // A fresh loader has an empty memory cache, so a hit can only come from disk. The server count
    // staying at 1 shows no request was made.
    EXPECT_EQ(load(restarted, third, "/a.png"), ImageLoader::Source::Disk);
    EXPECT_EQ(colourOf(&third), QColor(Qt::red));
    EXPECT_EQ(server.requests("/a.png"), 1);
    EXPECT_EQ(restarted.networkRequestCount(), 0);

    // A damaged cache file is fetched again, not shown.
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("garbage");
    damaged.close();
    ImageLoader again(dir);
    ImageView fourth;
    // A Network source here shows the unreadable file was ignored and the image fetched again.
    EXPECT_EQ(load(again, fourth, "/a.png"), ImageLoader::Source::Network);
    EXPECT_EQ(colourOf(&fourth), QColor(Qt::red));
}

TEST_F(LoaderFixture, FailuresLeaveThePlaceholderAndCacheNothing)
{
    ImageLoader loader(dir);
    // One reply is a 404 and the other is 200 with a non-image body. Both must report failure.
    for (const char* path : {"/missing.png", "/text.png"}) {
        SCOPED_TRACE(path);
        ImageView view;
        bool ok = true;
        load(loader, view, path, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(colourOf(&view), QColor(Qt::green));
        // A failure leaves nothing behind, either on disk or in memory.
        EXPECT_FALSE(QFile::exists(dir + "/" + md5Hex(server.url(path))));
        EXPECT_TRUE(loader.memoryCachedImage(QUrl(server.url(path))).isNull());
    }
    // Addresses that are no web address fail at once, placeholder shown; so
    // does one far longer than any server takes (a hostile reply's), which
    // is neither hashed for the disk cache nor sent.
    const QString huge = server.url("/a.png?k=" + QString(1200000, QChar(0x56FE)));
    for (const QString& bad : {QString(), QString("ftp://127.0.0.1/a.png"), QString("not an address"), huge}) {
        ImageView view;
        bool called = false;
        loader.setImageWithURL(&view, QUrl(bad), placeholderImage(),
                               [&](const Image&, ImageLoader::Source, bool ok) {
                                   called = true;
                                   EXPECT_FALSE(ok);
                               });
        // Only 80 characters of the address are printed, so the huge one does not flood the log.
        EXPECT_TRUE(called) << bad.left(80).toStdString();
        EXPECT_EQ(colourOf(&view), QColor(Qt::green));
    }
}

TEST_F(LoaderFixture, ButtonsTakeTheirImageOrBackgroundForAState)
{
    ImageLoader loader(dir);
    Button button;
    bool done = false;
    loader.setBackgroundImageWithURL(&button, QUrl(server.url("/a.png")), Button::Normal, placeholderImage(),
                                     [&](const Image&, ImageLoader::Source, bool) { done = true; });
    EXPECT_EQ(button.backgroundImage(Button::Normal).pixmap().toImage().pixelColor(0, 0), QColor(Qt::green));
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    EXPECT_EQ(button.backgroundImage(Button::Normal).pixmap().toImage().pixelColor(0, 0), QColor(Qt::red));

    // A failed load for the image leaves the placeholder for that state.
    done = false;
    // This call uses the foreground image for the Selected state, kept apart from the Normal
    // background set above.
    loader.setImageWithURL(&button, QUrl(server.url("/missing.png")), Button::Selected, placeholderImage(),
                           [&](const Image&, ImageLoader::Source, bool) { done = true; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    EXPECT_EQ(button.image(Button::Selected).pixmap().toImage().pixelColor(0, 0), QColor(Qt::green));
}

TEST_F(LoaderFixture, LaterLoadIntoTheSameViewWinsAndSharesOneRequestPerAddress)
{
    server.serve("/b.png", 200, pngOfColour(Qt::blue));
    // The server holds back the /a.png reply until release, so both loads of it are still pending
    // together.
    server.hold("/a.png");
    ImageLoader loader(dir);
    ImageView view, other;
    loader.setImageWithURL(&view, QUrl(server.url("/a.png")));
    loader.setImageWithURL(&other, QUrl(server.url("/a.png")));
    // Two views asked for /a.png, yet only one request reaches the server.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requests("/a.png") == 1; }));
    bool done = false;
    // This new load into the same view replaces its pending /a.png load. The empty braces mean no
    // placeholder.
    loader.setImageWithURL(&view, QUrl(server.url("/b.png")), {},
                           [&](const Image&, ImageLoader::Source, bool) { done = true; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    server.release("/a.png");
    // Once released, the shared reply reaches the other view, but view keeps blue because its
    // later load wins.
    ASSERT_TRUE(testsupport::waitUntil([&] { return colourOf(&other) == QColor(Qt::red); }));
    EXPECT_EQ(colourOf(&view), QColor(Qt::blue));
    EXPECT_EQ(server.requests("/a.png"), 1);
}

TEST(ImageLoaderDefaults, SharedLoaderKeepsItsFilesInTheAppCacheFolder)
{
    // The shared loader's cache path is the caches folder plus "/ImageCache/" plus the MD5 hex of
    // the URL.
    EXPECT_EQ(ImageLoader::shared()->diskCacheDirectory(), cachesDirectory() + "/ImageCache");
    EXPECT_EQ(ImageLoader::shared()->diskCachePath(QUrl("http://h/x.png")),
              cachesDirectory() + "/ImageCache/" + md5Hex(QString("http://h/x.png")));
}
