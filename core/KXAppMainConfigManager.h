#pragma once

#include <QString>
#include <QVariantMap>

// The app's configuration list "KXAppMainConfig": server base addresses, push
// and analytics keys, school name. Read once; the publish flag of the list
// picks the live or the test set of values.
class KXAppMainConfigManager {
public:
    static KXAppMainConfigManager& sharedInstance();

    // The list read instead of the shipped one: the command-line option
    // "--config <path>" or the environment variable CAMPUS_CONFIG.
    static QString configurationPath();
    // Tests: build a manager from a given list (not the shared one).
    explicit KXAppMainConfigManager(const QVariantMap& list);

    bool isPublish() const { return m_isPublish; }
    QString KX_App_Main_channel() const { return m_channel; }
    QString KX_Jpush_appKey() const { return m_jpushAppKey; }
    QString KX_Jpush_channel() const { return m_jpushChannel; }
    bool KX_Jpush_isProduction() const { return m_jpushIsProduction; }
    // Where the push client reaches the push service.
    QString KX_Jpush_Endpoint() const { return m_jpushEndpoint; }
    QString KX_UMeng_appKey() const { return m_umengAppKey; }
    QString KX_UMeng_channel() const { return m_umengChannel; }
    QString KX_App_Main_Host_1() const { return m_host1; }
    QString KX_App_Main_Host_2() const { return m_host2; }
    // Where uploads reach the object store (beside the hosts in the list);
    // without one, the notice server's "/upload".
    QString KX_Upload_Endpoint() const;
    QString KX_App_Main_Secrect_Code() const { return m_secretCode; }
    QString KX_App_School_Name() const { return m_schoolName; }
    // Extra CA certificate file (PEM) trusted for the app's own servers, for
    // a university server with a private CA; "" when none.
    QString KX_App_Extra_CA_File() const { return m_extraCaFile; }

private:
    KXAppMainConfigManager();
    void initialAppConfigs(const QVariantMap& list);

    bool m_isPublish = false;
    bool m_jpushIsProduction = false;
    QString m_channel, m_jpushAppKey, m_jpushChannel, m_jpushEndpoint, m_umengAppKey, m_umengChannel;
    QString m_host1, m_host2, m_uploadEndpoint, m_secretCode, m_schoolName, m_extraCaFile;
};
