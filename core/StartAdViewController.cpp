/*
 * Builds the launch screen: a white view, the launch image matching the main screen size from the
 * bundle's UILaunchImages, and a clipped container for the manager's ad picture. The manager is
 * the screen's QObject parent when it has one, and the shared instance otherwise. When the screen
 * disappears it drops both pictures and tells the manager; on its next appearance it loads them
 * again.
 */
#include "core/StartAdViewController.h"

#include "core/StartAdManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/kernel/Layer.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/Window.h"

#include <QRegularExpression>
#include <utility>

StartAdViewController::StartAdViewController(QObject* parent) : platform::ViewController(parent) {}

static StartAdManager& managerOf(QObject* screen)
{
    auto* owner = qobject_cast<StartAdManager*>(screen->parent());
    // A parent that is not a manager falls back to the shared instance, which builds one if none
    // exists yet.
    return owner ? *owner : StartAdManager::sharedInstance();
}

QString StartAdViewController::launchImageNameFrom(const QVariantList& launchImages, const QSizeF& screenSize)
{
    // Sizes are text like "{375, 667}", which becomes the size 375×667; any other form is skipped.
    static const QRegularExpression sizeText(QStringLiteral("^\\s*\\{\\s*([0-9.]+)\\s*,\\s*([0-9.]+)\\s*\\}\\s*$"));
    QString name;
    for (const QVariant& entry : launchImages) {
        const QVariantMap map = entry.toMap();
        const auto match = sizeText.match(platform::availableStringValue(map.value(QStringLiteral("UILaunchImageSize"))));
        if (!match.hasMatch())
            continue;
        const QSizeF size(match.captured(1).toDouble(), match.captured(2).toDouble());
        // Sizes must match exactly, and when several portrait entries match, the last one wins.
        if (size == screenSize
            && platform::availableStringValue(map.value(QStringLiteral("UILaunchImageOrientation")))
                   == QLatin1String("Portrait"))
            name = platform::availableStringValue(map.value(QStringLiteral("UILaunchImageName")));
    }
    return name;
}

QString StartAdViewController::getLaunchImage()
{
    return launchImageNameFrom(platform::Bundle::infoDictionary().value(QStringLiteral("UILaunchImages")).toList(),
                               QSizeF(platform::Window::mainScreenSize()));
}

void StartAdViewController::showLaunchImage()
{
    // With no matching name, the image view keeps whatever it shows.
    if (const QString name = getLaunchImage(); !name.isEmpty())
        m_lsView->setImage(platform::Image::named(name));
}

void StartAdViewController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
    m_lsView = new platform::ImageView(view());
    showLaunchImage();
    m_lsView->setFrame(QRectF(QPointF(0, 0), QSizeF(platform::Window::mainScreenSize())));
    m_lsView->setContentMode(platform::ImageView::ScaleAspectFill);
    m_adImageViewBackGroundView = new platform::View(view());
    // Clipping matters when the 4:3 picture is taller than the container. For W=320 and H=480 the
    // picture is about 426.7 high, but the container is 370.
    platform::Layer::setMasksToBounds(m_adImageViewBackGroundView, true);
    managerOf(this).showStartAdViewInView(m_adImageViewBackGroundView);
}

void StartAdViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // exchange clears the flag and returns its old value, so the first appearance does nothing and
    // only an appearance after a disappearance reloads.
    if (!std::exchange(m_picturesReleased, false))
        return;
    showLaunchImage();
    managerOf(this).setStartAdShown(true);
}

// The screen stays with its manager after the switch to the next root; its
// pictures (a few megabytes decoded) go until it shows again.
void StartAdViewController::viewDidDisappear(bool animated)
{
    platform::ViewController::viewDidDisappear(animated);
    // The flag is set before the pictures go, so the next viewWillAppear knows to restore them.
    m_picturesReleased = true;
    m_lsView->setImage({});
    managerOf(this).setStartAdShown(false);
}

void StartAdViewController::viewWillLayoutSubviews()
{
    if (!m_adImageViewBackGroundView)
        return;
    const qreal W = view()->width();
    const qreal H = view()->height();
    // The container stops 110 above the bottom of the view, leaving that strip uncovered. The ad
    // picture is full width at a 4:3 height, e.g. 375 wide gives 500 high.
    m_adImageViewBackGroundView->setFrame(QRectF(0, 0, W, H - 110));
    managerOf(this).adImageView()->setFrame(QRectF(0, 0, W, W * 4.0 / 3.0));
}
