#include "notices/ChatListCell.h"
#include "notices/NoticeTimeText.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/kernel/Font.h"
#include "platform/ui/kernel/Layer.h"
#include "platform/ui/kernel/SystemColors.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QTimeZone>

namespace {

// A row as the table shows it: full width, 70 high.
struct LaidOutCell {
    ChatListCell cell;
    LaidOutCell()
    {
        cell.resize(375, 70);
        cell.show();
    }
};

} // namespace

// The badge hides below 1 and shrinks its font for longer counts; it is a
// 20-point circle that stretches to the left into a capsule wide enough for
// its digits with room for the rounded ends ("120" fits).
TEST(ChatListCellLook, UnreadBadgeFollowsTheCount)
{
    struct Case {
        qint64 count;
        bool shown;
        int fontSize;
    };
    const Case cases[] = {{-1, false, 0}, {0, false, 0}, {1, true, 13}, {9, true, 13}, {10, true, 12},
                          {98, true, 12}, {99, true, 10}, {1000, true, 10}};
    LaidOutCell row;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        row.cell.setUnreadCount(c.count);
        row.cell.layoutSubviews();
        platform::Label* badge = row.cell.unreadLabel();
        EXPECT_EQ(badge->isVisible(), c.shown);
        EXPECT_EQ(badge->height(), 20);
        if (c.shown) {
            const double digits = QFontMetricsF(badge->font()).horizontalAdvance(badge->text());
            EXPECT_GE(badge->width(), digits + 8);
            if (c.count <= 9) {
                EXPECT_EQ(badge->width(), 20);
            }
            EXPECT_EQ(badge->text(), QString::number(c.count));
            EXPECT_EQ(badge->font().pixelSize(), platform::Font::systemFont(c.fontSize).pixelSize());
            EXPECT_EQ(badge->geometry().right() + 1, row.cell.contentView()->width() - 10);
        }
    }
}

// The tile shows the first whole character, also outside the basic plane and
// with combining marks; an empty name gives an empty tile.
TEST(ChatListCellLook, TileShowsTheFirstWholeCharacter)
{
    struct Case {
        QString name;
        QString tile;
    };
    const Case cases[] = {{"", ""},
                          {QStringLiteral("教务处"), QStringLiteral("教")},
                          {QString::fromUcs4(U"\U00020BB7野家"), QString::fromUcs4(U"\U00020BB7")},
                          {QStringLiteral("e\u0301cole"), QStringLiteral("e\u0301")}};
    LaidOutCell row;
    for (const Case& c : cases) {
        row.cell.setName(c.name);
        row.cell.layoutSubviews();
        EXPECT_EQ(row.cell.tagLabel()->text(), c.tile) << c.name.toStdString();
        EXPECT_EQ(row.cell.textLabel()->text(), c.name);
    }
}

// The grey of a pinned row stays on a reused row only until its next layout.
TEST(ChatListCellLook, PinnedRowIsGreyUntilLaidOutUnpinned)
{
    LaidOutCell row;
    row.cell.setIsTop(true);
    row.cell.layoutSubviews();
    EXPECT_EQ(row.cell.backgroundColor(), platform::SystemColors::groupTableViewBackgroundColor());
    row.cell.setIsTop(false);
    EXPECT_EQ(row.cell.backgroundColor(), platform::SystemColors::groupTableViewBackgroundColor());
    row.cell.layoutSubviews();
    EXPECT_EQ(row.cell.backgroundColor(), QColor(Qt::white));
}

// Name and time share the first line, preview and badge the second, and
// neither text runs under its neighbour.
TEST(ChatListCellLook, TextsLeaveRoomForTimeAndBadge)
{
    LaidOutCell row;
    row.cell.setName(QStringLiteral("计算机学院"));
    row.cell.setTime(QStringLiteral("昨天09:30"));
    row.cell.setDetailMsg(QStringLiteral("学院周三下午召开年级大会，地点报告厅。"));
    row.cell.setUnreadCount(12);
    row.cell.layoutSubviews();
    const int w = row.cell.contentView()->width();
    const QRect time = row.cell.timeLabel()->geometry();
    const QRect name = row.cell.textLabel()->geometry();
    const QRect preview = row.cell.detailLabel()->geometry();
    const QRect badge = row.cell.unreadLabel()->geometry();
    EXPECT_EQ(time.right() + 1, w - 10);
    EXPECT_EQ(name, QRect(70, 13, time.x() - 70, 20));
    EXPECT_EQ(time.center().y(), name.center().y());
    EXPECT_EQ(preview, QRect(70, 37, badge.x() - 70, 20));
    EXPECT_EQ(badge.center().y(), preview.center().y());
    EXPECT_EQ(row.cell.imageView()->geometry(), QRect(10, 10, 50, 50));
    EXPECT_EQ(row.cell.avatarButton()->geometry(), row.cell.imageView()->geometry());
    EXPECT_EQ(row.cell.tagLabel()->geometry().center(), row.cell.imageView()->geometry().center());
    EXPECT_EQ(row.cell.lineView()->geometry(), QRect(70, 69, w - 70, 1));
}

// The notice time text: the same moment in seconds and in milliseconds,
// around the start of today, in a 24-hour and a 12-hour locale.
TEST(NoticeTimeText, ReadsHoursFromTheStartOfToday)
{
    const QTimeZone zone(8 * 3600);
    platform::Clock::setTimeZone(zone);
    const QDateTime startOfToday(QDate(2026, 3, 18), QTime(0, 0), zone);
    platform::Clock::setManual(startOfToday.addSecs(15 * 3600).toMSecsSinceEpoch());
    struct Case {
        const char* name;
        qint64 secondsFromStart;
        qint64 hours;
        QString text24;
        QString text12;
    };
    const Case cases[] = {
        {"h -25", -24 * 3600 - 1800, -25, "2026-03-16", "2026-03-16"},
        {"h -24", -24 * 3600, -24, "昨天00:00", "昨天00:00"},
        {"h -1", -1800, -1, "昨天23:30", "昨天23:30"},
        {"h 0", 1800, 0, "00:30", "凌晨12:30"},
        {"h 6", 6 * 3600 + 300, 6, "06:05", "凌晨06:05"},
        {"h 7", 7 * 3600, 7, "07:00", "上午07:00"},
        {"h 12", 12 * 3600 + 59, 12, "12:00", "下午12:00"},
        {"h 17", 17 * 3600 + 3540, 17, "17:59", "下午05:59"},
        {"h 18", 18 * 3600, 18, "18:00", "晚上06:00"},
        {"h 23", 23 * 3600 + 900, 23, "23:15", "晚上11:15"},
        {"h 24", 24 * 3600 + 600, 24, "00:10", "晚上12:10"},
        {"h 25", 25 * 3600, 25, "2026-03-19", "2026-03-19"},
    };
    struct Locale {
        QLocale locale;
        bool twelveHour;
    };
    const Locale locales[] = {{QLocale(QLocale::Chinese, QLocale::China), false},
                              {QLocale(QLocale::English, QLocale::UnitedKingdom), false},
                              {QLocale(QLocale::English, QLocale::UnitedStates), true}};
    for (const Locale& l : locales) {
        QLocale::setDefault(l.locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(l.locale.name(), QLatin1String(c.name)).toStdString());
            const qint64 seconds = startOfToday.toSecsSinceEpoch() + c.secondsFromStart;
            const QString expected = l.twelveHour ? c.text12 : c.text24;
            EXPECT_EQ(NoticeTimeText::hoursFromStartOfToday(QDateTime::fromSecsSinceEpoch(seconds, zone)), c.hours);
            EXPECT_EQ(NoticeTimeText::textForNoticeTime(seconds), expected);
            EXPECT_EQ(NoticeTimeText::textForNoticeTime(seconds * 1000 + 999), expected);
        }
    }
    QLocale::setDefault(QLocale::c());
    platform::Clock::reset();
}
