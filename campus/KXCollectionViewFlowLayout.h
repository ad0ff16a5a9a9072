#pragma once

#include "campus/RQReorderableCollectionViewFlowLayout.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <optional>

// What the menu grids tell their layout about the view behind each row.
class KXCollectionViewDelegateFlowLayout : public RQReorderableCollectionViewDelegateFlowLayout {
public:
    virtual QSizeF referenceSizeForDecorationViewForRow(platform::CollectionView*, platform::CollectionViewLayout*,
                                                        int row, int section) = 0;
    // No answer: no offset.
    virtual std::optional<QPointF> decorationViewAdjustmentForRow(platform::CollectionView*,
                                                                  platform::CollectionViewLayout*, int, int)
    {
        return {};
    }
};

// The reorderable grid with one decoration view behind each row. Rows are
// counted with the layout's own item size, spacings and insets, not the
// per-section sizes of the delegate; the delegate's offsets move each view
// onto the row it really belongs to.
class KXCollectionViewFlowLayout : public RQReorderableCollectionViewFlowLayout {
    Q_OBJECT
public:
    static inline const QString kDecorationKind = QStringLiteral("KXCollectionDecorationView");
    static inline const QString kNoneDecorationKind = QStringLiteral("noneDecorationKind");

    explicit KXCollectionViewFlowLayout(QObject* parent = nullptr);

    void prepareLayout() override;
    QList<platform::CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const QRectF& rect) override;
    platform::CollectionViewLayoutAttributes layoutAttributesForDecorationViewOfKind(
        const QString& kind, const platform::IndexPath& indexPath) override;

    // Every recorded decoration (rows of zero size included), in order.
    QList<platform::CollectionViewLayoutAttributes> decorationAttributes() const { return m_decorations; }

private:
    QList<platform::CollectionViewLayoutAttributes> m_decorations;
};
