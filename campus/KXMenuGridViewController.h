#pragma once

#include "campus/KXCollectionViewFlowLayout.h"
#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/scrolling/CollectionView.h"

#include <QPointer>
#include <QVariantMap>

class KXCardCell;

// What the second-level menus and the customise screen share: a white grid
// of three menu cells a row, filling the screen's view, with a line under
// each row from the row decorations. Nothing on it moves or is deleted.
class KXMenuGridViewController : public platform::ViewController,
                                 public RQReorderableCollectionViewDataSource,
                                 public KXCollectionViewDelegateFlowLayout {
    Q_OBJECT
public:
    explicit KXMenuGridViewController(QObject* parent = nullptr);
    ~KXMenuGridViewController() override;

    platform::CollectionView* collectionView();
    KXCollectionViewFlowLayout* layout() const { return m_layout; }
    // W/3 wide and 170/250 of that high, in single precision.
    QSizeF itemSize();

    std::optional<QSizeF> sizeForItemAtIndexPath(platform::CollectionView*, platform::CollectionViewLayout*,
                                                 const platform::IndexPath&) override;
    QSizeF referenceSizeForDecorationViewForRow(platform::CollectionView*, platform::CollectionViewLayout* layout,
                                                int row, int section) override;
    std::optional<bool> canMoveItemAtIndexPath(platform::CollectionView*, const platform::IndexPath&) override
    {
        return false;
    }
    std::optional<bool> itemAtIndexPathCanMoveToIndexPath(platform::CollectionView*, const platform::IndexPath&,
                                                          const platform::IndexPath&) override
    {
        return false;
    }
    std::optional<bool> canDidDeleteItemAtIndexPath(platform::CollectionView*, const platform::IndexPath&) override
    {
        return false;
    }

    // A menu grid on the layout with row decorations: the item size, zero
    // insets and spacings, white, always bouncing, no vertical indicator.
    static platform::CollectionView* createMenuGrid(const QSizeF& itemSize);

    // Title, icon (placeholder "app_icon_defult.png") and accessible name of
    // a menu cell.
    static void configureMenuCell(KXCardCell* cell, const QVariantMap& item);

protected:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    // The cells and supplementary views the screen hands out.
    virtual void registerViews(platform::CollectionView* collectionView) = 0;

private:
    QPointer<platform::CollectionView> m_collectionView;
    QPointer<KXCollectionViewFlowLayout> m_layout;
};
