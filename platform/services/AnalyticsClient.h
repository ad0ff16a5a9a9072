#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// Client of the analytics service. The service is not reachable here: once
// started, events are appended as JSON lines (event, attributes, channel,
// time) to a file in the app's data folder.
namespace platform {

class AnalyticsClient {
public:
    static AnalyticsClient& sharedInstance();

    void startWithAppkey(const QString& appKey, int reportPolicy, const QString& channelId);
    // The service's online configuration; there is none to fetch here.
    void updateOnlineConfig() { m_onlineConfigRequested = true; }
    bool isStarted() const { return m_started; }
    QString appKey() const { return m_appKey; }
    int reportPolicy() const { return m_reportPolicy; }
    QString channel() const { return m_channel; }
    bool onlineConfigRequested() const { return m_onlineConfigRequested; }

    // Appends one event; nothing before the client has started. False when
    // the file could not be written.
    bool event(const QString& eventId, const QVariantMap& attributes = {});

    static QString eventsFilePath();
    // The recorded events, oldest first; unreadable lines are skipped.
    static QList<QVariantMap> recordedEvents();

private:
    AnalyticsClient() = default;
    bool m_started = false;
    bool m_onlineConfigRequested = false;
    QString m_appKey;
    int m_reportPolicy = 0;
    QString m_channel;
};

} // namespace platform
