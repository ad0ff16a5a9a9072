/*
 * Defines a form row for a titled choice, with the chosen text at the right and a code behind it,
 * plus the cell that shows it. The int factory stores a numeric code. The string factories go
 * through the setter, which tells any delegate of each change. The cell copies the title and the
 * detail from its element on every update. refreshCellShowingElement re-runs that update only
 * while the cell still shows the same element.
 */
#include "account/NISelectionElement.h"

#include "account/AccountStyle.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/Font.h"

// Stores the code directly, so no delegate is told and the string code stays null.
std::shared_ptr<NISelectionElement> NISelectionElement::selectionElementWithID(int elementID,
                                                                               const QString& cellTitle,
                                                                               const QString& cellDetail,
                                                                               int selectedIndentifier)
{
    auto element = elementWithID<NISelectionElement>(elementID);
    element->m_cellTitle = cellTitle;
    element->m_cellDetail = cellDetail;
    element->m_selectedIdentifier = selectedIndentifier;
    return element;
}

std::shared_ptr<NISelectionElement> NISelectionElement::selectionElementWithID(
    int elementID, const QString& cellTitle, const QString& cellDetail, const QString& selectedIndentifierString)
{
    auto element = elementWithID<NISelectionElement>(elementID);
    element->m_cellTitle = cellTitle;
    element->m_cellDetail = cellDetail;
    // No delegate is set yet at this point, so this call notifies no one.
    element->setSelectedIdentifierString(selectedIndentifierString);
    return element;
}

std::shared_ptr<NISelectionElement> NISelectionElement::selectionElementWithID(
    int elementID, const QString& cellTitle, const QString& cellDetail, const QString& selectedIndentifierString,
    NISelectionElementDelegate* delegate)
{
    // The delegate is attached only after the string code is set, so it hears of later changes but
    // not of this one.
    auto element = selectionElementWithID(elementID, cellTitle, cellDetail, selectedIndentifierString);
    element->m_delegate = delegate;
    return element;
}

platform::CellClass NISelectionElement::cellClass() const
{
    return platform::CellClass::of<NISelectionElementCell>();
}

// The delegate is told on every call, even when the code is unchanged.
void NISelectionElement::setSelectedIdentifierString(const QString& identifier)
{
    m_selectedIdentifierString = identifier;
    if (m_delegate)
        m_delegate->selectionElementSelectedChaged(this);
}

void setUpSelectionCell(platform::TableViewCell* cell)
{
    // The title first, so that a screen reader names the row by it.
    cell->textLabel()->setFont(platform::Font::boldSystemFont(18));
    cell->setAccessoryType(platform::TableViewCellAccessory::DisclosureIndicator);
    cell->detailTextLabel()->setTextColor(account::kFormValueColor);
    // The detail shrinks to fit the width rather than running past the row.
    cell->detailTextLabel()->setAdjustsFontSizeToFitWidth(true);
}

NISelectionElementCell::NISelectionElementCell(platform::TableViewCellStyle style, const QString& reuseIdentifier,
                                               QWidget* parent)
    : platform::FormElementCell(style, reuseIdentifier, parent)
{
    setUpSelectionCell(this);
}

bool NISelectionElementCell::shouldUpdateCellWithObject(const platform::RowObjectPtr& object)
{
    auto element = std::dynamic_pointer_cast<NISelectionElement>(object);
    // A wrong object type or a base refusal leaves the cell as it was.
    if (!element || !platform::FormElementCell::shouldUpdateCellWithObject(object))
        return false;
    textLabel()->setText(element->cellTitle());
    detailTextLabel()->setText(element->cellDetail());
    // Lays the labels out again to fit their new texts.
    layoutSubviews();
    return true;
}

void NISelectionElementCell::prepareForReuse()
{
    platform::FormElementCell::prepareForReuse();
    // Cleared so a reused cell shows no stale text before its next update.
    textLabel()->setText(QString());
    detailTextLabel()->setText(QString());
}

void refreshCellShowingElement(platform::FormElementCell* cell, const std::shared_ptr<platform::FormElement>& element)
{
    // Compares shared pointers by identity. A null cell or element does nothing.
    if (cell && element && cell->element() == element)
        cell->shouldUpdateCellWithObject(element);
}
