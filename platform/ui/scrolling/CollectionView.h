#pragma once

#include "platform/ui/scrolling/CollectionViewCell.h"
#include "platform/ui/scrolling/CollectionViewDataSource.h"
#include "platform/ui/scrolling/CollectionViewDelegate.h"
#include "platform/ui/scrolling/CollectionViewLayout.h"
#include "platform/ui/scrolling/ScrollView.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <functional>
#include <map>
#include <vector>

// A virtualised collection of items placed by a layout: only the elements
// in the visible area (plus a small margin) have live views; views leaving
// it wait in a queue per reuse identifier. It scrolls as a ScrollView (its
// pan, the wheel, insets and bounce). A press on an item highlights it and a
// release on the same item selects it, unless a gesture recogniser took the
// touch. Geometry is in points, content coordinates unless said otherwise.
//
// The keyboard reaches every item: Tab and Shift-Tab go from item to item
// in reading order (and through the controls of headers and footers, such
// as a banner, where they are read), the arrow keys move across and up and
// down the grid, Return or Space selects as a tap does, and Ctrl with an
// arrow asks the layout to move the item there, as a drag would.
namespace platform {

class Animation;

class CollectionView : public ScrollView {
    Q_OBJECT
public:
    // Takes the layout over.
    explicit CollectionView(CollectionViewLayout* layout, QWidget* parent = nullptr);
    ~CollectionView() override;

    CollectionViewLayout* collectionViewLayout() const { return m_layout; }
    // The old layout is detached and deleted later.
    void setCollectionViewLayout(CollectionViewLayout* layout);

    // Neither is owned; a QObject is no longer asked once destroyed.
    void setDataSource(CollectionViewDataSource* dataSource);
    CollectionViewDataSource* dataSource() const;
    void setDelegate(CollectionViewDelegate* delegate);
    CollectionViewDelegate* delegate() const;

    // Reuse.
    using CellFactory = std::function<CollectionViewCell*()>;
    using ViewFactory = std::function<CollectionReusableView*()>;
    void registerCellClass(const QString& identifier, CellFactory factory);
    template <class T> void registerClass(const QString& identifier)
    {
        registerCellClass(identifier, [] { return new T; });
    }
    void registerSupplementaryViewClass(const QString& kind, const QString& identifier, ViewFactory factory);
    template <class T> void registerClassForSupplementaryViewOfKind(const QString& kind, const QString& identifier)
    {
        registerSupplementaryViewClass(kind, identifier, [] { return new T; });
    }
    // A queued view (after prepareForReuse) or a new one of the registered
    // class; a plain one for an unknown identifier, never none.
    CollectionViewCell* dequeueReusableCellWithReuseIdentifier(const QString& identifier, const IndexPath& ip);
    CollectionReusableView* dequeueReusableSupplementaryViewOfKind(const QString& kind, const QString& identifier,
                                                                   const IndexPath& ip);

    // Data.
    void reloadData();
    int numberOfSections();
    int numberOfItemsInSection(int section);
    // Deletions name items as they were before, insertions as they are
    // after; the data source holds the change by the time `updates` returns.
    // The completion runs once, when the views have reached their new places
    // (at once while animations are off); with false when the counts did not
    // add up and the view reloaded instead.
    void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion = {});
    void insertItemsAtIndexPaths(const QList<IndexPath>& indexPaths);
    void deleteItemsAtIndexPaths(const QList<IndexPath>& indexPaths);

    // Items and views.
    IndexPath indexPathForItemAtPoint(const QPointF& point);
    IndexPath indexPathForCell(const CollectionViewCell* cell) const;
    CollectionViewCell* cellForItemAtIndexPath(const IndexPath& ip);          // live cells only
    QList<CollectionViewCell*> visibleCells();
    QList<IndexPath> indexPathsForVisibleItems();
    // Live views of one category (and kind, when given), in no set order.
    QList<CollectionReusableView*> visibleViews(CollectionElementCategory category, const QString& kind = {});
    CollectionReusableView* supplementaryViewForElementKind(const QString& kind, const IndexPath& ip);
    CollectionViewLayoutAttributes layoutAttributesForItemAtIndexPath(const IndexPath& ip);
    int viewsCreated() const { return m_viewsCreated; }
    int liveViewCount() const;          // placed plus queued

    // Selection (one item at a time). A grid that selects nothing is no Tab stop.
    void setAllowsSelection(bool allows);
    bool allowsSelection() const { return m_allowsSelection; }
    void selectItemAtIndexPath(const IndexPath& ip);
    void deselectItemAtIndexPath(const IndexPath& ip);
    QList<IndexPath> indexPathsForSelectedItems() const;
    // What a tap on the item does, wherever the item lies (assistive
    // technologies press items that may be partly scrolled out or covered).
    void activateItemAtIndexPath(const IndexPath& ip);

    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_background; }

    // Views placed here scroll with the content and stay above every element.
    void addSubview(QWidget* view);

    void setNeedsLayout();
    void layoutIfNeeded();

    // The item the keyboard is on (shown by a ring while the grid has the focus).
    IndexPath keyboardItem() const { return m_keyItem; }

protected:
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void layoutSubviews() override;
    void showEvent(QShowEvent* event) override;
    void touchesBegan(const QPointF& global) override;
    void touchesEnded(const QPointF& global) override;
    void touchesCancelled() override;

private:
    struct Key {
        CollectionElementCategory category;
        QString kind;
        IndexPath ip;
        friend bool operator<(const Key& a, const Key& b)
        {
            if (a.category != b.category)
                return a.category < b.category;
            if (a.ip != b.ip)
                return a.ip < b.ip;
            return a.kind < b.kind;
        }
    };
    static Key keyOf(const CollectionViewLayoutAttributes& a)
    {
        return Key{a.representedElementCategory, a.representedElementKind, a.indexPath};
    }

    void ensureLoaded();
    void loadCounts();
    void prepare();
    void layoutElements();
    CollectionReusableView* makeView(const CollectionViewLayoutAttributes& a);
    CollectionReusableView* adopt(CollectionReusableView* view, const QString& queue);
    // `hide` false leaves the view on screen, for a layout pass that may hand
    // it out again at once (hiding and showing it again costs a frame's work).
    void recycle(CollectionReusableView* view, bool hide = true);
    void restack();
    QPointF contentPoint(const QPointF& global) const;
    void setHighlightedItem(const IndexPath& ip);
    void selectByUser(const IndexPath& ip);

    // The keyboard's stops in reading order: an item, or a control inside
    // a header or footer.
    struct KeyStop {
        IndexPath item = IndexPath::invalid();
        QPointer<QWidget> control;
    };
    QList<KeyStop> keyStops();
    QList<IndexPath> allItems();
    IndexPath itemBeside(const IndexPath& from, int key);
    void goToStop(const KeyStop& stop, bool forward);
    void showKeyboardItem();
    bool applyBatch(const QList<IndexPath>& deletes, const QList<IndexPath>& inserts);

    CollectionViewLayout* m_layout = nullptr;
    CollectionViewDataSource* m_dataSource = nullptr;
    CollectionViewDelegate* m_delegate = nullptr;
    QPointer<QObject> m_dsObject;
    QPointer<QObject> m_dgObject;
    bool m_dsIsObject = false;
    bool m_dgIsObject = false;

    std::vector<int> m_counts;
    bool m_needsReload = true;
    bool m_layoutPending = false;
    bool m_inLayout = false;

    std::map<Key, CollectionReusableView*> m_visible;
    QHash<CollectionReusableView*, int> m_zIndex;
    QHash<CollectionReusableView*, QString> m_queueOf;       // queue name of every view the view made
    QHash<QString, QList<CollectionReusableView*>> m_queues;
    QHash<QString, CellFactory> m_cellFactories;
    QHash<QString, ViewFactory> m_supplementaryFactories;
    QList<QPointer<QWidget>> m_extraSubviews;
    int m_viewsCreated = 0;
    bool m_restack = false;

    // Batch updates.
    bool m_inBatch = false;
    QList<IndexPath> m_batchDeletes;
    QList<IndexPath> m_batchInserts;
    QPointer<Animation> m_batchAnimation;

    bool m_allowsSelection = true;
    QList<IndexPath> m_selected;
    IndexPath m_touchItem = IndexPath::invalid();
    QColor m_background;

    IndexPath m_keyItem = IndexPath::invalid();
    QPointer<QWidget> m_keyRing;
    bool m_ringShown = false;
    bool m_placingKeyItem = false;
};

} // namespace platform
