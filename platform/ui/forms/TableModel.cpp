/*
 * The sections are built once, in the constructor, from the flat list; every later question reads
 * them and answers empty for a section or row outside them.
 */
#include "platform/ui/forms/TableModel.h"

#include "platform/ui/forms/CellFactory.h"
#include "platform/ui/scrolling/TableView.h"

namespace platform {

TableModel::TableModel(const QList<TableModelEntry>& sectionedList, CellMaker cellMaker, QObject* parent)
    : QObject(parent), m_cellMaker(std::move(cellMaker))
{
    // An empty cell maker falls back to the cell factory's.
    if (!m_cellMaker)
        m_cellMaker = &CellFactory::cellForTableView;
    for (const TableModelEntry& entry : sectionedList) {
        if (entry.isSectionTitle()) {
            // A title always starts a new section, even when no row follows, so consecutive titles
            // give empty sections.
            m_sections.push_back(Section{entry.sectionTitle(), {}});
            continue;
        }
        // Null objects are dropped without a row.
        if (!entry.object())
            continue;
        // Example: [a, "Fruit", b, c] gives an untitled section [a] and a "Fruit" section [b, c].
        if (m_sections.empty())
            m_sections.push_back(Section{});
        m_sections.back().rows.push_back(entry.object());
    }
}

int TableModel::numberOfSectionsInTableView(TableView*)
{
    return int(m_sections.size());
}

int TableModel::numberOfRowsInSection(TableView*, int section)
{
    return section >= 0 && section < int(m_sections.size()) ? int(m_sections[size_t(section)].rows.size()) : 0;
}

TableViewCell* TableModel::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    const RowObjectPtr object = objectAtIndexPath(indexPath);
    // No cell for an index path outside the model.
    return object ? m_cellMaker(tableView, indexPath, object) : nullptr;
}

QString TableModel::titleForHeaderInSection(int section) const
{
    return section >= 0 && section < int(m_sections.size()) ? m_sections[size_t(section)].title : QString();
}

RowObjectPtr TableModel::objectAtIndexPath(const IndexPath& indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= int(m_sections.size()))
        return {};
    const auto& rows = m_sections[size_t(indexPath.section)].rows;
    return indexPath.row >= 0 && indexPath.row < int(rows.size()) ? rows[size_t(indexPath.row)] : RowObjectPtr();
}

} // namespace platform
