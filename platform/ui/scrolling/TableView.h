#pragma once

#include "platform/ui/scrolling/IndexPath.h"
#include "platform/ui/scrolling/ScrollView.h"
#include "platform/ui/scrolling/TableViewCell.h"
#include "platform/ui/scrolling/TableViewDataSource.h"
#include "platform/ui/scrolling/TableViewDelegate.h"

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
// offset is a binary search. Geometry is in points. It scrolls as a
// ScrollView, up and down only, but starts drags itself (short lists drag
// too): a touch that first moves sideways over a row with an action swipes
// the row instead.
namespace platform {

class Button;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellSeparatorStyle { None, SingleLine };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { None, Automatic, Fade };

class TableView : public ScrollView {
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
    void setAllowsSelection(bool allows);
    // The row the keyboard is on while the table has the focus (Tab reaches
    // a table that selects; the arrow keys move, Return or Space chooses).
    IndexPath keyboardRow() const { return m_keyRow; }
    void setKeyboardRow(const IndexPath& indexPath) { m_keyRow = indexPath; showKeyboardRow(); }
    // What a tap on the row does, wherever the row lies (assistive
    // technologies press rows that may be partly scrolled out or covered).
    void activateRowAtIndexPath(const IndexPath& indexPath) { tapAt(indexPath); }

    // Scrolling. The offset is not clamped when set (as on the phone); a
    // pending reload is done first, so the rows are laid out at the new offset.
    void setContentOffset(const QPointF& offset, bool animated = false) override;
    QSizeF contentSize();     // after any pending reload
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position,
                                bool animated);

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

    // Header and footer of the whole table; their height is their own. A
    // replaced view stays hidden with the table and can be set again.
    void setTableHeaderView(QWidget* view);
    QWidget* tableHeaderView() const { return m_tableHeader; }
    void setTableFooterView(QWidget* view);
    QWidget* tableFooterView() const { return m_tableFooter; }

    // Views placed here scroll with the rows (content coordinates, in contentView()).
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

protected:
    void layoutSubviews() override;
    void applyOffset(const QPointF& offset) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool gestureRecognizerShouldBegin(GestureRecognizer* recognizer) override;
    void touchesBegan(const QPointF& global) override;
    void touchesMoved(const QPointF& global) override;
    void touchesEnded(const QPointF& global) override;
    void touchesCancelled() override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void moveKeyboardRow(int step);
    void showKeyboardRow();
    void reportKeyboardRow();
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
    double minOffsetY() const { return minimumContentOffset().y(); }
    double maxOffsetY() const { return maximumContentOffset().y(); }
    void ensureLoaded();
    void setNeedsLayout();
    void layoutCells(bool repositionAll);
    void placeCell(TableViewCell* cell, const IndexPath& ip);
    void recycle(TableViewCell* cell);
    TableViewCell* adopt(TableViewCell* cell);
    void placeSectionViews(int firstSection, int lastSection);
    void dropSectionViews();
    void placeTableHeaderFooter();
    void placeEdgeViews();
    TableViewCell::Separator separatorFor(const IndexPath& ip) const;
    void remapLiveCells(const std::function<IndexPath(const IndexPath&)>& map);

    // Touches.
    void pressAt(const QPointF& pos, const QPointF& global);
    void moveTo(const QPointF& global);
    void release();
    void stopLongPress();
    void openSwipe(TableViewCell* cell, const IndexPath& ip, qreal offset, bool settle);
    void tapAt(const IndexPath& ip);

    TableViewStyle m_style;
    QPointer<QObject> m_dsObject;
    QPointer<QObject> m_dgObject;
    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    bool m_dsIsObject = false;
    bool m_dgIsObject = false;

    QPointer<QWidget> m_topOverscroll;
    QPointer<QWidget> m_tableHeader;
    QPointer<QWidget> m_tableFooter;

    std::vector<Section> m_sections;
    double m_tableHeaderHeight = 0;
    double m_tableFooterHeight = 0;
    double m_contentHeight = 0;
    bool m_needsReload = true;
    bool m_layoutPending = false;
    bool m_resizing = false;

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

    bool m_allowsSelection = true;

    double m_rowHeight = 44;
    double m_sectionHeaderHeight = 0;
    double m_sectionFooterHeight = 0;
    TableViewCellSeparatorStyle m_separatorStyle = TableViewCellSeparatorStyle::SingleLine;
    QColor m_separatorColor{200, 199, 204};
    QMarginsF m_separatorInset{15, 0, 0, 0};
    QColor m_background;

    IndexPath m_selected = IndexPath::invalid();
    IndexPath m_keyRow = IndexPath::invalid();
    QPointer<QWidget> m_keyRing;
    bool m_ringShown = false;

    // Touch state.
    bool m_pressed = false;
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
};

} // namespace platform
