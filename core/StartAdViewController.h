#pragma once

#include "platform/ui/kernel/ViewController.h"

#include <QSizeF>
#include <QVariantList>

namespace platform { class ImageView; class View; }

// The launch screen: the launch image for the screen size, and above it the
// start picture in a frame that leaves the bottom 110 points to the image.
class StartAdViewController : public platform::ViewController {
    Q_OBJECT
public:
    explicit StartAdViewController(QObject* parent = nullptr);

    platform::ImageView* lsView() const { return m_lsView; }
    platform::View* adImageViewBackGroundView() const { return m_adImageViewBackGroundView; }

    // "UILaunchImageName" of the portrait "UILaunchImages" entry of the main
    // screen's size (the last match), "" when none.
    static QString getLaunchImage();
    static QString launchImageNameFrom(const QVariantList& launchImages, const QSizeF& screenSize);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;

private:
    void showLaunchImage();

    platform::ImageView* m_lsView = nullptr;
    platform::View* m_adImageViewBackGroundView = nullptr;
    bool m_picturesReleased = false;
};
