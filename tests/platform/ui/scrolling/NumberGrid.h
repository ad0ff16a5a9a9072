/*
 * Declares the reorder test screen. NumberGrid serves as both data source and delegate of a
 * collection view laid out by RowDecoratedLayout. Tests set the public `sections`, `locked` and
 * `allowsDelete` to shape what the data source answers, then read `events`, `selected` and
 * `sections` back after driving input. NumberCell, SectionHeader and RowLine are the views the
 * grid registers, and text() formats index paths for both the event log and test messages.
 */
#pragma once

#include "campus/RQReorderableCollectionViewFlowLayout.h"
#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/scrolling/CollectionView.h"

#include <QList>
#include <QSet>
#include <QStringList>

namespace platform {
class Label;
}

namespace collectiontest {

// A numbered item; grey while pressed or edited.
class NumberCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    NumberCell();
    // Exposed so the data source can set the number and tests can read it back.
    platform::Label* label() const { return m_label; }
    // The edited flag changes only through setEdited or prepareForReuse. Being Q_INVOKABLE,
    // setEdited can also be called by name through Qt's meta-object system.
    bool isEdited() const { return m_edited; }
    Q_INVOKABLE void setEdited(bool edited);
    void setHighlighted(bool highlighted) override;
    void prepareForReuse() override;
    void layoutSubviews() override;
    // Shared by all cells; defined in the .cpp.
    static int reuses;

private:
    void refreshLook();
    platform::Label* m_label = nullptr;
    bool m_edited = false;
};

// A section's header: a tinted bar with a bold title label.
class SectionHeader : public platform::CollectionReusableView {
    Q_OBJECT
public:
    SectionHeader();
    platform::Label* label() const { return m_label; }
    void layoutSubviews() override;

private:
    platform::Label* m_label = nullptr;
};

// A thin line over the top of each row, drawn behind the cells.
class RowLine : public platform::CollectionReusableView {
    Q_OBJECT
public:
    RowLine();
};

// The reorderable layout with one decoration view behind each row of items.
class RowDecoratedLayout : public RQReorderableCollectionViewFlowLayout {
    Q_OBJECT
public:
    // One string shared by the decoration registration and every row attribute. As an inline
    // static, it has a single definition across translation units.
    static inline const QString kRowKind = QStringLiteral("RowLine");
    RowDecoratedLayout();
    void prepareLayout() override;
    QList<platform::CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const QRectF& rect) override;
    platform::CollectionViewLayoutAttributes layoutAttributesForDecorationViewOfKind(
        const QString& kind, const platform::IndexPath& ip) override;
    // Returns a copy of the lines built by the last prepareLayout.
    QList<platform::CollectionViewLayoutAttributes> rowDecorations() const { return m_rows; }

private:
    // Emptied and rebuilt on every prepareLayout.
    QList<platform::CollectionViewLayoutAttributes> m_rows;
};

// The test screen: sections of numbered items, three to a row, with one
// item ("固定") that can be neither lifted nor passed: items before it move
// only among themselves, and so do the items after it.
class NumberGrid : public platform::ViewController,
                   public RQReorderableCollectionViewDataSource,
                   public RQReorderableCollectionViewDelegateFlowLayout {
    Q_OBJECT
public:
    static inline const QString kFixed = QStringLiteral("固定");

    // Takes the sections by value; without an argument it uses the three default sections, with
    // kFixed at (0, 8).
    explicit NumberGrid(QList<QStringList> sections = defaultSections());
    static QList<QStringList> defaultSections();

    // Not const, because it may load the view first.
    platform::CollectionView* collectionView();
    RowDecoratedLayout* layout() const { return m_layout; }
    // The model. The move and delete callbacks change it in place, so tests read the resulting
    // order from here.
    QList<QStringList> sections;
    QSet<QString> locked;           // items the data source will not let go
    // Answer given for the delete button. It is off by default, so a delete tap leaves the item in
    // place.
    bool allowsDelete = false;

    QStringList events;             // what the layout told, in order
    // Appended on each selection and never cleared here.
    QList<platform::IndexPath> selected;

    // Window point of a content point of the grid.
    QPoint windowPoint(const QPointF& contentPoint);
    // Window point at the centre of the item's current frame; tests aim presses and drags with it.
    QPoint centreOf(const platform::IndexPath& ip);
    platform::IndexPath find(const QString& number) const;

    // Data source.
    int numberOfSectionsInCollectionView(platform::CollectionView*) override { return int(sections.size()); }
    int numberOfItemsInSection(platform::CollectionView*, int section) override;
    platform::CollectionViewCell* cellForItemAtIndexPath(platform::CollectionView* cv,
                                                         const platform::IndexPath& ip) override;
    platform::CollectionReusableView* viewForSupplementaryElementOfKind(platform::CollectionView* cv,
                                                                        const QString& kind,
                                                                        const platform::IndexPath& ip) override;
    void itemAtIndexPathWillMoveToIndexPath(platform::CollectionView*, const platform::IndexPath& from,
                                            const platform::IndexPath& to) override;
    void itemAtIndexPathDidMoveToIndexPath(platform::CollectionView*, const platform::IndexPath& from,
                                           const platform::IndexPath& to) override;
    std::optional<bool> canMoveItemAtIndexPath(platform::CollectionView*, const platform::IndexPath& ip) override;
    std::optional<bool> itemAtIndexPathCanMoveToIndexPath(platform::CollectionView*, const platform::IndexPath& from,
                                                          const platform::IndexPath& to) override;
    std::optional<bool> canDidDeleteItemAtIndexPath(platform::CollectionView*, const platform::IndexPath&) override
    {
        return allowsDelete;
    }
    void willDeleteItemAtIndexPath(platform::CollectionView*, const platform::IndexPath& ip) override;

    // Delegate.
    std::optional<QSizeF> referenceSizeForHeaderInSection(platform::CollectionView* cv,
                                                          platform::CollectionViewLayout*, int) override;
    void didSelectItemAtIndexPath(platform::CollectionView*, const platform::IndexPath& ip) override
    {
        selected << ip;
    }
    void layoutWillBeginDraggingItemAtIndexPath(platform::CollectionView*, platform::CollectionViewLayout*,
                                                const platform::IndexPath& ip) override;
    void layoutDidBeginDraggingItemAtIndexPath(platform::CollectionView*, platform::CollectionViewLayout*,
                                               const platform::IndexPath& ip) override;
    void layoutWillEndDraggingItemAtIndexPath(platform::CollectionView*, platform::CollectionViewLayout*,
                                              const platform::IndexPath& ip) override;
    void layoutDidEndDraggingItemAtIndexPath(platform::CollectionView*, platform::CollectionViewLayout*,
                                             const platform::IndexPath& ip) override;

protected:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    int side(const platform::IndexPath& ip) const;
    // Both stay null until viewDidLoad creates them.
    platform::CollectionView* m_collectionView = nullptr;
    RowDecoratedLayout* m_layout = nullptr;
};

// Declared here so the test files can format paths the same way `events` does.
QString text(const platform::IndexPath& ip);

} // namespace collectiontest
