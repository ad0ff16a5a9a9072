/*
 * Keeps the client's start settings in one process-wide instance and records events by appending
 * one compact JSON object per line to a file in the app data folder; recordedEvents reads that
 * file back. Events are refused until startWithAppkey has run. Each event opens, appends to and
 * closes the file itself, so nothing is held in memory between calls.
 */
#include "platform/services/AnalyticsClient.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Values.h"

#include <QDir>
#include <QFile>

namespace platform {

AnalyticsClient& AnalyticsClient::sharedInstance()
{
    static AnalyticsClient instance;
    return instance;
}

void AnalyticsClient::startWithAppkey(const QString& appKey, int reportPolicy, const QString& channelId)
{
    m_appKey = appKey;
    m_reportPolicy = reportPolicy;
    m_channel = channelId;
    m_started = true;
}

QString AnalyticsClient::eventsFilePath()
{
    return QDir(appDataDirectory()).filePath(QStringLiteral("analytics-events.jsonl"));
}

bool AnalyticsClient::event(const QString& eventId, const QVariantMap& attributes)
{
    // An empty id is refused too, so every stored line names its event.
    if (!m_started || eventId.isEmpty())
        return false;
    const QVariantMap record{{QStringLiteral("event"), eventId},
                             {QStringLiteral("attributes"), attributes},
                             {QStringLiteral("channel"), m_channel},
                             {QStringLiteral("time"), Clock::nowMSecs()}};
    QFile file(eventsFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray line = compactJson(record) + '\n';
    // True only when the whole line, newline included, was written.
    return file.write(line) == line.size();
}

QList<QVariantMap> AnalyticsClient::recordedEvents()
{
    QList<QVariantMap> events;
    QFile file(eventsFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return events;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty())
            continue;
        const auto parsed = parseJson(line);
        // Lines that parse to anything other than a JSON object are dropped as well.
        if (parsed && parsed->typeId() == QMetaType::QVariantMap)
            events.append(parsed->toMap());
    }
    return events;
}

} // namespace platform
