/*
 * Supplies the fixed picture names and titles of the class grid to its base grid controller, which
 * is keyed "class".
 */
#include "campus/ClassViewController.h"

// Both lists hold seven entries in matching order.
ClassViewController::ClassViewController(QObject* parent)
    : ModuleGridViewController(QStringLiteral("class"), QStringLiteral("舟班级"), parent),
      m_classArr{QStringLiteral("3k.png"), QStringLiteral("3b.png"), QStringLiteral("3ban.png"), QStringLiteral("3zaix.png"),
                 QStringLiteral("3xiaoy.png"), QStringLiteral("3xjiaol.png"), QStringLiteral("3xiaoyl.png")},
      m_textArr{QStringLiteral("课件下载"), QStringLiteral("班级动态"), QStringLiteral("班务公开"), QStringLiteral("在线课堂"),
                QStringLiteral("校友工作"), QStringLiteral("校友交流"), QStringLiteral("校友录")}
{
}
