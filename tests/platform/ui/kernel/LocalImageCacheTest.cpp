#include "platform/foundation/Bundle.h"
#include "platform/ui/kernel/Application.h"
#include "platform/ui/kernel/LocalImageCache.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

using namespace platform;

namespace {

// A bundle of its own whose pictures the test draws and replaces.
class LocalImageCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_bundle.isValid());
        QDir(m_bundle.path()).mkpath(QStringLiteral("images"));
        m_oldBundle = Bundle::resourcesDir();
        Bundle::setResourcesDir(m_bundle.path());
        LocalImageCache::sharedInstance().clearCache();
    }
    void TearDown() override
    {
        LocalImageCache::sharedInstance().clearCache();
        Bundle::setResourcesDir(m_oldBundle);
    }

    void draw(const QString& name, int side) const
    {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(m_bundle.filePath(QStringLiteral("images/") + name)));
    }
    static int sideOf(const QString& name) { return int(imageCacheWithName(name).size().width()); }

    QTemporaryDir m_bundle;
    QString m_oldBundle;
};

} // namespace

// The file is read once: a changed file shows only after the cache was
// emptied, by a memory warning or by going to the background.
TEST_F(LocalImageCacheTest, LoadsOnceUntilMemoryIsNeeded)
{
    draw(QStringLiteral("zc.png"), 4);
    EXPECT_EQ(sideOf(QStringLiteral("zc.png")), 4);
    draw(QStringLiteral("zc.png"), 6);
    EXPECT_EQ(sideOf(QStringLiteral("zc.png")), 4);

    Application::sharedApplication()->simulateMemoryWarning();
    EXPECT_EQ(sideOf(QStringLiteral("zc.png")), 6);

    draw(QStringLiteral("zc.png"), 8);
    Application::sharedApplication()->simulateEnterBackground();
    Application::sharedApplication()->simulateEnterForeground();
    EXPECT_EQ(sideOf(QStringLiteral("zc.png")), 8);
}

TEST_F(LocalImageCacheTest, AMissingFileIsLookedForAgain)
{
    EXPECT_TRUE(imageCacheWithName(QStringLiteral("6r.png")).isNull());
    draw(QStringLiteral("6r.png"), 5);
    EXPECT_EQ(sideOf(QStringLiteral("6r.png")), 5);

    // Names stay inside the picture folder.
    draw(QStringLiteral("inside.png"), 3);
    EXPECT_TRUE(imageCacheWithName(QStringLiteral("../images/inside.png")).isNull());
    EXPECT_TRUE(imageCacheWithName(QString()).isNull());
}
