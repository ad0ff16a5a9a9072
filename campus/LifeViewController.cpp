/*
 * Gives the base grid the reuse identifier "life", the screen's title, and five built-in pictures
 * and titles, which pair up by position.
 */
#include "campus/LifeViewController.h"

LifeViewController::LifeViewController(QObject* parent)
    : ModuleGridViewController(QStringLiteral("life"), QStringLiteral("舟生活"), parent),
      m_lifeArr{QStringLiteral("6r.png"), QStringLiteral("6s.png"), QStringLiteral("6y.png"), QStringLiteral("6sushe.png"),
                QStringLiteral("6e.png")},
      m_lifeText{QStringLiteral("校历"), QStringLiteral("水电表查询"), QStringLiteral("一卡通充值"), QStringLiteral("宿舍相关"),
                 QStringLiteral("二手市场")}
{
}
