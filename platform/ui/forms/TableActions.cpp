/*
 * A table delegate that keeps, per row object, a tap block and a navigation block, looks up the
 * shown or selected row's object in the table's model and runs its blocks; every other delegate
 * call goes unchanged to the target. Blocks are found by the object's address, so they follow the
 * object wherever it sits in the model.
 */
#include "platform/ui/forms/TableActions.h"

#include "platform/ui/forms/TableModel.h"
#include "platform/ui/scrolling/TableView.h"

namespace platform {

namespace {
// Answers the table's defaults when there is no target left to ask.
TableViewDelegate& defaults()
{
    // One default-constructed delegate, shared by every instance, answers once the target is gone
    // or when none was given.
    static TableViewDelegate d;
    return d;
}
} // namespace

TableActions::TableActions(TableViewDelegate* target, QObject* parent)
    : QObject(parent), m_target(target)
{
    // Only a QObject target can be watched: its QPointer turns null when it is destroyed, while a
    // plain delegate pointer is used as given.
    if (auto* object = dynamic_cast<QObject*>(target)) {
        m_targetObject = object;
        m_targetIsObject = true;
    }
}

TableViewDelegate* TableActions::target() const
{
    if (m_targetIsObject && !m_targetObject)
        return &defaults();
    return m_target ? m_target : &defaults();
}

void TableActions::attachToObject(const RowObjectPtr& object, TapBlock tapBlock)
{
    if (!object)
        return;
    // The entry is made on first use. The two blocks are stored apart, so attaching one keeps the
    // other, and attaching the same kind again replaces it.
    Actions& a = m_actions[object.get()];
    a.object = object;
    a.tap = std::move(tapBlock);
}

void TableActions::attachNavigationToObject(const RowObjectPtr& object, TapBlock navigationBlock)
{
    if (!object)
        return;
    Actions& a = m_actions[object.get()];
    a.object = object;
    a.navigation = std::move(navigationBlock);
}

RowObjectPtr TableActions::objectAt(TableView* tableView, const IndexPath& indexPath) const
{
    // With any other data source no object is found, so no block runs and the target handles every
    // selection.
    const auto* model = dynamic_cast<const TableModel*>(tableView->dataSource());
    return model ? model->objectAtIndexPath(indexPath) : RowObjectPtr();
}

void TableActions::willDisplayCell(TableView* tableView, TableViewCell* cell, const IndexPath& indexPath)
{
    const RowObjectPtr object = objectAt(tableView, indexPath);
    const auto it = object ? m_actions.constFind(object.get()) : m_actions.constEnd();
    // The indicator is set before the target sees the cell, so the target may still change it.
    if (it != m_actions.constEnd() && it->navigation)
        cell->setAccessoryType(TableViewCellAccessory::DisclosureIndicator);
    target()->willDisplayCell(tableView, cell, indexPath);
}

void TableActions::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    const RowObjectPtr object = objectAt(tableView, indexPath);
    const auto it = object ? m_actions.constFind(object.get()) : m_actions.constEnd();
    // With a block to run, the target does not hear of the selection.
    if (it == m_actions.constEnd() || !(it->tap || it->navigation)) {
        target()->didSelectRowAtIndexPath(tableView, indexPath);
        return;
    }
    // Copies: a block may replace the actions or the table's model.
    const TapBlock tap = it->tap;
    const TapBlock navigation = it->navigation;
    const QPointer<TableView> table(tableView);
    bool deselect = false;
    // Both blocks run, tap first, and either answering true deselects. For example, tap answering
    // false and navigation answering true still deselects, animated.
    if (tap)
        deselect = tap(object, indexPath) || deselect;
    // Skipped when the tap block destroyed the table.
    if (navigation && table)
        deselect = navigation(object, indexPath) || deselect;
    if (deselect && table)
        table->deselectRowAtIndexPath(indexPath, true);
}

double TableActions::heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    return target()->heightForRowAtIndexPath(tableView, indexPath);
}

double TableActions::heightForHeaderInSection(TableView* tableView, int section)
{
    return target()->heightForHeaderInSection(tableView, section);
}

double TableActions::heightForFooterInSection(TableView* tableView, int section)
{
    return target()->heightForFooterInSection(tableView, section);
}

QWidget* TableActions::viewForHeaderInSection(TableView* tableView, int section)
{
    return target()->viewForHeaderInSection(tableView, section);
}

QWidget* TableActions::viewForFooterInSection(TableView* tableView, int section)
{
    return target()->viewForFooterInSection(tableView, section);
}

TableViewRowAction TableActions::swipeActionForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    return target()->swipeActionForRowAtIndexPath(tableView, indexPath);
}

void TableActions::didLongPressRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    target()->didLongPressRowAtIndexPath(tableView, indexPath);
}

void TableActions::scrollViewDidScroll(TableView* tableView)
{
    target()->scrollViewDidScroll(tableView);
}

void TableActions::scrollViewWillBeginDragging(TableView* tableView)
{
    target()->scrollViewWillBeginDragging(tableView);
}

void TableActions::scrollViewDidEndDragging(TableView* tableView, bool willDecelerate)
{
    target()->scrollViewDidEndDragging(tableView, willDecelerate);
}

} // namespace platform
