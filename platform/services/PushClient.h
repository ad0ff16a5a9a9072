#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>

// Client of the push service. The phone's push service is not on this
// machine: this client keeps the registration id, alias and tags of the app
// and (once set up) receives custom messages from the push endpoint of the
// campus server stand-in.
namespace platform {

class PushClient : public QObject {
    Q_OBJECT
public:
    static PushClient& sharedInstance();

    QString registrationID() const { return m_registrationId; }
    void setRegistrationID(const QString& id) { m_registrationId = id; }

    // Sets the alias (and tags) the service delivers by; an empty alias and no
    // tags detach the device from the student.
    void setTagsAlias(const QSet<QString>& tags, const QString& alias);
    QString alias() const { return m_alias; }
    QSet<QString> tags() const { return m_tags; }

signals:
    void aliasChanged(const QString& alias);

private:
    PushClient() = default;
    QString m_registrationId;
    QString m_alias;
    QSet<QString> m_tags;
};

} // namespace platform
