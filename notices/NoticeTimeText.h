#pragma once

#include <QDateTime>
#include <QString>

// How a notice's time reads in the lists: the time of day today (with a
// part-of-day word in 12-hour locales), "昨天" with the time yesterday, and
// the date otherwise. Days are counted in the clock's time zone from the
// start of today.
class NoticeTimeText {
public:
    // A time of the notice server: milliseconds since 1970 when above 1.4e11,
    // seconds otherwise.
    static QString textForNoticeTime(qint64 value);
    // The date of such a time. One no notice can have (before 1970, past the
    // year 9999: 1e308 in a broken reply) reads as a missing one, the 1970
    // instant, as other impossible dates do.
    static QDateTime dateForNoticeTime(qint64 value);
    static QString textForDate(const QDateTime& date);

    // Whole hours from the start of today to the date, rounded down (so all
    // of yesterday gives -24 to -1).
    static qint64 hoursFromStartOfToday(const QDateTime& date);
};
