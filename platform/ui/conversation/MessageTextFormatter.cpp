/*
 * Finds links, phone numbers and dates in a message text and colours each one. Links become web
 * addresses, and phone numbers become "tel:" links. Results are kept in a map, keyed by the whole
 * text, that every thread shares. The map is locked only for the lookup and the insert. Two
 * threads given the same new text may both compute it, and the second insert then replaces an
 * equal result.
 */
#include "platform/ui/conversation/MessageTextFormatter.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

namespace platform {

QColor MessageTextFormatter::highlightColor()
{
    return QColor::fromRgbF(0.185f, 0.583f, 1.0f);
}

AttributedText MessageTextFormatter::attributedText(const QString& text)
{
    static QMutex mutex;
    static QHash<QString, AttributedText> cache;
    {
        QMutexLocker lock(&mutex);
        const auto it = cache.constFind(text);
        if (it != cache.constEnd())
            return *it;
    }
    // Function-local statics are initialised once, even when several threads call at the same
    // time.
    static const QRegularExpression link(
        QStringLiteral(R"((?:https?://|www\.)[A-Za-z0-9\-._~:/?#\[\]@!$&'()*+,;=%]+)"));
    static const QRegularExpression phone(QStringLiteral(R"((?<![\d])(?:\+?86[- ]?)?(?:1\d{10}|0\d{2,3}-?\d{7,8})(?![\d]))"));
    static const QRegularExpression date(
        QStringLiteral(R"(\d{4}[-/.年]\d{1,2}[-/.月]\d{1,2}日?)"));

    AttributedText result;
    result.text = text;
    QList<QPair<int, int>> taken;
    // Half-open ranges: a match at 5 of length 3 overlaps a run at 6 of length 4 (5 < 10 and 6 <
    // 8). A match starting at 10 only touches that run and is kept.
    auto overlaps = [&](int s, int l) {
        for (const auto& [ts, tl] : taken)
            if (s < ts + tl && ts < s + l)
                return true;
        return false;
    };
    // The passes run links, then phones, then dates. A match that overlaps an earlier run is
    // dropped, so digits inside an address stay part of the link. Runs stay in pass order, not
    // sorted by start.
    auto add = [&](const QRegularExpression& re, bool isLink) {
        for (auto it = re.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            if (overlaps(m.capturedStart(), m.capturedLength()))
                continue;
            TextRun run;
            run.start = int(m.capturedStart());
            run.length = int(m.capturedLength());
            run.color = highlightColor();
            if (isLink) {
                QString target = m.captured();
                if (target.startsWith(QLatin1String("www.")))
                    target.prepend(QLatin1String("http://"));
                run.link = QUrl(target);
            } else if (&re == &phone) {
                run.link = QUrl(QStringLiteral("tel:") + m.captured());
            }
            taken.append({run.start, run.length});
            result.runs.append(run);
        }
    };
    add(link, true);
    add(phone, false);
    add(date, false);

    QMutexLocker lock(&mutex);
    cache.insert(text, result);
    return result;
}

} // namespace platform
