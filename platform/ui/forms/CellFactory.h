#pragma once

#include "platform/ui/forms/RowObject.h"

// Makes a row's cell from its object: a queued cell of the object's cell
// class or a new one in the object's style, then the update with the object.
// Row heights come from the cell class, else from the table.
namespace platform {

class TableModel;

class CellFactory {
public:
    static TableViewCell* cellForTableView(TableView* tableView, const IndexPath& indexPath,
                                           const RowObjectPtr& object);
    static double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath,
                                                   const TableModel* model);
};

} // namespace platform
