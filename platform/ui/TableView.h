#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QPointer>
#include <QSet>
#include <functional>
#include <map>
#include <vector>

// A virtualised table: only rows on screen (plus a small margin) have live
// cells; cells leaving the screen wait in a queue per reuse identifier.
// Row heights are asked of the delegate once per reload (and for inserted
// or reloaded rows) and kept as prefix sums, so finding the rows at an
// offset is a binary search. Geometry is in points; the content offset is
// fractional and not clamped when set (as on the phone), while drags bounce
// back between -contentInset.top and the end of the content.
namespace platform {

class Animation;
class Button;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellSeparatorStyle { None, SingleLine };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { None, Automatic, Fade };

class TableView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TableView(TableViewStyle style = TableViewStyle::Plain, QWidget* parent = nullptr);
    ~TableView() override;

    TableViewStyle style() const { return m_style; }

    // Neither is owned. When the object is also a QObject the table stops
    // asking it once it is destroyed.
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDataSource* dataSource() const;
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* delegate() const;

    void reloadData();
    void reloadRowsAtIndexPaths(const QList<IndexPath>& indexPaths,
                                TableViewRowAnimation animation = TableViewRowAnimation::None);
    // The data source already holds the change when these are called.
    void insertRowsAtIndexPaths(const QList<IndexPath>& indexPaths,
                                TableViewRowAnimation animation = TableViewRowAnimation::None);
    void deleteRowsAtIndexPaths(const QList<IndexPath>& indexPaths,
                                TableViewRowAnimation animation = TableViewRowAnimation::None);
    int numberOfSections();
    int numberOfRowsInSection(int section);

    // Reuse.
    using CellFactory = std::function<TableViewCell*()>;
    void registerCellClass(const QString& identifier, CellFactory factory);
    template <class T> void registerClass(const QString& identifier)
    {
        registerCellClass(identifier, [identifier] { return new T(TableViewCellStyle::Default, identifier); });
    }
    // A queued cell (after prepareForReuse) or a new one of the registered
    // class; none when neither exists.
    TableViewCell* dequeueReusableCell(const QString& identifier);
    TableViewCell* dequeueReusableCell(const QString& identifier, const IndexPath& indexPath);

    // Rows and cells.
    TableViewCell* cellForRowAtIndexPath(const IndexPath& indexPath);   // live cells only
    IndexPath indexPathForCell(const TableViewCell* cell) const;        // invalid when not live
    IndexPath indexPathForRowAtPoint(const QPointF& contentPoint);      // invalid outside rows
    QList<IndexPath> indexPathsForVisibleRows();
    QList<TableViewCell*> visibleCells();
    QRectF rectForRowAtIndexPath(const IndexPath& indexPath);           // content coordinates
    QRectF rectForHeaderInSection(int section);
    QRectF rectForFooterInSection(int section);
    int liveCellCount() const;          // on screen plus queued
    int cellsCreatedByTable() const { return m_cellsCreated; }

    // Selection (one row at a time).
    void selectRowAtIndexPath(const IndexPath& indexPath, bool animated,
                              TableViewScrollPosition position = TableViewScrollPosition::None);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    IndexPath indexPathForSelectedRow() const { return m_selected; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }

    // Scrolling.
    QPointF contentOffset() const { return m_offset; }
    void setContentOffset(const QPointF& offset, bool animated = false);
    QSizeF contentSize();
    void setContentInset(const QMarginsF& inset);
    QMarginsF contentInset() const { return m_inset; }
    void setScrollIndicatorInsets(const QMarginsF& inset) { m_indicatorInset = inset; }
    QMarginsF scrollIndicatorInsets() const { return m_indicatorInset; }
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position,
                                bool animated);
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    bool isDragging() const { return m_dragging; }
    void setShowsVerticalScrollIndicator(bool shows);
    bool showsVerticalScrollIndicator() const { return m_showsIndicator; }
    bool isScrollIndicatorVisible() const;

    // Look.
    void setRowHeight(double height) { m_rowHeight = height; }
    double rowHeight() const { return m_rowHeight; }
    void setSectionHeaderHeight(double height) { m_sectionHeaderHeight = height; }
    double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionFooterHeight(double height) { m_sectionFooterHeight = height; }
    double sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    TableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorColor(const QColor& color);
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorInset(const QMarginsF& inset);     // left and right are used
    QMarginsF separatorInset() const { return m_separatorInset; }
    void setBackgroundColor(const QColor& color);
    QColor backgroundColor() const { return m_background; }
    void setFrame(const QRectF& frame) { setGeometry(frame.toRect()); }

    // Header and footer of the whole table; their height is their own. A
    // replaced view stays hidden with the table and can be set again.
    void setTableHeaderView(QWidget* view);
    QWidget* tableHeaderView() const { return m_tableHeader; }
    void setTableFooterView(QWidget* view);
    QWidget* tableFooterView() const { return m_tableFooter; }

    // Views placed here scroll with the rows (content coordinates).
    QWidget* contentView() const { return m_content; }
    void addSubview(QWidget* view);

    // A view kept just above the top of the content, seen when the content
    // is pulled down (the pull-to-refresh header).
    void setTopOverscrollView(QWidget* view);

    // Lays out now what a change has left pending.
    void layoutIfNeeded();

    // Swipe state, for tests and screens.
    IndexPath swipedIndexPath() const;
    Button* swipeActionButton() const;
    void closeSwipe();

signals:
    void didScroll();
    void willBeginDragging();
    void didEndDragging(bool willDecelerate);

protected:
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void scrollContentsBy(int, int) override {}

private:
    void replaceEdgeView(QPointer<QWidget>& slot, QWidget* view);
    struct Section {
        double top = 0;
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> heights;
        std::vector<double> prefix;      // size rows + 1
        double height() const { return headerHeight + prefix.back() + footerHeight; }
    };

    TableViewDataSource* ds() const;
    TableViewDelegate* dg() const;
    double askRowHeight(const IndexPath& ip);
    void rebuildPrefix(Section& s);
    void recomputeTops();
    double minOffsetY() const { return -m_inset.top(); }
    double maxOffsetY() const;
    void ensureLoaded();
    void setNeedsLayout();
    void applyOffset(const QPointF& offset);
    void layoutCells(bool repositionAll);
    void placeCell(TableViewCell* cell, const IndexPath& ip);
    void recycle(TableViewCell* cell);
    TableViewCell* adopt(TableViewCell* cell);
    void placeSectionViews(int firstSection, int lastSection);
    void dropSectionViews();
    void placeTableHeaderFooter();
    void updateContentGeometry();
    void updateIndicator();
    TableViewCell::Separator separatorFor(const IndexPath& ip) const;
    void remapLiveCells(const std::function<IndexPath(const IndexPath&)>& map);

    // Touches.
    void pressAt(const QPointF& pos, const QPointF& global);
    void moveTo(const QPointF& global);
    void release();
    void openSwipe(TableViewCell* cell, const IndexPath& ip, qreal offset, bool settle);
    void tapAt(const IndexPath& ip);

    TableViewStyle m_style;
    QPointer<QObject> m_dsObject;
    QPointer<QObject> m_dgObject;
    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    bool m_dsIsObject = false;
    bool m_dgIsObject = false;

    QWidget* m_content = nullptr;
    QWidget* m_indicator = nullptr;
    QPointer<QWidget> m_topOverscroll;
    QPointer<QWidget> m_tableHeader;
    QPointer<QWidget> m_tableFooter;

    std::vector<Section> m_sections;
    double m_tableHeaderHeight = 0;
    double m_tableFooterHeight = 0;
    double m_contentHeight = 0;
    bool m_needsReload = true;
    bool m_layoutPending = false;

    std::map<IndexPath, TableViewCell*> m_live;
    QHash<QString, QList<TableViewCell*>> m_queues;
    QHash<QString, CellFactory> m_factories;
    QSet<TableViewCell*> m_keptCells;        // cells without identifier, hidden when off screen
    int m_cellsCreated = 0;
    QHash<int, QPointer<QWidget>> m_headerViews;
    QHash<int, QPointer<QWidget>> m_footerViews;
    std::vector<char> m_headerAsked;
    std::vector<char> m_footerAsked;
    QList<QPointer<QWidget>> m_staleSectionViews;

    QPointF m_offset;
    QMarginsF m_inset;
    QMarginsF m_indicatorInset;
    QPointer<Animation> m_scrollAnimation;
    quint64 m_scrollGeneration = 0;
    bool m_scrollEnabled = true;
    bool m_showsIndicator = true;
    bool m_allowsSelection = true;

    double m_rowHeight = 44;
    double m_sectionHeaderHeight = 0;
    double m_sectionFooterHeight = 0;
    TableViewCellSeparatorStyle m_separatorStyle = TableViewCellSeparatorStyle::SingleLine;
    QColor m_separatorColor{200, 199, 204};
    QMarginsF m_separatorInset{15, 0, 0, 0};
    QColor m_background;

    IndexPath m_selected = IndexPath::invalid();

    // Touch state.
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_swiping = false;
    bool m_longPressFired = false;
    bool m_moved = false;
    QPointF m_pressGlobal;
    QPointF m_pressOffset;
    IndexPath m_pressIndex = IndexPath::invalid();
    QPointer<QObject> m_longPressTimer;
    QPointer<TableViewCell> m_swipeCell;
    QPointer<Button> m_swipeButton;
    TableViewRowAction m_swipeAction;
    qreal m_swipeStart = 0;
    qreal m_swipeWidth = 0;
    QPointer<QObject> m_indicatorTimer;

};

} // namespace platform
