#pragma once

#include "campus/KXADBanner.h"
#include "campus/KXCollectionViewFlowLayout.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/scrolling/CollectionView.h"

#include <QList>
#include <QPointer>
#include <QVariantList>

// The campus tab: the university's menu configuration as one grid, with the
// banner over the top-level menus, the server's second list below, and the
// student's own shortcuts (reorderable by long press and drag) ending in
// "更多". The tab shell shows titleLabel (the school name) as the bar's
// title view while the tab is selected.
class KXCollectionViewController : public platform::ViewController,
                                   public RQReorderableCollectionViewDataSource,
                                   public KXCollectionViewDelegateFlowLayout,
                                   public KXADBannerDelegate {
    Q_OBJECT
    Q_PROPERTY(platform::Label* titleLabel READ titleLabel)
public:
    explicit KXCollectionViewController(QObject* parent = nullptr);
    ~KXCollectionViewController() override;

    platform::Label* titleLabel();
    platform::CollectionView* collectionView();
    KXCollectionViewFlowLayout* layout() const { return m_layout; }
    QList<QVariantList> deck() const { return m_deck; }
    KXADBanner* adBanner();

    QSizeF sizeForItemAtSection(int section);
    double heightForSectionWithItemNumItemHeight(int section, int itemNum, double itemHeight) const;
    double heightChazhi();
    void refreshUserPickedApps();
    void moveUserPicedAppAtSectionFromIndexToIndex(int section, int fromIndex, int toIndex);

    // Opens a menu leaf from a screen, as every menu grid does: its native
    // screen, its address ("cli" only on the app's own hosts) or host 1's
    // no-page page, and records "menu_click".
    static void openLeaf(const QVariantMap& item, platform::ViewController* from);

    // Collection data source.
    int numberOfSectionsInCollectionView(platform::CollectionView*) override;
    int numberOfItemsInSection(platform::CollectionView*, int section) override;
    platform::CollectionViewCell* cellForItemAtIndexPath(platform::CollectionView* cv,
                                                         const platform::IndexPath& ip) override;
    platform::CollectionReusableView* viewForSupplementaryElementOfKind(platform::CollectionView* cv,
                                                                        const QString& kind,
                                                                        const platform::IndexPath& ip) override;
    // Flow layout and row decorations.
    std::optional<QSizeF> sizeForItemAtIndexPath(platform::CollectionView*, platform::CollectionViewLayout*,
                                                 const platform::IndexPath& ip) override;
    std::optional<QSizeF> referenceSizeForHeaderInSection(platform::CollectionView*, platform::CollectionViewLayout*,
                                                          int section) override;
    std::optional<QSizeF> referenceSizeForFooterInSection(platform::CollectionView*, platform::CollectionViewLayout*,
                                                          int section) override;
    QSizeF referenceSizeForDecorationViewForRow(platform::CollectionView*, platform::CollectionViewLayout*, int row,
                                                int section) override;
    std::optional<QPointF> decorationViewAdjustmentForRow(platform::CollectionView*, platform::CollectionViewLayout*,
                                                          int row, int section) override;
    void didSelectItemAtIndexPath(platform::CollectionView*, const platform::IndexPath& ip) override;
    // Reordering: only the picked shortcuts, among themselves.
    std::optional<bool> canMoveItemAtIndexPath(platform::CollectionView*, const platform::IndexPath& ip) override;
    std::optional<bool> itemAtIndexPathCanMoveToIndexPath(platform::CollectionView*, const platform::IndexPath& from,
                                                          const platform::IndexPath& to) override;
    void itemAtIndexPathWillMoveToIndexPath(platform::CollectionView*, const platform::IndexPath& from,
                                            const platform::IndexPath& to) override;
    std::optional<bool> canDidDeleteItemAtIndexPath(platform::CollectionView*, const platform::IndexPath&) override
    {
        return false;
    }
    // Banner.
    QWidget* pageAtIndex(int index, const QVariantList& entry) override;
    void didClickPageAtIndex(int index, const QVariantList& entry) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

private:
    void applyConfiguration(const QVariant& config);
    bool isMoreItem(const platform::IndexPath& ip) const;

    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::CollectionView> m_collectionView;
    QPointer<KXCollectionViewFlowLayout> m_layout;
    QPointer<KXADBanner> m_adBanner;
    QList<QVariantList> m_deck;
};
