#include "notices/NoticeTimeText.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/LocaleInfo.h"
#include "platform/foundation/Values.h"

namespace {

const qint64 kMillisecondsAbove = 140000000000LL;

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString clock24(const QTime& t)
{
    return twoDigits(t.hour()) + QLatin1Char(':') + twoDigits(t.minute());
}

QString clock12(const QTime& t)
{
    const int hour = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return twoDigits(hour) + QLatin1Char(':') + twoDigits(t.minute());
}

qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

QString NoticeTimeText::textForNoticeTime(qint64 value)
{
    return textForDate(dateForNoticeTime(value));
}

QDateTime NoticeTimeText::dateForNoticeTime(qint64 value)
{
    const QTimeZone zone = platform::Clock::timeZone();
    // Whole seconds, as the server counts; checked before scaling so that
    // no huge value overflows on the way.
    const qint64 seconds = value > kMillisecondsAbove ? value / 1000 : value;
    if (seconds < 0 || !platform::dateFromMilliseconds(seconds * 1000))
        return QDateTime::fromSecsSinceEpoch(0, zone);
    return QDateTime::fromSecsSinceEpoch(seconds, zone);
}

qint64 NoticeTimeText::hoursFromStartOfToday(const QDateTime& date)
{
    const QTimeZone zone = platform::Clock::timeZone();
    const QDateTime startOfToday = platform::Clock::currentDateTime().date().startOfDay(zone);
    return floorDiv(startOfToday.secsTo(date), 3600);
}

QString NoticeTimeText::textForDate(const QDateTime& date)
{
    const QDateTime local = date.toTimeZone(platform::Clock::timeZone());
    const qint64 h = hoursFromStartOfToday(local);
    const QTime t = local.time();
    if (h >= -24 && h <= -1)
        return QStringLiteral("昨天") + clock24(t);
    if (h < 0 || h > 24)
        return local.date().toString(QStringLiteral("yyyy-MM-dd"));
    if (!platform::localeUsesAmPmMarker())
        return clock24(t);
    if (h <= 6)
        return QStringLiteral("凌晨") + clock12(t);
    if (h <= 11)
        return QStringLiteral("上午") + clock12(t);
    if (h <= 17)
        return QStringLiteral("下午") + clock12(t);
    return QStringLiteral("晚上") + clock12(t);
}
