#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace platform { class ImageView; class View; }
class StartAdViewController;
#include "core/StartAdViewController.h"

class StartAdManagerDelegate {
public:
    virtual ~StartAdManagerDelegate() = default;
    virtual void startAdViewDidRemoveFromSuperView() {}
};

// The launch picture: its address is fetched from the campus server at
// every launch and kept in "AppStartAd" in the documents folder; the
// picture shows above the launch image while the launch screen is up.
class StartAdManager : public QObject {
    Q_OBJECT
public:
    static StartAdManager& sharedInstance();
    // Tests: the next sharedInstance() builds a new manager (a new launch).
    static void resetSharedInstanceForTesting();

    StartAdViewController* startAdVC() const { return m_startAdVC; }
    platform::ImageView* adImageView();
    QStringList appStartAdEntries() const { return m_appStartAdEntries; }
    StartAdManagerDelegate* delegate() const { return m_delegate; }
    void setDelegate(StartAdManagerDelegate* delegate) { m_delegate = delegate; }

    void showStartAdViewInView(QWidget* view);
    static QString pathForAppStartAd();
    bool appStartAdSave();
    void refreshStartAdImageView();
    void refreshLocalAppStartAdFromWebService();
    // Off screen the launch picture is dropped from memory (a copy that
    // arrives later only goes to the disk cache, for the next launch); back
    // on screen it is shown again.
    void setStartAdShown(bool shown);

private:
    StartAdManager();
    QPointer<StartAdViewController> m_startAdVC;
    QPointer<platform::ImageView> m_adImageView;
    QStringList m_appStartAdEntries;
    bool m_startAdHidden = false;
    StartAdManagerDelegate* m_delegate = nullptr;
};
