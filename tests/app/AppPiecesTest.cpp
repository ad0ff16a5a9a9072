/*
 * Exercises three app helpers through their static entry points: picking the launch image name for
 * a screen size, reading build numbers and comparing them with the shipped build, and recording
 * analytics events. The analytics test uses the shared client, whose started state and events file
 * outlive the test.
 */
#include "core/CheckVersion.h"
#include "core/StartAdViewController.h"
#include "platform/services/AnalyticsClient.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
QVariantMap launchImage(const QString& name, const QString& size, const QString& orientation = "Portrait")
{
    return {{"UILaunchImageName", name}, {"UILaunchImageSize", size}, {"UILaunchImageOrientation", orientation}};
}
} // namespace

// The launch image of the screen size, portrait, the last match winning.
TEST(LaunchImage, PicksLastPortraitEntryOfTheScreenSize)
{
    // For 375×667, "b" and "d" both match ("{375,667}" parses without the space), "c" is landscape
    // and "375x667" does not match, so the last match "d" wins.
    const QVariantList entries{launchImage("a", "{320, 568}"), launchImage("b", "{375, 667}"),
                               launchImage("c", "{375, 667}", "Landscape"), launchImage("d", "{375,667}"),
                               launchImage("e", "375x667")};
    EXPECT_EQ(StartAdViewController::launchImageNameFrom(entries, QSizeF(375, 667)), "d");
    EXPECT_EQ(StartAdViewController::launchImageNameFrom(entries, QSizeF(320, 568)), "a");
    // A size with no entry, or an empty list, gives an empty name.
    EXPECT_EQ(StartAdViewController::launchImageNameFrom(entries, QSizeF(414, 736)), "");
    EXPECT_EQ(StartAdViewController::launchImageNameFrom({}, QSizeF(375, 667)), "");
    // The shipped bundle has one for the default window.
    EXPECT_FALSE(StartAdViewController::getLaunchImage().isEmpty());
}

// Build numbers compare by their leading whole number; the shipped build is 100.
TEST(VersionRule, LeadingWholeNumbers)
{
    // Only leading digits count: "1.9" reads 1 and 2.7 truncates to 2. Text, empty or invalid
    // values and NaN read 0.
    const struct {
        QVariant value;
        qint64 number;
    } cases[] = {{20, 20}, {"21", 21}, {"1.9", 1}, {2.7, 2}, {"12abc", 12}, {"abc", 0}, {QVariant(), 0}, {"", 0},
                 // Out of range: the nearest end, so a huge number is still newer.
                 {1e300, std::numeric_limits<qint64>::max()}, {-1e300, std::numeric_limits<qint64>::min()},
                 {"99999999999999999999x", std::numeric_limits<qint64>::max()},
                 {"-99999999999999999999", std::numeric_limits<qint64>::min()}, {std::nan(""), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CheckVersion::leadingInteger(c.value), c.number) << c.value.toString().toStdString();
    EXPECT_EQ(CheckVersion::appBuildNumber(), 100);
    EXPECT_TRUE(CheckVersion::isNewerVersion(101));
    EXPECT_TRUE(CheckVersion::isNewerVersion("101.0"));
    EXPECT_FALSE(CheckVersion::isNewerVersion(100));
    // Reading stops at the '.', giving 1, which is not above 100.
    EXPECT_FALSE(CheckVersion::isNewerVersion("1.0e9x"));   // reads 1
    // 1e300 clamps to the qint64 maximum, so it still counts as newer.
    EXPECT_TRUE(CheckVersion::isNewerVersion(1e300));
}

// Events are kept only once the client has started, one JSON line each.
TEST(Analytics, AppendsEventsAsJsonLinesOnceStarted)
{
    platform::AnalyticsClient& client = platform::AnalyticsClient::sharedInstance();
    // Before startWithAppkey an event is refused and not written.
    EXPECT_FALSE(client.event("menu_click", {{"name", "早于启动"}}));
    client.startWithAppkey("key", 0, "campus-desktop");
    EXPECT_TRUE(client.event("menu_click", {{"name", "课表查询"}}));
    EXPECT_TRUE(client.event("menu_click", {{"name", "图书馆"}}));
    {
        QFile file(platform::AnalyticsClient::eventsFilePath());
        // Appends a malformed line straight to the file; recordedEvents must skip it, leaving just
        // the two started events.
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("not json\n");
    }
    const QList<QVariantMap> events = platform::AnalyticsClient::recordedEvents();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].value("event").toString(), "menu_click");
    EXPECT_EQ(events[0].value("attributes").toMap().value("name").toString(), "课表查询");
    EXPECT_EQ(events[1].value("attributes").toMap().value("name").toString(), "图书馆");
    // The channel passed to startWithAppkey is stored on each event.
    EXPECT_EQ(events[1].value("channel").toString(), "campus-desktop");
}
