/*
 * Checks the static helpers in GVGlobalConfig and UIColorUtil by feeding them tables of inputs and
 * comparing each result, with the input streamed into the failure message. The text and colour
 * helpers run as plain tests with no window. The cases that push or pop screens use the ScreenTest
 * fixture's window and navigation stack. Those cases call TestDriver::processEvents after each
 * change so the stack has settled before its size is asserted. The date tests set platform::Clock
 * to manual and reset it before they end, so the clock and time zone do not leak into later tests.
 */
#include "core/GVGlobalConfig.h"
#include "core/UIColorUtil.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/support/MenuFixture.h"
#include "tests/support/TestScreens.h"

#include <QDateTime>
#include <QImage>
#include <QVariantList>
#include <QVariantMap>

namespace {

// Every image these helpers make is one point in size, so its top-left pixel is its whole colour.
QColor pixelOf(const platform::Image& image)
{
    return image.pixmap().toImage().pixelColor(0, 0);
}

} // namespace

// Six hex digits, after trimmed white space and at most one leading "#", give that colour, and any
// other length comes out white. Each digit pair is read only as far as it is hex, so "1g" gives 1
// and "zz" gives 0.
TEST(GlobalConfig, HexColourText)
{
    const QColor blue(0x2d, 0xc5, 0xff);
    const struct {
        const char* text;
        QColor colour;
    } cases[] = {
        {"#2dc5ff", blue},
        {"2dc5ff", blue},
        {"#2DC5FF", blue},
        {"  #2dc5ff\n", blue},
        {"#000000", QColor(0, 0, 0)},
        {"#fff", Qt::white},          // three digits
        {"#2dc5ff80", Qt::white},     // eight digits
        {"##2dc5ff", Qt::white},      // only one "#" is dropped
        {"", Qt::white},
        {"#1g2h3z", QColor(1, 2, 3)}, // a pair is read as far as it is hex
        {"#zz0000", QColor(0, 0, 0)}, // a pair starting with no hex digit is 0
    };
    for (const auto& c : cases) {
        const QColor colour = GVGlobalConfig::colorWithHexString(QString::fromUtf8(c.text));
        EXPECT_EQ(colour, c.colour) << c.text;
        // Alpha is checked in every case, including the eight-digit one, so a fourth pair is never
        // taken as transparency.
        EXPECT_EQ(colour.alpha(), 255) << c.text;
    }
}

// The colour comes from the initial of the first character: its pinyin initial when it is Chinese,
// or the letter itself when it is Latin, in either case. Several letters share one colour. A name
// that starts with a digit or punctuation, and an empty name, give a null image.
TEST(GlobalConfig, FirstLetterImageFollowsPinyin)
{
    const struct {
        const char* name;
        const char* colour;   // "" for no image
    } cases[] = {
        {"张晓明", "#f16597"},   // zhang
        {"李小红", "#ffb459"},   // li
        {"王", "#ffd659"},       // wang
        {"Bob", "#2dc5ff"},
        {"victor", "#29d1ef"},   // v sits with e and m
        {"ursula", "#9f9fdd"},   // u sits with f and n
        {"3班", ""},
        {"", ""},
        {"!", ""},
    };
    for (const auto& c : cases) {
        const platform::Image image = GVGlobalConfig::colorImageForFirstLetterWithString(QString::fromUtf8(c.name));
        // An empty colour text in the table marks the cases where no image is expected.
        if (!*c.colour) {
            EXPECT_TRUE(image.isNull()) << c.name;
            continue;
        }
        ASSERT_FALSE(image.isNull()) << c.name;
        EXPECT_EQ(image.size(), QSizeF(1, 1)) << c.name;
        EXPECT_EQ(pixelOf(image), QColor(QString::fromLatin1(c.colour))) << c.name;
    }
}

TEST(GlobalConfig, ColourImageIsOnePointOfTheColour)
{
    const platform::Image image = UIColorUtil::color2Image(QColor(0x31, 0xc3, 0x7c));
    EXPECT_EQ(image.pixmap().size(), QSize(1, 1));
    // A device pixel ratio of 1 keeps one point equal to one pixel, whatever the screen's scale.
    EXPECT_EQ(image.pixmap().devicePixelRatio(), 1.0);
    EXPECT_EQ(pixelOf(image), QColor(0x31, 0xc3, 0x7c));
}

// The server form is milliseconds since the epoch, and any "+0800" zone suffix has no effect, as
// the first and tenth cases show. Whole seconds are kept: 999 ms gives 0 and 1000 ms gives 1.
// Negative values, values past year 9999, values that overflow and text that cannot be parsed all
// come back as second 0.
TEST(GlobalConfig, ServerDateText)
{
    const struct {
        const char* text;
        qint64 seconds;
    } cases[] = {
        {"/Date(1500000000000+0800)/", 1500000000},
        {"/Date(999+0800)/", 0},          // the fraction of a second is dropped
        {"/Date(1000+0800)/", 1},
        {"/Date(-1000+0800)/", 0},        // before 1970: as a missing date
        {"/Date(-999+0800)/", 0},
        {"/Date(-62135596800000+0800)/", 0},
        {"/Date(253402300799000+0800)/", 253402300799},   // the last second of 9999
        {"/Date(253402300800000+0800)/", 0},              // the year 10000
        {"/Date(9223372036854775807+0800)/", 0},
        {"/Date(1500000000000)/", 1500000000},
        {"1500000000000", 1500000000},
        {"garbage", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        const QDateTime date = GVGlobalConfig::formattingToDate(QString::fromLatin1(c.text));
        EXPECT_EQ(date.toSecsSinceEpoch(), c.seconds) << c.text;
        // Every result is in UTC, including the fallback to second 0.
        EXPECT_EQ(date.timeSpec(), Qt::UTC) << c.text;
    }
    EXPECT_EQ(GVGlobalConfig::formattingToDate(QString()).toSecsSinceEpoch(), 0);
}

// localDate takes the clock's instant, adds the clock zone's offset, and returns that wall-clock
// time labelled UTC. Shanghai adds 8 hours, so toUTC shows 08:00. New York at this instant
// subtracts 5 hours.
TEST(GlobalConfig, LocalDateShowsWallClockAsUtc)
{
    const qint64 instant = 1767225600000;   // 2026-01-01 00:00 UTC
    platform::Clock::setManual(instant);
    platform::Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
    const QDateTime local = GVGlobalConfig::localDate();
    EXPECT_EQ(local.toMSecsSinceEpoch(), instant + 8 * 3600 * 1000);
    EXPECT_EQ(local.toUTC().toString("yyyy-MM-dd HH:mm"), "2026-01-01 08:00");

    platform::Clock::setTimeZone(QTimeZone("America/New_York"));
    EXPECT_EQ(GVGlobalConfig::localDate().toMSecsSinceEpoch(), instant - 5 * 3600 * 1000);
    // Resets the manual time and the zone so later tests read the real clock.
    platform::Clock::reset();
}

// The email pattern must match the whole text. The part after the last dot passes with two to four
// letters, as "cn", "edu" and "info" do, and fails with five.
TEST(GlobalConfig, EmailAndAddressTests)
{
    const struct {
        const char* text;
        bool valid;
    } emails[] = {
        {"xiaoming@example.edu", true},
        {"a.b+c%d@mail.example.cn", true},
        {"student@school.info", true},
        {"student@school.museum", false},   // five letters after the last dot
        {"student@school", false},
        {"@school.edu", false},
        {"stu dent@school.edu", false},
        {" student@school.edu", false},     // the whole text must match
        {"", false},
    };
    for (const auto& c : emails)
        EXPECT_EQ(GVGlobalConfig::validateEmail(QString::fromUtf8(c.text)), c.valid) << c.text;

    // validateUrl only checks the form of a scheme, then "://", then text with no white space.
    // isOpenableWebUrl also requires http or https, in any letter case, and a non-empty host.
    const struct {
        const char* text;
        bool valid;
        bool openable;
    } urls[] = {
        {"http://www.example.edu/a?b=c", true, true},
        {"HTTPS://www.example.edu", true, true},
        {"ftp://files.example.edu/x", true, false},
        {"weixin://dl/business", true, false},
        {"javascript://%0aalert(1)", true, false},
        {"file:///etc/passwd", true, false},
        {"my_app://x", true, false},    // "A-z" also admits "_" and "^"
        {"a^b://x", true, false},
        {"http://", true, false},       // no host
        {"http:// example.edu", false, false},
        {"学生证 12345", false, false},
        {"www.example.edu", false, false},
        {"", false, false},
    };
    for (const auto& c : urls) {
        EXPECT_EQ(GVGlobalConfig::validateUrl(QString::fromUtf8(c.text)), c.valid) << c.text;
        EXPECT_EQ(GVGlobalConfig::isOpenableWebUrl(QString::fromUtf8(c.text)), c.openable) << c.text;
    }
    // White space of any script ends an address: a full-width or no-break
    // space after "://" fails as a plain one does.
    for (const char16_t space : {u'\u3000', u'\u00a0', u'\u2003'})
        EXPECT_FALSE(GVGlobalConfig::validateUrl(QStringLiteral("http://example.edu/") + QChar(space) + "a"))
            << int(space);
}

// dicHaveValueForKey is true for a present value that is not null, even an empty string. It is
// false for a null value, a missing key, or an argument that is not a dictionary.
TEST(GlobalConfig, DictionaryValueAndJsonText)
{
    const QVariantMap dic{{"name", "张三"}, {"empty", ""}, {"null", QVariant::fromValue(nullptr)}};
    EXPECT_TRUE(GVGlobalConfig::dicHaveValueForKey(dic, "name"));
    EXPECT_TRUE(GVGlobalConfig::dicHaveValueForKey(dic, "empty"));
    EXPECT_FALSE(GVGlobalConfig::dicHaveValueForKey(dic, "null"));
    EXPECT_FALSE(GVGlobalConfig::dicHaveValueForKey(dic, "missing"));
    EXPECT_FALSE(GVGlobalConfig::dicHaveValueForKey(QVariant("text"), "name"));

    const QVariantMap object{{"b", QVariantList{1, true, "二"}}, {"a", QVariant::fromValue(nullptr)}};
    // Keys are written in sorted order, so "a" comes before "b", and the non-ASCII text is written
    // unescaped.
    EXPECT_EQ(GVGlobalConfig::JSONString(object), QStringLiteral("{\"a\":null,\"b\":[1,true,\"二\"]}"));
    EXPECT_EQ(GVGlobalConfig::JSONString(QVariantList{}), "[]");
    // Only dictionaries and lists of JSON values can be written.
    EXPECT_TRUE(GVGlobalConfig::JSONString(QVariant("text")).isNull());
    EXPECT_TRUE(GVGlobalConfig::JSONString(QVariant()).isNull());
    // One value that is not JSON, here a date, makes the whole result null rather than a partial
    // text.
    EXPECT_TRUE(GVGlobalConfig::JSONString(QVariantMap{{"when", QDateTime::currentDateTimeUtc()}}).isNull());
    EXPECT_TRUE(GVGlobalConfig::JSONString(QVariantList{qQNaN()}).isNull());
}

// The action runs only while its target object lives: after the target is deleted, a tap on the
// same button leaves the count at 1.
TEST_F(ScreenTest, BarButtonItemRunsItsActionWhileTargetLives)
{
    auto* target = new QObject;
    int taps = 0;
    std::unique_ptr<platform::BarButtonItem> item(
        GVGlobalConfig::createBarButtonItemWithTitle("保存", target, [&] { ++taps; }));
    EXPECT_EQ(item->title(), "保存");
    EXPECT_TRUE(item->image().isNull());
    root()->navigationItem()->setRightBarButtonItem(item.get());
    platform::TestDriver::processEvents();
    ASSERT_TRUE(platform::TestDriver::tapText("保存", m_window.get()));
    EXPECT_EQ(taps, 1);
    delete target;
    platform::TestDriver::tapText("保存", m_window.get());
    EXPECT_EQ(taps, 1);
    // Detaches the button before the unique_ptr destroys it at scope end, so the navigation item
    // holds no pointer to a deleted button.
    root()->navigationItem()->setRightBarButtonItem(nullptr);
}

// Only ScheduleQuery has a class name in the action table. startActionWithCmdAction returns false
// and pushes nothing for an unknown or null action, or for a screen with no navigation stack.
TEST_F(ScreenTest, ActionTablePushesTheTimetable)
{
    EXPECT_EQ(GVGlobalConfig::classStringFromCmdAction("ScheduleQuery"), "CurriculumViewController");
    EXPECT_EQ(GVGlobalConfig::classStringFromCmdAction("ScoreQuery"), "");
    EXPECT_EQ(GVGlobalConfig::classStringFromCmdAction(QVariant()), "");

    EXPECT_FALSE(GVGlobalConfig::startActionWithCmdAction("ScoreQuery", root()));
    EXPECT_FALSE(GVGlobalConfig::startActionWithCmdAction(QVariant::fromValue(nullptr), root()));
    EXPECT_EQ(nav()->viewControllers().size(), 1);

    // A screen outside a navigation stack has nowhere to push to.
    PlainScreen loose;
    EXPECT_FALSE(GVGlobalConfig::startActionWithCmdAction("ScheduleQuery", &loose));

    // The CurriculumViewController entry pushes a TimetableScreen, which becomes the second screen
    // on the stack.
    ASSERT_TRUE(GVGlobalConfig::startActionWithCmdAction("ScheduleQuery", root()));
    platform::TestDriver::processEvents();
    ASSERT_EQ(nav()->viewControllers().size(), 2);
    EXPECT_TRUE(qobject_cast<TimetableScreen*>(nav()->topViewController()));
}

// The stack is root (a PlainScreen), timetable, PlainScreen, DerivedCurriculumScreen, PlainScreen:
// five screens. The pop goes to the lowest screen whose class matches exactly.
TEST_F(ScreenTest, PopToClassMatchesTheExactClassOnly)
{
    auto* timetable = new TimetableScreen;
    nav()->pushViewController(timetable, false);
    nav()->pushViewController(new PlainScreen, false);
    nav()->pushViewController(new DerivedCurriculumScreen, false);
    nav()->pushViewController(new PlainScreen, false);
    platform::TestDriver::processEvents();
    ASSERT_EQ(nav()->viewControllers().size(), 5);

    // The first PlainScreen from the bottom is the root.
    GVGlobalConfig::popToViewControllerClass(TimetableScreen::staticMetaObject, nav());
    platform::TestDriver::processEvents();
    // The pop to TimetableScreen leaves only root and the timetable.
    ASSERT_EQ(nav()->viewControllers().size(), 2);
    EXPECT_EQ(nav()->topViewController(), timetable);

    // A subclass on the stack does not count: one level is popped.
    nav()->pushViewController(new PlainScreen, false);
    platform::TestDriver::processEvents();
    // No screen of exactly this class is left in the three-screen stack, so a single level is
    // popped and the timetable is back on top.
    GVGlobalConfig::popToViewControllerClass(DerivedCurriculumScreen::staticMetaObject, nav());
    platform::TestDriver::processEvents();
    ASSERT_EQ(nav()->viewControllers().size(), 2);
    EXPECT_EQ(nav()->topViewController(), timetable);

    // Root is the lowest PlainScreen, so this pop leaves the root alone.
    GVGlobalConfig::popToViewControllerClass(PlainScreen::staticMetaObject, nav());
    platform::TestDriver::processEvents();
    EXPECT_EQ(nav()->viewControllers().size(), 1);
}
