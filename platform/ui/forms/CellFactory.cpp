/*
 * Makes table rows from row objects and works out their heights. A cell comes back from the
 * table's reuse queue under the object's cell-class identifier, or is newly created in the
 * object's style. Then, if it takes row objects, it is updated with the object.
 */
#include "platform/ui/forms/CellFactory.h"

#include "platform/ui/forms/TableModel.h"
#include "platform/ui/scrolling/TableView.h"

#include <cmath>

namespace platform {

TableViewCell* CellFactory::cellForTableView(TableView* tableView, const IndexPath&, const RowObjectPtr& object)
{
    // A null object, or an object with no cell class, gives no cell.
    if (!object)
        return nullptr;
    const CellClass cellClass = object->cellClass();
    if (cellClass.isNull())
        return nullptr;
    TableViewCell* cell = tableView->dequeueReusableCell(cellClass.identifier);
    if (!cell)
        cell = cellClass.create(object->cellStyle(), cellClass.identifier);
    // The update's return value is not checked, so a cell that rejects the object is returned
    // unchanged.
    if (auto* updating = dynamic_cast<RowObjectCell*>(cell))
        updating->shouldUpdateCellWithObject(object);
    return cell;
}

double CellFactory::tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath,
                                                     const TableModel* model)
{
    const RowObjectPtr object = model ? model->objectAtIndexPath(indexPath) : RowObjectPtr();
    if (object) {
        const CellClass cellClass = object->cellClass();
        if (cellClass.heightForObject) {
            const double height = cellClass.heightForObject(object, indexPath, tableView);
            // A height of zero, a negative height or a NaN from the cell class falls back to the
            // table's row height. So does a missing model, object or height function.
            if (std::isfinite(height) && height > 0)
                return height;
        }
    }
    return tableView->rowHeight();
}

} // namespace platform
