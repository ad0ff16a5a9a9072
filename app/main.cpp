#include "core/KXAppMainConfigManager.h"

#include <QApplication>
#include <QLabel>

// The app's start-up moves into the application delegate as the shell is
// built; until then this window shows that the build and configuration work.
int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("campus"));
    QCoreApplication::setApplicationName(QStringLiteral("campus-app"));
    QLabel label(KXAppMainConfigManager::sharedInstance().KX_App_School_Name());
    label.setAlignment(Qt::AlignCenter);
    label.resize(375, 667);
    label.show();
    return app.exec();
}
