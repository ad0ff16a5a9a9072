#pragma once

#include "platform/ui/scrolling/IndexPath.h"
#include "platform/ui/scrolling/TableViewCell.h"

#include <QString>
#include <functional>
#include <memory>

// The rows of a table model: each row object names the class of the cell
// that shows it, and that cell takes its whole look from the object.
namespace platform {

class RowObject;
class TableView;
using RowObjectPtr = std::shared_ptr<RowObject>;

// A cell class as the cell factory needs it: the reuse identifier (the class
// name), how to make one, and the row height it answers for an object (none:
// the table's row height).
struct CellClass {
    QString identifier;
    std::function<TableViewCell*(TableViewCellStyle style, const QString& identifier)> create;
    std::function<double(const RowObjectPtr& object, const IndexPath& indexPath, TableView* tableView)>
        heightForObject;

    bool isNull() const { return !create; }

    // Cell must be made from a style and an identifier, and may declare
    //   static double heightForObject(const RowObjectPtr&, const IndexPath&, TableView*);
    template <class Cell> static CellClass of()
    {
        CellClass c;
        c.identifier = QString::fromLatin1(Cell::staticMetaObject.className());
        c.create = [](TableViewCellStyle style, const QString& identifier) -> TableViewCell* {
            return new Cell(style, identifier);
        };
        if constexpr (requires(const RowObjectPtr& o, TableView* t) { Cell::heightForObject(o, IndexPath(), t); })
            c.heightForObject = &Cell::heightForObject;
        return c;
    }
};

class RowObject {
public:
    virtual ~RowObject() = default;
    virtual CellClass cellClass() const = 0;
    virtual TableViewCellStyle cellStyle() const { return TableViewCellStyle::Default; }
};

// What a cell made by the cell factory does with its row object: it takes
// everything it shows from it; false when it cannot show the object.
class RowObjectCell {
public:
    virtual ~RowObjectCell() = default;
    virtual bool shouldUpdateCellWithObject(const RowObjectPtr& object) = 0;
};

} // namespace platform
