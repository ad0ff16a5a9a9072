#include "notices/QMConfigurationHelper.h"

#include "platform/ui/kernel/Localization.h"

QMConfigurationHelper& QMConfigurationHelper::appearance()
{
    // A function-local static is made once even under concurrent first use.
    static QMConfigurationHelper instance;
    return instance;
}

QMConfigurationHelper::QMConfigurationHelper()
    : m_popMenuTitles{platform::Localization::localizedString(QStringLiteral("favorites"))}
{
}
