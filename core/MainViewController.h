#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/navigation/TabBarController.h"

#include <QPointer>

namespace platform { class TabBarItem; }

// The four-tab shell of a logged-in student, the root of a navigation
// controller so that one bar serves every tab. The tab screens belong to
// their subsystems and are created by class name.
class MainViewController : public platform::TabBarController {
    Q_OBJECT
public:
    explicit MainViewController(QObject* parent = nullptr);
    ~MainViewController() override;

    platform::ViewController* noticeVC();
    platform::ViewController* campusVC();
    platform::ViewController* discoveryVC();
    platform::ViewController* meVC();
    // The phone-verification screen, presented modally; none when its class is not linked in.
    platform::ViewController* phoneVerificationVC();

    void tabBarDidSelectItem(platform::TabBarItem* item);
    void launchOptionsDidReceiveRemoteNotification(const platform::Notification& notification);
    void launchOptionsDidReceiveLocalNotification(const platform::Notification& notification);
    void bindPhoneNumber(const platform::Notification& notification);
    void showVelificationAlertViewActionWithDefaultPhoneNumber(const QString& phoneNumber);

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    platform::ViewController* tab(QPointer<platform::ViewController>& slot, const QString& className,
                                  const QString& title, const QString& image, int tag);
    platform::NavigationController* shellNavigationController() const;

    QPointer<platform::ViewController> m_noticeVC, m_campusVC, m_discoveryVC, m_meVC, m_phoneVerificationVC;
};
