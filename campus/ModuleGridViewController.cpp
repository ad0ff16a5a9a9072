/*
 * Builds the grid shared by module screens and serves its cells. collectionView() creates the grid
 * once, with a flow layout sized from the screen width, a LifeCell registered under the screen's
 * reuse identifier, and this controller as its data source and delegate. viewDidLoad puts the grid
 * into the view, and viewWillLayoutSubviews keeps it filling the view. The item count and cell
 * contents come from the subclass's pictureNames and titles.
 */
#include "campus/ModuleGridViewController.h"

#include "campus/LifeCell.h"
#include "core/GVGlobalConfig.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/LocalImageCache.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/scrolling/CollectionViewFlowLayout.h"

using namespace platform;

ModuleGridViewController::ModuleGridViewController(const QString& reuseIdentifier, const QString& title,
                                                   QObject* parent)
    : ViewController(parent), m_reuseIdentifier(reuseIdentifier), m_gridTitle(title)
{
}

ModuleGridViewController::~ModuleGridViewController()
{
    // Detaches the controller from a grid that still exists, so the grid does not call back into a
    // destroyed controller.
    if (m_collectionView) {
        m_collectionView->setDataSource(nullptr);
        m_collectionView->setDelegate(nullptr);
    }
}

QSizeF ModuleGridViewController::itemSize()
{
    const double w = Window::mainScreenSize().width();
    // On a 375-wide screen the item is 67.5 wide and 67.5 + 35 = 102.5 high.
    return QSizeF(w * 0.18, w * 0.18 + w * 7 / 75);
}

QMarginsF ModuleGridViewController::sectionInset()
{
    const double w = Window::mainScreenSize().width();
    // On a 375-wide screen the sides are inset 37.5 points, with 10 points at the top and bottom.
    return QMarginsF(w * 0.1, 10, w * 0.1, 10);
}

CollectionView* ModuleGridViewController::collectionView()
{
    if (!m_collectionView) {
        auto* layout = new CollectionViewFlowLayout;
        layout->setHeaderReferenceSize(QSizeF(0, 10));
        layout->setItemSize(itemSize());
        layout->setSectionInset(sectionInset());
        layout->setMinimumInteritemSpacing(kSpacing);
        layout->setMinimumLineSpacing(kSpacing);
        auto* cv = new CollectionView(layout);
        // Before the view loads there is nothing to fill; viewDidLoad sets the geometry then.
        if (isViewLoaded())
            cv->setGeometry(view()->rect());
        cv->setBackgroundColor(Qt::white);
        cv->setAlwaysBounceVertical(true);
        cv->registerClass<LifeCell>(m_reuseIdentifier);
        // Its cells take the keyboard themselves, one Tab stop each.
        cv->setFocusPolicy(Qt::NoFocus);
        cv->setDataSource(this);
        cv->setDelegate(this);
        m_collectionView = cv;
    }
    return m_collectionView;
}

void ModuleGridViewController::viewDidLoad()
{
    if (!m_gridTitle.isEmpty())
        setTitle(m_gridTitle);
    view()->setBackgroundColor(Qt::white);
    // collectionView() creates the grid here if nothing asked for it earlier.
    collectionView()->setParent(view());
    collectionView()->setGeometry(view()->rect());
    collectionView()->show();
    // The back item is built with an empty title.
    navigationItem()->setBackBarButtonItem(GVGlobalConfig::createBarButtonItemWithTitle(QString(), nullptr, {}));
}

void ModuleGridViewController::viewWillLayoutSubviews()
{
    if (m_collectionView)
        m_collectionView->setGeometry(view()->rect());
}

int ModuleGridViewController::numberOfItemsInSection(CollectionView*, int)
{
    // The picture list sets the count; a shorter title list gives empty titles for the rest,
    // through value().
    return int(pictureNames().size());
}

CollectionViewCell* ModuleGridViewController::cellForItemAtIndexPath(CollectionView* collectionView,
                                                                     const IndexPath& indexPath)
{
    auto* cell = static_cast<LifeCell*>(
        collectionView->dequeueReusableCellWithReuseIdentifier(m_reuseIdentifier, indexPath));
    const QString title = titles().value(indexPath.row);
    // An out-of-range row gives an empty name for the image cache.
    cell->lifeBtn()->setImage(imageCacheWithName(pictureNames().value(indexPath.row)));
    cell->lifeLab()->setText(title);
    cell->setAccessibleName(title);
    return cell;
}
