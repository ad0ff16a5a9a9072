#pragma once

#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/gestures/LongPressGestureRecognizer.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/kernel/DisplayLink.h"
#include "platform/ui/scrolling/CollectionView.h"
#include "platform/ui/scrolling/CollectionViewFlowLayout.h"

#include <QMarginsF>
#include <QMetaObject>
#include <QPointer>
#include <QVariantMap>
#include <optional>

namespace platform {
class Button;
}

// Questions and news of the reorderable layout to the collection view's data
// source. Every one is optional; a question with no answer counts as YES.
class RQReorderableCollectionViewDataSource : public platform::CollectionViewDataSource {
public:
    // The data source moves the item in its model here.
    virtual void itemAtIndexPathWillMoveToIndexPath(platform::CollectionView*, const platform::IndexPath&,
                                                    const platform::IndexPath&) {}
    virtual void itemAtIndexPathDidMoveToIndexPath(platform::CollectionView*, const platform::IndexPath&,
                                                   const platform::IndexPath&) {}
    virtual std::optional<bool> canMoveItemAtIndexPath(platform::CollectionView*, const platform::IndexPath&)
    {
        return {};
    }
    virtual std::optional<bool> itemAtIndexPathCanMoveToIndexPath(platform::CollectionView*,
                                                                  const platform::IndexPath&,
                                                                  const platform::IndexPath&)
    {
        return {};
    }
    virtual std::optional<bool> canDidDeleteItemAtIndexPath(platform::CollectionView*, const platform::IndexPath&)
    {
        return {};
    }
    // The data source removes the item from its model here.
    virtual void willDeleteItemAtIndexPath(platform::CollectionView*, const platform::IndexPath&) {}
    virtual void didDeleteItemAtIndexPath(platform::CollectionView*, const platform::IndexPath&) {}
};

// The drag's four moments, told to the collection view's delegate.
class RQReorderableCollectionViewDelegateFlowLayout : public platform::CollectionViewDelegateFlowLayout {
public:
    virtual void layoutWillBeginDraggingItemAtIndexPath(platform::CollectionView*, platform::CollectionViewLayout*,
                                                        const platform::IndexPath&) {}
    virtual void layoutDidBeginDraggingItemAtIndexPath(platform::CollectionView*, platform::CollectionViewLayout*,
                                                       const platform::IndexPath&) {}
    virtual void layoutWillEndDraggingItemAtIndexPath(platform::CollectionView*, platform::CollectionViewLayout*,
                                                      const platform::IndexPath&) {}
    virtual void layoutDidEndDraggingItemAtIndexPath(platform::CollectionView*, platform::CollectionViewLayout*,
                                                     const platform::IndexPath&) {}
};

enum RQScrollingDirection { RQScrollingDirectionUnknown = 0, RQScrollingDirectionUp, RQScrollingDirectionDown,
                            RQScrollingDirectionLeft, RQScrollingDirectionRight };

// The values a display link carries for the layout, and the picture of a
// cell that stands in for it while it is dragged.
QVariantMap RQ_userInfo(const platform::DisplayLink* link);
void RQ_setUserInfo(platform::DisplayLink* link, const QVariantMap& userInfo);
QWidget* RQ_snapshotView(platform::CollectionViewCell* cell);

// A flow layout whose items are picked up by a long press and dragged to
// another place; the grid scrolls by itself while the dragged item rests
// near an edge. The pressed item is also put into an edited state until the
// next tap, long press or pan. Cells take part in the edited state when they
// offer the invokable methods setEdited(bool) and deleteItemButton().
class RQReorderableCollectionViewFlowLayout : public platform::CollectionViewFlowLayout,
                                              public platform::GestureRecognizerDelegate {
    Q_OBJECT
public:
    explicit RQReorderableCollectionViewFlowLayout(QObject* parent = nullptr);
    ~RQReorderableCollectionViewFlowLayout() override;

    double scrollingSpeed() const { return m_scrollingSpeed; }
    void setScrollingSpeed(double pointsPerSecond) { m_scrollingSpeed = pointsPerSecond; }
    QMarginsF scrollingTriggerEdgeInsets() const { return m_scrollingTriggerEdgeInsets; }
    void setScrollingTriggerEdgeInsets(const QMarginsF& insets) { m_scrollingTriggerEdgeInsets = insets; }
    platform::IndexPath editedItemIndexPath() const { return m_editedItemIndexPath; }
    void setEditedItemIndexPath(const platform::IndexPath& ip) { m_editedItemIndexPath = ip; }

    platform::LongPressGestureRecognizer* longPressGestureRecognizer() const { return m_longPressGestureRecognizer; }
    platform::PanGestureRecognizer* panGestureRecognizer() const { return m_panGestureRecognizer; }
    platform::TapGestureRecognizer* singlePressGestureRecognizer() const { return m_singlePressGestureRecognizer; }
    RQReorderableCollectionViewDataSource* dataSource() const;
    RQReorderableCollectionViewDelegateFlowLayout* delegate() const;

    // The drag in progress, for screens and tests.
    platform::IndexPath selectedItemIndexPath() const { return m_selectedItemIndexPath; }
    QWidget* currentView() const { return m_currentView; }
    platform::DisplayLink* displayLink() const { return m_displayLink; }

    QList<platform::CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const QRectF& rect) override;
    platform::CollectionViewLayoutAttributes layoutAttributesForItemAtIndexPath(
        const platform::IndexPath& indexPath) override;

    bool gestureRecognizerShouldBegin(platform::GestureRecognizer* recognizer) override;
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
        platform::GestureRecognizer* recognizer, platform::GestureRecognizer* other) override;

    platform::Button* deleteItemButton();

    // A picked-up item moves one place by keys as by a drag: asked, moved in
    // the data source and shown there.
    bool moveItemForKeyboard(const platform::IndexPath& from, const platform::IndexPath& to) override;

protected:
    void collectionViewDidChange() override;

private slots:
    void deleteItemButtonTouched();

private:
    void setDefaults();
    void setupCollectionView();
    void tearDownCollectionView();
    void applyLayoutAttributes(platform::CollectionViewLayoutAttributes& attributes) const;
    void invalidateLayoutIfNecessary();
    void moveItem(const platform::IndexPath& from, const platform::IndexPath& to);
    void invalidatesScrollTimer();
    void setupScrollTimerInDirection(RQScrollingDirection direction);
    void handleScroll(platform::DisplayLink* link);
    void exchangeEditedItemStatusToEditedForCell(platform::CollectionViewCell* cell);
    void restoreEditedItemStatusIfNecessary();
    void handleSinglePressGesture();
    void handleLongPressGesture();
    void handlePanGesture();
    void handleApplicationWillResignActive();
    QPointF currentViewCentre() const;

    double m_scrollingSpeed = 0;
    QMarginsF m_scrollingTriggerEdgeInsets;
    platform::IndexPath m_editedItemIndexPath = platform::IndexPath::invalid();
    platform::IndexPath m_selectedItemIndexPath = platform::IndexPath::invalid();
    QPointer<platform::LongPressGestureRecognizer> m_longPressGestureRecognizer;
    QPointer<platform::PanGestureRecognizer> m_panGestureRecognizer;
    QPointer<platform::TapGestureRecognizer> m_singlePressGestureRecognizer;
    QPointer<QWidget> m_currentView;
    QPointF m_currentViewCenter;
    QPointF m_panTranslationInCollectionView;
    QPointer<platform::DisplayLink> m_displayLink;
    QPointer<platform::Button> m_deleteItemButton;
    QPointer<platform::CollectionView> m_attachedView;
    QMetaObject::Connection m_resignObservation;
};
