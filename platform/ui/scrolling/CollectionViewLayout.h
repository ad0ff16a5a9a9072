#pragma once

#include "platform/ui/scrolling/CollectionViewLayoutAttributes.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <functional>

// Places the elements of a collection view. The view calls prepareLayout()
// once after every invalidateLayout() before it asks anything else, then
// the content size and the elements in the area it is about to show.
// Decoration views are the layout's own: it registers a view class per kind.
namespace platform {

class CollectionView;
class CollectionReusableView;

class CollectionViewLayout : public QObject {
    Q_OBJECT
public:
    using ViewFactory = std::function<CollectionReusableView*()>;

    explicit CollectionViewLayout(QObject* parent = nullptr);
    ~CollectionViewLayout() override;

    CollectionView* collectionView() const { return m_collectionView; }

    virtual void prepareLayout() {}
    virtual QSizeF collectionViewContentSize() const { return {}; }
    virtual QList<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const QRectF& rect);
    virtual CollectionViewLayoutAttributes layoutAttributesForItemAtIndexPath(const IndexPath& indexPath);
    virtual CollectionViewLayoutAttributes layoutAttributesForSupplementaryViewOfKind(const QString& kind,
                                                                                      const IndexPath& indexPath);
    virtual CollectionViewLayoutAttributes layoutAttributesForDecorationViewOfKind(const QString& kind,
                                                                                   const IndexPath& indexPath);
    // Everything is computed again before the next use; the view lays out
    // again on the next turn of the event loop (or at layoutIfNeeded()).
    virtual void invalidateLayout();
    bool isPrepared() const { return m_prepared; }
    // Prepares now when an invalidation is pending.
    void prepareIfNeeded()
    {
        if (m_prepared)
            return;
        m_prepared = true;
        prepareLayout();
    }

    // A layout whose items can be dragged to another place moves one from
    // `from` to `to` here when the keyboard asks (Ctrl with an arrow), as a
    // drag onto `to` would; true when it moved.
    virtual bool moveItemForKeyboard(const IndexPath& from, const IndexPath& to)
    {
        Q_UNUSED(from);
        Q_UNUSED(to);
        return false;
    }

    void registerDecorationViewClass(const QString& kind, ViewFactory factory);
    template <class T> void registerClassForDecorationViewOfKind(const QString& kind)
    {
        registerDecorationViewClass(kind, [] { return new T; });
    }
    ViewFactory decorationViewFactory(const QString& kind) const { return m_decorations.value(kind); }

signals:
    void collectionViewChanged();

protected:
    // The layout was attached to a view, moved to another, or detached
    // (collectionView() is then none).
    virtual void collectionViewDidChange() {}

private:
    friend class CollectionView;
    void setCollectionView(CollectionView* view);
    QPointer<CollectionView> m_collectionView;
    bool m_prepared = false;
    QHash<QString, ViewFactory> m_decorations;
};

} // namespace platform
