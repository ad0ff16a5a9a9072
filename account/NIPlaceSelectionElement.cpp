/*
 * A journey element names its cell class, and the form builds the cell from that. The cell fills
 * itself from the element in shouldUpdateCellWithObject and clears both labels before reuse.
 */
#include "account/NIPlaceSelectionElement.h"

#include "account/NISelectionElement.h"
#include "platform/ui/controls/Label.h"

std::shared_ptr<NIPlaceSelectionElement> NIPlaceSelectionElement::selectionElementWithID(
    int elementID, const QString& cellTitle, const std::optional<QString>& placeFrom,
    const std::optional<QString>& placeTo)
{
    // The start and end are copied as given, so either may stay unset.
    auto element = elementWithID<NIPlaceSelectionElement>(elementID);
    element->m_cellTitle = cellTitle;
    element->m_placeFrom = placeFrom;
    element->m_placeTo = placeTo;
    return element;
}

platform::CellClass NIPlaceSelectionElement::cellClass() const
{
    return platform::CellClass::of<NIPlaceSelectionElementCell>();
}

NIPlaceSelectionElementCell::NIPlaceSelectionElementCell(platform::TableViewCellStyle style,
                                                         const QString& reuseIdentifier, QWidget* parent)
    : platform::FormElementCell(style, reuseIdentifier, parent)
{
    setUpSelectionCell(this);
}

bool NIPlaceSelectionElementCell::shouldUpdateCellWithObject(const platform::RowObjectPtr& object)
{
    auto element = std::dynamic_pointer_cast<NIPlaceSelectionElement>(object);
    // A row of another type, or a refusal from the base update, leaves the texts unchanged.
    if (!element || !platform::FormElementCell::shouldUpdateCellWithObject(object))
        return false;
    textLabel()->setText(element->cellTitle());
    // When only one end is set, the cell still shows the prompt.
    if (element->placeFrom() && element->placeTo()) {
        // Example: start A and end B give "A 至 B". indexOf finds the first "至", which falls inside
        // the start's name if that name contains one.
        const QString text = QStringLiteral("%1 至 %2").arg(*element->placeFrom(), *element->placeTo());
        const QString to = QStringLiteral("至");
        detailTextLabel()->setAttributedText(text, {{int(text.indexOf(to)), int(to.size()), QColor(170, 170, 170)}});
    } else {
        detailTextLabel()->setText(QStringLiteral("请选择"));
    }
    layoutSubviews();
    return true;
}

void NIPlaceSelectionElementCell::prepareForReuse()
{
    platform::FormElementCell::prepareForReuse();
    // Cleared so a reused cell never shows another element's journey.
    textLabel()->setText(QString());
    detailTextLabel()->setText(QString());
}
