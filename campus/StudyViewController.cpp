/*
 * Builds the study grid by handing its key and heading to the base grid and fixing seven picture
 * names and seven titles, kept equal in length and order.
 */
#include "campus/StudyViewController.h"

StudyViewController::StudyViewController(QObject* parent)
    : ModuleGridViewController(QStringLiteral("study"), QStringLiteral("舟学习"), parent),
      m_studyArr{QStringLiteral("7jn.png"), QStringLiteral("7tk.png"), QStringLiteral("7sy.png"), QStringLiteral("7xf.png"),
                 QStringLiteral("7xk.png"), QStringLiteral("7kb.png"), QStringLiteral("7cj.png")},
      m_studyText{QStringLiteral("绩点查询"), QStringLiteral("统考报名"), QStringLiteral("实验预约"), QStringLiteral("学分查询"),
                  QStringLiteral("选课系统"), QStringLiteral("课表查询"), QStringLiteral("成绩查询")}
{
}
