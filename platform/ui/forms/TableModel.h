#pragma once

#include "platform/ui/forms/RowObject.h"
#include "platform/ui/scrolling/TableViewDataSource.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

// A table's data source built from one flat list: a text starts a new
// section with that text as its title, a row object is a row of the current
// section. Rows before the first text form a section without title. The
// cells come from the cell maker, by default the cell factory's.
namespace platform {

class TableModelEntry {
public:
    TableModelEntry(const QString& sectionTitle) : m_title(sectionTitle), m_isTitle(true) {}
    TableModelEntry(const char* sectionTitle) : TableModelEntry(QString::fromUtf8(sectionTitle)) {}
    template <class T> TableModelEntry(std::shared_ptr<T> object) : m_object(std::move(object)) {}

    bool isSectionTitle() const { return m_isTitle; }
    const QString& sectionTitle() const { return m_title; }
    const RowObjectPtr& object() const { return m_object; }

private:
    QString m_title;
    RowObjectPtr m_object;
    bool m_isTitle = false;
};

class TableModel : public QObject, public TableViewDataSource {
    Q_OBJECT
public:
    using CellMaker = std::function<TableViewCell*(TableView* tableView, const IndexPath& indexPath,
                                                   const RowObjectPtr& object)>;

    explicit TableModel(const QList<TableModelEntry>& sectionedList, CellMaker cellMaker = {},
                        QObject* parent = nullptr);

    int numberOfSectionsInTableView(TableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

    // A null text for the untitled first section.
    QString titleForHeaderInSection(int section) const;
    // None outside the model.
    RowObjectPtr objectAtIndexPath(const IndexPath& indexPath) const;

private:
    struct Section {
        QString title;
        std::vector<RowObjectPtr> rows;
    };
    std::vector<Section> m_sections;
    CellMaker m_cellMaker;
};

} // namespace platform
