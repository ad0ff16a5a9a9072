/*
 * A form element cell accepts only form elements: it keeps the element and copies its ID as the
 * tag, and leaves its state unchanged for any other row object.
 */
#include "platform/ui/forms/FormElement.h"

namespace platform {

FormElementCell::FormElementCell(TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
}

bool FormElementCell::shouldUpdateCellWithObject(const RowObjectPtr& object)
{
    auto element = std::dynamic_pointer_cast<FormElement>(object);
    if (!element)
        return false;
    changeElement(element);
    return true;
}

void FormElementCell::changeElement(const std::shared_ptr<FormElement>& element)
{
    m_element = element;
    m_tag = element ? element->elementID() : 0;
}

} // namespace platform
