#include "platform/services/PushClient.h"

namespace platform {

PushClient& PushClient::sharedInstance()
{
    static PushClient* instance = new PushClient;
    return *instance;
}

void PushClient::setTagsAlias(const QSet<QString>& tags, const QString& alias)
{
    m_tags = tags;
    m_alias = alias;
    emit aliasChanged(alias);
}

} // namespace platform
