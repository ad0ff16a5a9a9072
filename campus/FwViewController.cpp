/*
 * Seven built-in picture names and seven titles, paired by index, are the items this grid shows
 * through pictureNames and titles.
 */
#include "campus/FwViewController.h"

FwViewController::FwViewController(QObject* parent)
    : ModuleGridViewController(QStringLiteral("fuwu"), QStringLiteral("舟服务"), parent),
      m_fwArr{QStringLiteral("2yinxin.png"), QStringLiteral("2baishitong.png"), QStringLiteral("2quany.png"), QStringLiteral("2szhao.png"),
              QStringLiteral("2huodong.png"), QStringLiteral("2yibao.png"), QStringLiteral("2jqlx.png")},
      m_fwText{QStringLiteral("迎新服务"), QStringLiteral("校园百事通"), QStringLiteral("权益维护"), QStringLiteral("失物招领"),
               QStringLiteral("活动申请"), QStringLiteral("医保申请报销"), QStringLiteral("假期留校")}
{
}
