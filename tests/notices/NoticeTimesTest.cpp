// Notice times a reply cannot truthfully carry, as the notice list's row and
// the conversation's time line show them: as a missing time, never as the
// parts of an invalid date.
#include "notices/ChatListCell.h"
#include "notices/QMDemoParloMessageTableViewController.h"
#include "notices/QMMessage.h"
#include "notices/QMMessageTableViewCell.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Values.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>

namespace {

// A notice group and a notice list item whose time is the JSON `time`
// (left out when empty), as the server's replies carry them.
QVariantMap group(const QByteArray& time)
{
    const QByteArray member = time.isEmpty() ? QByteArray() : ",\"newest_time\":" + time;
    const auto parsed = platform::parseJson("{\"from_info\":{\"name\":\"教务处\"}" + member + "}");
    EXPECT_TRUE(parsed) << "a reply cannot carry " << time.constData();
    return parsed.value_or(QVariant()).toMap();
}

QVariantList listItem(const QByteArray& time)
{
    const QByteArray member = time.isEmpty() ? QByteArray() : "\"createtime\":" + time + ",";
    const auto parsed = platform::parseJson("[{\"id\":1," + member
                                            + "\"notice\":{\"type\":1,\"from_info\":{\"name\":\"教务处\"},"
                                              "\"mulit_text\":{\"text\":\"通知\"}}}]");
    return parsed.value_or(QVariant()).toList();
}

struct Shown {
    QString listTime;
    QString conversationTime;
};

Shown shownFor(const QByteArray& time)
{
    ChatListCell cell;
    cell.setGroup(group(time));
    const MessageList rows = QMDemoParloMessageTableViewController::dataEntry2MessageEntry(listItem(time));
    EXPECT_EQ(rows.size(), 1);
    const auto row = rows.isEmpty() ? nullptr : std::dynamic_pointer_cast<QMMessage>(rows.first());
    return {cell.time(), row ? messageMinuteDescription(row->timestamp()) : QString()};
}

} // namespace

TEST(NoticeTimes, ImpossibleOnesShowAsAMissingTime)
{
    platform::Clock::setTimeZone(QTimeZone(8 * 3600));
    platform::Clock::setManual(QDateTime(QDate(2026, 3, 18), QTime(15, 0), QTimeZone(8 * 3600)).toMSecsSinceEpoch());
    QLocale::setDefault(QLocale::c());

    // A time that is left out reads as the 1970 instant, 08:00 in this zone.
    const Shown missing = shownFor({});
    EXPECT_EQ(missing.listTime, "1970-01-01");
    EXPECT_EQ(missing.conversationTime, "1970-01-01 AM8:00");

    const char* impossible[] = {
        "1e308", "-1e308", "\"1e308\"", "\"inf\"", "\"-inf\"", "\"nan\"",
        "9223372036854775807",    // the largest 64-bit time
        "-9223372036854775808",   // and the smallest
        "-1",                     // before 1970
        "-150000000000",          // before 1970, in milliseconds
        "253402300800000",        // milliseconds of the year 10000
    };
    for (const char* time : impossible) {
        SCOPED_TRACE(time);
        const Shown shown = shownFor(time);
        EXPECT_EQ(shown.listTime, missing.listTime);
        EXPECT_EQ(shown.conversationTime, missing.conversationTime);
    }

    // Times a notice can have are shown as before, to the last second of 9999
    // (a day ahead, which the conversation names by its weekday).
    const struct {
        const char* time;
        const char* list;
        const char* conversation;
    } possible[] = {
        {"0", "1970-01-01", "1970-01-01 AM8:00"},
        {"1773730800", "昨天15:00", "昨天 PM3:00"},
        {"1773730800000", "昨天15:00", "昨天 PM3:00"},
        {"1764550800", "2025-12-01", "2025-12-01 AM9:00"},
        {"253402271999000", "9999-12-31", nullptr},
    };
    for (const auto& p : possible) {
        SCOPED_TRACE(p.time);
        const Shown shown = shownFor(p.time);
        EXPECT_EQ(shown.listTime, p.list);
        if (p.conversation)
            EXPECT_EQ(shown.conversationTime, p.conversation);
    }
    platform::Clock::reset();
}
