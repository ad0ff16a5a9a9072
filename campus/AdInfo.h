/*
 * Holds one advertisement's six string fields, which the dictionary constructor sets once and
 * const getters read back; the default constructor leaves all six empty.
 */
#pragma once

#include <QString>
#include <QVariantMap>

// One advertisement record, read from a dictionary of the advertisement list.
class AdInfo {
public:
    AdInfo() = default;
    explicit AdInfo(const QVariantMap& dictionary);

    QString adBusinessID() const { return m_adBusinessID; }
    QString adId() const { return m_adId; }
    // Filled from the dictionary key "apk_name".
    QString ipaName() const { return m_ipaName; }
    QString contentUrl() const { return m_contentUrl; }
    QString adImage() const { return m_adImage; }
    QString adType() const { return m_adType; }

private:
    QString m_adBusinessID;
    QString m_adId;
    QString m_ipaName;
    QString m_contentUrl;
    QString m_adImage;
    QString m_adType;
};
