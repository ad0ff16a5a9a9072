/*
 * Builds a transparent root view that holds one table, wires the table to this controller as its
 * data source and delegate, and keeps it sized to the root. Rows load on the first viewWillAppear,
 * and later appearances may clear the selection.
 */
#include "platform/ui/scrolling/TableViewController.h"

#include "platform/ui/kernel/View.h"

namespace platform {

TableViewController::TableViewController(TableViewStyle style, QObject* parent)
    : ViewController(parent), m_style(style)
{
}

TableView* TableViewController::tableView()
{
    // The result is discarded: view() is called only for its effect of loading the view, and that
    // is where m_table is created.
    view();
    return m_table;
}

void TableViewController::loadView()
{
    auto* root = new View;
    root->setBackgroundColor(Qt::transparent);
    m_table = new TableView(m_style, root);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    // The table always fills the screen's view.
    connect(root, &View::resized, m_table, [root, table = m_table] { table->setGeometry(root->rect()); });
    setView(root);
    // The table is sized now as well, because the resized connection only follows changes made
    // after this point.
    m_table->setGeometry(root->rect());
}

void TableViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // The first appearance only loads the rows. Deselection applies to later appearances.
    if (!m_loadedOnce) {
        m_loadedOnce = true;
        m_table->reloadData();
    } else if (m_clearsSelection && m_table->indexPathForSelectedRow().isValid()) {
        m_table->deselectRowAtIndexPath(m_table->indexPathForSelectedRow(), animated);
    }
}

int TableViewController::numberOfRowsInSection(TableView*, int)
{
    return 0;
}

TableViewCell* TableViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    // The default cell uses the empty reuse identifier. With zero rows by default, nothing asks
    // for it.
    return tableView->dequeueReusableCell(QString(), indexPath);
}

} // namespace platform
