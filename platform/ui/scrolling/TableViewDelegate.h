#pragma once

#include "platform/ui/scrolling/IndexPath.h"
#include "platform/ui/scrolling/TableViewRowAction.h"

class QWidget;

// Optional questions and events of a table. Every method has a default:
// heights fall back to the table's rowHeight / sectionHeaderHeight /
// sectionFooterHeight, views to none, events to nothing.
namespace platform {

class TableView;
class TableViewCell;

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;

    virtual double heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath);
    virtual double heightForHeaderInSection(TableView* tableView, int section);
    virtual double heightForFooterInSection(TableView* tableView, int section);
    // The table takes over the views it is given and sizes them to the
    // section's width and the height above.
    virtual QWidget* viewForHeaderInSection(TableView* tableView, int section);
    virtual QWidget* viewForFooterInSection(TableView* tableView, int section);

    // Sent each time a row gets a cell to show, after the data source made it.
    virtual void willDisplayCell(TableView* tableView, TableViewCell* cell, const IndexPath& indexPath);
    virtual void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath);
    virtual TableViewRowAction swipeActionForRowAtIndexPath(TableView* tableView,
                                                            const IndexPath& indexPath);
    virtual void didLongPressRowAtIndexPath(TableView* tableView, const IndexPath& indexPath);

    // Scroll callbacks.
    virtual void scrollViewDidScroll(TableView* tableView);
    virtual void scrollViewWillBeginDragging(TableView* tableView);
    virtual void scrollViewDidEndDragging(TableView* tableView, bool willDecelerate);
};

} // namespace platform
