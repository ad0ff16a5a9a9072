/*
 * Declares the second-level menu screen: a KXMenuGridViewController that supplies cells, headers,
 * footers and row-line offsets from a list of menu entries, and handles taps. The deck is the only
 * state of its own. Each pushed level holds its own copy of the list it shows.
 */
#pragma once

#include "campus/KXMenuGridViewController.h"

#include <QVariantList>

// A second-level menu grid: the entries under one menu, three a row. A menu
// among them opens the next level; a leaf opens as on the home.
class KXSecondScreenCollectionViewController : public KXMenuGridViewController {
    Q_OBJECT
    Q_PROPERTY(QVariantList deck READ deck WRITE setDeck)
public:
    explicit KXSecondScreenCollectionViewController(QObject* parent = nullptr);
    QVariantList deck() const { return m_deck; }
    // Only stores the list; the caller sets it before the grid first asks for items.
    void setDeck(const QVariantList& deck) { m_deck = deck; }

    int numberOfItemsInSection(platform::CollectionView*, int) override;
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
    void didSelectItemAtIndexPath(platform::CollectionView*, const platform::IndexPath& ip) override;

protected:
    void registerViews(platform::CollectionView* collectionView) override;

private:
    // Each entry is a QVariantMap; this class reads its IsLeaf, SubmitState, Name and
    // ChildMenuList keys.
    QVariantList m_deck;
};
