/*
 * Declares the customise screen on top of the shared menu grid: the deck is given before it is
 * shown, and it answers the grid's data, header, footer, offset and tap calls itself.
 */
#pragma once

#include "campus/KXMenuGridViewController.h"

#include <QVariantList>

// "自定义菜单": every application of the menu by category; a tap adds it to
// the home's shortcuts (at most 11 through this screen) or removes it, and a
// tick marks the picked ones. The home shows the change when it returns.
class KXCustomizeMenuCollectionViewController : public KXMenuGridViewController {
    Q_OBJECT
    Q_PROPERTY(QVariantList deck READ deck WRITE setDeck)
public:
    // Checked against the manager's picked list before each add; once 11 are picked, a tap on an
    // unpicked item shows an alert and adds nothing.
    static constexpr int kMaxPickedApps = 11;

    explicit KXCustomizeMenuCollectionViewController(QObject* parent = nullptr);
    // A list of category maps, each with "Name" and "ChildMenuList".
    QVariantList deck() const { return m_deck; }
    // Only stores the list; nothing here reloads the grid, so it should be set before the grid
    // first asks for data.
    void setDeck(const QVariantList& deck) { m_deck = deck; }

    int numberOfSectionsInCollectionView(platform::CollectionView*) override;
    int numberOfItemsInSection(platform::CollectionView*, int section) override;
    platform::CollectionViewCell* cellForItemAtIndexPath(platform::CollectionView* cv,
                                                         const platform::IndexPath& ip) override;
    platform::CollectionReusableView* viewForSupplementaryElementOfKind(platform::CollectionView* cv,
                                                                        const QString& kind,
                                                                        const platform::IndexPath& ip) override;
    std::optional<QSizeF> referenceSizeForHeaderInSection(platform::CollectionView*, platform::CollectionViewLayout*,
                                                          int) override;
    std::optional<QSizeF> referenceSizeForFooterInSection(platform::CollectionView*, platform::CollectionViewLayout*,
                                                          int) override;
    std::optional<QPointF> decorationViewAdjustmentForRow(platform::CollectionView*, platform::CollectionViewLayout*,
                                                          int row, int section) override;
    void didSelectItemAtIndexPath(platform::CollectionView* cv, const platform::IndexPath& ip) override;

protected:
    void viewDidLoad() override;
    // Registers the card cell, the customise cell, the header and the footer under the identifiers
    // the data source dequeues.
    void registerViews(platform::CollectionView* collectionView) override;

private:
    // Returns an empty map for a section or row outside the deck.
    QVariantMap leafAt(const platform::IndexPath& ip) const;

    QVariantList m_deck;
};
