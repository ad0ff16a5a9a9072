/*
 * Supplies the work grid's fixed contents: nine picture names and nine titles in parallel lists,
 * where picture i goes with title i. An item added to one list needs its partner in the other.
 */
#include "campus/WorkViewController.h"

WorkViewController::WorkViewController(QObject* parent)
    : ModuleGridViewController(QStringLiteral("work"), QStringLiteral("舟工作"), parent),
      m_workArr{QStringLiteral("zc.png"), QStringLiteral("xinxi.png"), QStringLiteral("fd.png"), QStringLiteral("gb.png"),
                QStringLiteral("qgong.png"), QStringLiteral("lingh.png"), QStringLiteral("jzd.png"), QStringLiteral("shzz.png"),
                QStringLiteral("jiangc.png")},
      m_workText{QStringLiteral("综合测评"), QStringLiteral("信息管理"), QStringLiteral("辅导员考核"), QStringLiteral("干部模块"),
                 QStringLiteral("勤工俭学"), QStringLiteral("零汇报"), QStringLiteral("奖助贷申请"), QStringLiteral("社会资助"),
                 QStringLiteral("奖惩机制")}
{
}
