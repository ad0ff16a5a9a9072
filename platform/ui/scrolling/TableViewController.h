#pragma once

#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/scrolling/TableView.h"

// A screen whose content is one table filling its view; the screen is the
// table's data source and delegate. Subclasses override the table
// questions they answer. The rows are loaded on first appearance, and a
// row still selected when the screen comes back is deselected, animated.
namespace platform {

class TableViewController : public ViewController,
                            public TableViewDataSource,
                            public TableViewDelegate {
    Q_OBJECT
public:
    explicit TableViewController(TableViewStyle style = TableViewStyle::Plain, QObject* parent = nullptr);

    TableView* tableView();
    TableViewStyle tableStyle() const { return m_style; }
    void setClearsSelectionOnViewWillAppear(bool clears) { m_clearsSelection = clears; }
    bool clearsSelectionOnViewWillAppear() const { return m_clearsSelection; }

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    TableViewStyle m_style;
    TableView* m_table = nullptr;
    bool m_clearsSelection = true;
    bool m_loadedOnce = false;
};

} // namespace platform
