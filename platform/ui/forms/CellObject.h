#pragma once

#include "platform/ui/forms/RowObject.h"

#include <QVariant>

// A row that is no form element: the class of its cell and whatever its
// maker wants to keep with it. The title object is a row showing one text
// in the kit's text cell.
namespace platform {

class CellObject : public RowObject {
public:
    explicit CellObject(const CellClass& cellClass = {}, const QVariant& userInfo = {});

    CellClass cellClass() const override { return m_cellClass; }
    QVariant userInfo() const { return m_userInfo; }

private:
    CellClass m_cellClass;
    QVariant m_userInfo;
};

class TitleCellObject : public CellObject {
public:
    explicit TitleCellObject(const QString& title, const QVariant& userInfo = {});
    static std::shared_ptr<TitleCellObject> objectWithTitle(const QString& title);

    QString title() const { return m_title; }

private:
    QString m_title;
};

// Shows a title object's text in its text label.
class TextCell : public TableViewCell, public RowObjectCell {
    Q_OBJECT
public:
    explicit TextCell(TableViewCellStyle style = TableViewCellStyle::Default, const QString& reuseIdentifier = {},
                      QWidget* parent = nullptr);

    bool shouldUpdateCellWithObject(const RowObjectPtr& object) override;
    // A navigation mark belongs to the row, not the cell.
    void prepareForReuse() override;
};

} // namespace platform
