// Shipped pictures by name: a picture that is not there is remembered as
// missing, but only for the resources folder it was looked for in.
#include <gtest/gtest.h>

#include "platform/foundation/Bundle.h"
#include "platform/ui/kernel/Image.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

using namespace platform;

TEST(ImageNamed, AMissHoldsOnlyForItsResourcesFolder)
{
    const QString shipped = Bundle::resourcesDir();
    QTemporaryDir empty, other;
    Bundle::setResourcesDir(empty.path());
    EXPECT_TRUE(Image::named(QStringLiteral("late_picture")).isNull());
    EXPECT_TRUE(Image::named(QStringLiteral("late_picture")).isNull());

    QDir(other.path()).mkpath(QStringLiteral("nested"));
    QImage picture(4, 3, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(other.filePath(QStringLiteral("nested/late_picture.png"))));
    Bundle::setResourcesDir(other.path());
    EXPECT_EQ(Image::named(QStringLiteral("late_picture")).pixmap().size(), QSize(4, 3));
    Bundle::setResourcesDir(shipped);
}
