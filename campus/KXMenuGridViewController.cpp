/*
 * Base for the menu grids: collectionView lazily builds a grid on a KXCollectionViewFlowLayout
 * with three items per row, sized from the view's width. It lets the subclass register its views,
 * then sets itself as data source and delegate. It answers item sizes and the full-width,
 * one-row-high size of each row's decoration; subclasses supply the data and the decoration
 * offsets.
 */
#include "campus/KXMenuGridViewController.h"

#include "campus/KXCardCell.h"
#include "core/GVGlobalConfig.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/ImageLoader.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/navigation/NavigationItem.h"

#include <QUrl>

using namespace platform;

KXMenuGridViewController::KXMenuGridViewController(QObject* parent) : ViewController(parent) {}

KXMenuGridViewController::~KXMenuGridViewController()
{
    // The grid may still ask while it goes down with the view.
    if (m_collectionView) {
        m_collectionView->setDataSource(nullptr);
        m_collectionView->setDelegate(nullptr);
    }
}

QSizeF KXMenuGridViewController::itemSize()
{
    // Width 375 gives third 125 and height 125 × 170 / 250 = 85; single precision matches the
    // layout's row count.
    const float third = float(view()->width()) / 3.0f;
    return QSizeF(third, double(third) * 170.0 / 250.0);
}

CollectionView* KXMenuGridViewController::collectionView()
{
    // Loads the view first so itemSize reads a real width.
    if (!isViewLoaded())
        view();
    if (!m_collectionView) {
        CollectionView* cv = createMenuGrid(itemSize());
        // The cast holds because createMenuGrid builds a KXCollectionViewFlowLayout.
        m_layout = static_cast<KXCollectionViewFlowLayout*>(cv->collectionViewLayout());
        // Registration comes before the data source is set, so the first dequeue finds every
        // identifier.
        registerViews(cv);
        cv->setDataSource(this);
        cv->setDelegate(this);
        m_collectionView = cv;
    }
    return m_collectionView;
}

CollectionView* KXMenuGridViewController::createMenuGrid(const QSizeF& itemSize)
{
    auto* layout = new KXCollectionViewFlowLayout;
    layout->setItemSize(itemSize);
    layout->setSectionInset(QMarginsF());
    layout->setMinimumLineSpacing(0);
    layout->setMinimumInteritemSpacing(0);
    // The screens give the real header and footer heights per section.
    layout->setHeaderReferenceSize(QSizeF(0, 0));
    layout->setFooterReferenceSize(QSizeF(0, 0));
    auto* cv = new CollectionView(layout);
    cv->setBackgroundColor(Qt::white);
    cv->setAlwaysBounceVertical(true);
    cv->setShowsVerticalScrollIndicator(false);
    return cv;
}

void KXMenuGridViewController::viewDidLoad()
{
    view()->setBackgroundColor(Qt::white);
    collectionView()->setParent(view());
    collectionView()->setGeometry(view()->rect());
    collectionView()->show();
    // Screens pushed from a grid get a back button with no title.
    navigationItem()->setBackBarButtonItem(GVGlobalConfig::createBarButtonItemWithTitle(QString(), nullptr, {}));
}

void KXMenuGridViewController::viewWillLayoutSubviews()
{
    if (!m_collectionView)
        return;
    m_collectionView->setGeometry(view()->rect());
    // Compared first so an unchanged width leaves the item size alone; after a width change, rows
    // are counted with the new size.
    if (m_layout && m_layout->itemSize() != itemSize())
        m_layout->setItemSize(itemSize());
}

std::optional<QSizeF> KXMenuGridViewController::sizeForItemAtIndexPath(CollectionView*, CollectionViewLayout*,
                                                                       const IndexPath&)
{
    return itemSize();
}

QSizeF KXMenuGridViewController::referenceSizeForDecorationViewForRow(CollectionView*, CollectionViewLayout* layout,
                                                                      int, int)
{
    // One item tall and as wide as the content; the height is 0 until the layout is set.
    return QSizeF(layout->collectionViewContentSize().width(), m_layout ? m_layout->itemSize().height() : 0);
}

void KXMenuGridViewController::configureMenuCell(KXCardCell* cell, const QVariantMap& item)
{
    // The same text is used as the cell's accessible name.
    const QString name = availableStringValue(item.value(QStringLiteral("Name")));
    cell->ddCardTitleLabel()->setText(name);
    cell->setAccessibleName(name);
    // The icon comes from the item's "Icon" address, with the bundled default image as the
    // placeholder.
    ImageLoader::shared()->setImageWithURL(cell->ddCardImageView(),
                                           QUrl(availableStringValue(item.value(QStringLiteral("Icon")))),
                                           Image::named(QStringLiteral("app_icon_defult.png")));
}
