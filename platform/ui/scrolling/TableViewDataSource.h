#pragma once

#include "platform/ui/scrolling/IndexPath.h"

// What a table shows: sections, rows and the cell of each row. Only the row
// count and the cell are required; the rest has the usual defaults.
namespace platform {

class TableView;
class TableViewCell;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    virtual int numberOfSectionsInTableView(TableView* tableView);          // 1
    virtual int numberOfRowsInSection(TableView* tableView, int section) = 0;
    // Usually a cell from TableView::dequeueReusableCell(); the table takes
    // over cells it did not hand out.
    virtual TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) = 0;
};

} // namespace platform
