#pragma once

#include "platform/ui/scrolling/CollectionViewLayout.h"

#include <QMarginsF>
#include <vector>

// The grid layout: sections one under the other, each a header, its items
// in rows and a footer, scrolling vertically. A row takes items from the
// left while they fit the width between the section insets (with at least
// the inter-item spacing between them) and is as high as its tallest item;
// items are centred on the row's middle and rows lie minimumLineSpacing
// apart. Rows are left-aligned, so the items of a short last row stay in
// the columns of the rows above. Sizes, insets and spacings come from the
// delegate per item and per section where it answers, else from the
// properties. Headers and footers span the view's width.
namespace platform {

class CollectionViewDelegateFlowLayout;

enum class CollectionViewScrollDirection { Vertical };

class CollectionViewFlowLayout : public CollectionViewLayout {
    Q_OBJECT
public:
    explicit CollectionViewFlowLayout(QObject* parent = nullptr);

    QSizeF itemSize() const { return m_itemSize; }
    void setItemSize(const QSizeF& size);
    double minimumLineSpacing() const { return m_lineSpacing; }
    void setMinimumLineSpacing(double spacing);
    double minimumInteritemSpacing() const { return m_interitemSpacing; }
    void setMinimumInteritemSpacing(double spacing);
    QSizeF headerReferenceSize() const { return m_headerSize; }
    void setHeaderReferenceSize(const QSizeF& size);
    QSizeF footerReferenceSize() const { return m_footerSize; }
    void setFooterReferenceSize(const QSizeF& size);
    QMarginsF sectionInset() const { return m_sectionInset; }
    void setSectionInset(const QMarginsF& inset);
    CollectionViewScrollDirection scrollDirection() const { return CollectionViewScrollDirection::Vertical; }

    void prepareLayout() override;
    QSizeF collectionViewContentSize() const override { return m_contentSize; }
    QList<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const QRectF& rect) override;
    CollectionViewLayoutAttributes layoutAttributesForItemAtIndexPath(const IndexPath& indexPath) override;
    CollectionViewLayoutAttributes layoutAttributesForSupplementaryViewOfKind(const QString& kind,
                                                                              const IndexPath& indexPath) override;

protected:
    CollectionViewDelegateFlowLayout* flowDelegate() const;

private:
    struct Row {
        double top;
        double bottom;
        int first;
        int count;
    };
    struct Section {
        QRectF header;
        QRectF footer;
        std::vector<QRectF> items;
        std::vector<Row> rows;
        double top = 0;
        double bottom = 0;
    };

    std::vector<Section> m_sections;
    QSizeF m_contentSize;
    QSizeF m_itemSize{50, 50};
    double m_lineSpacing = 10;
    double m_interitemSpacing = 10;
    QSizeF m_headerSize;
    QSizeF m_footerSize;
    QMarginsF m_sectionInset;
};

} // namespace platform
