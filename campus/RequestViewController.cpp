/*
 * Builds the request grid by handing its key and heading to the base grid and fixing six picture
 * names and six titles, kept equal in length and order.
 */
#include "campus/RequestViewController.h"

RequestViewController::RequestViewController(QObject* parent)
    : ModuleGridViewController(QStringLiteral("request"), QStringLiteral("舟申请"), parent),
      m_requestArr{QStringLiteral("5jzd.png"), QStringLiteral("5sh.png"), QStringLiteral("5qing.png"), QStringLiteral("5jiaq.png"),
                   QStringLiteral("5huodong.png"), QStringLiteral("5yibao.png")},
      m_requestText{QStringLiteral("奖助贷申请"), QStringLiteral("社会资助"), QStringLiteral("勤工助学"), QStringLiteral("假期留校"),
                    QStringLiteral("活动申请"), QStringLiteral("医保服务")}
{
}
