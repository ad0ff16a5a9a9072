/*
 * Supplies the community grid's four built-in picture names and four titles to its base grid
 * controller.
 */
#include "campus/CommunityViewController.h"

// The two lists are kept in matching order, one entry per item.
CommunityViewController::CommunityViewController(QObject* parent)
    : ModuleGridViewController(QStringLiteral("communty"), QStringLiteral("舟社区"), parent),
      m_imageArr{QStringLiteral("4weib.png"), QStringLiteral("4bbs.png"), QStringLiteral("4xiangc.png"), QStringLiteral("4kelto.png")},
      m_cmText{QStringLiteral("校园微博"), QStringLiteral("青梧苑预案BBS"), QStringLiteral("校园相册"), QStringLiteral("岑舟大学")}
{
}
