#pragma once

#include "platform/ui/forms/RowObject.h"
#include "platform/ui/scrolling/TableViewDelegate.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

// A table's delegate that runs the actions attached to row objects and hands
// every other question and event to the screen (its target). A tap action
// answers whether the row is to be deselected; a navigation action also
// shows a disclosure indicator on its row. The table's data source must be a
// TableModel.
namespace platform {

class TableActions : public QObject, public TableViewDelegate {
    Q_OBJECT
public:
    using TapBlock = std::function<bool(const RowObjectPtr& object, const IndexPath& indexPath)>;

    // The target is not owned; once it is gone (a QObject target) nothing is forwarded.
    explicit TableActions(TableViewDelegate* target, QObject* parent = nullptr);

    void attachToObject(const RowObjectPtr& object, TapBlock tapBlock);
    void attachNavigationToObject(const RowObjectPtr& object, TapBlock navigationBlock);

    void willDisplayCell(TableView* tableView, TableViewCell* cell, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

    double heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(TableView* tableView, int section) override;
    double heightForFooterInSection(TableView* tableView, int section) override;
    QWidget* viewForHeaderInSection(TableView* tableView, int section) override;
    QWidget* viewForFooterInSection(TableView* tableView, int section) override;
    TableViewRowAction swipeActionForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didLongPressRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void scrollViewDidScroll(TableView* tableView) override;
    void scrollViewWillBeginDragging(TableView* tableView) override;
    void scrollViewDidEndDragging(TableView* tableView, bool willDecelerate) override;

private:
    struct Actions {
        RowObjectPtr object;   // kept, so that a new object never takes an old one's address
        TapBlock tap;
        TapBlock navigation;
    };
    TableViewDelegate* target() const;
    RowObjectPtr objectAt(TableView* tableView, const IndexPath& indexPath) const;

    TableViewDelegate* m_target = nullptr;
    QPointer<QObject> m_targetObject;
    bool m_targetIsObject = false;
    QHash<const RowObject*, Actions> m_actions;
};

} // namespace platform
