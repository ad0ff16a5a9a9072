#pragma once

#include "campus/KXADBanner.h"
#include "platform/ui/kernel/ViewController.h"

#include <QPointer>
#include <QVariantMap>
#include <memory>

namespace platform {
class Button;
class ConstraintLayout;
class ScrollView;
}

// The fixed campus home "校园": a banner of three bundled pictures above
// seven module tiles. Six tiles open the grid of a module from the bundled
// list "Data"; the life tile opens the notice conversation without a sender.
// Nothing here comes from a server.
class HomePageController : public platform::ViewController, public KXADBannerDelegate {
    Q_OBJECT
public:
    static constexpr float kBannerRelativeHeight = 98.13333f;
    static constexpr double kContentHeightRatio = 1.4706666;

    explicit HomePageController(QObject* parent = nullptr);
    ~HomePageController() override;

    KXADBanner* homeScroll();
    platform::Button* lifeBtn() { return tile(1); }
    platform::Button* workBtn() { return tile(2); }
    platform::Button* communityBtn() { return tile(3); }
    platform::Button* studyBtn() { return tile(4); }
    platform::Button* requsetBtn() { return tile(5); }
    platform::Button* classBtn() { return tile(6); }
    platform::Button* fwBtn() { return tile(7); }
    platform::ScrollView* viewScroll();
    QVariantMap dataDic();
    // The tile frames as solved, in the view's coordinates.
    QRectF tileFrame(platform::Button* tile) const;

    QWidget* pageAtIndex(int index, const QVariantList& entry) override;
    void didClickPageAtIndex(int, const QVariantList&) override {}

    void didMake(int tag);

protected:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    platform::Button* tile(int tag);
    void makeConstraints();

    QPointer<KXADBanner> m_homeScroll;
    QPointer<platform::ScrollView> m_viewScroll;
    QPointer<platform::Button> m_tiles[7];
    QVariantMap m_dataDic;
    bool m_dataLoaded = false;
    std::unique_ptr<platform::ConstraintLayout> m_constraints;
};
