/*
 * Builds one advertisement record by reading six fixed dictionary keys, passing each value through
 * the platform's string helper before storing it.
 */
#include "campus/AdInfo.h"

#include "platform/foundation/Values.h"

// A key missing from the dictionary gives the helper an invalid QVariant, because
// QVariantMap::value returns a default-constructed value.
AdInfo::AdInfo(const QVariantMap& dictionary)
    : m_adBusinessID(platform::availableStringValue(dictionary.value(QStringLiteral("ad_business_id")))),
      m_adId(platform::availableStringValue(dictionary.value(QStringLiteral("ad_id")))),
      m_ipaName(platform::availableStringValue(dictionary.value(QStringLiteral("apk_name")))),
      m_contentUrl(platform::availableStringValue(dictionary.value(QStringLiteral("content_url")))),
      m_adImage(platform::availableStringValue(dictionary.value(QStringLiteral("img")))),
      m_adType(platform::availableStringValue(dictionary.value(QStringLiteral("type"))))
{
}
